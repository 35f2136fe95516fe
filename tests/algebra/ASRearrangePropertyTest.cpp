// Every branch that rearrangement gives must satisfy the relation it came from: for many x (or
// y, for a relation solved for x) the left side minus the right side vanishes at the point on
// the branch, and an inequality keeps its truth value at points on either side of the curve.

#include "ASTestHelpers.h"

#include "algebra/ASNodePool.h"
#include "algebra/KTEntryErrorException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace {

struct Case
{
    const char* text;
    int samplesAtLeast; ///< points per branch at which the branch must be defined
};

// Lines, conics, radical and rational relations, family constants, and inequalities both ways.
// ">=" and "<=" are the single bytes 179 and 163.
const Case kCases[] = {
    {"2Y-3=X", 40},
    {"3X+4Y=12", 40},
    {"X-Y=5", 40},
    {"Y+X=Y*2-X", 40},
    {"2(Y-1)=X+3", 40},
    {"-(Y+X)=3", 40},
    {"Y/2+X/3=1", 40},
    {"0.5Y=0.25X-0.125", 40},
    {"X=Y/4-2", 40},
    {"A*Y+B*X=1", 40},
    {"X^2+Y^2=4", 10},
    {"X^2+Y^2+2Y=3", 10},
    {"2Y^2+4Y+X^2=6", 10},
    {"X^2/4+Y^2/9=1", 10},
    {"X^2-Y^2=1", 10},
    {"Y^2-X^2=1", 40},
    {"(X-1)^2+(Y+2)^2=9", 10},
    {"4X^2+Y^2-8X+6Y=3", 10},
    {"Y^2-2Y=X^2-4X", 10},
    {"X^2-2X*Y+Y^2=0", 40},
    {"Y^2-2X^2*Y+X^4=0", 10},
    {"X^4+2X^2*Y^2+Y^4-8X^2-8Y^2+16=0", 10},
    {"-Y^2+X^2+4=0", 40},
    {"A*X^2+Y^2=4", 10},
    {"Y^2=X", 10},
    {"Y^3=X", 40},
    {"Y^4=X+1", 10},
    {"Y^5=2X-1", 40},
    {"2Y^2=X^3", 10},
    {"X^2*Y^2=1", 30},
    {"Y^3+X=Y^3*2-X^2", 40},
    {"1/X=Y", 30},
    {"X*Y=1", 30},
    {"Y/(X+1)=X", 30},
    {"(X+1)/(Y-1)=2", 40},
    {"1/Y=X", 30},
    {"(X+1)*(X-1)=Y*X", 30},
    {"Y*(X^2+1)=X", 40},
    {"2/(Y+1)=X/(X-1)", 30},
    {"Y/X+1=X", 30},
    {"Y^2*X=4", 10},
    {"A*Y^2=X", 10},
    {"X^(10)*Y=1", 30},
    {"2X^(3)-Y=0", 40},
    {"Y*X^2-Y=X", 30},
    {"(X-2)*(Y+1)=3", 30},
    {"(Y+X)^2=X^2+1", 30},
    {"X-Y^(3)=2", 40},
    {"(X+1)^2=Y-(X-1)^2", 40},
    {"Y-X*(X+1)/(X-1)=0", 30},
    {"X^(-1)=Y", 30},
    {"Y*X^(-1)=2", 30},
    {"Y*X^(-2)=X", 30},
    {"(X+1)^(-2)*Y=1", 40},
    {"Y+1=(X+1)*(X+2)*(X+3)*(X+4)*(X+5)*(X+6)", 40},
    {"X*Y=X+1", 30},
    {"Y>2X+1", 40},
    {"-2Y<X", 40},
    {"3-Y\xB3X", 40},
    {"X<Y", 40},
    {"Y/(-2)>X", 40},
    {"Y^3<X", 40},
    {"-Y^3>X+1", 40},
    {"2Y\xA3"
     "4X",
     40},
    {"X-3Y>2Y", 40},
    {"B*Y<X", 40},
};

using astest::Point;

