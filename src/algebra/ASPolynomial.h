#pragma once
// A polynomial in one variable with exact coefficients, read from a list of terms. The
// rearrangement asks it whether the two sides of v^k * divisor = rest share a zero, where
// dividing would lose the line on which every v satisfies the relation; the polynomials in x
// and y (ASPolynomialXY) hold it as their coefficients.
//
// The arithmetic lets ASLimitException through where an exact fraction leaves the 32-bit range.

#include "algebra/ASRational.h"
#include "algebra/ASTokenList.h"

#include <optional>
#include <vector>

class ASPolynomial
{
public:
    /// The zero polynomial.
    ASPolynomial() = default;
    static ASPolynomial Constant(const ASRational& value);
    /// value v^power.
    static ASPolynomial Monomial(const ASRational& value, int power);

    /// The sum of the term nodes of the list as a polynomial in the variable of the given slot.
    /// nullopt when a token is no term, a term holds any other variable or family constant, or
    /// a power is not a whole number from 0 to MaxDegree.
    static std::optional<ASPolynomial> FromTerms(const ASTokenList& terms, int slot);

    /// The degree of the greatest common divisor of the two; -1 when both are zero, 0 when they
    /// share no factor. nullopt when the exact arithmetic leaves the 32-bit fractions.
    static std::optional<int> CommonDegree(ASPolynomial a, ASPolynomial b);
    /// The monic greatest common divisor; zero when both are zero.
    static ASPolynomial Gcd(ASPolynomial a, ASPolynomial b);

    ASPolynomial Plus(const ASPolynomial& other) const;
    ASPolynomial Minus(const ASPolynomial& other) const;
    ASPolynomial Times(const ASPolynomial& other) const;
    ASPolynomial Scaled(const ASRational& factor) const;
    ASPolynomial Derivative() const;
    /// The quotient where the divisor (not zero) divides this exactly, else nullopt.
    std::optional<ASPolynomial> DividedExactly(const ASPolynomial& divisor) const;

    /// -1 for the zero polynomial.
    int Degree() const { return static_cast<int>(m_coefficients.size()) - 1; }
    bool IsZero() const { return m_coefficients.empty(); }
    /// The coefficient of the power; 0 beyond the degree.
    ASRational Coefficient(int power) const;
    /// The leading coefficient (not of the zero polynomial).
    const ASRational& Lead() const { return m_coefficients.back(); }

    static constexpr int MaxDegree = 64;

private:
    void Trim();
    /// this := this mod divisor (divisor not zero), and the quotient where asked for.
    void Reduce(const ASPolynomial& divisor, ASPolynomial* quotient = nullptr);
    void MakeMonic();

    std::vector<ASRational> m_coefficients; ///< by power, no zero leading coefficient
};
