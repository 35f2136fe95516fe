// The Quick Entry dialog's arithmetic: splitting the typed text into the ten functions, the
// automatic range and step rule, and the scroll bars' set-up. None of it touches a window.

#include "ui/KTQuickEntry.h"

#include "foundation/KTNumberFormat.h"
#include "foundation/KTNumberTexts.h"
#include "axes/KTScaleTables.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

double Value(const CString& text)
{
    return EvaluateNumberText(text, nullptr);
}

// A count for a scroll bar: truncated toward zero, held well inside the int range (a range of
// 1e20 or a step of 1e-300 must not overflow the conversion), 0 for a NaN.
int BarCount(double value)
{
    constexpr double kLimit = 1.0e9;
    if (std::isnan(value))
        return 0;
    if (value > kLimit)
        return static_cast<int>(kLimit);
    if (value < -kLimit)
        return -static_cast<int>(kLimit);
    return static_cast<int>(std::trunc(value));
}

// The maxima that choose degree steps.
bool IsDegreeMaximum(double max)
{
    static constexpr double kDegreeMaxima[] = {90, 135, 180, 270, 360, 450, 540, 720, 1080};
    for (double degrees : kDegreeMaxima) {
        if (max == degrees)
            return true;
    }
    return false;
}

} // namespace

namespace {

/// The position of the first line break of the text and its length ("\r\n" 2, a lone "\r" or
/// "\n" 1); -1 when there is none.
int LineBreak(const CString& text, int& length)
{
    const int cr = text.Find('\r');
    const int lf = text.Find('\n');
    int p = cr;
    if (p < 0 || (lf >= 0 && lf < p))
        p = lf;
    length =
        (p >= 0 && text.GetAt(p) == '\r' && p + 1 < text.GetLength() && text.GetAt(p + 1) == '\n') ? 2 : 1;
    return p;
}

bool IsBlank(CString text)
{
    return text.Trim().IsEmpty();
}

} // namespace

CString KTQuickEntry::LowerCase(const CString& text)
{
    CString lower = text;
    lower.MakeLower();
    // The "E" of a number's power of ten stays: lower-cased it would be Euler's number. One that
    // breaks off ("3E+x") stays too, so that the function is refused as typed.
    const std::string& typed = text.str();
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const KTNumberScan number = KTScanNumber(typed, i, false);
        if (number.exponent > 0)
            lower.SetAt(static_cast<int>(i + number.length - number.exponent), 'E');
        i += number.length > 0 ? number.length - 1 : 0;
    }
    return lower;
}

std::vector<CString> KTQuickEntry::SplitLines(const CString& text)
{
    std::vector<CString> lines;
    CString rest = text;
    // The edit ends its lines with "\r\n"; a pasted text may bring a lone "\r" or "\n".
    for (;;) {
        int breakLength = 0;
        const int p = LineBreak(rest, breakLength);
        lines.push_back(p < 0 ? rest : rest.Left(p));
        if (p < 0)
            return lines;
        rest = rest.Mid(p + breakLength);
    }
}

KTQuickEntry::LinePlacement KTQuickEntry::PlaceLines(const CString& typed, const std::vector<CString>& shown)
{
    LinePlacement placement;
    placement.lines = SplitLines(typed);
    for (std::size_t line = 0; line < placement.lines.size(); ++line) {
        CString& text = placement.lines[line];
        if (line >= shown.size() || !(text == shown[line]))
            text = LowerCase(text);
    }
    const int count = static_cast<int>(placement.lines.size());
    placement.functionOf.assign(placement.lines.size(), -1);
    for (int line = 0; line < std::min(count, static_cast<int>(FunctionCount)); ++line) {
        placement.texts[static_cast<std::size_t>(line)] = placement.lines[static_cast<std::size_t>(line)];
        placement.functionOf[static_cast<std::size_t>(line)] = line;
    }
    // A line past the tenth takes the first function whose own line is blank: typed text is
    // never dropped while a function is free, and the lines above keep their functions (and
    // with them their pens and flags).
    int free = 0;
    for (int line = FunctionCount; line < count; ++line) {
        const CString& text = placement.lines[static_cast<std::size_t>(line)];
        if (IsBlank(text))
            continue;
        while (free < FunctionCount && !IsBlank(placement.texts[static_cast<std::size_t>(free)]))
            ++free;
        if (free == FunctionCount) {
            placement.leftOut.push_back(line);
            continue;
        }
        placement.texts[static_cast<std::size_t>(free)] = text;
        placement.functionOf[static_cast<std::size_t>(line)] = free;
        placement.functionOf[static_cast<std::size_t>(free)] = -1; // its blank line is given up
    }
    return placement;
}

