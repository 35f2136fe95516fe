/*
 * Builds the rows of the typed-values table: a fixed list of seen texts, each with its meaning,
 * angle system and x, followed by texts from the school-notation generator started at a fixed
 * seed. TypedValueTableTexts joins the two lists in that order. TypedValueTableWithoutValues
 * writes those rows under a header as tab-separated lines whose value column is left empty. Both
 * functions build the generator afresh on every call, so neither carries state between calls.
 */
#include "support/KTTypedValueTable.h"

#include <iterator>

namespace kttest {

namespace {

// The only input handed to the generator here. Changing it changes the generated rows that follow
// the seen ones, so a table file written under another seed would pair its lines with different
// texts.
constexpr std::uint32_t kTableSeed = 29;

/// The texts a teacher saw read wrongly once, with what they mean.
const SchoolText kSeenRows[] = {
    {"y=(6/x^2)/3", "((N('6')/pw(X,N('2')))/N('3'))", 1, "1"},
    {"y=(x/3^2)/2", "((X/pw(N('3'),N('2')))/N('2'))", 1, "-3"},
    {"y=sin(x/2^2)/3", "(sin((X/pw(N('2'),N('2'))))/N('3'))", 1, "2"},
    {"y=ln(x/2^2)/3", "(ln((X/pw(N('2'),N('2'))))/N('3'))", 1, "5"},
    {"y=cos(x/2^2)/3", "(cos((X/pw(N('2'),N('2'))))/N('3'))", 1, "2"},
    {"y=asin(x/2^2)/3", "(asin((X/pw(N('2'),N('2'))))/N('3'))", 1, "2"},
    {"y=abs(x/2^2)/3", "(abs((X/pw(N('2'),N('2'))))/N('3'))", 1, "-2"},
    {"y=|x/2^2|/3", "(abs_((X/pw(N('2'),N('2'))))/N('3'))", 1, "-2"},
    {"y=x/1E2", "(X/N('1E2'))", 1, "2"},
    {"y=x/2.5E-3", "(X/N('2.5E-3'))", 1, "2"},
    {"y=2/1E3", "(N('2')/N('1E3'))", 1, "1"},
    {"y=x^2/1E6-1E6", "((pw(X,N('2'))/N('1E6'))-N('1E6'))", 1, "1000"},
    {"y=2^|x|", "pw(N('2'),abs_(X))", 1, "-2"},
    {"y=x^|x|", "pw(X,abs_(X))", 1, "-2"},
    {"y=sqrt|x|", "sqrt_(abs_(X))", 1, "-4"},
    {"y=e^-|x|", "pw(E,(-abs_(X)))", 1, "-1"},
    {"y=ln|x|", "ln(abs_(X))", 1, "-2"},
    {"y=1/|x|", "(N('1')/abs_(X))", 1, "-2"},
    {"y=|x|^2", "pw(abs_(X),N('2'))", 1, "-3"},
    {"y=pi x/2", "(PI*(X/N('2')))", 1, "1.5"},
    {"y=x x/2", "(X*(X/N('2')))", 1, "3"},
    {"y=cos(2pi x/4)", "cos(((N('2')*PI)*(X/N('4'))))", 1, "0.7"},
    {"y=sinh(pi x/8)", "sinh((PI*(X/N('8'))))", 1, "1.2"},
    {"y=(pi x)/2", "((PI*X)/N('2'))", 1, "1.5"},
    {"y=2 x/2", "(N('2')*(X/N('2')))", 1, "1.5"},
    {"y=x^ 2", "pw(X,N('2'))", 1, "3"},
    {"y=2^ x", "pw(N('2'),X)", 1, "3"},
    {"y=e^ (x/2)", "pw(E,(X/N('2')))", 1, "2"},
    {"y=x ^ 2 - 1", "(pw(X,N('2'))-N('1'))", 1, "3"},
    {"y=2^2^(x)", "pw(N('2'),pw(N('2'),X))", 1, "1.5"},
    {"y=x^2^-x", "pw(X,pw(N('2'),(-X)))", 1, "2"},
    {"y=0^0^(x) + e^-|x|", "(pw(N('0'),pw(N('0'),X))+pw(E,(-abs_(X))))", 1, "0.7"},
    {"y=0^x^0", "pw(N('0'),pw(X,N('0')))", 1, "2"},
    {"y=x^(7/3)", "pw(X,(N('7')/N('3')))", 1, "-6000"},
    {"y=x^(11/3)", "pw(X,(N('11')/N('3')))", 1, "-300"},
    {"y=(-8)^(1/3)", "pw((-N('8')),(N('1')/N('3')))", 1, "0"},
    // a function right after "^" is the exponent with its argument
    {"y=2^sin(x)", "pw(N('2'),sin(X))", 1, "1"},
    {"y=e^ln(7)", "pw(E,ln(N('7')))", 1, "1"},
    {"y=10^log(x)", "pw(N('10'),log(X))", 1, "3.5"},
    {"y=e^sqrt(x)", "pw(E,sqrt_(X))", 1, "2"},
    {"y=x^sin(x)", "pw(X,sin(X))", 1, "2"},
    {"y=e^-sin(x)", "pw(E,(-sin(X)))", 1, "1"},
    {"y=2^abs(x)", "pw(N('2'),abs(X))", 1, "-3"},
    {"y=x^gint(x)", "pw(X,gint(X))", 1, "2.5"},
    // a divisor led by a minus takes its group
    {"y=x/-(x+1)", "(X/(-(X+N('1'))))", 1, "2"},
    {"y=1/-sqrt(x)", "(N('1')/(-sqrt_(X)))", 1, "4"},
    {"y=1/-|x|", "(N('1')/(-abs_(X)))", 1, "-4"},
    {"y=2/-sin(x)", "(N('2')/(-sin(X)))", 1, "1"},
    {"y=x/-1E2", "(X/(-N('1E2')))", 1, "3"},
    {"y=x^2/-1E2", "(pw(X,N('2'))/(-N('1E2')))", 1, "3"},
    // a power of a power is computed and shown as a tower
    {"y=x^(2)^3", "pw(X,pw(N('2'),N('3')))", 1, "2"},
    {"y=2^(x+1)^2", "pw(N('2'),pw((X+N('1')),N('2')))", 1, "1.5"},
    {"y=x^(2)^(1/2)", "pw(X,pw(N('2'),(N('1')/N('2'))))", 1, "2"},
    {"y=x2^3", "pw(X,pw(N('2'),N('3')))", 1, "1.5"},
    {"y=e^-(x/2)^2", "pw(E,(-pw((X/N('2')),N('2'))))", 1, "2"},
    {"y=x^-|x|^2", "pw(X,(-pw(abs_(X),N('2'))))", 1, "1.5"},
    // a number in scientific form runs on into a letter, as any number does
    {"y=x/2.5E3x", "(X/(N('2.5E3')*X))", 1, "2"},
    {"y=x^2.5E-1x", "pw(X,(N('2.5E-1')*X))", 1, "3"},
    // a space stands for nothing: the base's digits run on into the number after it
    {"y=log2 1E1x", "log((N('21E1')*X))", 1, "3"},
    // bars after an operator open, after an operand close
    {"y=||x|-|x-2||", "abs_((abs_(X)-abs_((X-N('2')))))", 1, "0.5"},
    {"y=1/|x-2", "(N('1')/abs_((X-N('2'))))", 1, "-1"},
    {"y=3-+x", "(N('3')-X)", 1, "2"},
    {"y=x/--(x+1)", "(X/(X+N('1')))", 1, "2"},
    {"y=e^-+x", "pw(E,(-X))", 1, "1"},
    // the notations kept on purpose
    {"y=e^x", "pw(E,X)", 1, "1"},
    {"y=x2+3x", "(pw(X,N('2'))+(N('3')*X))", 1, "2"},
    {"y=x^2x", "pw(X,(N('2')*X))", 1, "1.5"},
    {"y=sin2x", "pw(sin(X),N('2'))", 1, "0.5"},
    {"y=sin^2x", "pw(sin(X),N('2'))", 1, "0.5"},
    {"y=ln^2x+1", "(pw(ln(X),N('2'))+N('1'))", 1, "3"},
    {"y=1/2x", "(N('1')/(N('2')*X))", 1, "3"},
    {"y=1/2 x", "(N('1')/(N('2')*X))", 1, "3"},
    {"y=x / 2 pi", "(X/(N('2')*PI))", 1, "1.7"},
    {"y=(x+1) / 2 x", "((X+N('1'))/(N('2')*X))", 1, "1.7"},
    {"y=1 / -2 x", "(N('1')/(-(N('2')*X)))", 1, "1.7"},
    // a number with a power of ten, its sign written or not
    {"y=3E+2", "N('3E2')", 1, "1"},
    {"y=x/1E+1", "(X/N('1E1'))", 1, "2"},
    {"y=2E+3x", "(N('2E3')*X)", 1, "2"},
    {"y=sin(30)", "sin(N('30'))", 0, "0"},
    {"y=cos(2x)+asin(x/100)", "(cos((N('2')*X))+asin((X/N('100'))))", 2, "37"},
};

} // namespace

// The seen rows keep their array order and come first. The generated rows follow,
// kTypedTableGenerated (300) of them, so the vector holds the seen count plus 300 entries.
std::vector<SchoolText> TypedValueTableTexts()
{
    // The whole seen array is copied through its begin and end, so adding a row to kSeenRows needs
    // no count updated anywhere.
    std::vector<SchoolText> texts(std::begin(kSeenRows), std::end(kSeenRows));
    // A local generator, not a shared one. A second call therefore starts again from kTableSeed
    // rather than carrying on from where the first call stopped.
    SchoolNotation generated(kTableSeed);
    // Each Next result is appended after the seen rows, so the table's order matches the order of
    // the calls.
    for (int n = 0; n < kTypedTableGenerated; ++n)
        texts.push_back(generated.Next());
    return texts;
}

// The text is built from TypedValueTableTexts, so its lines follow that function's order exactly.
// A reader of the finished file can match its rows to that vector by position.
std::string TypedValueTableWithoutValues()
{
    // Each header line starts with "#". The column list it gives also covers the derivative
    // columns, which are written only where the meaning is smooth at x.
    std::string table =
        "# Typed functions and their values, for TypedReading.TableTextsComputeTheirIndependentValues.\n"
        "# typed, angle system (0 degrees, 1 radians, 2 grads), x, meaning, value at x, and where\n"
        "# the meaning is smooth at x its first and second derivatives there.\n"
        "# Written by scripts/write-samples.sh: the texts by write_typed_table, the numbers by\n"
        "# typed-values.py (from the meanings, at 40 digits).\n";
    // Each row is written as typed, the angle system in decimal, x, then the meaning, joined by
    // tabs and ended by a tab and a newline. The last tab opens the empty value column. For
    // example, the seen row "y=x/1E2" with system 1 and x "2" becomes y=x/1E2, 1, 2 and
    // (X/N('1E2')) separated by tabs, then a tab.
    for (const SchoolText& text : TypedValueTableTexts())
        table += text.typed + "\t" + std::to_string(text.angleSystem) + "\t" + text.x + "\t" + text.meaning +
                 "\t\n";
    // Header first, then one line per row, each ending in a newline.
    return table;
}

} // namespace kttest
