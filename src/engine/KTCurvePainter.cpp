/*
 * Draws one function's sampled curve onto a device context: polylines through the current point
 * buffer, arrows where the curve leaves the view or runs unbounded, marks at the domain's ends,
 * points and vectors for equation-free entries, and asymptote and discontinuity markers. The
 * painter shares state with its function: m_f.m_currentBuffer chooses which samples are drawn,
 * m_order chooses which derivative F evaluates, and m_f.m_devicePoints holds the polyline being
 * gathered. Finished polylines collect in m_batch and m_batchCounts and go out in one PolyPolyline
 * call, so every drawing pass must end with FlushPolyline and then FlushBatch.
 */
#include "engine/KTCurvePainter.h"

#include "engine/KTCurveValues.h"
#include "engine/KTFunction3.h"
#include "implicit/KTImplicitThreads.h"
#include "foundation/KTBrushSelector.h"
#include "foundation/KTLineEndPainter.h"
#include "foundation/KTLogBrush.h"
#include "foundation/KTLogPen.h"
#include "foundation/KTMarkerPainter.h"
#include "foundation/KTPenSelector.h"
#include "foundation/KTSentinelValues.h"
#include "foundation/RoundHalfUp.h"
#include "axes/KTAxes.h"
#include "platform/KTDC.h"

#include <algorithm>
#include <cmath>

using KTCurveValues::IsNoValue;
using KTCurveValues::JoinAfterOperation;
using KTCurveValues::PointJoin;
using KTCurveValues::VectorTip;

namespace {

constexpr double kArrowWidthToQuarterPoints = 0.11338583409262867; // hundredths of a mm to 1/4 pt
constexpr double kOnePixel = 26.458331625; // one screen pixel in hundredths of a millimetre
constexpr int kVectorHeadSize = 150;

KTLogBrush SolidBrush(COLORREF colour)
{
    // Used to fill arrowheads in the pen's own colour.
    return KTLogBrush(KTBrushKindNumber, 1, colour);
}

/// A size option's value, or the middle of its range (integer division) when it lies outside.
int ForcedSize(const KTOptionInt& option)
{
    const int value = option.m_value;
    // For example, with a range of 2..10 a value of 15 becomes 6, and with a range of 1..4 an
    // out-of-range value becomes 2.
    if (value < option.GetMinimum() || value > option.GetMaximum())
        return (option.GetMinimum() + option.GetMaximum()) / 2;
    return value;
}

bool HasPixel(const CPoint& p)
{
    // A coordinate equal to KTNoPixel means the point has no device position; each drawing step
    // below skips such a point or ends its polyline there.
    return p.x != KTNoPixel && p.y != KTNoPixel;
}

KTPoint ToKTPoint(const CPoint& p)
{
    return KTPoint(p.x, p.y);
}

} // namespace

double KTCurvePainter::F(double x)
{
    // Order 0 is the function itself; DrawDerivative sets 1 or 2 so the arrow and end-mark code
    // follow the derivative's values.
    return m_f.ValueOfOrder(x, m_order);
}

// ---- Derivative curves ---------------------------------------------------------------------------

void KTCurvePainter::DrawPointPairs(KTDC& dc)
{
    if (m_f.Data().m_interpreted && m_f.Data().m_showFirstDerivative)
        DrawDerivative(dc, 1);
}

void KTCurvePainter::DrawSecondDerivativePairs(KTDC& dc)
{
    if (m_f.Data().m_interpreted && m_f.Data().m_showSecondDerivative)
        DrawDerivative(dc, 2);
}

void KTCurvePainter::DrawDerivative(KTDC& dc, int order)
{
    if (!m_f.Data().m_owner || !m_f.m_currentBuffer)
        return;
    KTCurvePointBuffer* curve = m_f.DerivativeCurve(order);
    if (!curve)
        return;
    // The derivative is a curve like any other: its own samples drawn by the curve's steps.
    KTCurvePointBuffer* const branch = m_f.m_currentBuffer;
    // The swap must come before the three drawing calls, which all read the current buffer and F;
    // without the restore below, later drawing of the function itself would use the derivative's
    // samples.
    m_f.m_currentBuffer = curve;
    m_order = order;
    if (m_f.Data().m_options.m_showFunctionArrows.m_value)
        DrawEdgeArrows(dc);
    DrawPolylines(dc);
    DrawDomainEnds(dc);
    // Resetting the order to 0 also brings back the dashed inequality pen, which DrawPolylines
    // applies only at order 0.
    m_order = 0;
    m_f.m_currentBuffer = branch;
}

