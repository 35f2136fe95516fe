/*
 * A polynomial in one variable with exact rational coefficients, where index k holds the
 * coefficient of the k-th power and trailing zeros are trimmed, so the zero polynomial is empty.
 * FromTerms builds one from a token list of algebra terms. The arithmetic results are all trimmed,
 * and Gcd runs Euclid's algorithm on Reduce. An ASLimitException raised by the rational arithmetic
 * passes through the arithmetic methods, while FromTerms and CommonDegree catch it and return
 * nullopt.
 */
#include "algebra/ASPolynomial.h"

#include "algebra/ASLimitException.h"
#include "algebra/ASNodePool.h"
#include "algebra/ASTerm.h"

#include <algorithm>
#include <cmath>
#include <utility>

std::optional<ASPolynomial> ASPolynomial::FromTerms(const ASTokenList& terms, int slot)
{
    ASPolynomial result;
    try {
        // Like powers add up: the terms 3x^2, x^2 and -1 give the coefficients [-1, 0, 4]. An
        // empty list gives the zero polynomial.
        for (int i = 0; i < terms.GetCount(); ++i) {
            const auto* term = ASNodeAs<ASTerm>(terms.NodeAt(i));
            if (!term)
                return std::nullopt;
            for (int other = 0; other < ASTerm::Slots; ++other) {
                if (other != slot && !term->Exponent(other).IsZero())
                    return std::nullopt;
            }
            const ASRational& exponent = term->Exponent(slot);
            // Only non-negative whole exponents up to MaxDegree are accepted, and any other
            // exponent refuses the whole list.
            if (exponent.m_denominator != 1 || exponent.m_numerator < 0 || exponent.m_numerator > MaxDegree)
                return std::nullopt;
            const auto power = static_cast<std::size_t>(exponent.m_numerator);
            if (result.m_coefficients.size() <= power)
                result.m_coefficients.resize(power + 1, ASRational(0, 1));
            result.m_coefficients[power] = result.m_coefficients[power].Add(term->Coefficient());
        }
    } catch (const ASLimitException&) {
        return std::nullopt;
    }
    // Terms that cancel, such as 2x and -2x, leave no trailing zero.
    result.Trim();
    return result;
}

std::optional<int> ASPolynomial::CommonDegree(ASPolynomial a, ASPolynomial b)
{
    try {
        // For x^2-1 and x-1 the gcd is x-1, so the common degree is 1.
        return Gcd(std::move(a), std::move(b)).Degree();
    } catch (const ASLimitException&) {
        return std::nullopt;
    }
}

ASPolynomial ASPolynomial::Gcd(ASPolynomial a, ASPolynomial b)
{
    // Euclid's algorithm; monic remainders keep the fractions small.
    b.MakeMonic();
    // Example: a = x^2-1 and b = x-1. Reducing a by b leaves 0, so after the swap a = x-1 and b =
    // 0, and the loop ends with x-1. When b starts as zero, the result is a made monic, and two
    // zeros give zero.
    while (!b.IsZero()) {
        a.Reduce(b);
        std::swap(a, b);
        b.MakeMonic();
    }
    a.MakeMonic();
    return a;
}

ASPolynomial ASPolynomial::Constant(const ASRational& value)
{
    return Monomial(value, 0);
}

ASPolynomial ASPolynomial::Monomial(const ASRational& value, int power)
{
    ASPolynomial p;
    p.m_coefficients.assign(static_cast<std::size_t>(power + 1), ASRational(0, 1));
    // A zero value is trimmed away, which leaves the zero polynomial.
    p.m_coefficients.back() = value;
    p.Trim();
    return p;
}

ASRational ASPolynomial::Coefficient(int power) const
{
    // Powers outside the stored range read as zero, which is what lets Plus walk up to the larger
    // degree.
    return power >= 0 && power <= Degree() ? m_coefficients[static_cast<std::size_t>(power)]
                                           : ASRational(0, 1);
}

ASPolynomial ASPolynomial::Plus(const ASPolynomial& other) const
{
    ASPolynomial sum;
    const int degree = std::max(Degree(), other.Degree());
    for (int k = 0; k <= degree; ++k)
        sum.m_coefficients.push_back(Coefficient(k).Add(other.Coefficient(k)));
    sum.Trim();
    return sum;
}

