/*
 * Checks ASQuotient, the numerator-over-denominator form a side of an equation takes once
 * normalised and structured. It covers the empty state, how typical sides structure, arithmetic
 * between quotients, collecting terms, the shape queries, completing the square, isolating a
 * variable, applying operators, flattening, and the common degree of polynomials in x. The helpers
 * take a text through tokenising, Normalise and ASTokenExpression::Structure to a quotient, then
 * compare its blank-stripped ToString or the tokens it appends. The global node pool is emptied
 * before and after each test.
 */
#include "ASTestHelpers.h"

#include "algebra/ASLimitException.h"
#include "algebra/ASNodePool.h"
#include "algebra/ASPolynomial.h"
#include "algebra/ASQuotient.h"
#include "algebra/ASTokenExpression.h"
#include "algebra/KTEntryErrorException.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

class ASQuotientTest : public testing::Test
{
protected:
    void SetUp() override { ASNodePool::Global().DeleteAll(); }
    void TearDown() override { ASNodePool::Global().DeleteAll(); }
};

// One side of an equation, normalised and structured as the relation does it.
ASQuotient Side(const char* text, bool* structured = nullptr)
{
    // Mirrors the relation's steps. When a flag pointer is given, a failed structuring is reported
    // through it instead of failing the test, so the negative cases can inspect it.
    ASTokenList tokens = astest::Tokens(text);
    tokens.Normalise();
    ASTokenExpression expression;
    const bool ok = expression.Structure(tokens);
    if (structured)
        *structured = ok;
    else
        EXPECT_TRUE(ok) << text;
    ASQuotient result;
    result.Assign(expression.ToQuotient());
    return result;
}

CString Compact(const ASQuotient& quotient)
{
    // Blanks are removed so the rows do not depend on how ToString spaces its output.
    CString text = quotient.ToString();
    text.Remove(' ');
    return text;
}

CString TokenText(const ASQuotient& quotient)
{
    // The quotient appends its tokens to a fresh list, which is then printed.
    ASTokenList out;
    quotient.AppendTokens(out);
    return out.ToString("");
}

ASTerm Term(const char* text)
{
    ASTerm term;
    term.SetFromText(text);
    return term;
}

} // namespace

TEST_F(ASQuotientTest, AClearedQuotientIsZeroOverOne)
{
    ASQuotient q;
    EXPECT_TRUE(q.NumeratorTokens().IsEmpty());
    EXPECT_TRUE(q.HasUnitDenominator());
    EXPECT_TRUE(q.IsTermForm());
    EXPECT_TRUE(q.IsZero());
    EXPECT_EQ(q.ToString(), "(  )");
    // The quotient prints as "(  )" but appends a 0 token, so an empty side still reads back as a
    // number.
    EXPECT_EQ(TokenText(q), " 0 "); // an empty numerator still reads as a number
    const ASQuotient zero = ASQuotient::Zero();
    EXPECT_EQ(zero.ToString(), "(  )");
}

