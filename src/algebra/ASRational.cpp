/*
 * Implements exact 32-bit fractions. Every arithmetic result is formed in 64 bits, reduced by
 * ReduceWide with a compile-time table of primes, and narrowed by FromWide. FromWide calls
 * std::gcd only when the table-reduced result still does not fit, and throws ASLimitException when
 * even that fails. SetFromDouble scales a double by powers of ten and also tries reading the
 * digits as a repeating decimal. The free CommonFactor shares the same prime table.
 */
#include "algebra/ASRational.h"

#include "algebra/ASLimitException.h"
#include "algebra/ASTokenList.h"
#include "foundation/KTSentinelValues.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>

namespace {

constexpr int kPrimeCount = 1000;

// The first 1000 primes (2 .. 7919) and the end marker -1.
constexpr std::array<std::int32_t, kPrimeCount + 1> MakePrimeTable()
{
    std::array<std::int32_t, kPrimeCount + 1> table{};
    int found = 0;
    // Trial division only by the primes already found, stopping once their square passes the
    // candidate; the whole table is built at compile time.
    for (std::int32_t candidate = 2; found < kPrimeCount; ++candidate) {
        bool prime = true;
        for (int i = 0; i < found && table[i] * table[i] <= candidate; ++i) {
            if (candidate % table[i] == 0) {
                prime = false;
                break;
            }
        }
        if (prime)
            table[found++] = candidate;
    }
    // The -1 marker lets every loop over the table stop without knowing its length.
    table[kPrimeCount] = -1;
    return table;
}

constexpr auto kPrimes = MakePrimeTable();
static_assert(kPrimes[kPrimeCount - 1] == 7919);

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();

bool FitsInt32(std::int64_t value)
{
    return value >= kInt32Min && value <= kInt32Max;
}

// Lowest terms through the prime table, then the two divisibility tests that catch a shared
// factor beyond the table when one side is a multiple of the other. The sign is carried apart
// from the magnitudes, so that 6/-3 becomes -2/1 and not 2/1.
void ReduceWide(std::int64_t& numerator, std::int64_t& denominator)
{
    if (denominator == 0)
        return; // undefined: stays as stored
    const bool negative = (numerator < 0) != (denominator < 0);
    std::int64_t n = numerator < 0 ? -numerator : numerator;
    std::int64_t d = denominator < 0 ? -denominator : denominator;
    for (int i = 0; kPrimes[i] != -1; ++i) {
        const std::int64_t p = kPrimes[i];
        // Stops once p squared exceeds twice both magnitudes. For 6/9: p=2 divides neither pair,
        // p=3 gives 2/3, then p=5 (25 > 4 and 25 > 6) ends the loop.
        if (p * p > 2 * n && p * p > 2 * d)
            break;
        // With a denominator of 1 nothing more can be shared.
        if (d == 1)
            break;
        while (n % p == 0 && d % p == 0) {
            n /= p;
            d /= p;
        }
    }
    // A zero numerator also lands here, so 0/d always comes out as 0/1.
    if (n % d == 0) {
        n /= d;
        d = 1;
    } else if (n != 0 && d % n == 0) {
        d /= n;
        n = 1;
    }
    // The sign goes on the numerator only, which leaves the denominator positive.
    numerator = negative && n != 0 ? -n : n;
    denominator = d;
}

} // namespace

ASRational ASRational::FromWide(std::int64_t numerator, std::int64_t denominator)
{
    ReduceWide(numerator, denominator);
    // The gcd search is costlier than the table, so it runs only when the table's result would
    // fail to fit.
    if (!FitsInt32(numerator) || !FitsInt32(denominator)) {
        // The table misses shared primes above 7919; only a result that would not fit otherwise
        // is worth the full search.
        const std::int64_t g = std::gcd(numerator, denominator);
        if (g > 1) {
            numerator /= g;
            denominator /= g;
        }
    }
    if (!FitsInt32(numerator) || !FitsInt32(denominator))
        throw ASLimitException(ASLimitException::Reason::IntegerRange);
    return ASRational(static_cast<std::int32_t>(numerator), static_cast<std::int32_t>(denominator));
}

CString ASRational::ToString() const
{
    const CString text = PlainText();
    return m_numerator >= 0 ? "+" + text : text;
}

void ASRational::AppendTokens(ASTokenList& out) const
{
    if (m_denominator == 1) {
        out.Append(ASKind::Number, m_numerator);
        return;
    }
    out.Append(ASKind::Open);
    out.Append(ASKind::Number, m_numerator);
    out.Append(ASKind::Divide);
    out.Append(ASKind::Number, m_denominator);
    out.Append(ASKind::Close);
}

