// Measuring: a token measures its child lists first; a list sets its tokens side by side on a
// common baseline. Results stay cached in the tokens until the tree is marked changed.

#include "platform/KTDC.h"
#include "typeset/KTEDepthGuard.h"
#include "typeset/KTEMetricsSource.h"
#include "typeset/KTEOptions.h"
#include "typeset/KTESymbolGlyphs.h"
#include "typeset/KTEToken.h"
#include "typeset/KTETokenAttributes.h"
#include "typeset/KTETokenList.h"
#include "typeset/KTETokenPool.h"

#include <algorithm>
#include <utility>

namespace {

// The descent is what the text's height leaves below the font's ascent: a height of 20 with an
// ascent of 16 gives a descent of 4.
KTEExtent TextBox(KTDC& dc, const CString& text, const TEXTMETRIC& tm)
{
    const CSize size = KTEMetricsSource::Current().TextExtent(dc, text);
    KTEExtent extent;
    extent.width = size.cx;
    extent.height = size.cy;
    extent.descent = size.cy - tm.tmAscent;
    return extent;
}

/// The fraction that the list is and nothing else, perhaps inside brackets that are not drawn
/// (its bar reaches both ends of the list); null when the list is anything else.
const KTEToken* BareFraction(const KTETokenList& list)
{
    // Looks through single-token lists only: a TK_BRACKETS whose text is just "," splits into an
    // empty opening and an empty closing glyph, so nothing is drawn around the fraction. Nesting
    // deeper than 64 such wrappers gives null.
    const KTETokenList* inner = &list;
    for (int depth = 0; depth < 64 && inner->GetCount() == 1; ++depth) {
        const KTEToken* token = inner->m_tokens.front();
        if (token->m_kind == TK_FRACTION)
            return token;
        if (token->m_kind != TK_BRACKETS || token->m_text != ",")
            return nullptr;
        inner = &token->m_list;
    }
    return nullptr;
}

/// How far the ink of the text reaches beyond its advance on the left and on the right, as an
/// italic letter's tail and top do.
std::pair<int, int> InkOverhang(KTDC& dc, const CString& text)
{
    // An empty text has nothing to overhang; only the first and last characters are examined.
    if (text.IsEmpty())
        return {0, 0};
    const KTEMetricsSource& metrics = KTEMetricsSource::Current();
    const GLYPHMETRICS first = metrics.GlyphMetrics(dc, text.GetAt(0));
    const GLYPHMETRICS last = metrics.GlyphMetrics(dc, text.GetAt(text.GetLength() - 1));
    // A glyph with no ink (zero black box, as a space) counts as no overhang; otherwise the left
    // overhang is how far the ink starts left of the origin.
    const int left = first.gmBlackBoxX > 0 ? std::max(0, -first.gmptGlyphOrigin.x) : 0;
    // Ink past the advance on the right: an ink origin of 2, a black box of 10 and an advance of 9
    // give 3.
    const int right =
        last.gmBlackBoxX > 0
            ? std::max(0, last.gmptGlyphOrigin.x + static_cast<int>(last.gmBlackBoxX) - last.gmCellIncX)
            : 0;
    return {left, right};
}

} // namespace

CString KTEToken::Unquoted(const CString& text)
{
    // The leading quote is removed first, so a lone quote is already empty before the trailing
    // check, and the emptiness test keeps GetAt from looking at it.
    CString inner = text;
    if (inner.GetAt(0) == '"')
        inner = inner.Mid(1);
    if (!inner.IsEmpty() && inner.GetAt(inner.GetLength() - 1) == '"')
        inner = inner.Left(inner.GetLength() - 1);
    return inner;
}

// The sign's slanted part takes 0.468 of the height, the same width DrawRadical returns; the gap
// is added once to width and once to height. With w 30, h 20 and gap 2 the result is 41 by 22.
CSize KTEToken::MeasureRadical(int w, int h, const KTEOptions& options)
{
    const int gap = static_cast<int>(options.Get(options.m_sqrtGap) * options.m_scale);
    return CSize(static_cast<int>(w + gap + 0.46799365 * h), h + gap);
}