TEST_F(ASQuotientTest, StructuredSidesTable)
{
    struct Row
    {
        const char* text;
        const char* quotient; // blanks removed
        const char* tokens;
    };
    const Row rows[] = {
        {"X+1", "(+1x+1)", " (x++1) "},
        {"-(X+1)", "(-1x-1)", " (-1*x+-1) "},
        {"(X+1)^2", "(+1x^2+1x+1x+1)", " (x^+2+x+x++1) "}, // products are not collected
        {"(X+1)^1.000001", "(+1x+1)", " (x++1) "},
        {"((X))", "(+1x)", " x "},
        {"X/2+1", "(+1x+2)/(+2)", " (x++2)\\(+2) "},
        {"2X^(3)", "(+2x^3)", " +2*x^+3 "},
        {"1/X/Y", "(+1)/(+1xy)", " +1\\(x*y) "},
        {"X-Y^(2)", "(+1x-1y^2)", " (x+-1*y^+2) "},
        {"X-(X+1)/Y", "(+1xy-1x-1)/(+1y)", " (x*y+-1*x+-1)\\(y) "},
        {"2*(X-1)*3", "(+6x-6)", " (+6*x+-6) "},
        {"A*(X+B)", "(+1xa+1ab)", " (x*a+a*b) "},
        {"(X+1)/(X+1)", "(+1x+1)/(+1x+1)", " (x++1)\\((x++1)) "},
        {"1/2^3", "(+1)/(+8)", " +1\\(+8) "}, // the power is taken before dividing
        {"X/2*A", "(+1xa)/(+2)", " x*a\\(+2) "},
        {"X^2^3", "(+1x^8)", " x^+8 "},
        {"2/(X+1)^2", "(+2)/(+1x^2+2x+1)", " +2\\((x^+2++2*x++1)) "},
        // a negative whole power is the power of the reciprocal
        {"(X+1)^(-1)", "(+1)/(+1x+1)", " +1\\((x++1)) "},
        {"(X+1)^(-2)", "(+1)/(+1x^2+1x+1x+1)", " +1\\((x^+2+x+x++1)) "},
        {"X^(-2)", "(+1x^-2)", " x^-2 "},
        {"(2X)^(-1)", "(+1/2x^-1)", " (+1\\+2)*x^-1 "},
        {"Y*X^(-1)", "(+1x^-1y)", " x^-1*y "},
    };
    // Besides the two texts, every row must also leave the quotient in term form.
    for (const Row& row : rows) {
        const ASQuotient q = Side(row.text);
        EXPECT_EQ(Compact(q), row.quotient) << row.text;
        EXPECT_EQ(TokenText(q), row.tokens) << row.text;
        EXPECT_TRUE(q.IsTermForm()) << row.text;
    }
}

TEST_F(ASQuotientTest, SidesWithoutQuotientFormFail)
{
    // Each text fails in one of two ways: structuring fails (unbalanced brackets, a trailing
    // operator) or the result is not in term form (non-whole, variable or zero exponents, a zero
    // base raised to a negative power, a function).
    for (const char* text :
         {"(X+1)^2.5", "X^Y", "(X+1)^0", "0^(-1)", "(X-X)^(-2)", "SIN(X)", "X+(", "X)", "X*", "P*X"}) {
        bool structured = true;
        const ASQuotient q = Side(text, &structured);
        // Either failure is accepted; the test does not fix which one each text gives.
        EXPECT_TRUE(!structured || !q.IsTermForm()) << text;
    }
}

TEST_F(ASQuotientTest, ArithmeticFindsNoCommonDenominator)
{
    const ASQuotient a = Side("X/Y");
    const ASQuotient c = Side("2/Y");
    // No common denominator is sought: x/y + 2/y cross-multiplies to (xy + 2y)/y².
    EXPECT_EQ(Compact(a.Plus(c)), "(+1xy+2y)/(+1y^2)");
    EXPECT_EQ(Compact(a.Minus(c)), "(+1xy-2y)/(+1y^2)");
    EXPECT_EQ(Compact(a.Times(c)), "(+2x)/(+1y^2)");
    // Dividing by 2/y multiplies by y/2, and the y stays in both numerator and denominator.
    EXPECT_EQ(Compact(a.Over(c)), "(+1xy)/(+2y)");
    // Only a monomial common factor is cancelled: no polynomial division.
    ASQuotient one;
    one.AddTerm(Term("1"));
    const ASQuotient same = Side("(X+1)/(X+1)");
    EXPECT_EQ(Compact(same.Times(one)), "(+1x+1)/(+1x+1)");
    // 2x² times 1/(4x) is 2x²/(4x); the monomial factor 2x cancels, leaving x/2.
    EXPECT_EQ(Compact(Side("2X^2").Times(Side("1/(4X)"))), "(+1x)/(+2)");
    // The operands are untouched.
    EXPECT_EQ(Compact(a), "(+1x)/(+1y)");
    // Dividing by the zero quotient throws ASLimitException rather than producing a result.
    EXPECT_THROW(a.Over(ASQuotient::Zero()), ASLimitException);
}