void ASRational::SetFromDouble(double value)
{
    if (!std::isfinite(value))
        throw ASLimitException(ASLimitException::Reason::IntegerRange);
    std::int64_t scale = 1;
    double x = value;
    // Both bounds matter. For 0.5, x and scale grow together until x = 500000000 and scale = 10^9,
    // which reduces to 1/2. For 0, x never grows, so scale alone ends the loop at 10^9 and the
    // result is 0/1. A value already past PowerLimit keeps scale 1.
    while (std::fabs(x) < PowerLimit && scale < PowerLimit) {
        x *= 10.0;
        scale *= 10;
    }
    // Rounded, not truncated: 0.123457 scales to 123456999.99..., which must read 123457000.
    const double rounded = std::round(x);
    if (rounded > static_cast<double>(kInt32Max) || rounded < static_cast<double>(kInt32Min))
        throw ASLimitException(ASLimitException::Reason::IntegerRange);
    std::int64_t numerator = static_cast<std::int64_t>(rounded);
    std::int64_t denominator = scale;

    // The same digits read as a repeating decimal: 333333333 / 999999999 is 1/3. The digits
    // are the truncated ones, as 666666666 / 999999999 is 2/3 where the rounded 666666667 is not.
    std::int64_t candidateNumerator = static_cast<std::int64_t>(std::trunc(x));
    // For scale 10^n this denominator is n nines, which is what makes the digits read as a
    // repeating decimal.
    std::int64_t candidateDenominator = scale - 1;
    ReduceWide(candidateNumerator, candidateDenominator);
    // 999999999 is 3^4 * 37 * 333667: the last factor lies beyond the prime table, and 2/3
    // (666666666 / 999999999) only comes out whole with the full common divisor.
    if (candidateDenominator > 1) {
        const std::int64_t g = std::gcd(candidateNumerator, candidateDenominator);
        candidateNumerator /= g;
        candidateDenominator /= g;
    }
    ReduceWide(numerator, denominator);
    // The repeating reading wins only when its denominator is smaller by at least two. For
    // 0.333333333 it wins: 3 is far below 10^9 - 1. For 0.5 it loses, because the plain reading
    // already has denominator 2.
    if (candidateDenominator < denominator - 1 && FitsInt32(candidateNumerator)) {
        numerator = candidateNumerator;
        denominator = candidateDenominator;
    }
    // The numerator passed the range check before reduction, and reduction only shrinks it; the
    // denominator is at most the scale.
    m_numerator = static_cast<std::int32_t>(numerator);
    m_denominator = static_cast<std::int32_t>(denominator);
}

void ASRational::Set(std::int32_t numerator, std::int32_t denominator)
{
    m_numerator = numerator;
    m_denominator = denominator;
}

double ASRational::Value() const
{
    // A zero denominator reads as undefined rather than as an infinity or a division fault.
    if (m_denominator == 0)
        return KTUndefinedValue;
    return static_cast<double>(m_numerator) / static_cast<double>(m_denominator);
}

CString ASRational::PlainText() const
{
    CString text;
    if (m_denominator == 1)
        text.Format("%d", m_numerator);
    else
        text.Format("%d/%d", m_numerator, m_denominator);
    return text;
}

void ASRational::Assign(const ASRational& other)
{
    m_numerator = other.m_numerator;
    m_denominator = other.m_denominator;
}

ASRational ASRational::Add(double operand) const
{
    return Add(ASRational(operand));
}

ASRational ASRational::Add(const ASRational& o) const
{
    const std::int64_t a = m_numerator, b = m_denominator, c = o.m_numerator, d = o.m_denominator;
    // The cross products are formed in 64 bits, and FromWide reduces them and narrows them back to
    // 32 bits.
    return FromWide(a * d + b * c, b * d);
}

ASRational ASRational::Subtract(double operand) const
{
    return Subtract(ASRational(operand));
}

ASRational ASRational::Subtract(const ASRational& o) const
{
    const std::int64_t a = m_numerator, b = m_denominator, c = o.m_numerator, d = o.m_denominator;
    return FromWide(a * d - b * c, b * d);
}

ASRational ASRational::Multiply(double operand) const
{
    return Multiply(ASRational(operand));
}

ASRational ASRational::Multiply(const ASRational& o) const
{
    const std::int64_t a = m_numerator, b = m_denominator, c = o.m_numerator, d = o.m_denominator;
    return FromWide(a * c, b * d);
}

ASRational ASRational::Divide(double operand) const
{
    return Divide(ASRational(operand));
}

ASRational ASRational::Divide(const ASRational& o) const
{
    const std::int64_t a = m_numerator, b = m_denominator, c = o.m_numerator, d = o.m_denominator;
    // Dividing by a zero rational makes b*c zero. ReduceWide leaves such a value as it is, so
    // (1/2)/0 comes out as 1/0.
    return FromWide(a * d, b * c);
}

bool ASRational::EqualsDouble(double value) const
{
    return Equals(ASRational(value));
}

void ASRational::Reduce()
{
    std::int64_t numerator = m_numerator;
    std::int64_t denominator = m_denominator;
    ReduceWide(numerator, denominator);
    // Only -2147483648 / -1 grows: its magnitude has no 32-bit form.
    if (!FitsInt32(numerator))
        throw ASLimitException(ASLimitException::Reason::IntegerRange);
    m_numerator = static_cast<std::int32_t>(numerator);
    m_denominator = static_cast<std::int32_t>(denominator);
}

std::int32_t CommonFactor(std::int32_t a, std::int32_t b)
{
    std::int64_t n = std::llabs(a);
    std::int64_t m = std::llabs(b);
    std::int64_t result = 1;
    for (int i = 0; kPrimes[i] != -1; ++i) {
        const std::int64_t p = kPrimes[i];
        // Uses the same cutoff as ReduceWide. For 12 and 18: p=2 gives 6, 9 and result 2; p=3
        // gives 2, 3 and result 6; p=5 ends the loop, so the function returns 6.
        if (2 * n < p * p && 2 * m < p * p)
            break;
        if (n == 1)
            break;
        // n = m = 0 ends above, so this loop always shrinks one of them.
        while (n % p == 0 && m % p == 0 && (n != 0 || m != 0)) {
            n /= p;
            m /= p;
            result *= p;
            // The product is checked each time it grows, so it can only leave the 32-bit range
            // through this throw.
            if (result > kInt32Max)
                throw ASLimitException(ASLimitException::Reason::IntegerRange);
        }
    }
    return static_cast<std::int32_t>(result);
}

bool AlmostEqual(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance;
}