ASPolynomial ASPolynomial::Minus(const ASPolynomial& other) const
{
    return Plus(other.Scaled(ASRational(-1, 1)));
}

ASPolynomial ASPolynomial::Times(const ASPolynomial& other) const
{
    ASPolynomial product;
    // The early return keeps the product empty whenever either factor is zero.
    if (IsZero() || other.IsZero())
        return product;
    product.m_coefficients.assign(static_cast<std::size_t>(Degree() + other.Degree() + 1), ASRational(0, 1));
    for (int i = 0; i <= Degree(); ++i)
        for (int j = 0; j <= other.Degree(); ++j) {
            ASRational& c = product.m_coefficients[static_cast<std::size_t>(i + j)];
            c = c.Add(Coefficient(i).Multiply(other.Coefficient(j)));
        }
    product.Trim();
    return product;
}

ASPolynomial ASPolynomial::Scaled(const ASRational& factor) const
{
    ASPolynomial scaled;
    for (const ASRational& c : m_coefficients)
        scaled.m_coefficients.push_back(c.Multiply(factor));
    scaled.Trim();
    return scaled;
}

ASPolynomial ASPolynomial::Derivative() const
{
    ASPolynomial derivative;
    // The coefficient of power k, times k, moves down to index k-1: 3x^2+5 gives 6x, and a
    // constant gives zero.
    for (int k = 1; k <= Degree(); ++k)
        derivative.m_coefficients.push_back(Coefficient(k).Multiply(ASRational(k, 1)));
    derivative.Trim();
    return derivative;
}

std::optional<ASPolynomial> ASPolynomial::DividedExactly(const ASPolynomial& divisor) const
{
    if (divisor.IsZero())
        return std::nullopt;
    ASPolynomial rest = *this;
    ASPolynomial quotient;
    // (x^2-1) divided by (x-1) leaves no remainder, with quotient x+1; any remainder refuses the
    // division.
    rest.Reduce(divisor, &quotient);
    if (!rest.IsZero())
        return std::nullopt;
    return quotient;
}

void ASPolynomial::Trim()
{
    while (!m_coefficients.empty() && m_coefficients.back().IsZero())
        m_coefficients.pop_back();
}

// The divisor must be nonzero, because its leading coefficient is read. Each pass cancels the
// current leading term.
void ASPolynomial::Reduce(const ASPolynomial& divisor, ASPolynomial* quotient)
{
    const int d = divisor.Degree();
    const ASRational& lead = divisor.m_coefficients.back();
    if (quotient)
        quotient->m_coefficients.assign(static_cast<std::size_t>(std::max(Degree() - d + 1, 0)),
                                        ASRational(0, 1));
    while (Degree() >= d) {
        const int shift = Degree() - d;
        const ASRational factor = m_coefficients.back().Divide(lead);
        if (quotient)
            quotient->m_coefficients[static_cast<std::size_t>(shift)] = factor;
        // Only indices below d are updated, because the top coefficient cancels and is then
        // popped. Trace with x^2-1 by x-1: shift 1 and factor 1 give [-1, 1], then shift 0 and
        // factor 1 give [0], which trims to empty.
        for (int i = 0; i < d; ++i) {
            ASRational& c = m_coefficients[static_cast<std::size_t>(i + shift)];
            c = c.Subtract(factor.Multiply(divisor.m_coefficients[static_cast<std::size_t>(i)]));
        }
        m_coefficients.pop_back(); // the leading coefficient cancels exactly
        // Lower coefficients can cancel as well, and trimming them is what lets the degree fall
        // below d and end the loop.
        Trim();
    }
    if (quotient)
        quotient->Trim();
}

void ASPolynomial::MakeMonic()
{
    if (m_coefficients.empty())
        return;
    // The lead is copied because the loop overwrites the coefficient it came from, turning it into
    // 1.
    const ASRational lead = m_coefficients.back();
    for (ASRational& c : m_coefficients)
        c = c.Divide(lead);
}