CSize KTEToken::MeasureDecoration(KTDC* /*dc*/, const char* name, int width, int height,
                                  const KTEOptions& options) const
{
    const CString decoration(name);
    const int arrow = static_cast<int>(options.Get(options.m_vectorArrowSize) * options.m_scale);
    // Room above the content starts at the font's descent; names not listed below, such as "_" or
    // ":", keep just that.
    int extra = m_tm.tmDescent;
    if (decoration == "^") {
        extra += m_tm.tmAscent / 2;
    } else if (decoration == "AB") {
        // Double caps off leaves "AB" with no extra room at all, even less than the descent.
        extra = options.Get(options.m_doubleCaps) != 0 ? std::max(extra, arrow) : 0;
    } else if (decoration == "IVRIGHT" || decoration == "IVLEFT" || decoration == "IVBOTH") {
        extra = std::max(extra, arrow);
    } else if (decoration == "LC") {
        // Display styles 0 to 2 add no room, 3 adds the arrow's size, and any other value keeps
        // the descent.
        const int display = options.Get(options.m_displayVect);
        if (display >= 0 && display <= 2)
            extra = 0;
        else if (display == 3)
            extra = std::max(extra, arrow);
    }
    // The width never falls below one average character, so a decoration over empty content still
    // has somewhere to stand.
    return CSize(std::max(width, static_cast<int>(m_tm.tmAveCharWidth)), height + extra);
}

KTEExtent KTEToken::MeasureMatrix(KTDC* dc, const KTEOptions& options, KTETokenPool& pool)
{
    KTEExtent extent;
    if (m_kind != TK_MATRIX)
        return extent;
    // Cleared first because the arrays keep the last layout, and the loop below only raises
    // entries with max.
    std::fill(std::begin(m_matrixRows), std::end(m_matrixRows), 0);
    std::fill(std::begin(m_matrixCols), std::end(m_matrixCols), 0);
    std::fill(std::begin(m_matrixPos), std::end(m_matrixPos), 0);
    int rowDescent[MatrixLimit] = {};
    int columns = 0;
    int rows = 0;
    ForEachMatrixCell([&](KTEToken* cell, int column, int row) {
        // Cells past the limit are still measured, so their own boxes are set, but they take no
        // place in the layout.
        const KTEExtent box = cell->Measure(dc, 0, options, pool);
        if (column >= MatrixLimit || row >= MatrixLimit)
            return; // more than 20 x 20 cells are not laid out
        m_matrixRows[row] = std::max(m_matrixRows[row], box.height);
        m_matrixCols[column] = std::max(m_matrixCols[column], box.width);
        rowDescent[row] = std::max(rowDescent[row], box.descent);
        columns = std::max(columns, column + 1);
        rows = std::max(rows, row + 1);
    });
    const int vertical = options.Get(options.m_matrixVerticalSpacing);
    const int horizontal = options.Get(options.m_matrixHorizontalSpacing);
    // Spacing goes above each row after the first, and only above rows that have a height.
    extent.height = m_matrixRows[0];
    for (int r = 1; r < rows; ++r)
        if (m_matrixRows[r] != 0) {
            m_matrixRows[r] += vertical;
            extent.height += m_matrixRows[r];
        }
    // Each boundary between two columns lends half its spacing to either side.
    for (int c = 0; c < columns; ++c) {
        const int boundaries = (c > 0 ? 1 : 0) + (c + 1 < columns ? 1 : 0);
        m_matrixCols[c] = static_cast<int>(m_matrixCols[c] + horizontal * boundaries * 0.5);
        m_matrixPos[c] = extent.width;
        extent.width += m_matrixCols[c];
    }
    // Row positions measured from the bottom: each row's bottom edge.
    int fromBottom = 0;
    // Turns row heights into running sums from the bottom: heights 10 (row 0) and 12 (row 1)
    // become 22 and 12, so row r's entry is its top and row r+1's entry its bottom, as DrawMatrix
    // reads them.
    for (int r = rows - 1; r >= 0; --r) {
        fromBottom += m_matrixRows[r];
        m_matrixRows[r] = fromBottom;
    }
    extent.descent = extent.height / 2;
    return extent;
}

// Measuring is cached: only a token marked changed is measured again. With too deep a nesting or
// no device context the last extent is returned unchanged.
KTEExtent KTEToken::Measure(KTDC* dc, int x, const KTEOptions& options, KTETokenPool& pool)
{
    KTEDepthGuard guard;
    if (guard.Exceeded() || !dc)
        return m_extent;
    if (m_changed) {
        // The attributes object lives only for this scope, around the kind's own measuring.
        KTETokenAttributes attributes(*this, *dc, options);
        m_extent = MeasureByKind(dc, x, options, pool);
        m_changed = false;
    }
    // Set on every call, cached or not, so the margin follows the current average character width.
    m_extent.margin = m_tm.tmAveCharWidth / 3;
    return m_extent;
}

