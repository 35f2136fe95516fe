/*
 * Holds a polynomial in x and y as a vector of polynomials in x, indexed by the power of y, and
 * reduces a relation with a repeated factor to its square-free part. FromTerms reads term nodes
 * into this form and ToQuotient writes it back as a numerator over 1. SquareFreePart takes the two
 * partial derivatives and their greatest common divisor with the polynomial, and divides that out
 * with DividedExactly. Gcd works on the contents and on a sequence of primitive pseudo-remainders.
 * Each building method ends in Trim, because IsZero, DegreeInY and the reads of
 * m_coefficients.back() need a last coefficient that is not zero.
 */
#include "algebra/ASPolynomialXY.h"

#include "algebra/ASNodePool.h"
#include "algebra/ASQuotient.h"
#include "algebra/ASTerm.h"

#include <algorithm>
#include <utility>

// Terms with the same powers add up in one coefficient: 2x^2y and 3x^2y both go to the y^1 slot
// and together give 5x^2 there.
std::optional<ASPolynomialXY> ASPolynomialXY::FromTerms(const ASTokenList& terms)
{
    ASPolynomialXY result;
    for (int i = 0; i < terms.GetCount(); ++i) {
        const auto* term = ASNodeAs<ASTerm>(terms.NodeAt(i));
        if (!term)
            return std::nullopt;
        int powers[ASTerm::Slots] = {};
        for (int slot = 0; slot < ASTerm::Slots; ++slot) {
            const ASRational& exponent = term->Exponent(slot);
            if (exponent.IsZero())
                continue;
            // One nonzero exponent in any other slot, or a negative, fractional or too large power
            // of x or y, rejects the whole list.
            if ((slot != ASKind::X && slot != ASKind::Y) || exponent.m_denominator != 1 ||
                exponent.m_numerator < 0 || exponent.m_numerator > ASPolynomial::MaxDegree)
                return std::nullopt;
            powers[slot] = exponent.m_numerator;
        }
        const auto y = static_cast<std::size_t>(powers[ASKind::Y]);
        // The vector grows to the highest power of y read so far, and any new slots hold the zero
        // polynomial.
        if (result.m_coefficients.size() <= y)
            result.m_coefficients.resize(y + 1);
        result.m_coefficients[y] =
            result.m_coefficients[y].Plus(ASPolynomial::Monomial(term->Coefficient(), powers[ASKind::X]));
    }
    // Cancelling terms, such as y and -y, can leave zero coefficients at the top.
    result.Trim();
    return result;
}

void ASPolynomialXY::ToQuotient(ASQuotient& out) const
{
    // Clear leaves an empty numerator over the constant 1, so the zero polynomial comes out with
    // no terms.
    out.Clear();
    for (int j = 0; j <= DegreeInY(); ++j) {
        const ASPolynomial& inX = m_coefficients[static_cast<std::size_t>(j)];
        for (int i = 0; i <= inX.Degree(); ++i) {
            const ASRational c = inX.Coefficient(i);
            if (c.IsZero())
                continue;
            ASTerm term;
            term.SetCoefficient(c);
            if (i > 0)
                term.SetExponent(ASKind::X, ASRational(i, 1));
            if (j > 0)
                term.SetExponent(ASKind::Y, ASRational(j, 1));
            out.AddTerm(term);
        }
    }
}

std::optional<ASPolynomialXY> ASPolynomialXY::SquareFreePart() const
{
    // A repeated factor p^k of f divides both derivatives k - 1 times; a factor that occurs
    // once divides not both (one of its own derivatives is not zero, and of lower degree).
    const ASPolynomialXY repeated = Gcd(Gcd(*this, DerivativeInY()), DerivativeInX());
    // A constant divisor means that no factor repeats. For x^2 - 2xy + y^2 the derivatives are 2y
    // - 2x and 2x - 2y, the common divisor scaled to a leading coefficient 1 is y - x, and
    // dividing by it leaves y - x.
    if (repeated.IsConstant())
        return std::nullopt;
    return DividedExactly(repeated);
}

// For 2(y - x)^3 and s = y - x, three exact divisions leave the constant 2, so c is 2 and the
// result is 3.
int ASPolynomialXY::PowerOf(const ASPolynomialXY& s, ASRational& c) const
{
    // Dividing by a constant would never shrink the rest, so such an s counts as no factor.
    if (s.IsConstant())
        return 0;
    ASPolynomialXY rest = *this;
    int k = 0;
    while (!rest.IsConstant()) {
        const std::optional<ASPolynomialXY> quotient = rest.DividedExactly(s);
        // One division that is not exact means this is not a constant times a power of s.
        if (!quotient)
            return 0;
        rest = *quotient;
        ++k;
    }
    // The rest is zero only when this itself is zero, and then the loop does not run.
    if (rest.IsZero())
        return 0;
    c = rest.m_coefficients[0].Coefficient(0);
    return k;
}

ASPolynomialXY ASPolynomialXY::Minus(const ASPolynomialXY& other) const
{
    ASPolynomialXY difference;
    const std::size_t size = std::max(m_coefficients.size(), other.m_coefficients.size());
    difference.m_coefficients.resize(size);
    for (std::size_t j = 0; j < size; ++j) {
        const ASPolynomial a = j < m_coefficients.size() ? m_coefficients[j] : ASPolynomial();
        const ASPolynomial b = j < other.m_coefficients.size() ? other.m_coefficients[j] : ASPolynomial();
        difference.m_coefficients[j] = a.Minus(b);
    }
    difference.Trim();
    return difference;
}

