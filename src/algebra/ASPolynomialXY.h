#pragma once
// A polynomial in x and y with exact coefficients: a polynomial in y whose coefficients are
// polynomials in x. A relation whose sides meet without crossing (x^2 - 2xy + y^2 = 0) is one
// with a repeated factor; its square-free part, the product of its distinct factors, is 0 at the
// same points and changes sign there, so that the rearrangement solves it and the implicit trace
// follows it.
//
// The arithmetic lets ASLimitException through where an exact fraction leaves the 32-bit range.

#include "algebra/ASPolynomial.h"

#include <optional>
#include <vector>

class ASQuotient;

class ASPolynomialXY
{
public:
    /// The sum of the term nodes of the list. nullopt when a token is no term, a term holds a
    /// variable other than x and y or a family constant, or a power is not a whole number from 0
    /// to ASPolynomial::MaxDegree.
    static std::optional<ASPolynomialXY> FromTerms(const ASTokenList& terms);
    /// The terms of the polynomial, by power of y and then of x, as the numerator of `out`
    /// (cleared first, over 1).
    void ToQuotient(ASQuotient& out) const;

    /// The product of the distinct factors, each once: the polynomial over the greatest common
    /// divisor of itself and its two partial derivatives, up to a constant factor. nullopt when
    /// no factor is repeated.
    std::optional<ASPolynomialXY> SquareFreePart() const;
    /// The k >= 1 for which this is c s^k with a constant c (stored), where s is not constant;
    /// 0 when there is none.
    int PowerOf(const ASPolynomialXY& s, ASRational& c) const;

    bool IsZero() const { return m_coefficients.empty(); }
    /// No power of x or y (0 included).
    bool IsConstant() const
    {
        return m_coefficients.size() <= 1 && (IsZero() || m_coefficients[0].Degree() <= 0);
    }
    /// The highest power of y; -1 for the zero polynomial.
    int DegreeInY() const { return static_cast<int>(m_coefficients.size()) - 1; }

private:
    ASPolynomialXY Minus(const ASPolynomialXY& other) const;
    /// Each coefficient times p, the powers of y raised by `shift`.
    ASPolynomialXY Times(const ASPolynomial& p, int shift = 0) const;
    ASPolynomialXY DerivativeInX() const;
    ASPolynomialXY DerivativeInY() const;
    /// The monic greatest common divisor of the coefficients.
    ASPolynomial Content() const;
    /// Divided by its content: the coefficients share no factor in x.
    ASPolynomialXY PrimitivePart() const;
    /// The quotient where the divisor (not zero) divides this exactly, else nullopt.
    std::optional<ASPolynomialXY> DividedExactly(const ASPolynomialXY& divisor) const;
    /// The remainder of dividing lead(divisor)^k times this by the divisor (not zero), as
    /// polynomials in y, for the k that keeps it free of fractions in x.
    ASPolynomialXY PseudoRemainder(const ASPolynomialXY& divisor) const;
    /// The greatest common divisor, primitive, with a monic leading coefficient.
    static ASPolynomialXY Gcd(ASPolynomialXY a, ASPolynomialXY b);
    void Trim();

    std::vector<ASPolynomial> m_coefficients; ///< by power of y, no zero leading coefficient
};