// x is the token's offset from the start of its list; only TK_TAB uses it.
KTEExtent KTEToken::MeasureByKind(KTDC* dc, int x, const KTEOptions& options, KTETokenPool& pool)
{
    const double raise = options.Get(options.m_powerRaise);
    const int gap = static_cast<int>(options.Get(options.m_fractionGap) * options.m_scale);
    const int fontHeight = m_tm.tmHeight;
    const bool wide = options.m_bWideOperatorSpacing;
    KTEExtent extent;
    // An empty child list counts as one average character of the font's height, so a radical,
    // fraction or decoration over nothing keeps a visible size.
    const auto emptyBox = [&](KTEExtent box) {
        if (box.width == 0 && box.height == 0) {
            box.width = m_tm.tmAveCharWidth;
            box.height = fontHeight;
            box.descent = m_tm.tmDescent;
        }
        return box;
    };
    switch (m_kind) {
    case TK_FUNCTION:
    case TK_SEPARATOR:
    case TK_UNIT:
    case TK_SYMBOL:
    case TK_GREEK:
    case TK_RAW:
    case TK_SPACE:
    case TK_CLOSE: return TextBox(*dc, m_text, m_tm);
    case TK_VARIABLE: {
        // An italic letter's ink reaches past its advance; the box takes it in, so that the
        // letter touches neither a bar, a bracket or an exponent beside it nor leaves the
        // equation's box. m_size keeps the left part for drawing.
        extent = TextBox(*dc, m_text, m_tm);
        const auto [left, right] = InkOverhang(*dc, m_text);
        m_size = left;
        extent.width += left + right;
        return extent;
    }
    case TK_SPACEDSYMBOL:
    case TK_ADD:
    case TK_EQUAL:
    case TK_GREATER:
    case TK_LESS:
        extent = TextBox(*dc, m_text, m_tm);
        // Wide spacing doubles the box, and DrawByKind writes the sign a quarter of the width in,
        // which centres it.
        if (wide)
            extent.width *= 2;
        return extent;
    case TK_NUMBER: {
        CString shown = m_text;
        // Style 1 draws a different character in place of the leading minus, so the box is
        // measured with that character.
        if (shown.GetAt(0) == '-' && options.Get(options.m_negativeNumberStyle) == 1)
            shown.SetAt(0, '\x96');
        return TextBox(*dc, shown, m_tm);
    }
    // A minus always gets a doubled box, with or without wide spacing; DrawByKind writes it a
    // quarter in.
    case TK_SUBTRACT:
        extent = TextBox(*dc, options.Get(options.m_expandSubtract) ? CString('\x96') : m_text, m_tm);
        extent.width *= 2;
        return extent;
    case TK_MULTIPLY: {
        const int style = options.Get(options.m_multiplyStyle);
        // The chosen sign is stored in m_text, so drawing writes what was measured here.
        m_text = style == 0 ? CString('\xB4') : style == 1 ? CString('\xD7') : CString("*");
        extent = TextBox(*dc, m_text, m_tm);
        extent.width *= 2;
        return extent;
    }
    case TK_QUOTED: {
        const CString shown = Unquoted(m_text);
        extent = TextBox(*dc, shown, m_tm);
        // Each character gets at least one average width: three characters with an average of 8
        // take at least 24.
        extent.width = std::max(extent.width, shown.GetLength() * static_cast<int>(m_tm.tmAveCharWidth));
        return extent;
    }
    case TK_DEGREE:
        m_text = CString('\xB0');
        extent = TextBox(*dc, m_text, m_tm);
        // When the text's height is the font's ascent plus its descent, this descent is 0 and the
        // sign stands on the baseline.
        extent.descent = extent.height - m_tm.tmDescent - m_tm.tmAscent;
        return extent;
    case TK_POWER: {
        const KTEExtent first = m_list.Measure(dc, options, pool);
        // A little room after the exponent, as print leaves, so that what follows on the line
        // (a ";" or a letter) does not stand under it.
        extent.width = first.width + m_tm.tmAveCharWidth / 6;
        // With a power raise of 0.5 and an ascent of 16 the exponent's bottom stands 8 above the
        // baseline.
        extent.raise = static_cast<int>(raise * m_tm.tmAscent);
        // A fraction standing where a single exponent stands would put its denominator where
        // the 2 of a square is: it is lifted by half its bar's height (m_size, for drawing).
        const KTEToken* fraction = BareFraction(m_list);
        m_size = fraction ? fraction->m_size / 2 : 0;
        extent.height = extent.raise + m_size + first.height;
        // The raised flag tells KTETokenList::Measure to add this box's height above the line
        // without taking its descent.
        extent.raised = 1;
        return extent;
    }
    case TK_SUBSCRIPT: {
        const KTEExtent first = m_list.Measure(dc, options, pool);
        // The lowering scales the font's descent by the same raise option that powers use.
        const int lower = static_cast<int>(raise * m_tm.tmDescent);
        extent.width = first.width;
        extent.height = lower + first.height;
        extent.descent = first.descent + lower;
        return extent;
    }
    case TK_ARCSINCOSTAN: {
        extent = TextBox(*dc, m_text.Left(3), m_tm);
        // The "-1" exponent is part of the drawn form only; it is added once per parse.
        const KTEToken* last = m_list.At(m_list.GetCount() - 1);
        // The check keeps a second measuring of the same tree from appending another "-1".
        if (!last || last->m_kind != TK_NUMBER || last->m_text != "-1") {
            KTEToken* inverse = pool.Create(TK_NUMBER);
            inverse->SetText("-1");
            inverse->m_powerLevel = m_powerLevel + 1.0;
            inverse->m_fractionLevel = m_fractionLevel;
            m_list.Add(inverse);
            m_list.m_changed = true;
        }
        const KTEExtent exponent = m_list.Measure(dc, options, pool);
        const int nameHeight = extent.height;
        extent.width += exponent.width;
        // The name's box is grown by 30 percent to take the raised "-1".
        extent.height = nameHeight + static_cast<int>(0.3 * nameHeight);
        return extent;
    }
    case TK_SQRT: {
        const KTEExtent first = emptyBox(m_list.Measure(dc, options, pool));
        const CSize sign = MeasureRadical(first.width, first.height, options);
        extent.width = RadicalBearing() + sign.cx;
        extent.height = sign.cy;
        // The descent is the radicand's, so the radical shares the baseline of what it encloses.
        extent.descent = first.descent;
        return extent;
    }
    case TK_ROOT: {
        const KTEExtent first = emptyBox(m_list.Measure(dc, options, pool));
        const KTEExtent index = m_list2.Measure(dc, options, pool);
        const CSize sign = MeasureRadical(first.width, first.height, options);
        extent.width = RadicalBearing() + sign.cx + index.width;
        // The index stands a third of the way up the sign, as DrawRadicalToken places it at a
        // third of the hook; a tall index can make the box taller than the sign.
        extent.height = std::max(static_cast<int>(sign.cy), sign.cy / 3 + index.height);
        extent.descent = first.descent;
        return extent;
    }
    case TK_FRACTION:
    case TK_COLUMN: {
        const KTEExtent top = m_list.Measure(dc, options, pool);
        KTEExtent bottom = m_list2.Measure(dc, options, pool);
        if (m_list2.IsEmpty())
            bottom = emptyBox(KTEExtent());
        extent.width = std::max(top.width, bottom.width);
        // A part that is itself a fraction as wide as this one would put two bars of one length
        // over each other, and "x/2/2" would read either way: the main bar reaches past the
        // inner one by half a character on each side.
        if (m_kind == TK_FRACTION && ((BareFraction(m_list) && top.width >= bottom.width) ||
                                      (BareFraction(m_list2) && bottom.width >= top.width)))
            extent.width += 2 * (m_tm.tmAveCharWidth / 2);
        extent.height = top.height + 2 * gap + bottom.height;
        extent.descent = m_kind == TK_FRACTION ? static_cast<int>(0.8 * bottom.height)
                                               : static_cast<int>(0.5 * bottom.height) + m_tm.tmDescent;
        // The bar's height above the box's bottom, less one gap; DrawByKind adds the gap again to
        // place the bar.
        m_size = gap + bottom.height;
        return extent;
    }
    case TK_BRACKETS: return MeasureBrackets(dc, options, pool);
    case TK_CODEDRAW2: return MeasureLargeOperator(dc, options, pool);
    case TK_ABVECTOR:
    case TK_LCVECTOR: {
        extent = TextBox(*dc, m_text, m_tm);
        if (extent.width == 0)
            extent = emptyBox(KTEExtent());
        const CSize box =
            MeasureDecoration(dc, m_kind == TK_ABVECTOR ? "AB" : "LC", extent.width, extent.height, options);
        extent.width = box.cx;
        extent.height = box.cy;
        return extent;
    }
    case TK_MODIFIER:
    case TK_IVRIGHT:
    case TK_IVLEFT:
    case TK_IVBOTH: {
        extent = emptyBox(m_list.Measure(dc, options, pool));
        const CString name = m_kind == TK_MODIFIER ? m_text : CString("IVLEFT");
        const CSize box = MeasureDecoration(dc, name, extent.width, extent.height, options);
        extent.width = box.cx;
        extent.height = box.cy;
        return extent;
    }
    case TK_TAB: {
        const int tab = options.Get(options.m_tabWidth);
        // The width reaches the next multiple of the tab width: from x 25 with tab 20 it is 15,
        // and from x 40 a full 20. Adding the tab before the second modulo keeps a negative x in
        // range.
        if (tab > 0) // a zero or negative tab width cannot divide the line
            extent.width = tab - ((x % tab) + tab) % tab;
        return extent;
    }
    case TK_MATRIX:
        extent = MeasureMatrix(dc, options, pool);
        // Repeats the centring that MeasureMatrix already set, so the matrix sits half above and
        // half below the line.
        extent.descent = extent.height / 2;
        return extent;
    default: return extent;
    }
}

