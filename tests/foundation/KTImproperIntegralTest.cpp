#include "foundation/KTImproperIntegral.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
const double kDiverges = std::numeric_limits<double>::quiet_NaN();
/// A series with a limit that its terms do not show.
const double kBeyondReach = std::numeric_limits<double>::infinity();

} // namespace

// Poles inside the bounds and at them: 1/|x - c|^p has an integral for p < 1 (the closed form
// |x - c|^(1 - p) / (1 - p)) and none from p = 1 on; a log or a bounded jump is no pole.
TEST(KTImproperIntegral, DivergesOrMatchesTheClosedForm)
{
    struct Row
    {
        const char* name;
        std::function<double(double)> f;
        double a, b;
        double value; // NaN: diverges
        double magnitude;
        double tolerance;
        std::vector<double> cuts = {}; ///< where f jumps or has a pole: each piece on its own
    };
    const auto power = [](double p, double c) {
        return [p, c](double x) { return 1.0 / std::pow(std::fabs(x - c), p); };
    };
    const auto poleAt2 = power(0.5, 2.0);
    const auto steps = [](double x) { return std::floor(x); };
    const auto stepsAndPole = [&](double x) { return steps(x) + poleAt2(x); };
    const auto semicircle = [](double x) { return std::sqrt(4 - x * x); };
    const double root8 = 2 * std::sqrt(2.0);
    const double sliverShort = 2 - 1.4551915228366852e-11;
    const Row rows[] = {
        {"1/x over 0", [](double x) { return 1 / x; }, -1, 1, kDiverges, kDiverges, 0},
        {"1/x to 0", [](double x) { return 1 / x; }, 0, 1, kDiverges, kDiverges, 0},
        {"1/x from 0 backwards", [](double x) { return 1 / x; }, 1, 0, kDiverges, kDiverges, 0},
        {"1/x^2", [](double x) { return 1 / (x * x); }, -1, 1.5, kDiverges, kDiverges, 0},
        {"|x - 0.3|^-1", power(1.0, 0.3), 0, 1, kDiverges, kDiverges, 0},
        {"|x - 0.3|^-1.5", power(1.5, 0.3), 0, 1, kDiverges, kDiverges, 0},
        {"tan over pi/2", [](double x) { return std::tan(x); }, 0, 2, kDiverges, kDiverges, 0},
        {"1/(x - 2) to 2", [](double x) { return 1 / (x - 2); }, 0, 2, kDiverges, kDiverges, 0},
        {"1/x + 1000", [](double x) { return 1 / x + 1000; }, -1, 1, kDiverges, kDiverges, 0},
        {"x^-0.5 at 0", power(0.5, 0.0), 0, 1, 2.0, 2.0, 1e-9},
        {"x^-0.9 at 0", power(0.9, 0.0), 0, 1, 10.0, 10.0, 1e-8},
        {"x^-0.9 at 0 backwards", power(0.9, 0.0), 1, 0, -10.0, 10.0, 1e-8},
        {"|x|^-0.5 inside", power(0.5, 0.0), -1, 4, 6.0, 6.0, 1e-9},
        {"|x - 0.25|^-0.75 inside", power(0.75, 0.25), 0, 1,
         4 * (std::pow(0.25, 0.25) + std::pow(0.75, 0.25)), 4 * (std::pow(0.25, 0.25) + std::pow(0.75, 0.25)),
         1e-6},
        {"ln|x|", [](double x) { return std::log(std::fabs(x)); }, -1, 1, -2.0, 2.0, 1e-9},
        {"1/sqrt(1 - x^2), both ends", [](double x) { return 1 / std::sqrt(1 - x * x); }, -1, 1, kPi, kPi,
         1e-7},
        {"a jump", [](double x) { return x < 0.3 ? 1.0 : -2.0; }, 0, 1, 0.3 - 1.4, 0.3 + 1.4, 1e-9},
        {"x^2", [](double x) { return x * x; }, -1, 2, 3.0, 3.0 - 2.0 / 3.0 + 2.0 / 3.0, 1e-12},
        {"no value below 0", [](double x) { return x < 0 ? std::nan("") : x; }, -1, 1, 0.5, 0.5, 1e-12},
        {"empty", [](double x) { return 1 / x; }, 0, 0, 0.0, 0.0, 0},
        // A constant beside a pole away from 0, which the doubles cannot come as near.
        {"2 + |x - 2|^-0.5", [&](double x) { return 2 + poleAt2(x); }, 0, 3, 8 + root8, 8 + root8, 1e-10},
        {"steps cut at their jumps", steps, 4.5, 0.4, -8.0, 8.0, 1e-12, {1, 2, 3, 4}},
        {"a pole at a cut", [](double x) { return 1 / (x - 1); }, 0, 3, kDiverges, kDiverges, 0, {1}},
        {"a jump and a pole at one cut", stepsAndPole, 0, 3, 5 + root8, 5 + root8, 1e-10, {1, 2}},
        // The piece beside the end is too thin to settle on its own: the whole stretch does.
        {"a cut a sliver short of the end of the values", semicircle, 0, 2, kPi, kPi, 1e-12, {sliverShort}},
        // Tails the doubles do not reach: half of x^-0.999's lies below 1e-300, a 700th of
        // 1/(x ln(x)^2)'s; and of 1/(x ln|x|) the integral grows without bound, as ln|ln x|.
        {"x^-0.999", power(0.999, 0.0), 0, 1, 1000.0, 1000.0, 1e-7},
        {"(1 - x)^-0.99", power(0.99, 1.0), 0, 1, 100.0, 100.0, 1e-8},
        {"1/(x ln(x)^2)", [](double x) { return 1 / (x * std::log(x) * std::log(x)); }, 0, 0.5,
         1 / std::log(2.0), 1 / std::log(2.0), 1e-9},
        {"1/(x ln|x|)", [](double x) { return 1 / (x * std::log(std::fabs(x))); }, 0, 0.5, kDiverges,
         kDiverges, 0},
        // Oscillations that quicken without end: sin(1) - Ci(1), and pi/2 - Si(1), whose area
        // grows without bound.
        {"sin(1/x)", [](double x) { return std::sin(1 / x); }, 0, 1, 0.50406706190692837, 0.77442990736840656,
         1e-9},
        {"sin(1/x)/x", [](double x) { return std::sin(1 / x) / x; }, 0, 1, 0.62471325642771360, kDiverges,
         1e-9},
    };
    for (const Row& row : rows) {
        const KTImproperIntegral::Result r = KTImproperIntegral::Integrate(row.f, row.a, row.b, row.cuts);
        if (std::isnan(row.value)) {
            EXPECT_EQ(r.kind, KTImproperIntegral::Kind::Diverges) << row.name;
            EXPECT_EQ(r.magnitudeKind, KTImproperIntegral::Kind::Diverges) << row.name;
            EXPECT_TRUE(r.singular) << row.name;
            continue;
        }
        ASSERT_EQ(r.kind, KTImproperIntegral::Kind::Finite) << row.name << " growth " << r.growth;
        EXPECT_NEAR(r.value, row.value, row.tolerance) << row.name;
        if (std::isnan(row.magnitude)) {
            EXPECT_EQ(r.magnitudeKind, KTImproperIntegral::Kind::Diverges) << row.name;
            continue;
        }
        EXPECT_EQ(r.magnitudeKind, KTImproperIntegral::Kind::Finite) << row.name;
        EXPECT_NEAR(r.magnitude, row.magnitude, row.tolerance) << row.name;
    }
}