namespace {

/// Lines compared beyond these are new ones: the comparison grows with the product of the counts.
constexpr std::size_t kMatchedLines = 1000;
/// Characters of a line its likeness counts.
constexpr std::size_t kComparedCharacters = 200;

/// How alike two lines are: the characters they share in order.
int Likeness(const CString& a, const CString& b)
{
    const std::size_t n = std::min<std::size_t>(a.GetLength(), kComparedCharacters);
    const std::size_t m = std::min<std::size_t>(b.GetLength(), kComparedCharacters);
    std::vector<int> row(m + 1, 0), previous(m + 1, 0);
    for (std::size_t i = 1; i <= n; ++i) {
        std::swap(row, previous);
        for (std::size_t j = 1; j <= m; ++j)
            row[j] = a.GetAt(static_cast<int>(i - 1)) == b.GetAt(static_cast<int>(j - 1))
                         ? previous[j - 1] + 1
                         : std::max(previous[j], row[j - 1]);
    }
    return static_cast<int>(row[m]);
}

/// Pairs the lines edited between two kept ones: every line of the shorter side with one of
/// the longer, in order, the pairs as alike as they can be.
void PairEdited(const std::vector<CString>& before, const std::vector<int>& olds,
                const std::vector<CString>& after, const std::vector<int>& news, std::vector<int>& from)
{
    const bool fewerNew = news.size() <= olds.size();
    const std::vector<int>& shortSide = fewerNew ? news : olds;
    const std::vector<int>& longSide = fewerNew ? olds : news;
    const std::size_t k = shortSide.size(), m = longSide.size();
    if (k == 0)
        return;
    const auto likeness = [&](std::size_t a, std::size_t b) {
        const int newLine = fewerNew ? shortSide[a] : longSide[b];
        const int oldLine = fewerNew ? longSide[b] : shortSide[a];
        return Likeness(before[static_cast<std::size_t>(oldLine)], after[static_cast<std::size_t>(newLine)]);
    };
    // best[a][b]: the most likeness of the first a short-side lines paired within the first b.
    constexpr int kNone = -1;
    std::vector<std::vector<int>> best(k + 1, std::vector<int>(m + 1, kNone));
    std::fill(best[0].begin(), best[0].end(), 0);
    for (std::size_t a = 1; a <= k; ++a)
        for (std::size_t b = a; b <= m; ++b)
            best[a][b] = std::max(best[a][b - 1], best[a - 1][b - 1] + likeness(a - 1, b - 1));
    for (std::size_t a = k, b = m; a > 0; --b) {
        if (b > a && best[a][b] == best[a][b - 1])
            continue;
        const int newLine = fewerNew ? shortSide[a - 1] : longSide[b - 1];
        const int oldLine = fewerNew ? longSide[b - 1] : shortSide[a - 1];
        from[static_cast<std::size_t>(newLine)] = oldLine;
        --a;
    }
}

} // namespace