KTEToken::BracketParts KTEToken::SplitBrackets(int contentHeight, const KTEOptions& options) const
{
    // Text with no comma is all opening glyph and no closing one; ",]" has no opening glyph.
    const int comma = m_text.Find(',');
    const int fontHeight = m_tm.tmHeight;
    BracketParts parts;
    parts.open = comma < 0 ? m_text : m_text.Left(comma);
    parts.close = comma < 0 ? CString() : m_text.Mid(comma + 1);
    parts.limits = m_list2.GetCount() == 2;
    parts.height = contentHeight;
    // Limits need a built glyph, which comes only above 1.3 font heights: with a font height of
    // 20, content of 24 is raised to 27.
    if (parts.limits && contentHeight <= 1.3 * fontHeight)
        parts.height = static_cast<int>(1.3 * fontHeight) + 1;
    parts.size = static_cast<int>(fontHeight * options.m_scale);
    return parts;
}

KTEExtent KTEToken::MeasureBrackets(KTDC* dc, const KTEOptions& options, KTETokenPool& pool)
{
    const KTEExtent first = m_list.Measure(dc, options, pool);
    // Without bracket text only the content is measured, and DrawBrackets draws the list alone.
    if (m_text.IsEmpty())
        return first;
    const auto [open, close, limits, height, size] = SplitBrackets(first.height, options);
    const CSize openGlyph = open.IsEmpty() ? CSize(0, 0) : MeasureBracketGlyph(dc, open, height, size);
    const CSize closeGlyph = close.IsEmpty() ? CSize(0, 0) : MeasureBracketGlyph(dc, close, height, size);
    KTEExtent extent;
    extent.width = openGlyph.cx + first.width + closeGlyph.cx;
    extent.height =
        std::max({first.height, height, static_cast<int>(openGlyph.cy), static_cast<int>(closeGlyph.cy)});
    // The descent grows by half of the extra height, so the content stays centred between the
    // glyphs.
    extent.descent = first.descent + (extent.height - first.height) / 2;
    if (limits) {
        const KTEExtent lower = m_list2.At(0)->Measure(dc, 0, options, pool);
        const KTEExtent upper = m_list2.At(1)->Measure(dc, 0, options, pool);
        // With limits the width is replaced: the content plus one and a half times the wider
        // limit.
        extent.width = static_cast<int>(1.5 * std::max(lower.width, upper.width)) + first.width;
    }
    return extent;
}