// ---- End arrows -----------------------------------------------------------------------------------

void KTCurvePainter::DrawEndArrow(KTDC& dc, double x, double y, double otherX, double otherY, bool forward)
{
    KTAxes* axes = m_f.Data().m_owner;
    const KTEquationPartList& parts = m_f.Parts();
    // Polar and parametric curves get no arrows, and neither does an end without a value.
    if (!axes || parts.m_polar || parts.m_parametricX || IsNoValue(x) || IsNoValue(y))
        return;
    KTAxis& xAxis = axes->m_xAxis;
    KTAxis& yAxis = axes->m_yAxis;
    if (!m_f.InGraphRange(x, y))
        return;
    // Near an edge in the view's own measure: a tenth of the range from it, wherever the range
    // lies (a multiple of its ends would be no edge at all for a range such as 5..8).
    const double nearX = 0.1 * (xAxis.m_max - xAxis.m_min);
    const double nearY = 0.1 * (yAxis.m_max - yAxis.m_min);
    // For example, with x running from 5 to 8, nearX is 0.3: x = 7.8 lies 0.2 from the top and
    // gets an arrow, while x = 6.5 gets one only if y is near its own edge.
    if (!(xAxis.m_max - x <= nearX || x - xAxis.m_min <= nearX || yAxis.m_max - y <= nearY ||
          y - yAxis.m_min <= nearY))
        return;

    // The direction the curve goes on in from the end, a hundredth of a pixel along it: a point
    // further along may lie far outside the view (y = 1000x) or past a pole (tan x).
    KTPoint other(otherX, otherY);
    // Implicit curves keep the neighbour passed in as their direction; other forms take a step
    // along the sampled axis instead.
    if (m_f.Status() != KTStatusImplicit) {
        const KTAxis& along = parts.m_inverse ? yAxis : xAxis;
        const double extent = std::fabs(static_cast<double>(along.PixelHigh()) - along.PixelLow());
        // For example, a range of 0..10 over 500 pixels gives a step of 0.0002. The max with 1
        // prevents a division by zero on an axis without pixel extent.
        const double step = 0.01 * (along.m_max - along.m_min) / std::max(extent, 1.0);
        const double from = parts.m_inverse ? y : x;
        const double t = forward ? from + step : from - step;
        const double value = F(t);
        // Where F has no value at the step, the neighbour passed in is used instead.
        if (!IsNoValue(value))
            other = parts.m_inverse ? KTPoint(value, t) : KTPoint(t, value);
    }
    if (IsNoValue(other.m_x) || IsNoValue(other.m_y))
        return;

    const CPoint end = axes->GraphToDevice(x, y, 0, 0);
    if (!HasPixel(end))
        return;
    // The head is measured in device pixels under MM_TEXT and in steps of 100 logical units
    // otherwise.
    const double unit = dc.GetMapMode() == MM_TEXT ? 1.0 : 100.0;
    // The direction is taken in pixels so that the head follows the slope as drawn, not the slope
    // in graph units.
    double dx = (other.m_x - x) * xAxis.PixelsPerUnit(x);
    double dy = (other.m_y - y) * yAxis.PixelsPerUnit(y);
    const double length = std::hypot(dx, dy);
    // Coincident points give no direction; the negated test also rejects NaN.
    if (!(length > 0.0) || !std::isfinite(length))
        return;
    // The direction becomes a unit vector pointing inward along the curve. For example, (3, 4)
    // pixels becomes (0.6, 0.8) under MM_TEXT, and the base corners land near end + (1, 3) and end
    // + (3, 2).
    dx = dx / length * unit;
    dy = dy / length * unit;
    // The tip on the end, the base three units back along the curve and one to either side.
    const CPoint head[4] = {
        end,
        CPoint(RoundHalfUp(end.x + 3 * dx - dy), RoundHalfUp(end.y + 3 * dy + dx)),
        CPoint(RoundHalfUp(end.x + 3 * dx + dy), RoundHalfUp(end.y + 3 * dy - dx)),
        end,
    };

    KTLogPen pen = m_f.Data().m_options.m_pen.m_value;
    pen.m_kind = KTPenKindGeometric;
    pen.m_style = 0x10006;
    // The pen width is rounded to whole quarter points. For example, a width of 35 scales to about
    // 3.97, rounds to 4, and becomes one point.
    pen.m_width = RoundHalfUp(pen.m_width * kArrowWidthToQuarterPoints) * 0.25 * KTLogPen::kUnitsPerPoint;
    KTPenSelector penSelector(pen, 1.0);
    KTBrushSelector brushSelector(SolidBrush(pen.m_color));
    // The pen is selected before the brush and restored after it, so the context gets its objects
    // back in the reverse order.
    penSelector.Select(dc);
    brushSelector.Select(dc);
    dc.Polygon(head, 4);
    brushSelector.Restore(dc);
    penSelector.Restore(dc);
}