TEST_F(ASQuotientTest, CollectingLikeTerms)
{
    ASQuotient q;
    for (const char* text : {"2X", "Y", "3X", "-Y", "1", "-1"})
        q.AddTerm(Term(text));
    // 2x + y + 3x - y + 1 - 1 collects to 5x: the y terms and the constants cancel and are
    // dropped.
    q.CollectLikeTerms();
    EXPECT_EQ(Compact(q), "(+5x)");
    ASQuotient cancelling;
    cancelling.AddTerm(Term("X"));
    cancelling.AddTerm(Term("-X"));
    cancelling.CollectLikeTerms();
    // When every term cancels, one zero term is kept, so the numerator is never left empty.
    EXPECT_EQ(Compact(cancelling), "(+0)"); // a lone zero term stays
}

TEST_F(ASQuotientTest, ShapeQueries)
{
    struct Row
    {
        const char* text;
        const char* commonFactor;
        double degreeX, degreeY;
        int classification;
        bool conic;
    };
    // X/Y has common factor 0 and degree 0 in y, so only the numerator's terms are measured. The
    // conic flag separates X^2+Y^2-4 from X^2+Y^2+XY, rows whose other columns agree.
    const Row rows[] = {
        {"2X^2Y+4XY^3", " +2xy ", 2, 3, 1, false},
        {"X^2+Y^2-4", " +1 ", 2, 2, 7, true},
        {"2Y-X", " +1 ", 1, 1, 6, false},
        {"Y^2-X", " +1 ", 1, 2, 5, false},
        {"X^2+Y^2+XY", " +1 ", 2, 2, 7, false},
        {"X^2+2Y^2+4Y", " +1 ", 2, 2, 7, true},
        {"X^2+Y", " +1 ", 2, 1, 6, false},
        {"X/Y", " +0 ", 1, 0, 5, false}, // a denominator: no common factor
    };
    for (const Row& row : rows) {
        const ASQuotient q = Side(row.text);
        EXPECT_EQ(q.CommonFactor().ToString(), row.commonFactor) << row.text;
        EXPECT_EQ(q.DegreeInX(), row.degreeX) << row.text;
        EXPECT_EQ(q.DegreeInY(), row.degreeY) << row.text;
        EXPECT_EQ(q.Classify(), row.classification) << row.text;
        EXPECT_EQ(q.IsConic(), row.conic) << row.text;
    }
    EXPECT_TRUE(Side("X+Y").OnlyXAndY());
    EXPECT_FALSE(Side("T+X").OnlyXAndY());
}

TEST_F(ASQuotientTest, CompletingTheSquare)
{
    struct Row
    {
        const char* text;
        const char* a;
        const char* h;
        const char* c;
    };
    // The side equals a(y - h)² - c. Example: y² + 2y = (y + 1)² - 1 gives a = 1, h = -1, c = 1,
    // and 2y² + 4y = 2(y + 1)² - 2.
    const Row rows[] = {
        {"Y^2+2Y", " +1 ", " -1 ", " +1 "},  {"2Y^2+4Y", " +2 ", " -1 ", " +2 "},
        {"4Y+2Y^2", " +2 ", " -1 ", " +2 "}, // the y^2 term may come second
        {"-Y^2", " -1 ", " +0 ", " +0 "},    {"A*Y^2+Y", " +1a ", " -1/2a^-1 ", " +1/4a^-1 "},
    };
    for (const Row& row : rows) {
        ASTerm a, h, c;
        ASSERT_TRUE(Side(row.text).CompleteSquare(a, h, c)) << row.text;
        EXPECT_EQ(a.ToString(), row.a) << row.text;
        EXPECT_EQ(h.ToString(), row.h) << row.text;
        EXPECT_EQ(c.ToString(), row.c) << row.text;
    }
    ASTerm a, h, c;
    // Completing the square is refused for a third term or a power other than 2, rather than
    // approximated.
    EXPECT_FALSE(Side("Y^2+Y+1").CompleteSquare(a, h, c)); // three terms
    EXPECT_FALSE(Side("Y^3+Y").CompleteSquare(a, h, c));

    ASQuotient rootForm;
    rootForm.NumeratorTokens().Append(ASKind::PlusMinus);
    // A PlusMinus token takes the quotient out of term form, and both operations then throw
    // ASRequireFailureException.
    EXPECT_THROW(rootForm.CompleteSquare(a, h, c), ASRequireFailureException);
    EXPECT_THROW(rootForm.DivideByTerm(Term("X")), ASRequireFailureException);
    EXPECT_FALSE(rootForm.IsTermForm());
}