// The growth of |f| towards a spot, decade by decade: the power of a pole, 0 for a bounded
// function, a little for a logarithm.
TEST(KTImproperIntegral, GrowthIsThePowerOfThePole)
{
    const struct
    {
        const char* name;
        std::function<double(double)> f;
        double c;
        int side;
        double growth;
        double tolerance;
    } rows[] = {
        {"1/x", [](double x) { return 1 / x; }, 0, 1, 1.0, 1e-9},
        {"1/x from below", [](double x) { return 1 / x; }, 0, -1, 1.0, 1e-9},
        {"x^-0.3", [](double x) { return std::pow(x, -0.3); }, 0, 1, 0.3, 1e-9},
        {"1/(x-1)^2", [](double x) { return 1 / ((x - 1) * (x - 1)); }, 1, 1, 2.0, 1e-3},
        {"cos", [](double x) { return std::cos(x); }, 0, 1, 0.0, 1e-9},
        {"ln", [](double x) { return std::log(x); }, 0, 1, 0.0, 0.05},
    };
    for (const auto& row : rows)
        EXPECT_NEAR(KTImproperIntegral::Growth(row.f, row.c, row.side, 1.0, 1e-15), row.growth, row.tolerance)
            << row.name;
    // Nothing to measure: no values, or no room.
    EXPECT_TRUE(
        std::isnan(KTImproperIntegral::Growth([](double) { return std::nan(""); }, 0, 1, 1.0, 1e-15)));
    EXPECT_TRUE(std::isnan(KTImproperIntegral::Growth([](double x) { return 1 / x; }, 0, 1, 1e-14, 1e-15)));
}