// ---- The curve ------------------------------------------------------------------------------------

void KTCurvePainter::DrawCurve(KTDC& dc)
{
    if (!m_f.Data().m_interpreted || !m_f.Data().m_owner || !m_f.m_currentBuffer)
        return;
    const int status = m_f.Status();
    const KTOptionFunction3& options = m_f.Data().m_options;
    // Arrows are skipped for an implicit curve whose overflow flag is set.
    if (options.m_showFunctionArrows.m_value && !(status == KTStatusImplicit && m_f.m_implicitOverflow))
        DrawEdgeArrows(dc);
    // Only these three statuses have traced samples to join; domain ends apply only to explicit
    // and parametric forms, and equation-free entries draw their points and vectors instead.
    if (status == KTStatusExplicit || status == KTStatusParametric || status == KTStatusImplicit)
        DrawPolylines(dc);
    if (status == KTStatusExplicit || status == KTStatusParametric)
        DrawDomainEnds(dc);
    if (status == KTStatusNoEquation)
        DrawPointsAndVectors(dc);
    DrawMarkerDecorations(dc);
}

void KTCurvePainter::DrawEdgeArrows(KTDC& dc)
{
    const KTCurvePointBuffer& buffer = *m_f.m_currentBuffer;
    // Clamping keeps an m_count outside 0..Size() from indexing past the buffer.
    const int count = std::clamp<int>(buffer.m_count, 0, buffer.Size());
    const auto point = [&](int i) -> const KTCurvePoint& {
        return buffer.m_points[static_cast<std::size_t>(i)];
    };
    // Only where the curve leaves the view, not its domain: the point off the view has values.
    const auto leavesView = [](const KTCurvePoint& off) {
        // A sample without a value carries KTUndefinedValue in a coordinate; a change of draw flag
        // beside such a sample is a domain end or a pole break, and gets no arrow.
        return std::fabs(off.m_point.m_x - KTUndefinedValue) > 1e-8 &&
               std::fabs(off.m_point.m_y - KTUndefinedValue) > 1e-8;
    };
    for (int i = 1; i < count; ++i) {
        const KTCurvePoint& before = point(i - 1);
        const KTCurvePoint& here = point(i);
        // The curve leaves the view after `before`: the arrow sits on it and points away from the
        // point two back. At i == 1 there is no such point, so `before` is passed as its own
        // neighbour and only DrawEndArrow's own step can give a direction.
        if (before.m_draw && !here.m_draw && leavesView(here)) {
            const KTPoint& from = i >= 2 ? point(i - 2).m_point : before.m_point;
            DrawEndArrow(dc, before.m_point.m_x, before.m_point.m_y, from.m_x, from.m_y, false);
        } else if (!before.m_draw && here.m_draw && leavesView(before)) {
            const KTPoint& from = i + 1 < count ? point(i + 1).m_point : here.m_point;
            DrawEndArrow(dc, here.m_point.m_x, here.m_point.m_y, from.m_x, from.m_y, true);
        }
    }
}

void KTCurvePainter::FlushPolyline(KTDC& dc)
{
    // Each polyline of two or more points is appended to the batch, and its length recorded for
    // PolyPolyline.
    if (m_f.m_devicePointCount >= 2) {
        m_batch.insert(m_batch.end(), m_f.m_devicePoints.begin(),
                       m_f.m_devicePoints.begin() + m_f.m_devicePointCount);
        m_batchCounts.push_back(m_f.m_devicePointCount);
        // BatchPoints bounds how many points wait before being drawn.
        if (m_batch.size() >= BatchPoints)
            FlushBatch(dc);
    } else if (m_f.m_devicePointCount == 1) {
        FlushBatch(dc);
        const CPoint p = m_f.m_devicePoints[0];
        dc.MoveTo(p);
        dc.LineTo(p);
    }
    // The gathered polyline is emptied in every case, including when it had no points.
    m_f.m_devicePointCount = 0;
}