TEST_F(ASQuotientTest, IsolatingAVariable)
{
    struct Row
    {
        const char* difference; // the side that equals zero
        int forX;
        const char* right; // blanks removed, "" when it fails
    };
    const Row rows[] = {
        {"2Y-X", 0, "(+1x)/(+2)"},          {"XY-1", 0, "(+1)/(+1x)"},
        {"A*Y-X", 0, "(+1x)/(+1a)"}, // the family constant stays in the divisor
        {"Y^3-X", 0, "(((+1x))^(+1\\+3))"}, {"Y^4-X", 0, "(\xB1((+1x))^(+1\\+4))"},
        {"Y^2-X", 0, "(\xB1sqrt((+1x)))"},  {"Y^2+Y-X", 0, ""}, // y is left after dividing
        {"Y^2+Y-X", 1, "(-1y^2-1y)/(-1)"},  {"X-1", 0, ""},     // no y at all
    };
    for (const Row& row : rows) {
        ASQuotient left, right;
        ASQuotient::Isolation isolation;
        const bool solved = Side(row.difference).IsolateVariable(left, right, BYTE(row.forX), &isolation);
        // A non-empty expected text means the isolation must succeed; an empty one means it must
        // fail.
        EXPECT_EQ(solved, *row.right != 0) << row.difference;
        if (solved) {
            EXPECT_EQ(Compact(right), row.right) << row.difference;
            // On success the left side is the lone variable solved for: x when forX is 1, y
            // otherwise.
            EXPECT_EQ(Compact(left), row.forX ? "(+1x)" : "(+1y)");
        }
    }

    // What the inequality rules look at.
    ASQuotient left, right;
    ASQuotient::Isolation isolation;
    ASSERT_TRUE(Side("-2Y-X").IsolateVariable(left, right, 0, &isolation));
    // Solving -2y - x = 0 divides by -2, recorded as sign -1; the rules look at this sign.
    EXPECT_EQ(isolation.divisorSign, -1);
    EXPECT_FALSE(isolation.evenRoot);
    ASSERT_TRUE(Side("X*Y-1").IsolateVariable(left, right, 0, &isolation));
    // Here the divisor is x, recorded as sign 0.
    EXPECT_EQ(isolation.divisorSign, 0);
    ASSERT_TRUE(Side("3Y^2-X").IsolateVariable(left, right, 0, &isolation));
    EXPECT_EQ(isolation.divisorSign, 1);
    // 3y² - x divides by the positive 3 and takes a square root, so evenRoot is set.
    EXPECT_TRUE(isolation.evenRoot);
}

TEST_F(ASQuotientTest, ApplyingOperators)
{
    struct Row
    {
        int op;
        const char* result;
    };
    // Operator 0 combines like Plus, giving x + 2 here.
    const Row rows[] = {{ASKind::Plus, "(+1x+2)"},
                        {ASKind::Minus, "(+1x-2)"},
                        {ASKind::Multiply, "(+2x)"},
                        {ASKind::Divide, "(+1x)/(+2)"},
                        {0, "(+1x+2)"}};
    for (const Row& row : rows) {
        ASQuotient acc = Side("X");
        ASQuotient operand = Side("2");
        EXPECT_TRUE(ASQuotient::ApplyOperator(acc, operand, row.op));
        EXPECT_EQ(Compact(acc), row.result) << row.op;
        // After each application the operand is cleared to zero.
        EXPECT_TRUE(operand.IsZero()); // cleared
    }
    // The first operand is loaded into an empty accumulator; an empty operand changes nothing.
    ASQuotient acc;
    ASQuotient operand = Side("3Y");
    ASQuotient::ApplyOperator(acc, operand, 0);
    EXPECT_EQ(Compact(acc), "(+3y)");
    ASQuotient empty;
    ASQuotient::ApplyOperator(acc, empty, ASKind::Multiply);
    // An empty operand leaves the accumulator as it was, even with Multiply.
    EXPECT_EQ(Compact(acc), "(+3y)");
}