// Evaluates a sub-range of a relation's tokens at a point.
std::optional<double> Side(const ASTokenList& tokens, int first, int last, double x, double y,
                           double* peak = nullptr)
{
    Point at;
    at.x = x;
    at.y = y;
    return astest::Evaluate(tokens, first, last, at, peak);
}

// Beyond this the doubles' rounding outweighs the tolerances of the checks.
constexpr double kWellConditioned = 1e8;

struct Original
{
    ASTokenList tokens;
    int sign = -1;

    std::optional<double> Left(double x, double y, double* peak = nullptr) const
    {
        return Side(tokens, 0, sign - 1, x, y, peak);
    }
    std::optional<double> Right(double x, double y, double* peak = nullptr) const
    {
        return Side(tokens, sign + 1, tokens.GetCount() - 1, x, y, peak);
    }
};

bool OnRestriction(const ASRestrictionList& restrictions, double x, double y)
{
    for (const ASRestriction& restriction : restrictions) {
        ASTokenList tokens;
        restriction.node->AppendTokens(tokens);
        const std::optional<double> value = Side(tokens, 0, tokens.GetCount() - 1, x, y);
        if (!value || std::fabs(*value) < 1e-9)
            return true;
    }
    return false;
}

// Rearranges the relation text and checks every branch against it; false when the relation
// was not rearranged (then nothing is checked).
// Random relations divide by x and y freely; points close to the axes sit next to their poles,
// where rounding is magnified past any fixed tolerance, so that check keeps away from them.
bool CheckRearrangement(const char* text, int samplesAtLeast, bool random = false)
{
    SCOPED_TRACE(text);
    Original original;
    original.tokens.ShareFrom(astest::Tokens(text));
    for (int i = 0; i < original.tokens.GetCount() && original.sign < 0; ++i) {
        if (ASIsRelationKind(original.tokens.KindAt(i)))
            original.sign = i;
    }
    if (original.sign <= 0)
        return false;
    const int originalKind = original.tokens.KindAt(original.sign);

    ASRelation relation;
    ASRestrictionList restrictions;
    if (!relation.SetFromTokens(original.tokens) || !relation.RearrangeForY(restrictions))
        return false;
    ASTokenList solved;
    relation.AppendTokens(solved);
    EXPECT_FALSE(solved.Overflowed());
    const int solvedFor = solved.KindAt(0);
    EXPECT_TRUE(solvedFor == ASKind::X || solvedFor == ASKind::Y) << relation.Text().c_str();
    const int solvedKind = solved.KindAt(1);
    if (originalKind == ASKind::Equals) {
        EXPECT_EQ(solvedKind, ASKind::Equals);
    }

    const ASTokenList expression = solved.SubList(2, solved.GetCount() - 1);
    for (const ASTokenList& branch : astest::Branches(expression)) {
        int defined = 0;
        for (int step = -120; step <= 120; ++step) {
            const double free = step * 0.0417 + 0.0011; // never exactly 0 or 1
            Point at;
            (solvedFor == ASKind::Y ? at.x : at.y) = free;
            double branchPeak = 0.0;
            const std::optional<double> value = astest::Evaluate(branch, at, &branchPeak);
            if (!value || branchPeak > kWellConditioned)
                continue;
            const double x = solvedFor == ASKind::Y ? free : *value;
            const double y = solvedFor == ASKind::Y ? *value : free;
            if (random && (std::fabs(x) < 0.1 || std::fabs(y) < 0.1))
                continue;
            double leftPeak = 0.0;
            double rightPeak = 0.0;
            const std::optional<double> left = original.Left(x, y, &leftPeak);
            const std::optional<double> right = original.Right(x, y, &rightPeak);
            if (std::max(leftPeak, rightPeak) > kWellConditioned)
                continue;
            if (!left || !right) {
                // Only a cleared denominator may make the original undefined on the branch; a
                // division nested inside a side is combined away without a restriction.
                if (!random) {
                    EXPECT_TRUE(OnRestriction(restrictions, x, y)) << "x=" << x << " y=" << y;
                }
                continue;
            }
            ++defined;
            if (originalKind == ASKind::Equals) {
                // Relative to the sides, plus the rounding of the largest value met on the way;
                // random relations pass near cancelling denominators and get a wider margin,
                // still far below what a wrong rearrangement gives.
                const double relative = random ? 1e-4 : 1e-6;
                const double tolerance = relative * std::max({1.0, std::fabs(*left), std::fabs(*right)}) +
                                         relative * 1e-3 * std::max(leftPeak, rightPeak);
                EXPECT_NEAR(*left - *right, 0.0, tolerance)
                    << "x=" << x << " y=" << y << " " << relation.Text().c_str();
                continue;
            }
            // Inequalities: the same verdict as the rearranged form above and below the curve.
            for (double offset : {-2.0, -0.5, -0.01, 0.01, 0.5, 2.0}) {
                const double px = solvedFor == ASKind::Y ? x : x + offset;
                const double py = solvedFor == ASKind::Y ? y + offset : y;
                double lPeak = 0.0;
                double rPeak = 0.0;
                const std::optional<double> l = original.Left(px, py, &lPeak);
                const std::optional<double> r = original.Right(px, py, &rPeak);
                if (!l || !r || std::max(lPeak, rPeak) > kWellConditioned)
                    continue;
                const double variable = solvedFor == ASKind::Y ? py : px;
                EXPECT_EQ(astest::Holds(*l, originalKind, *r), astest::Holds(variable, solvedKind, *value))
                    << "x=" << px << " y=" << py << " " << relation.Text().c_str();
            }
        }
        EXPECT_GE(defined, samplesAtLeast) << relation.Text().c_str();
    }
    return true;
}