ASPolynomialXY ASPolynomialXY::Times(const ASPolynomial& p, int shift) const
{
    ASPolynomialXY product;
    if (IsZero() || p.IsZero())
        return product;
    // The shift zero polynomials in front raise every power of y by shift.
    product.m_coefficients.resize(static_cast<std::size_t>(shift));
    for (const ASPolynomial& c : m_coefficients)
        product.m_coefficients.push_back(c.Times(p));
    product.Trim();
    return product;
}

ASPolynomialXY ASPolynomialXY::DerivativeInX() const
{
    ASPolynomialXY derivative;
    for (const ASPolynomial& c : m_coefficients)
        derivative.m_coefficients.push_back(c.Derivative());
    derivative.Trim();
    return derivative;
}

ASPolynomialXY ASPolynomialXY::DerivativeInY() const
{
    ASPolynomialXY derivative;
    // The constant term in y drops out, and j times the y^j coefficient moves to y^(j-1).
    for (int j = 1; j <= DegreeInY(); ++j)
        derivative.m_coefficients.push_back(
            m_coefficients[static_cast<std::size_t>(j)].Scaled(ASRational(j, 1)));
    derivative.Trim();
    return derivative;
}

ASPolynomial ASPolynomialXY::Content() const
{
    ASPolynomial content;
    // The fold starts from zero, so the first step gives the first coefficient made monic, and
    // each later coefficient narrows it.
    for (const ASPolynomial& c : m_coefficients)
        content = ASPolynomial::Gcd(content, c);
    return content;
}

ASPolynomialXY ASPolynomialXY::PrimitivePart() const
{
    if (IsZero())
        return *this;
    const ASPolynomial content = Content();
    ASPolynomialXY primitive;
    for (const ASPolynomial& c : m_coefficients)
        primitive.m_coefficients.push_back(c.DividedExactly(content).value_or(ASPolynomial()));
    primitive.Trim();
    return primitive;
}

std::optional<ASPolynomialXY> ASPolynomialXY::DividedExactly(const ASPolynomialXY& divisor) const
{
    // Long division in y: each step takes the leading coefficients' quotient in x, which must be
    // exact, as the quotient's entry at y^shift.
    if (divisor.IsZero())
        return std::nullopt;
    ASPolynomialXY rest = *this;
    ASPolynomialXY quotient;
    const int d = divisor.DegreeInY();
    while (rest.DegreeInY() >= d) {
        const int shift = rest.DegreeInY() - d;
        const std::optional<ASPolynomial> factor =
            rest.m_coefficients.back().DividedExactly(divisor.m_coefficients.back());
        if (!factor)
            return std::nullopt;
        if (quotient.m_coefficients.size() <= static_cast<std::size_t>(shift))
            quotient.m_coefficients.resize(static_cast<std::size_t>(shift + 1));
        quotient.m_coefficients[static_cast<std::size_t>(shift)] = *factor;
        const int before = rest.DegreeInY();
        rest = rest.Minus(divisor.Times(*factor, shift));
        // The degree in y must drop on every step, otherwise the loop would never end.
        if (rest.DegreeInY() >= before)
            return std::nullopt; // the leading coefficient did not cancel
    }
    // A nonzero remainder below the divisor's degree in y means the division is not exact.
    if (!rest.IsZero())
        return std::nullopt;
    quotient.Trim();
    return quotient;
}

ASPolynomialXY ASPolynomialXY::PseudoRemainder(const ASPolynomialXY& divisor) const
{
    // Multiplying by the divisor's leading coefficient before each subtraction keeps every
    // coefficient a polynomial in x. For y^2 over xy + 1, the steps give x*y^2 - y(xy + 1) = -y
    // and then x(-y) + (xy + 1) = 1.
    ASPolynomialXY rest = *this;
    const int d = divisor.DegreeInY();
    const ASPolynomial& lead = divisor.m_coefficients.back();
    while (!rest.IsZero() && rest.DegreeInY() >= d) {
        const int shift = rest.DegreeInY() - d;
        const ASPolynomial restLead = rest.m_coefficients.back();
        // lead * rest - restLead y^shift * divisor: the leading coefficients cancel.
        rest = rest.Times(lead).Minus(divisor.Times(restLead, shift));
    }
    return rest;
}

ASPolynomialXY ASPolynomialXY::Gcd(ASPolynomialXY a, ASPolynomialXY b)
{
    // Over the polynomials in x, as polynomials in y: the contents' greatest common divisor
    // times that of the primitive parts, which a sequence of primitive pseudo-remainders gives.
    if (a.IsZero())
        std::swap(a, b);
    if (a.IsZero())
        return a;
    // The contents are taken before the primitive parts replace a and b.
    const ASPolynomial content = ASPolynomial::Gcd(a.Content(), b.Content());
    a = a.PrimitivePart();
    b = b.PrimitivePart();
    if (a.DegreeInY() < b.DegreeInY())
        std::swap(a, b);
    while (!b.IsZero()) {
        if (b.DegreeInY() == 0) {
            // A primitive polynomial free of y is a constant: the parts share no factor.
            a = ASPolynomialXY();
            a.m_coefficients.push_back(ASPolynomial::Constant(ASRational(1, 1)));
            break;
        }
        // Taking the primitive part of each remainder stops the pseudo-division factors from
        // building up in x.
        ASPolynomialXY r = a.PseudoRemainder(b).PrimitivePart();
        a = std::move(b);
        b = std::move(r);
    }
    // The common content is multiplied back in, and the scaling makes the leading x coefficient of
    // the leading y coefficient equal to 1.
    a = a.PrimitivePart().Times(content);
    const ASRational lead = a.m_coefficients.back().Lead();
    return a.Times(ASPolynomial::Constant(ASRational(1, 1).Divide(lead)));
}

void ASPolynomialXY::Trim()
{
    // Keeps the rule that the last coefficient is never zero.
    while (!m_coefficients.empty() && m_coefficients.back().IsZero())
        m_coefficients.pop_back();
}