void KTCurvePainter::FlushBatch(KTDC& dc)
{
    // An empty batch issues no call.
    if (!m_batchCounts.empty())
        dc.PolyPolyline(m_batch.data(), m_batchCounts.data(), static_cast<int>(m_batchCounts.size()));
    m_batch.clear();
    m_batchCounts.clear();
}

void KTCurvePainter::DrawPolylines(KTDC& dc)
{
    KTAxes& axes = *m_f.Data().m_owner;
    const KTCurvePointBuffer& buffer = *m_f.m_currentBuffer;
    KTLogPen pen = m_f.Data().m_options.m_pen.m_value;
    const int relation = m_f.Data().m_relation;
    if (m_order == 0 && (relation == ASKind::Greater || relation == ASKind::Less)) {
        // The boundary of a strict inequality is not part of its region: drawn dashed. Its
        // derivative curves bound nothing.
        pen = KTLogPen(KTPenKindGeometric, PS_DASH, pen.m_color, KTLogPen::kUnitsPerPoint);
    }
    KTPenSelector penSelector(pen, 1.0);
    penSelector.Select(dc);

    const int count = std::clamp<int>(buffer.m_count, 0, buffer.Size());
    // Starts with no polyline open, whatever an earlier pass left.
    m_f.m_devicePointCount = 0;
    // A dense plot's hundreds of thousands of points go to device units on the threads first
    // (linear axes only map without writing to them).
    std::vector<CPoint> device;
    if (count >= s_threadedPoints && !axes.m_xAxis.m_logScale && !axes.m_yAxis.m_logScale) {
        device.resize(static_cast<std::size_t>(count));
        // Parts hold 16384 points each. For example, 40000 points give (40000 + 16383) / 16384 = 3
        // parts, the last covering 32768..39999. Each part writes only its own indices, and
        // undrawn points are left unset because the loop below never reads them.
        constexpr int part = 1 << 14;
        KTImplicitThreads::RunParts((count + part - 1) / part, [&](int p) {
            const int end = std::min(count, (p + 1) * part);
            for (int i = p * part; i < end; ++i) {
                const KTCurvePoint& point = buffer.m_points[static_cast<std::size_t>(i)];
                if (point.m_draw)
                    device[static_cast<std::size_t>(i)] = axes.GraphToDevice(point.m_point, 0, 0);
            }
        });
    }
    const auto append = [&](const KTCurvePoint& point) {
        // The index comes from the pointer difference, so `point` must be an element of
        // buffer.m_points.
        const CPoint p = device.empty() ? axes.GraphToDevice(point.m_point, 0, 0)
                                        : device[static_cast<std::size_t>(&point - buffer.m_points.data())];
        // A point with no device position ends the current polyline.
        if (!HasPixel(p)) {
            FlushPolyline(dc);
            return;
        }
        if (m_f.m_devicePointCount >= KTFunction3::DevicePointCapacity) {
            // A full polyline is drawn and the next one starts where it ended.
            const CPoint last = m_f.m_devicePoints[KTFunction3::DevicePointCapacity - 1];
            FlushPolyline(dc);
            m_f.m_devicePoints[0] = last;
            m_f.m_devicePointCount = 1;
        }
        m_f.m_devicePoints[static_cast<std::size_t>(m_f.m_devicePointCount++)] = p;
    };
    // A point off the view (draw flag clear) ends a polyline. A drawn point with the break flag
    // (the start or end of a traced piece) belongs to its piece: it starts a new polyline, or
    // closes the one being gathered.
    for (int i = 0; i < count; ++i) {
        const KTCurvePoint& point = buffer.m_points[static_cast<std::size_t>(i)];
        if (!point.m_draw) {
            FlushPolyline(dc);
            continue;
        }
        // A break-flagged point with no polyline open falls through and starts a new one.
        if (point.m_break && m_f.m_devicePointCount > 0) {
            append(point);
            FlushPolyline(dc);
            continue;
        }
        append(point);
    }
    // Without these final flushes the last polyline and the waiting batch would never be drawn.
    FlushPolyline(dc);
    FlushBatch(dc);
    penSelector.Restore(dc);
}

void KTCurvePainter::DrawDomainEnds(KTDC& dc)
{
    const KTAxes& axes = *m_f.Data().m_owner;
    if (axes.m_xAxis.m_min != 0.0)
        DrawEndMark(dc, true);
    DrawEndMark(dc, false);
}