// Random relation texts from a small grammar of sums, products, quotients and whole powers.
class RelationGenerator
{
public:
    explicit RelationGenerator(unsigned seed) : m_random(seed) {}

    std::string Next()
    {
        static const char* const signs[] = {"=", "=", "=", "<", ">", "\xB3", "\xA3"};
        return Expression(0) + signs[Pick(7)] + Expression(0);
    }

private:
    int Pick(int n) { return static_cast<int>(m_random() % static_cast<unsigned>(n)); }

    std::string Atom(int depth)
    {
        static const char* const atoms[] = {"X", "Y", "2", "3", "A", "0.5", "X^2", "X", "Y^2", "Y^3"};
        std::string atom = depth < 2 && Pick(5) == 0 ? "(" + Expression(depth + 1) + ")" : atoms[Pick(10)];
        if (Pick(8) == 0)
            atom += Pick(2) ? "^2" : "^3";
        return atom;
    }

    std::string Product(int depth)
    {
        std::string product = Atom(depth);
        for (int n = Pick(3); n > 0; --n)
            product += (Pick(3) ? "*" : "/") + Atom(depth);
        return product;
    }

    std::string Expression(int depth)
    {
        std::string expression = (Pick(5) == 0 ? "-" : "") + Product(depth);
        for (int n = Pick(3); n > 0; --n)
            expression += (Pick(2) ? "+" : "-") + Product(depth);
        return expression;
    }

    std::mt19937 m_random;
};

} // namespace

TEST(ASRearrangeProperty, EveryBranchSatisfiesTheRelation)
{
    for (const Case& c : kCases) {
        ASNodePool::Global().DeleteAll();
        EXPECT_TRUE(CheckRearrangement(c.text, c.samplesAtLeast)) << c.text;
    }
}

// Whatever the text, rearrangement either fails cleanly or gives branches that satisfy it.
TEST(ASRearrangeProperty, RandomRelationsAreSolvedCorrectlyOrNotAtAll)
{
    RelationGenerator generator(20261208);
    int solved = 0;
    const int count = 600;
    for (int i = 0; i < count; ++i) {
        ASNodePool::Global().DeleteAll();
        const std::string text = generator.Next();
        try {
            if (CheckRearrangement(text.c_str(), 0, true))
                ++solved;
        } catch (const KTEntryErrorException&) {
            // The relation refused a side that is not in term form: acceptable, not a crash.
        }
    }
    // Enough of them are solvable that a rearrangement failing everything would show here.
    EXPECT_GT(solved, count / 10);
    RecordProperty("rearranged", solved);
}
