// What is typed is what is computed. Functions typed in school notation are read three ways:
// as the generator means them, through the typeset tree that the preview draws (a reader of
// its own), and through the calculation text that the evaluator runs; all three give one value.

#include "KTFunction3TestHelpers.h"

#include "foundation/KTSentinelValues.h"
#include "platform/KTLocale.h"
#include "support/KTRuleNumbers.h"
#include "support/KTSchoolNotation.h"
#include "support/KTTestSupport.h"
#include "support/KTTreeReader.h"
#include "support/KTTypedValueTable.h"
#include "typeset/KTEEquation.h"
#include "typeset/KTEOptions.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr std::uint32_t kSeed = 20260301;
constexpr int kTexts = 3000;

std::filesystem::path TablePath()
{
    return kttest::DataDir() / "engine" / "typed-values.tsv";
}

struct TableRow
{
    kttest::SchoolText text;
    double value = 0.0;
    /// f'(x) and f''(x) where the meaning is smooth at x, else NaN.
    double slope = std::nan("");
    double bend = std::nan("");
};

std::vector<TableRow> ReadTable()
{
    std::vector<TableRow> rows;
    for (const std::vector<std::string>& fields : kttest::ReadTableRows(TablePath())) {
        if (fields.size() != 5 && fields.size() != 7)
            continue;
        TableRow row;
        row.text.typed = fields[0];
        row.text.angleSystem = std::atoi(fields[1].c_str());
        row.text.x = fields[2];
        row.text.meaning = fields[3];
        row.value = std::strtod(fields[4].c_str(), nullptr);
        if (fields.size() == 7 && !fields[5].empty()) {
            row.slope = std::strtod(fields[5].c_str(), nullptr);
            row.bend = std::strtod(fields[6].c_str(), nullptr);
        }
        rows.push_back(row);
    }
    return rows;
}

bool Agree(double a, double b, double relative)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::fabs(a - b) <= relative * std::max({1.0, std::fabs(a), std::fabs(b)});
}

/// The evaluator's value at x, NaN where it has none.
double Computed(KTFunction3& f, double x)
{
    const double y = f.Evaluate(x, KTNoSecondValue).m_y;
    return y == KTUndefinedValue || y == KTNoSecondValue ? std::nan("") : y;
}

struct Readings
{
    int status = 0;
    double computed = std::nan("");
    kttest::TreeReading shown;
};

Readings Read(const char* typed, int angleSystem, double x)
{
    KTAxes axes;
    kttest::SetAngleSystem(axes, angleSystem);
    KTFunction3 f(&axes);
    kttest::InterpretText(f, typed);
    Readings r;
    r.status = f.Status();
    r.computed = Computed(f, x);
    const KTEOptions options = KTEOptions::ForTypedEquation();
    KTEEquation equation;
    equation.SetText(typed, options);
    r.shown = kttest::ReadTree(equation.GetTokens(), x, axes.AngleFactor());
    return r;
}

TEST(TypedReading, GeneratedTextsReadAsMeantAsShownAndAsComputed)
{
    KTLocale::Override('.', ',', 1);
    kttest::SchoolNotation texts(kSeed);
    int failures = 0;
    for (int n = 0; n < kTexts && failures < 20; ++n) {
        const kttest::SchoolText text = texts.Next();
        const double x = std::strtod(text.x.c_str(), nullptr);
        const Readings r = Read(text.typed.c_str(), text.angleSystem, x);
        const bool ok = r.status == KTStatusExplicit && r.shown.known &&
                        Agree(r.computed, r.shown.value, 1e-9) && Agree(r.computed, text.value, 1e-9);
        EXPECT_TRUE(ok) << "text " << n << " of seed " << kSeed << ": \"" << text.typed
                        << "\" at x = " << text.x << " (angle system " << text.angleSystem << ")\n  meant    "
                        << text.meaning << " = " << text.value << "\n  shown    "
                        << (r.shown.known ? "" : "(unread) ") << r.shown.value << "\n  computed "
                        << r.computed << " (status " << r.status << ")";
        failures += ok ? 0 : 1;
    }
    KTLocale::ClearOverride();
}

// The table's values are computed from the meanings alone by the script beside it, at 40 digits.
TEST(TypedReading, TableTextsComputeTheirIndependentValues)
{
    KTLocale::Override('.', ',', 1);
    const std::vector<TableRow> rows = ReadTable();
    ASSERT_GE(rows.size(), kttest::TypedValueTableTexts().size()) << TablePath();
    for (const TableRow& row : rows) {
        const double x = std::strtod(row.text.x.c_str(), nullptr);
        const Readings r = Read(row.text.typed.c_str(), row.text.angleSystem, x);
        EXPECT_EQ(r.status, KTStatusExplicit) << row.text.typed;
        EXPECT_TRUE(Agree(r.computed, row.value, 1e-9))
            << "\"" << row.text.typed << "\" at x = " << row.text.x << " (angle system "
            << row.text.angleSystem << "): computed " << r.computed << ", table " << row.value << " for "
            << row.text.meaning;
        EXPECT_TRUE(r.shown.known && Agree(r.shown.value, row.value, 1e-9))
            << "\"" << row.text.typed << "\" shown as " << r.shown.value << ", table " << row.value;
    }
    KTLocale::ClearOverride();
}