void KTCurvePainter::DrawEndMark(KTDC& dc, bool low)
{
    KTAxes& axes = *m_f.Data().m_owner;
    const KTFunctionData3& data = m_f.Data();
    const KTOptionFunction3& options = data.m_options;
    // The domain's end code is passed on unchanged as the line-end style below.
    const int code = low ? data.m_domain.m_lowEnd : data.m_domain.m_highEnd;
    const double at = low ? data.m_plottedLow : data.m_plottedHigh;
    const bool show = low ? options.m_showLow.m_value != 0 : options.m_showHigh.m_value != 0;
    const bool inverse = m_f.Parts().m_inverse != 0;
    const double value = F(at);
    if (IsNoValue(value) || IsNoValue(at))
        return;
    // A swapped form runs its domain along y, so the value goes on x.
    const KTPoint end = inverse ? KTPoint(value, at) : KTPoint(at, value);

    // An unbounded end gets an arrow instead of a mark. With the neighbour equal to the end,
    // DrawEndArrow takes its direction from its own step, forward at the low end.
    if (code == KTFunctionDomain::EndUnbounded) {
        if (options.m_showFunctionArrows.m_value)
            DrawEndArrow(dc, end.m_x, end.m_y, end.m_x, end.m_y, low);
        return;
    }
    // Other end codes, or a hidden end, draw nothing.
    if ((code != KTFunctionDomain::EndOpen && code != KTFunctionDomain::EndClosed) || !show)
        return;
    // A point 1e-8 inside the domain sets the way the mark faces; for example, a low end at 2
    // looks toward 2.00000001. Where that point has no value, the mark faces its own position.
    const double near = low ? at + 1e-8 : at - 1e-8;
    const double nearValue = F(near);
    const KTPoint toward =
        IsNoValue(nearValue) ? end : (inverse ? KTPoint(nearValue, near) : KTPoint(near, nearValue));
    const CPoint endDevice = axes.GraphToDevice(end, 0, 0);
    const CPoint towardDevice = axes.GraphToDevice(toward, 0, 0);
    if (!HasPixel(endDevice) || !HasPixel(towardDevice))
        return;
    KTLineEndPainter().Draw(dc, ToKTPoint(endDevice), ToKTPoint(towardDevice),
                            static_cast<KTLineEndStyle>(code), ForcedSize(options.m_endCircleSize), false,
                            options.m_pen.m_value.m_color);
}

void KTCurvePainter::DrawPointsAndVectors(KTDC& dc)
{
    KTAxes& axes = *m_f.Data().m_owner;
    KTFunctionData3& data = m_f.Data();
    const KTEquationPartList& parts = m_f.Parts();
    const COLORREF colour = data.m_options.m_pen.m_value.m_color;
    KTPenSelector penSelector(data.m_options.m_pen.m_value, 1.0);
    penSelector.Select(dc);
    // The stored domain is copied here and written back at the end. Whatever the InterpretDomain
    // calls do with it while parts are read, the curve keeps the domain it had before drawing.
    const KTFunctionDomain kept = data.m_domain;

    const auto drawVector = [&](const KTPoint& from, const KTPoint& to) {
        const CPoint a = axes.GraphToDevice(from, 0, 0);
        const CPoint b = axes.GraphToDevice(to, 0, 0);
        if (!HasPixel(a) || !HasPixel(b))
            return;
        dc.MoveTo(a);
        dc.LineTo(b);
        // The arrowhead sits on the tip, facing away from the start.
        KTLineEndPainter().Draw(dc, ToKTPoint(b), ToKTPoint(a), KTLineEndFilledArrow, kVectorHeadSize, false,
                                colour);
    };
    const auto drawPoint = [&](const KTPoint& p) {
        const CPoint d = axes.GraphToDevice(p, 0, 0);
        if (HasPixel(d))
            KTMarkerPainter().DrawAt(dc, d.x, d.y, KTMarkerShapeCircle, &data.m_options.m_marks, colour);
    };

    // Operation parts set how the next part joins the previous one. A vector starts at the origin
    // after Start, and from the last point otherwise; after each vector, the join returns to
    // Start.
    PointJoin join = PointJoin::Start;
    KTPoint current(0.0, 0.0);
    for (int i = 0; i < parts.GetCount(); ++i) {
        const KTEquationPart part = parts.At(i);
        if (part.Kind() == KTPartOperation) {
            join = JoinAfterOperation(part.Text(), join);
        } else if (part.Kind() == KTPartVector) {
            const KTFunctionDomain d = m_f.InterpretDomain(part);
            const KTPoint start = join == PointJoin::Start ? KTPoint(0.0, 0.0) : current;
            const KTPoint tip = VectorTip(join, current, d.m_low, d.m_high);
            if (!IsNoValue(tip.m_x) && !IsNoValue(tip.m_y))
                drawVector(start, tip);
            // The tip becomes the current point even when it has no value.
            current = tip;
            join = PointJoin::Start;
        } else if (part.Kind() == KTPartDomain || part.Kind() == KTPartDomainOrPoint) {
            const KTFunctionDomain d = m_f.InterpretDomain(part);
            // A domain part's low and high ends are read as the point's x and y.
            const KTPoint p(d.m_low, d.m_high);
            if (IsNoValue(p.m_x) || IsNoValue(p.m_y))
                continue;
            // An Add join draws a segment from the previous point to this one, then the join
            // returns to Start.
            if (join == PointJoin::Add) {
                const CPoint a = axes.GraphToDevice(current, 0, 0);
                const CPoint b = axes.GraphToDevice(p, 0, 0);
                if (HasPixel(a) && HasPixel(b)) {
                    dc.MoveTo(a);
                    dc.LineTo(b);
                }
            }
            drawPoint(p);
            current = p;
            if (join == PointJoin::Add)
                join = PointJoin::Start;
        }
    }
    data.m_domain = kept;
    penSelector.Restore(dc);
}