TEST_F(ASQuotientTest, FlattenMarksWhatItCannotCombine)
{
    ASQuotient q;
    q.AddTerm(Term("X"));
    q.NumeratorTokens().Append(ASKind::Power);
    q.AddTerm(Term("2"));
    const ASQuotient flat = q.Flatten();
    // x, ^, 2 cannot be combined, so the power is counted in m_unresolved and the flattened text
    // matches the original.
    EXPECT_EQ(q.m_unresolved, 1);
    EXPECT_EQ(Compact(flat), Compact(q));

    ASQuotient sum;
    sum.AddTerm(Term("X"));
    sum.NumeratorTokens().Append(ASKind::Multiply);
    sum.AddTerm(Term("2"));
    sum.AddTerm(Term("Y"));
    sum.NumeratorTokens().Append(ASKind::Minus);
    sum.AddTerm(Term("Y"));
    EXPECT_EQ(Compact(sum.Flatten()), "(+2x)"); // x * 2 + y - y: products bind first
    // With only products and sums every operator resolves, and the count stays 0.
    EXPECT_EQ(sum.m_unresolved, 0);
}

// The common factor of two polynomials in x, found exactly: its degree tells the rearrangement
// whether a divisor vanishes together with the other side.
TEST_F(ASQuotientTest, PolynomialsShareTheirCommonFactor)
{
    // The columns give two numerators as polynomials in x and the degree of their greatest common
    // divisor; both argument orders must agree.
    const struct
    {
        const char* a;
        const char* b;
        int degree; ///< of the greatest common divisor
    } rows[] = {
        {"X^2-1", "X+1", 1},      {"X^2-1", "X-1", 1},         {"X^2+1", "X", 0}, {"X-2", "0", 1},
        {"X^2-2X+1", "X^2-1", 1}, {"X^3-3X+2", "X^2-2X+1", 2}, // (x-1)^2 (x+2) and (x-1)^2
        {"X^4-1", "X^2+1", 2},                                 // no real zero, a common factor all the same
        {"2X-1", "6X-3", 1},      {"X/2+1/3", "3X+2", 1},      {"3", "6", 0},     {"X", "1", 0},
        {"0", "0", -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.a) + " and " + row.b);
        const ASQuotient a = Side(row.a);
        const ASQuotient b = Side(row.b);
        const std::optional<ASPolynomial> p = ASPolynomial::FromTerms(a.NumeratorTokens(), ASKind::X);
        const std::optional<ASPolynomial> q = ASPolynomial::FromTerms(b.NumeratorTokens(), ASKind::X);
        ASSERT_TRUE(p && q);
        // Against the zero polynomial the whole other polynomial is common, so X-2 with 0 gives 1;
        // two zeros give -1.
        EXPECT_EQ(ASPolynomial::CommonDegree(*p, *q), row.degree);
        EXPECT_EQ(ASPolynomial::CommonDegree(*q, *p), row.degree);
    }
    // Only whole powers of x from 0 to 64 make a polynomial in x.
    for (const char* text : {"X*Y+1", "A*X", "X^(-1)", "X^0.5", "X^65"}) {
        const ASQuotient side = Side(text);
        EXPECT_FALSE(ASPolynomial::FromTerms(side.NumeratorTokens(), ASKind::X)) << text;
    }
    // Coefficients whose remainders leave the 32-bit fractions give no answer, not a wrong one.
    const ASQuotient big = Side("X^2+1000003X+999999");
    const ASQuotient other = Side("999983X^2+7X+1");
    // The empty result converts to false; a degree computed from overflowed fractions would
    // otherwise be wrong.
    EXPECT_FALSE(ASPolynomial::CommonDegree(*ASPolynomial::FromTerms(big.NumeratorTokens(), ASKind::X),
                                            *ASPolynomial::FromTerms(other.NumeratorTokens(), ASKind::X)));
}