// A space stands for nothing: a table text with a space put at any place reads as it does
// without, but inside a word, where a space keeps two words apart ("a sin", "+ -").
TEST(TypedReading, TableTextsReadTheSameWithASpaceAnywhere)
{
    KTLocale::Override('.', ',', 1);
    const auto letter = [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)) != 0; };
    for (const TableRow& row : ReadTable()) {
        const std::string& typed = row.text.typed;
        const double x = std::strtod(row.text.x.c_str(), nullptr);
        const Readings plain = Read(typed.c_str(), row.text.angleSystem, x);
        for (std::size_t at = 1; at < typed.size(); ++at) {
            bool inWord = letter(typed[at - 1]) && letter(typed[at]);
            for (const std::string word : {"sin-1", "cos-1", "tan-1", "+-", ">=", "<="})
                for (std::size_t w = typed.find(word); w != std::string::npos; w = typed.find(word, w + 1))
                    inWord = inWord || (w < at && at < w + word.size());
            if (inWord)
                continue;
            const std::string spaced = typed.substr(0, at) + " " + typed.substr(at);
            const Readings r = Read(spaced.c_str(), row.text.angleSystem, x);
            EXPECT_TRUE(r.status == plain.status && Agree(r.computed, plain.computed, 0.0) &&
                        r.shown.known == plain.shown.known && Agree(r.shown.value, plain.shown.value, 0.0))
                << "\"" << spaced << "\" reads " << r.computed << " (status " << r.status << "), \"" << typed
                << "\" " << plain.computed;
        }
    }
    KTLocale::ClearOverride();
}

// What is left of a malformed text is no equation: an empty bracket or exponent, a doubled
// operator, a relation sign inside a bracket (typed or left open) are refused with the
// interpretation's message, before anything is traced, and nothing is drawn.
TEST(TypedReading, MalformedTextsAreRefusedAndDrawNothing)
{
    const char* const rows[] = {
        "y+[x^^2=y", "[x=y",   "y=x^()", "y=(x=y",  "y+(x=y",  "x+(y=2", "y+[xsinx^^2m1=y", "y=x^^2",
        "y=x**2",    "y=x//2", "y=()",   "y=sin()", "y=2^sin", "y=x+",   "y=x=y",           "y=(x>0)+1",
    };
    for (const char* text : rows) {
        KTAxes axes;
        KTFunction3 f(&axes);
        kttest::InterpretText(f, text);
        EXPECT_EQ(f.Status(), KTStatusError) << text;
        EXPECT_EQ(f.Parts().GetMessage(), CString("Can not interpret equation")) << text;
        EXPECT_FALSE(f.IsDrawable()) << text;
        EXPECT_TRUE(f.TakePendingMessages().empty()) << text;
    }
}

// The numbers of the one rule typed as a function and as a domain's end are read whole and as
// their parts say; those it refuses are refused and draw nothing. (In an equation a lower-case
// "e" is Euler's number: "2e+2" is 2e + 2.)
TEST(TypedReading, NumbersReadByTheOneRule)
{
    for (const kttest::RuleNumber& n : kttest::RuleNumbers()) {
        if (n.lowerE)
            continue;
        KTAxes axes;
        KTFunction3 f(&axes);
        KTFunction3 bounded(&axes);
        kttest::InterpretText(f, ("y=" + n.text).c_str());
        kttest::InterpretText(bounded, ("y=x; x<" + n.text).c_str());
        for (const KTFunction3* function : {&f, &bounded}) {
            EXPECT_EQ(function->IsDrawable(), n.wellFormed) << n.text;
            EXPECT_EQ(function->Parts().GetMessage(),
                      CString(n.wellFormed ? "" : "Can not interpret equation"))
                << n.text;
        }
        if (n.wellFormed) {
            EXPECT_DOUBLE_EQ(f.Evaluate(1.0, KTNoSecondValue).m_y, n.value) << n.text;
            EXPECT_DOUBLE_EQ(bounded.m_data.m_domain.m_high, n.value) << n.text;
        }
    }
}

// The derivative rules of the evaluation program give the slope and the bend of every smooth
// table text as the script finds them from the meaning, to 1e-12.
TEST(TypedReading, TableTextsHaveTheirIndependentSlopesAndBends)
{
    KTLocale::Override('.', ',', 1);
    int smooth = 0;
    for (const TableRow& row : ReadTable()) {
        if (std::isnan(row.slope))
            continue;
        ++smooth;
        KTAxes axes;
        kttest::SetAngleSystem(axes, row.text.angleSystem);
        KTFunction3 f(&axes);
        kttest::InterpretText(f, row.text.typed.c_str());
        const double x = std::strtod(row.text.x.c_str(), nullptr);
        SCOPED_TRACE("\"" + row.text.typed + "\" at x = " + row.text.x + " (angle system " +
                     std::to_string(row.text.angleSystem) + ")");
        EXPECT_EQ(f.Slopes(x).kind, KTSlopeKind::Number);
        for (const auto& [what, found, table] : {std::tuple("slope", f.Derivative(x), row.slope),
                                                 std::tuple("bend", f.SecondDerivative(x), row.bend)})
            EXPECT_TRUE(Agree(found, table, 1e-12)) << what << " " << found << ", table " << table;
    }
    EXPECT_GE(smooth, kttest::kTypedTableGenerated);
    KTLocale::ClearOverride();
}

} // namespace
