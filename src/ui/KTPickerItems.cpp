// The pictures of the three pickers.

#include "ui/KTBreakTypeComboBox.h"
#include "ui/KTLineStyleComboBox.h"
#include "ui/KTPointStyleComboBox.h"

#include "foundation/KTLogPen.h"
#include "foundation/KTMarkerPainter.h"
#include "foundation/KTPenSelector.h"
#include "platform/KTDC.h"
#include "ui/KTInk.h"

#include <QPainter>

namespace {

// "None" at (5, 5) of the item, in the box's own font.
void DrawNone(QPainter& painter, const QRect& rect, const QColor& ink)
{
    // The pen set here is the text colour. drawText takes y as the baseline, so adding the font's
    // ascent puts the top of the letters 5 pixels below the item's top.
    painter.setPen(ink);
    const QFontMetrics metrics(painter.font());
    painter.drawText(rect.left() + 5, rect.top() + 5 + metrics.ascent(), QStringLiteral("None"));
}

} // namespace

// Every item gets its background first, and the colour this returns is used for the foreground. A
// data of -1 stops after the background, and KTLineStyleNone shows the word. Any other value is
// the pen style of a line drawn along the item's middle row with 2 pixels free at each end: with
// top 10 and height 20 the line is at y 20.
void KTLineStyleComboBox::DrawItem(QPainter& painter, const QRect& rect, int data, bool selected,
                                   bool focused) const
{
    const QColor ink = DrawBackground(painter, rect, selected, focused);
    if (data == -1)
        return;
    if (data == KTLineStyleNone) {
        DrawNone(painter, rect, ink);
        return;
    }
    KTDC dc(&painter);
    // Transparent mode keeps the gaps of a broken style from being filled over the background just
    // painted.
    dc.SetBkMode(TRANSPARENT);
    KTLogPen pen;
    pen.Set(1.0, data, KTColorRef(ink));
    KTPenSelector selector(pen, 1.0);
    selector.Select(dc);
    const int y = rect.top() + rect.height() / 2;
    dc.MoveTo(rect.left() + 2, y);
    dc.LineTo(rect.right() - 2, y);
    selector.Restore(dc);
}

// Each inner vector is one polyline, and the first is always a 16-pixel upright tick at the left
// edge, centred on row b. The width less 4 pixels is cut into nine truncated units a. With left 0
// and width 94, a is 10, c is 2, f is 22, g is 42 and end is 91. Case 0 zigzags through (32, b-8)
// and (52, b+8) back to (62, b), and case 4 leaves a gap from 32 to 52. Any other data gives the
// tick alone.
std::vector<std::vector<QPoint>> KTBreakTypeComboBox::Strokes(const QRect& rect, int data)
{
    const int b = rect.top() + rect.height() / 2;
    const int c = rect.left() + 2;
    const int d = b - 8;
    const int e = b + 8;
    const int a = (rect.width() - 4) / 9;
    const int f = c + 2 * a;
    const int g = c + 4 * a;
    const int end = rect.right() - 2;
    std::vector<std::vector<QPoint>> strokes{{QPoint(c, d), QPoint(c, e)}};
    switch (data) {
    case 0:
        strokes.push_back({QPoint(c, b), QPoint(f, b), QPoint(f + a, d), QPoint(g + a, e),
                           QPoint(c + 6 * a, b), QPoint(end, b)});
        break;
    case 1:
        strokes.push_back({QPoint(c, b), QPoint(f + a, b)});
        strokes.push_back({QPoint(f, e), QPoint(g, d)});
        strokes.push_back({QPoint(g, e), QPoint(c + 6 * a, d)});
        strokes.push_back({QPoint(g + a, b), QPoint(end, b)});
        break;
    case 2: strokes.push_back({QPoint(c, b), QPoint(end, b)}); break;
    case 3: strokes.push_back({QPoint(c + 8 * a, b), QPoint(end, b)}); break;
    case 4:
        strokes.push_back({QPoint(c, b), QPoint(f + a, b)});
        strokes.push_back({QPoint(g + a, b), QPoint(end, b)});
        break;
    default: break;
    }
    return strokes;
}

// Each stroke from Strokes gets its own Polyline call, so the separate pieces of cases 1 and 4 are
// never joined into one line. The pen is selected once for all strokes and then restored.
void KTBreakTypeComboBox::DrawItem(QPainter& painter, const QRect& rect, int data, bool selected,
                                   bool focused) const
{
    const QColor ink = DrawBackground(painter, rect, selected, focused);
    if (data == -1)
        return;
    KTDC dc(&painter);
    // Half a point, inside the frame.
    const KTLogPen pen(KTPenKindGeometric, PS_GEOMETRIC | PS_INSIDEFRAME, KTColorRef(ink), 17.63888775);
    KTPenSelector selector(pen, 1.0);
    selector.Select(dc);
    for (const std::vector<QPoint>& stroke : Strokes(rect, data)) {
        std::vector<CPoint> points;
        for (const QPoint& p : stroke)
            points.emplace_back(p.x(), p.y());
        dc.Polyline(points.data(), static_cast<int>(points.size()));
    }
    selector.Restore(dc);
}

// A data of 0 shows the word, and any other value is cast to a marker shape. The marker is centred
// in the item shrunk by 2 pixels on each side. The two 6-pixel offsets cancel, so inner left 2 and
// right 101 give x = (8 + 95) / 2 = 51.
void KTPointStyleComboBox::DrawItem(QPainter& painter, const QRect& rect, int data, bool selected,
                                    bool focused) const
{
    const QColor ink = DrawBackground(painter, rect, selected, focused);
    if (data == -1)
        return;
    if (data == 0) {
        DrawNone(painter, rect, ink);
        return;
    }
    KTDC dc(&painter);
    const QRect inner = rect.adjusted(2, 2, -2, -2);
    const int x = ((inner.left() + 6) + (inner.right() - 6)) / 2;
    const int y = inner.top() + inner.height() / 2;
    KTMarkerPainter().DrawAt(dc, x, y, static_cast<KTMarkerShape>(data), m_marks, KTColorRef(ink));
}
