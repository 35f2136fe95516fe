// Equations drawn into images on the offscreen platform: ink where the layout puts it. The
// images are also written as PNG files under the build folder for a person to look at.

#include "platform/KTDC.h"
#include "platform/KTLocale.h"
#include "support/KTPictureChecks.h"
#include "typeset/KTEEquation.h"
#include "typeset/KTEOptions.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#ifndef KT_TYPESET_PNG_DIR
#define KT_TYPESET_PNG_DIR "typeset-png"
#endif

namespace {

struct Ink
{
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
    bool Any() const { return count > 0; }
    int Height() const { return bottom - top + 1; }
};

Ink FindInk(const QImage& image, const QRect& area)
{
    Ink ink;
    for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), image.height() - 1); ++y)
        for (int x = std::max(area.left(), 0); x <= std::min(area.right(), image.width() - 1); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
                ++ink.count;
            }
    return ink;
}

struct Rendered
{
    QImage image;
    QRect box;                       ///< the measured box in device pixels
    std::vector<KTDCRecord> records; ///< what was drawn, in HIMETRIC
};

/// Draws the equation with its top-left at 2 mm, 2 mm in HIMETRIC (y up) on a white image
/// (900 x 200 pixels, or as given).
Rendered Render(const char* text, int preset = KTEPresetGraphing, int fontSize = 600,
                QSize size = QSize(900, 200))
{
    Rendered result;
    result.image = QImage(size, QImage::Format_ARGB32);
    result.image.fill(Qt::white);
    QPainter painter(&result.image);
    KTDC dc(&painter);
    dc.SetMapMode(MM_HIMETRIC);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.SetBkMode(TRANSPARENT);
    dc.SetRecording(true);
    KTEOptions options(preset);
    options.m_font.m_value.m_size = fontSize;
    KTEEquation equation;
    equation.SetText(text, options);
    const KTEExtent extent = equation.GetExtent(&dc, options);
    equation.Draw(&dc, 200, -200, options);
    CPoint corners[2] = {CPoint(200, -200),
                         CPoint(200 + extent.width - 2 * extent.margin, -200 - extent.height)};
    dc.LPtoDP(corners, 2);
    result.box = QRect(QPoint(corners[0].x, corners[0].y), QPoint(corners[1].x, corners[1].y)).normalized();
    result.records = dc.GetRecords();
    return result;
}

class RenderTest : public ::testing::Test
{
protected:
    void SetUp() override { KTLocale::Override('.', ',', 1); }
    void TearDown() override { KTLocale::ClearOverride(); }
};

// Typeset examples: school equations, with the pieces of ink each is drawn in (every glyph
// one; "=", ";", "i" and the plus-minus sign two) and, for an exponent that is a fraction, its
// base squared.
const struct
{
    const char* text;
    int pieces;
    const char* square = nullptr;
} Showcase[] = {
    // clang-format off
    {"y = (x^2 - 1)/(x + 1)", 11}, {"r = 2sin(3th)", 12},        {"x^2 + y^2 <= 4", 7},
    {"y = sqrt(x); [0, 4]", 12},   {"int(0,1) x^2 dx", 7},       {"|x - 3| < 2", 7},
    {"y=|x^2-4|", 9},              {"y=|x-2|", 8},               {"y=+-sqrt(4-x^2)", 10},
    {"y=(x+1)^2", 9},              {"(x-1)^3(x+2)^2", 12},       {"y=tan-1(x)", 11},
    {"y=cos^2(2x)", 11},           {"y=ln(x+1)", 10},            {"y=sqrt((x+1)/(x-1))", 11},
    {"y=x^(1/2)", 7, "y=x^2"},     {"y=x^(-1/2)", 8, "y=x^2"},   {"y=x^(2/3)", 7, "y=x^2"},
    {"y=e^(-x^2/2)", 9, "y=e^2"},  {"y=x^2; -1<x<2", 13},        {"y=((x+1)/(x-1))", 12},
    {"y=|(x+1)/(x-1)|", 12},       {"y=(1/2)x+3", 11},           {"y=3root(x^2+1)", 9},
    {"y=5root((x+1)/(x-1))", 12},
    // clang-format on
};