// Series whose sums are known: the limit from the first terms, geometric however slowly, as
// a power of n, alternating; and whether positive terms add up without bound.
TEST(KTImproperIntegral, SeriesLimitsAndUnboundedSums)
{
    const struct
    {
        const char* name;
        std::function<double(int)> term; ///< of n = 1, 2, ...
        int count;
        double limit; // NaN: unbounded
        double tolerance;
    } rows[] = {
        {"0.999^n", [](int n) { return std::pow(0.999, n); }, 40, 999.0, 1e-9},
        {"1/n^2", [](int n) { return 1.0 / (static_cast<double>(n) * n); }, 40, kPi * kPi / 6, 1e-10},
        {"1/n^3 from n = 1", [](int n) { return std::pow(n, -3.0); }, 30, 1.2020569031595943, 1e-10},
        {"-(-1)^n / n", [](int n) { return (n % 2 ? 1.0 : -1.0) / n; }, 30, std::log(2.0), 1e-12},
        // Terms that wobble on their way down, as the decades of an oscillation towards a
        // point where it keeps its pace do: a term above the one before is no growth.
        {"0.7^n (2 + sin n)", [](int n) { return std::pow(0.7, n) * (2 + std::sin(n)); }, 40,
         5.4696224199310035, 1e-10},
        // Shrinking barely faster than 1/n: bounded, its limit beyond any terms' reach.
        {"1/n^1.01", [](int n) { return std::pow(n, -1.01); }, 300, kBeyondReach, 0},
        {"1/n", [](int n) { return 1.0 / n; }, 40, kDiverges, 0},
        {"1/(n + 5)", [](int n) { return 1.0 / (n + 5); }, 40, kDiverges, 0},
        {"1", [](int) { return 1.0; }, 10, kDiverges, 0},
        {"1.1^n", [](int n) { return std::pow(1.1, n); }, 10, kDiverges, 0},
    };
    for (const auto& row : rows) {
        std::vector<double> terms;
        std::vector<double> sums;
        for (int n = 1; n <= row.count; ++n) {
            terms.push_back(row.term(n));
            sums.push_back((sums.empty() ? 0.0 : sums.back()) + terms.back());
        }
        const bool positive = row.term(1) > 0 && row.term(2) > 0;
        if (positive) {
            EXPECT_EQ(KTImproperIntegral::Unbounded(terms), std::isnan(row.limit)) << row.name;
        }
        if (std::isnan(row.limit) || row.limit == kBeyondReach)
            continue;
        double error = 0.0;
        EXPECT_NEAR(KTImproperIntegral::SeriesLimit(sums, terms, error), row.limit, row.tolerance)
            << row.name;
        EXPECT_LE(error, 10 * row.tolerance) << row.name;
    }
}