KTEExtent KTEToken::MeasureLargeOperator(KTDC* dc, const KTEOptions& options, KTETokenPool& pool)
{
    const KTEExtent lower = m_list.Measure(dc, options, pool);
    const KTEExtent upper = m_list2.Measure(dc, options, pool);
    const int fontHeight = m_tm.tmHeight;
    const int descent = m_tm.tmDescent;
    KTEExtent extent;
    if (m_text == "int") {
        const int style = options.Get(options.m_integralStyle);
        // An integral style other than 0 or 1 measures as an empty box, and DrawLargeOperator
        // draws nothing for it.
        if (style != 0 && style != 1)
            return extent;
        const int glyphSize =
            style == 0 ? std::max(2 * fontHeight, static_cast<int>(1.2 * (lower.height + upper.height)))
                       : 2 * fontHeight;
        const CSize glyph = MeasureBracketGlyph(dc, CString('\xF2'), glyphSize,
                                                static_cast<int>(fontHeight * options.m_scale));
        // The glyph size is kept for drawing and for KTETokenList::Measure, which gives every
        // integral of a list the largest one's size.
        m_size = glyphSize;
        if (style == 0) {
            extent.width = static_cast<int>(1.22 * glyph.cx) + std::max(lower.width, upper.width);
            extent.descent = static_cast<int>(0.5 * lower.height + 0.3333 * glyph.cy);
            extent.height = static_cast<int>(glyph.cy + 0.5 * lower.height + 0.33333 * upper.height);
        } else {
            extent.width = std::max({static_cast<int>(glyph.cx), lower.width, upper.width});
            extent.descent = static_cast<int>(0.3333 * glyph.cy) + lower.height;
            extent.height = glyph.cy + lower.height + upper.height;
        }
        return extent;
    }
    if (m_text == "sigma" || m_text == "sum" || m_text == "product") {
        // The sign's glyph height is kept in m_size, which DrawLargeOperator uses to place the
        // upper limit.
        const KTEExtent glyph = TextBox(*dc, m_text == "product" ? "P" : "S", m_tm);
        m_size = glyph.height;
        extent.width = std::max({glyph.width, upper.width, lower.width});
        extent.descent = descent + lower.height;
        // The upper limit never sinks into the sign: at least three quarters of an em above the
        // sign's baseline, which stands at the lower limit's top.
        const int upperBottom = std::max(static_cast<int>(glyph.height + lower.height - 2.5 * descent),
                                         lower.height + static_cast<int>(0.75 * m_fontSize));
        extent.height = std::max(static_cast<int>(lower.height + upper.height + glyph.height - 2.5 * descent),
                                 upperBottom + upper.height);
        return extent;
    }
    if (m_text == "lim") {
        const KTEExtent text = TextBox(*dc, "lim", m_tm);
        extent.width = std::max(text.width, lower.width);
        // Only the lower limit stands below the line; "lim" itself sits on the lower limit's top.
        extent.descent = lower.height;
        extent.height = text.height + lower.height - descent;
        return extent;
    }
    return extent;
}