TEST_F(RenderTest, TallStructuresAreTallerThanALetter)
{
    const int letter = FindInk(Render("x").image, QRect(0, 0, 900, 200)).Height();
    ASSERT_GT(letter, 5);
    for (const char* text : {"(x^2 - 1)/(x + 1)", "int(0,1) x^2 dx", "(1/2)"}) {
        const Ink ink = FindInk(Render(text).image, QRect(0, 0, 900, 200));
        EXPECT_GT(ink.Height(), 2 * letter) << text;
    }
}

TEST_F(RenderTest, FractionBarIsALongRowOfInk)
{
    const Rendered rendered = Render("(x^2 - 1)/(x + 1)");
    int longest = 0;
    for (int y = rendered.box.top(); y <= rendered.box.bottom(); ++y) {
        int run = 0;
        for (int x = rendered.box.left(); x <= rendered.box.right(); ++x) {
            run = qGray(rendered.image.pixel(x, y)) < 160 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    EXPECT_GT(longest, rendered.box.width() * 3 / 4);
}

TEST_F(RenderTest, AbsoluteBarsStandAtBothEnds)
{
    const Rendered rendered = Render("|x - 3|");
    const Ink ink = FindInk(rendered.image, rendered.box.adjusted(-3, -3, 3, 3));
    ASSERT_TRUE(ink.Any());
    // A bar is a vertical run of ink at the left and at the right end of the box.
    const auto column = [&](int x) {
        return FindInk(rendered.image, QRect(x, ink.top, 1, ink.Height())).count;
    };
    int leftBar = 0;
    int rightBar = 0;
    for (int x = ink.left; x < ink.left + 4; ++x)
        leftBar = std::max(leftBar, column(x));
    for (int x = ink.right - 3; x <= ink.right; ++x)
        rightBar = std::max(rightBar, column(x));
    EXPECT_GT(leftBar, ink.Height() / 2);
    EXPECT_GT(rightBar, ink.Height() / 2);
}

/// Runs of inked columns across the rows of the area, left to right, each with its ink.
std::vector<Ink> InkedColumnRuns(const QImage& image, const QRect& area)
{
    std::vector<Ink> runs;
    bool inRun = false;
    for (int x = area.left(); x <= area.right(); ++x) {
        const Ink column = FindInk(image, QRect(x, area.top(), 1, area.height()));
        if (!column.Any()) {
            inRun = false;
            continue;
        }
        if (!inRun)
            runs.push_back(Ink());
        inRun = true;
        Ink& run = runs.back();
        run.left = std::min(run.left, column.left);
        run.right = std::max(run.right, column.right);
        run.top = std::min(run.top, column.top);
        run.bottom = std::max(run.bottom, column.bottom);
        run.count += column.count;
    }
    return runs;
}

// Tall brackets and bars built from pieces lie within the measured box and reach from the top
// of the content's ink to its bottom, at every size.
TEST_F(RenderTest, TallBracketsSpanTheirContentInsideTheBox)
{
    const char* const texts[] = {
        "[(x+1)/(x-1)]", "((x+1)/(x-1))", "(1/(1+1/x))", "{(a/b)}", "|(x+1)/(x-1)|", "((1/2)/(3/4))",
    };
    for (const char* text : texts) {
        for (int size : {300, 600, 1200, 2400}) {
            const Rendered rendered = Render(text, KTEPresetGraphing, size, QSize(700, 560));
            ASSERT_LT(rendered.box.bottom(), rendered.image.height() - 2) << text << " " << size;
            const Ink all = FindInk(rendered.image, rendered.image.rect());
            const Ink inside = FindInk(rendered.image, rendered.box.adjusted(-1, -1, 1, 1));
            EXPECT_EQ(inside.count, all.count) << text << " " << size << ": ink outside the measured box";
            const std::vector<Ink> runs = InkedColumnRuns(rendered.image, rendered.image.rect());
            ASSERT_GE(runs.size(), 3u) << text << " " << size;
            Ink content;
            for (std::size_t i = 1; i + 1 < runs.size(); ++i) {
                content.top = std::min(content.top, runs[i].top);
                content.bottom = std::max(content.bottom, runs[i].bottom);
            }
            for (const Ink& bracket : {runs.front(), runs.back()}) {
                EXPECT_LE(bracket.top, content.top + 1) << text << " " << size;
                EXPECT_GE(bracket.bottom, content.bottom - 1) << text << " " << size;
            }
        }
    }
}

/// The texts of a drawing, the extent of its radical's hook and the height of its last
/// horizontal line (a fraction's bar).
struct Drawn
{
    std::vector<const KTDCRecord*> texts;
    CSize hook;
    int bar = 0;
};

Drawn Parts(const Rendered& rendered)
{
    Drawn drawn;
    for (const KTDCRecord& r : rendered.records) {
        if (r.kind == KTDCRecordKind::Text)
            drawn.texts.push_back(&r);
        if (r.kind == KTDCRecordKind::Polygon && r.points.size() == 5) // the hook
            drawn.hook = CSize(r.points[2].x - r.points[0].x, r.points[4].y - r.points[2].y);
        if (r.kind == KTDCRecordKind::Line && r.points[0].y == r.points[1].y)
            drawn.bar = r.points[0].y;
    }
    return drawn;
}

// The examples at the size the graph labels them, at the Quick Entry preview's and at twice that,
// measured by their ink: all of it inside the measured box; at the preview's sizes no two glyphs
// touch (the pieces of ink are as many as the row counts); brackets of text height are the text
// face's; every radical's hook has the size it has over one line; and a fraction in an exponent
// keeps its denominator out of the place of a square's 2. Saved larger and cropped, to be looked
// at.
TEST_F(RenderTest, SchoolFormsLookAsInPrint)
{
    QDir().mkpath(KT_TYPESET_PNG_DIR);
    int saved = 0;
    const QSize area(1200, 400);
    const auto height = [](const KTDCRecord* text) { return std::abs(text->font.GetLogFont().lfHeight); };
    for (const int size : {600, 700, 1400}) {
        const CSize hook = Parts(Render("y=sqrt(x)", KTEPresetGraphing, size, area)).hook;
        for (const auto& row : Showcase) {
            const Rendered rendered = Render(row.text, KTEPresetGraphing, size, area);
            const std::string where = std::string(row.text) + " at " + std::to_string(size);
            const Ink inside = FindInk(rendered.image, rendered.box.adjusted(-1, -1, 1, 1));
            EXPECT_TRUE(inside.Any()) << where;
            EXPECT_EQ(inside.count, FindInk(rendered.image, rendered.image.rect()).count)
                << where << ": ink outside the measured box";
            EXPECT_GT(rendered.box.width(), 20) << where;
            if (size == 600) {
                const Rendered large = Render(row.text, KTEPresetGraphing, 900);
                large.image.copy(large.box.adjusted(-12, -12, 12, 12))
                    .save(QString("%1/equation%2.png").arg(KT_TYPESET_PNG_DIR).arg(++saved));
            }
            if (size > 600) { // at the labels' size some glyphs touch
                EXPECT_EQ(kttest::InkPieces(rendered.image), row.pieces) << where;
            }
            const Drawn drawn = Parts(rendered);
            for (const KTDCRecord* text : drawn.texts) {
                const bool bracket = text->text.GetLength() == 1 && CString("()[]{}|").Find(text->text) >= 0;
                EXPECT_FALSE(bracket && text->font.IsSymbolFont()) << where << ": " << text->text.str();
            }
            EXPECT_TRUE(drawn.hook == CSize() || drawn.hook == hook) << where;
            if (row.square) {
                // Points of texts are their cells' bottoms: the base (third text), the
                // denominator (the last), the square's base and exponent.
                const Rendered squared = Render(row.square, KTEPresetGraphing, size, area);
                const Drawn square = Parts(squared);
                const KTDCRecord* base = drawn.texts.at(2);
                const KTDCRecord* two = square.texts.back();
                EXPECT_GT(drawn.bar, base->points[0].y + height(base) / 2) << where;
                EXPECT_GE(drawn.texts.back()->points[0].y - base->points[0].y,
                          two->points[0].y - square.texts.at(2)->points[0].y + height(two) / 2)
                    << where;
            }
        }
    }
}

} // namespace