void KTCurvePainter::DrawMarkerDecorations(KTDC& dc)
{
    KTAxes& axes = *m_f.Data().m_owner;
    const KTOptionFunction3& options = m_f.Data().m_options;
    const COLORREF colour = options.m_pen.m_value.m_color;
    const KTMarkerList& markers = m_f.m_markers;
    const double xmin = axes.m_xAxis.m_min;
    const double xmax = axes.m_xAxis.m_max;
    const double ymin = axes.m_yAxis.m_min;
    const double ymax = axes.m_yAxis.m_max;
    // One dashed, one-pixel pen serves every asymptote line.
    KTPenSelector penSelector(KTLogPen(KTPenKindGeometric, PS_DASH, colour, kOnePixel), 1.0);
    penSelector.Select(dc);

    // Both the count and the list's capacity bound the loop.
    for (int i = 0; i < markers.m_count && i < KTMarkerList::Capacity; ++i) {
        const KTMarker& marker = markers.m_markers[static_cast<std::size_t>(i)];
        const KTPoint& p = marker.m_point;
        if (IsNoValue(p.m_x) || IsNoValue(p.m_y))
            continue;
        if (marker.m_kind == KTMarkerPointDiscontinuity) {
            // Only discontinuities strictly inside the view are drawn, as white circles sized by
            // the option.
            if (!(xmin < p.m_x && p.m_x < xmax && ymin < p.m_y && p.m_y < ymax))
                continue;
            const CPoint d = axes.GraphToDevice(p, 0, 0);
            if (HasPixel(d))
                KTLineEndPainter().Draw(dc, ToKTPoint(d), ToKTPoint(d), KTLineEndWhiteCircle,
                                        ForcedSize(options.m_pointDiscontinuitySize), false, colour);
        } else if (marker.m_kind == KTMarkerVerticalAsymptote && options.m_vAsym.m_value && xmin <= p.m_x &&
                   p.m_x <= xmax) {
            const CPoint top = axes.GraphToDevice(p.m_x, ymax, 0, 0);
            const CPoint bottom = axes.GraphToDevice(p.m_x, ymin, 0, 0);
            if (HasPixel(top) && HasPixel(bottom)) {
                dc.MoveTo(top);
                dc.LineTo(bottom);
            }
        } else if (marker.m_kind == KTMarkerHorizontalAsymptote && options.m_hAsym.m_value && ymin <= p.m_y &&
                   p.m_y <= ymax) {
            const CPoint left = axes.GraphToDevice(xmin, p.m_y, 0, 0);
            const CPoint right = axes.GraphToDevice(xmax, p.m_y, 0, 0);
            if (HasPixel(left) && HasPixel(right)) {
                dc.MoveTo(left);
                dc.LineTo(right);
            }
        }
    }
    penSelector.Restore(dc);
}