KTEExtent KTETokenList::Measure(KTDC* dc, const KTEOptions& options, KTETokenPool& pool)
{
    KTEDepthGuard guard;
    // A list not marked changed keeps its cached extent, and its tokens are not measured again.
    if (guard.Exceeded() || !dc || !m_changed)
        return m_extent;
    int running = 0;
    // Offsets run from the list's start, so tab stops are counted within each list.
    for (KTEToken* token : m_tokens)
        running += token->Measure(dc, running, options, pool).width;

    // Integral signs of one list share the largest one's size.
    KTEToken* largest = nullptr;
    for (KTEToken* token : m_tokens)
        if (token->m_kind == TK_CODEDRAW2 && token->m_text == "int" &&
            (!largest || token->m_size > largest->m_size))
            largest = token;
    // The other integrals take both the largest one's size and its whole extent, so their widths
    // match too.
    if (largest)
        for (KTEToken* token : m_tokens)
            if (token->m_kind == TK_CODEDRAW2 && token->m_text == "int" && token != largest) {
                token->m_size = largest->m_size;
                token->m_extent = largest->m_extent;
            }

    KTEExtent extent;
    for (const KTEToken* token : m_tokens) {
        const KTEExtent& box = token->m_extent;
        extent.width += box.width;
        if (box.raised) {
            // A raised box only lifts the top: the ascent becomes the larger of the current ascent
            // and its height less 0.3 of its raise. An ascent of 16 and a power of height 20 with
            // raise 8 give 17.
            extent.height = extent.descent + std::max(extent.height - extent.descent,
                                                      static_cast<int>(box.height - 0.3 * box.raise));
        } else {
            // Other boxes share the baseline: the larger ascent and the larger descent are taken
            // separately.
            const int ascent = std::max(box.height - box.descent, extent.height - extent.descent);
            extent.descent = std::max(box.descent, extent.descent);
            extent.height = ascent + extent.descent;
        }
    }
    // The list's margin is its last token's, and 0 for an empty list.
    extent.margin = m_tokens.empty() ? 0 : m_tokens.back()->m_extent.margin;
    m_extent = extent;
    m_changed = false;
    return m_extent;
}