std::vector<int> KTQuickEntry::MatchLines(const std::vector<CString>& before,
                                          const std::vector<CString>& after)
{
    const std::size_t n = std::min(before.size(), kMatchedLines);
    const std::size_t m = std::min(after.size(), kMatchedLines);
    std::vector<int> from(after.size(), -1);
    std::vector<bool> used(before.size(), false);
    // The lines kept as they were: the longest common run, by its table from the ends.
    std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            common[i][j] = before[i] == after[j] ? common[i + 1][j + 1] + 1
                                                 : std::max(common[i + 1][j], common[i][j + 1]);
    std::vector<std::pair<int, int>> kept; // (before, after), both ascending
    for (std::size_t i = 0, j = 0; i < n && j < m;) {
        if (before[i] == after[j]) {
            from[j] = static_cast<int>(i);
            used[i] = true;
            kept.emplace_back(static_cast<int>(i), static_cast<int>(j));
            ++i;
            ++j;
        } else if (common[i + 1][j] >= common[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    // A line cut and pasted elsewhere is the same function.
    for (std::size_t j = 0; j < m; ++j) {
        if (from[j] >= 0 || IsBlank(after[j]))
            continue;
        for (std::size_t i = 0; i < n; ++i)
            if (!used[i] && before[i] == after[j]) {
                from[j] = static_cast<int>(i);
                used[i] = true;
                break;
            }
    }
    // Between two kept lines, the lines edited there.
    kept.emplace_back(static_cast<int>(n), static_cast<int>(m));
    int i0 = -1, j0 = -1;
    for (const auto& [i1, j1] : kept) {
        std::vector<int> olds, news;
        for (int i = i0 + 1; i < i1; ++i)
            if (!used[static_cast<std::size_t>(i)])
                olds.push_back(i);
        for (int j = j0 + 1; j < j1; ++j)
            if (from[static_cast<std::size_t>(j)] < 0)
                news.push_back(j);
        PairEdited(before, olds, after, news, from);
        i0 = i1;
        j0 = j1;
    }
    return from;
}

std::array<CString, KTQuickEntry::FunctionCount> KTQuickEntry::SplitText(const CString& typed)
{
    return PlaceLines(typed).texts;
}

CString KTQuickEntry::JoinTexts(const std::array<CString, FunctionCount>& texts)
{
    CString joined = texts[0];
    for (int i = 1; i < FunctionCount; ++i)
        joined += "\r\n" + texts[static_cast<std::size_t>(i)];
    return joined;
}

CString KTQuickEntry::SnapMinimum(double min, const CString& stepText)
{
    const double step = Value(stepText);
    if (!(step > 0.0) || !(min <= -step))
        return "0";
    // Counting the steps down one by one takes |min| / step rounds: a min of -1e20 would never
    // finish. The count comes at once; the two corrections give exactly the multiple that the
    // comparison min <= -n * step selects, whatever the rounding of the division.
    const double quotient = std::floor(-min / step);
    if (!std::isfinite(quotient))
        return "0";
    double n = quotient;
    while (n > 0.0 && !(min <= -n * step))
        n -= 1.0;
    while (min <= -(n + 1.0) * step && n + 1.0 != n)
        n += 1.0;
    if (n <= 0.0)
        return "0";
    if (n <= static_cast<double>(std::numeric_limits<int>::max())) {
        CString text = stepText;
        if (MultiplyNumberText(text, -static_cast<int>(n)))
            return text;
    }
    return KTNumberFormat().Format(-n * step);
}

KTQuickEntry::RangeRule KTQuickEntry::ApplyRangeRule(const CString& maxText, const CString& minText,
                                                     double fraction, bool fromScrollBar)
{
    RangeRule rule;
    const double max = Value(maxText);
    double min = Value(minText);
    if (max == 0.0)
        return rule;
    // The origin keeps its relative place in the thumbnail, unless the bar itself moved the max.
    if (fraction != 0.0 && !fromScrollBar)
        min = max - max / fraction;
    const double target = (max - min) / 8.0;

    const KTStepTable* table = &KTScaleStepTable;
    if (maxText.Find("pi") >= 0)
        table = &KTPiStepTable;
    else if (IsDegreeMaximum(max))
        table = &KTDegreeStepTable;

    int chosen = table->Last();
    for (int i = 2; i < table->Last(); ++i) {
        if (EvaluateNumberText((*table)[i], nullptr) > target) {
            chosen = i;
            break;
        }
    }
    rule.changed = true;
    rule.majorText = (*table)[chosen];
    rule.minorText = (*table)[chosen - 2];
    rule.minText = SnapMinimum(min, rule.minorText);
    return rule;
}

KTQuickEntry::BarSetup KTQuickEntry::ComputeBar(const CString& maxText, const CString& minText,
                                                const CString& minorText, const CString& majorText,
                                                bool horizontal)
{
    BarSetup bar;
    const double max = Value(maxText);
    bar.span = max - Value(minText);
    double step = Value(minorText);
    if (step == 0.0)
        step = Value(majorText);
    if (step == 0.0)
        step = 10.0;
    bar.maximum = BarCount(bar.span / step);
    bar.position = horizontal ? BarCount(bar.maximum - max / step) : BarCount(max / step);
    return bar;
}

double KTQuickEntry::OriginFraction(int position, int minimum, int maximum, bool horizontal)
{
    // A bar without span (a range shorter than one step) has the origin nowhere in particular.
    const int span = maximum - minimum;
    if (span == 0)
        return 0.5;
    const double ratio = static_cast<double>(position) / span;
    return horizontal ? 1.0 - ratio : ratio;
}
