// The view's mouse modes, keys and zoom: select (move annotations, pan by an axis), integral,
// annotation, zoom and tangent modes, with the clicks the tip window relays from the curves.

#include "app/KTG300View.h"

#include "app/KTG300App.h"
#include "app/KTG300Doc.h"
#include "app/KTTipWnd.h"
#include "axes/KTAxisScale.h"
#include "engine/KTFunction3.h"
#include "foundation/KTMarkerPainter.h"
#include "foundation/KTNumberFormat.h"
#include "foundation/KTNumberTexts.h"
#include "graph/KTAnnotationTies.h"
#include "graph/KTDerivativeCalculation.h"
#include "graph/KTGraph3.h"
#include "graph/KTIntegralCalculation.h"
#include "platform/KTBrush.h"
#include "platform/KTDC.h"
#include "platform/KTLogging.h"
#include "platform/KTMessageBox.h"
#include "platform/KTPen.h"
#include "ui/KTParameterBar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace {

int& Beeps()
{
    // A counter shared by every view and read through BeepCount; nothing here resets it.
    static int count = 0;
    return count;
}

/// The short beep of a refused action; counted so that tests can see it.
void MessageBeep(unsigned)
{
    // The argument is ignored: every refusal counts once and sounds the same beep.
    ++Beeps();
    QApplication::beep();
}

/// Most decimals a limit is written with: those of a double far below the smallest range.
constexpr int kMostRangeDecimals = 40;

CString FormatCoordinate(double value, int digits)
{
    // No sign, trailing zeros stripped and a plain minus, so that KTNumberText can read the text
    // back, as RangeText needs.
    KTNumberFormat format;
    format.m_bShowSign = false;
    format.m_bStripZeros = true;
    format.m_bReplaceMinus = false;
    return format.Format(value, digits);
}

/// A limit of the view as the formatter writes it, with the fewest decimals that read back as
/// the same double: a view zoomed or moved many times stays the one the user asked for, and
/// one a millionth wide keeps its digits.
CString RangeText(double value)
{
    KTNumberText reader;
    // Tries 0, 1, 2 … decimals and keeps the first text that reads back as exactly the same
    // double. For 0.5, 0 decimals do not read back as 0.5, but 1 decimal gives "0.5", which does.
    for (int digits = 0; digits <= kMostRangeDecimals; ++digits) {
        const CString text = FormatCoordinate(value, digits);
        if (reader.ToDouble(text) == value)
            return text;
    }
    // A separator that the reader does not take (neither "." nor ","): as close as it can be.
    return FormatCoordinate(value, kMostRangeDecimals);
}

bool Defined(double value)
{
    // Rejects NaN, both infinities and the library's undefined marker value; ReadRanges uses this
    // both to choose the fallback and to decide its result.
    return std::isfinite(value) && value != KTUndefinedValue;
}

KTOptionGraph3& DefaultOptions(KTG300Doc& document)
{
    // Without an application, the document's own options act as the defaults, so new objects take
    // the look the document already has.
    if (KTG300App* app = KTGetApp())
        return app->m_defaultOptions;
    return document.Graph().Data().m_options;
}

bool CtrlOrShift(Qt::KeyboardModifiers modifiers)
{
    // Either key alone is enough; Alt and Meta play no part.
    return (modifiers & (Qt::ControlModifier | Qt::ShiftModifier)) != 0;
}

} // namespace

int KTG300View::BeepCount()
{
    // Reads the count kept by MessageBeep, which is shared by all views.
    return Beeps();
}

int KTG300View::AnimationPeriod(int speed)
{
    // The speed is clamped to 0..10, then 1500 is divided by speed + 1 in integer arithmetic.
    // Speed 0 gives 1500 ms between steps, speed 4 gives 300 ms and speed 10 gives 136 ms.
    return 1500 / (std::clamp(speed, 0, 10) + 1);
}

CPoint KTG300View::DeviceToLogical(const CPoint& device) const
{
    // A fresh KTDC built from the widget's logical DPI (96 when Qt reports none or a negative
    // value) and set to MM_HIMETRIC. LogicalToDevice builds the same one, so the two conversions
    // invert each other.
    KTDC dc(logicalDpiX() > 0 ? logicalDpiX() : 96, logicalDpiY() > 0 ? logicalDpiY() : 96);
    dc.SetMapMode(MM_HIMETRIC);
    CPoint logical = device;
    dc.DPtoLP(&logical);
    return logical;
}

CPoint KTG300View::LogicalToDevice(const CPoint& logical) const
{
    KTDC dc(logicalDpiX() > 0 ? logicalDpiX() : 96, logicalDpiY() > 0 ? logicalDpiY() : 96);
    dc.SetMapMode(MM_HIMETRIC);
    CPoint device = logical;
    dc.LPtoDP(&device);
    return device;
}

KTPoint KTG300View::GraphPointOf(const CPoint& logical)
{
    // Converts through the laid-out axes, so the result follows the layout of the last redraw.
    return m_document.Graph().Axes().DeviceToGraph(logical, 0);
}

void KTG300View::SetCursorOfMode()
{
    static const Qt::CursorShape shapes[] = {Qt::ArrowCursor, Qt::CrossCursor, Qt::IBeamCursor,
                                             Qt::CrossCursor, Qt::PointingHandCursor};
    // The shape is picked by the mode's integer value, clamped to the table's five entries, so a
    // value out of range still gets a cursor.
    setCursor(shapes[std::clamp(static_cast<int>(m_mode), 0, 4)]);
}

// ---- Qt events --------------------------------------------------------------------------------

void KTG300View::mousePressEvent(QMouseEvent* event)
{
    try {
        if (event->button() == Qt::LeftButton) {
            // Focus is taken so that later keys reach keyPressEvent. Exceptions are logged here
            // and not let out into Qt's event loop.
            setFocus();
            const QPoint p = event->position().toPoint();
            OnLButtonDown(CPoint(p.x(), p.y()), CtrlOrShift(event->modifiers()));
        }
    } catch (...) {
        KTLogCaught(KTLogApp(), "a mouse press in the view");
    }
}

void KTG300View::leaveEvent(QEvent* event)
{
    // Once the mouse has left the view, a tip or marker left standing would point at nothing.
    DismissHover();
    QWidget::leaveEvent(event);
}

bool KTG300View::eventFilter(QObject* watched, QEvent* event)
{
    // Entering any watched object dismisses the hover, except entering the tip itself, which must
    // stay up while the mouse is over it. The event is passed on and not consumed.
    if (event->type() == QEvent::Enter && watched != m_tip)
        DismissHover();
    return QWidget::eventFilter(watched, event);
}

void KTG300View::DismissHover()
{
    m_tip->Dismiss();
    // Resetting the hit makes the next UpdateHover see a change, even for the same item.
    m_hoverHit = -1;
    // DrawOverlays paints the marker circle from this flag, so a repaint is needed only when a
    // circle was shown.
    if (m_tip->Content().m_markerFlag) {
        m_tip->Content().m_markerFlag = 0;
        update();
    }
}

void KTG300View::mouseMoveEvent(QMouseEvent* event)
{
    try {
        const QPoint p = event->position().toPoint();
        OnMouseMoveAt(CPoint(p.x(), p.y()));
    } catch (...) {
        KTLogCaught(KTLogApp(), "a mouse move in the view");
    }
}

void KTG300View::mouseReleaseEvent(QMouseEvent* event)
{
    // Drops any grab taken by TakeMouseFromHiddenTip before handling the release, so the next
    // press goes to whatever widget is under it.
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    // Cleared on every release, so a later drag does not grab the mouse on behalf of an old tip
    // press.
    m_pressedOnTip = 0;
    try {
        const QPoint p = event->position().toPoint();
        if (event->button() == Qt::LeftButton)
            OnLButtonUp(CPoint(p.x(), p.y()), CtrlOrShift(event->modifiers()));
        else if (event->button() == Qt::RightButton)
            OnRButtonUp(CPoint(p.x(), p.y()));
    } catch (...) {
        KTLogCaught(KTLogApp(), "a mouse release in the view");
    }
}

void KTG300View::hideEvent(QHideEvent* event)
{
    // A hidden view must not keep the grab or the tip-press state; the release that would clear
    // them may never arrive.
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    m_pressedOnTip = 0;
    QWidget::hideEvent(event);
}

// The window system sends a held button's moves and its release to the widget it went down on;
// once the tip that took the press hides (the first move away hides it), nothing would receive
// them. The view takes them over, as it would get them where the tip is gone.
void KTG300View::TakeMouseFromHiddenTip()
{
    // Grabs only during a drag that began on the tip, once that tip is hidden, while the view is
    // shown and has no grab yet.
    if (m_dragging && m_pressedOnTip && !m_tip->isVisible() && isVisible() && QWidget::mouseGrabber() != this)
        grabMouse();
}

void KTG300View::keyPressEvent(QKeyEvent* event)
{
    try {
        // The key goes to OnKeyDown with no modifiers; an exception from it is logged and not let
        // out into Qt.
        OnKeyDown(event->key());
    } catch (...) {
        KTLogCaught(KTLogApp(), "a key press in the view");
    }
}

// ---- Left button ------------------------------------------------------------------------------

void KTG300View::OnLButtonDown(const CPoint& device, bool)
{
    SetCursorOfMode();
    const CPoint logical = DeviceToLogical(device);
    const KTPoint graphPoint = GraphPointOf(logical);
    KTGraph3& graph = m_document.Graph();
    KTGAnnotationList& annotations = m_document.m_annotations;
    // Every press starts a drag, which the release ends. m_pressLogical keeps the press point for
    // SelectUnderPress and PlaceNewAnnotation.
    m_dragging = 1;
    m_panning = 0;
    m_pressLogical = logical;
    // Only a press relayed by the tip (OnTipMessage) sets bind, so an annotation placed after a
    // plain press is never bound.
    m_pressedTip.bind = false;

    switch (m_mode) {
    case KTViewSelect:
    case KTViewAnnotation: {
        // Only select mode looks for a tangent here; annotation mode leaves m_tangentIndex as it
        // was.
        if (m_mode == KTViewSelect)
            m_document.m_tangentIndex =
                KTDerivativeCalculation::HitTest(graph.Data().m_derivatives, logical.x, logical.y);
        // The text box is tried before the anchor. m_grabbedByText records which one was hit, so
        // that MoveAnnotationTo moves the box or the anchor.
        int hit = annotations.HitTestText(logical.x, logical.y, graphPoint);
        m_grabbedByText = hit >= 0 ? 1 : 0;
        if (hit < 0)
            hit = annotations.HitTestAnchor(logical.x, logical.y);
        m_document.m_annotationIndex = hit;
        // A hit annotation is dragged by the moves that follow, and no rubber band or pan starts.
        if (hit >= 0)
            break;
        if (m_mode == KTViewAnnotation) {
            m_rubberBand = CRect(logical.x, logical.y, logical.x, logical.y);
        } else if (IsOnAxis(graphPoint)) {
            m_panning = 1;
            m_panStart = graphPoint;
            m_panCurrent = graphPoint;
        }
        break;
    }
    case KTViewIntegral: {
        // A press on a curve starts the integral as a press on its tip does, also before the
        // tip has had time to appear.
        const bool found = HitTestPress(logical);
        const int item = m_tip->Content().m_item;
        // The x is snapped through the axes; when the tip has a marker, StartIntegralOnTip takes
        // the marker's x in its place.
        if (StartIntegralOnTip(item, graph.Axes().SnapPoint(graphPoint, 5).m_x, found)) {
            m_functionUnderCursor = item;
            break;
        }
        // A refused press leaves m_first at -1, so the release adds no integral.
        MessageBeep(0xFFFFFFFF);
        m_integralBuilt = KTIntegralFunction();
        m_integralBuilt.m_first = -1;
        m_integralBuilt.m_second = -1;
        m_integralBuilt.m_lowerText = "";
        m_integralBuilt.m_upperText = "";
        m_integralBuilt.m_showArea = false;
        break;
    }
    case KTViewZoom: {
        m_document.m_tangentIndex =
            KTDerivativeCalculation::HitTest(graph.Data().m_derivatives, logical.x, logical.y);
        const int hit = annotations.HitTestText(logical.x, logical.y, graphPoint);
        m_document.m_annotationIndex = hit;
        m_grabbedByText = hit >= 0 ? 1 : 0;
        if (hit < 0)
            m_rubberBand = CRect(logical.x, logical.y, logical.x, logical.y);
        break;
    }
    case KTViewDerivative: {
        m_document.m_tangentIndex =
            KTDerivativeCalculation::HitTest(graph.Data().m_derivatives, logical.x, logical.y);
        // A press on a curve takes it for the tangent, as a press on its tip does.
        m_tangentBuilt = KTDerivativeFunction();
        const int item = HitTestPress(logical) ? m_tip->Content().m_item : KTTipContent::ItemNone;
        // A curve is taken for a new tangent only when no existing tangent was hit and the curve
        // carries tools; otherwise the release selects what lies under the press.
        if (m_document.m_tangentIndex < 0 && item >= 0 && item < KTGraphData3::UserFunctionCount &&
            CanCarryTools(item)) {
            m_functionUnderCursor = item;
            m_tangentBuilt.m_function = item;
            m_tangentBuilt.m_point = graphPoint;
        }
        break;
    }
    }
}

bool KTG300View::HitTestPress(const CPoint& logical)
{
    // BuildTips fills the tip content as a side effect; callers read m_tip->Content() right after
    // this returns true.
    return m_document.Graph().BuildTips(logical.x, logical.y, m_tip->Content()) != -1;
}

bool KTG300View::IsOnAxis(const KTPoint& graphPoint)
{
    const KTPoint snapped = m_document.Graph().Axes().SnapToGrid(graphPoint, true);
    // The point is snapped to the grid first, so a press within the snap distance of an axis
    // counts; an exact zero is then tested on either coordinate.
    return snapped.m_x == 0.0 || snapped.m_y == 0.0;
}

void KTG300View::MoveAnnotationTo(const CPoint& logical, const KTPoint& graphPoint)
{
    const int index = m_document.m_annotationIndex;
    if (index < 0 || index >= m_document.m_annotations.GetCount())
        return;
    if (m_grabbedByText) {
        m_document.m_annotations.MoveText(index, logical.x, logical.y, graphPoint);
        // The box moves from where it is shown, which may be kept inside the plot away from its
        // text position; the position follows the box, which stays inside the plot.
        KTGAnnotation& annotation = m_document.m_annotations.GetAt(index);
        const CRect plot = m_document.Graph().Axes().PlotRect();
        CRect box = annotation.m_textRect;
        box.NormalizeRect();
        // Shifts the box just enough to bring it back inside the plot. With a box from 10 to 60
        // and a plot from 20 to 100, dx is max(10, min(0, 40)) = 10. With a box from 50 to 120 and
        // a plot right edge of 100, dx is max(-30, -20) = -20.
        const int dx = std::max(plot.left - box.left, std::min(0, plot.right - box.right));
        const int dy = std::max(plot.top - box.top, std::min(0, plot.bottom - box.bottom));
        annotation.m_textRect.OffsetRect(dx, dy);
        annotation.m_textPosition =
            GraphPointOf(CPoint(annotation.m_textRect.left, annotation.m_textRect.top));
        return;
    }
    KTGAnnotationList& annotations = m_document.m_annotations;
    annotations.MoveAnchor(index, logical.x, logical.y);
    // The anchor keeps its graph point too, so that it stays on it when the graph is laid out
    // anew (a resized window, another zoom).
    KTGAnnotation& annotation = annotations.GetAt(index);
    // A locked anchor keeps the graph point it had; only its pixel position moved.
    if (!annotation.m_anchorLocked)
        annotation.m_anchorPosition = GraphPointOf(annotation.m_anchor);
}

void KTG300View::OnMouseMoveAt(const CPoint& device)
{
    SetCursorOfMode();
    const CPoint logical = DeviceToLogical(device);
    const KTPoint graphPoint = GraphPointOf(logical);
    KTGraph3& graph = m_document.Graph();
    // The press set m_annotationIndex, so this tells whether the drag carries an annotation.
    const bool annotationGrabbed = m_document.m_annotationIndex >= 0;

    if (m_dragging) {
        bool changed = true;
        switch (m_mode) {
        case KTViewSelect:
            if (annotationGrabbed)
                MoveAnnotationTo(logical, graphPoint);
            else if (m_panning)
                m_panCurrent = graphPoint;
            else
                changed = false;
            break;
        case KTViewIntegral:
            // The preview uses the raw x of the mouse; the release snaps it before the integral is
            // stored.
            m_integralBuilt.m_upperText = FormatCoordinate(graphPoint.m_x, 6);
            // The preview is shaded in the graph's mapping, as the stored integrals are.
            m_integralBuilt.m_axes = &graph.Axes();
            KTIntegralCalculation::Calculate(m_integralBuilt, graph.Data(), &m_document.m_substitutions);
            // A one-shot flag that DrawOverlays clears once it has drawn the preview, so each move
            // must set it again.
            m_integralPreview = 1;
            break;
        case KTViewAnnotation:
        case KTViewZoom:
            if (annotationGrabbed) {
                MoveAnnotationTo(logical, graphPoint);
            } else {
                m_rubberBand.right = logical.x;
                m_rubberBand.bottom = logical.y;
                (m_mode == KTViewAnnotation ? m_dragLine : m_zoomRectangle) = 1;
            }
            break;
        case KTViewDerivative: changed = false; break;
        }
        if (changed) {
            // Any change made by dragging marks the document modified, a preview included.
            m_document.SetModifiedFlag(true);
            // A moved annotation is part of the picture; the rest are overlays drawn over it.
            if (annotationGrabbed)
                Redraw();
            else
                update();
        }
    }

    // Runs on every move, drags included, so the tip and the marker circle follow the mouse.
    UpdateHover(device);
}

void KTG300View::UpdateHover(const CPoint& device)
{
    const CPoint logical = DeviceToLogical(device);
    const BYTE markerBefore = m_tip->Content().m_markerFlag;
    const int hit = m_document.Graph().BuildTips(logical.x, logical.y, m_tip->Content());
    // Repaints only when the hit item changes and a marker is now shown or has just gone, so moves
    // along one item cost no repaint.
    if (hit != m_hoverHit && (m_tip->Content().m_markerFlag || markerBefore != m_tip->Content().m_markerFlag))
        update();
    m_hoverHit = hit;
    m_tip->OnHover(device, logical, GraphPointOf(logical));
    // The first move after the tip hides is what hands the held button's events to the view.
    TakeMouseFromHiddenTip();
}

void KTG300View::SelectUnderPress()
{
    KTGraph3& graph = m_document.Graph();
    const int tangent = m_document.m_tangentIndex;
    // A tangent hit at the press takes precedence over an integral hit, and only one of the two is
    // selected.
    if (tangent >= 0 && tangent < graph.Data().m_derivatives.GetCount()) {
        graph.Data().m_derivatives.SetSelected(tangent, true);
        graph.Data().m_derivatives.m_selectedIndex = tangent;
        return;
    }
    const int integral =
        KTIntegralCalculation::HitTest(graph.Data().m_integrals, m_pressLogical.x, m_pressLogical.y);
    // Set even when nothing is hit, so a stale integral index does not outlive the click.
    m_document.m_integralIndex = integral;
    if (integral >= 0) {
        graph.Data().m_integrals.SetSelected(integral, true);
        graph.Data().m_integrals.m_selectedIndex = integral;
    }
}

void KTG300View::AddIntegralBuilt(bool ctrlOrShift)
{
    KTOptionGraph3& defaults = DefaultOptions(m_document);
    // Colour and shading are taken from the defaults at the moment of adding, and not when the
    // drag began.
    m_integralBuilt.m_colour = defaults.m_integral.m_brush.m_value.m_color;
    m_integralBuilt.m_showArea = defaults.m_integral.m_showArea.m_value != 0;
    m_document.Graph().AddIntegral(m_integralBuilt, ctrlOrShift);
    // Without Ctrl the new integral replaced the others: what followed them stands free.
    m_document.FollowObjects(false);
    m_integralPreview = 0;
    m_document.SetModifiedFlag(true);
}

void KTG300View::AddTangentBuilt(bool ctrlOrShift)
{
    KTOptionGraph3& defaults = DefaultOptions(m_document);
    m_tangentBuilt.m_pen = defaults.m_derivative.m_pen.m_value;
    // Where the curve has no slope that is a number (a corner, a vertical tangent, a jump) there
    // is no line to draw: the user is told why rather than given a tangent that shows nothing.
    KTGraph3& graph = m_document.Graph();
    // A non-empty reason stops the add: the user sees the message, and no tangent or modified flag
    // results.
    const CString why = KTDerivativeCalculation::WhyNoTangent(m_tangentBuilt, graph.Data(), &graph.Axes(),
                                                              &m_document.m_substitutions);
    if (!why.IsEmpty()) {
        KTMessageBox("Tangent Line", why, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // A negative index from AddDerivative means the graph took no tangent; the user hears a beep
    // instead.
    if (graph.AddDerivative(m_tangentBuilt, ctrlOrShift) < 0)
        MessageBeep(0xFFFFFFFF);
    else
        m_document.SetModifiedFlag(true);
}

void KTG300View::PlaceNewAnnotation(const CPoint& logical, const KTPoint& graphPoint, bool bound)
{
    KTOptionGraph3& defaults = DefaultOptions(m_document);
    KTGAnnotation annotation(defaults.m_annotation);
    KTPoint anchorPoint = graphPoint;
    CPoint anchor = logical;
    // Both the caller and the press must agree that the annotation is bound.
    bound = bound && m_pressedTip.bind;
    if (bound) {
        // The annotation names what the tip pressed on showed and points at it.
        const KTTipInfo& tip = m_pressedTip.lines;
        for (int i = 0; i < tip.GetLineCount(); ++i)
            annotation.m_text.AddLine(tip.LineText(i), tip.LineValue(i));
        annotation.BindTo(m_pressedTip.content);
        anchorPoint = m_pressedTip.point;
        // The anchor's pixel position is recomputed from the tip's graph point rather than taken
        // from where the mouse is.
        anchor = m_document.Graph().Axes().GraphToDevice(anchorPoint, 0, 0);
    }
    // Cleared, so the snapshot of this press is used by at most one annotation.
    m_pressedTip.bind = false;
    if (annotation.m_text.GetLineCount() == 0)
        annotation.m_text.AddText(defaults.m_msgRightClick.GetValue());
    // The box goes where the button went down; a drag draws the anchor line to where it rose.
    annotation.m_textPosition = bound ? graphPoint : GraphPointOf(m_pressLogical);
    const CPoint boxCorner = bound ? logical : m_pressLogical;
    annotation.m_textRect = CRect(boxCorner.x, boxCorner.y, boxCorner.x, boxCorner.y);
    // An unbound click released where it was pressed gets no anchor: anchor type 0, with the
    // anchor on the box corner. For example, a press and release at the same logical point gives a
    // plain text box.
    const bool hasAnchor = bound || logical != m_pressLogical;
    if (hasAnchor) {
        annotation.m_anchor = anchor;
        annotation.m_anchorPosition = anchorPoint;
    } else {
        annotation.m_anchorType = 0;
        annotation.m_anchor = boxCorner;
        annotation.m_anchorPosition = annotation.m_textPosition;
    }
    // Tied to what the tip named while the lists are as the tip saw them, and reading at once
    // what that says (a tip near several points names them all).
    KTAnnotationTies::Tie(annotation, m_document.Graph());
    // The new annotation becomes the only one selected and the current index, so Delete and the
    // next drag act on it.
    const int index = m_document.m_annotations.Add(annotation);
    m_document.FollowObjects(true);
    m_document.m_annotations.SetSelected(index, true);
    m_document.m_annotationIndex = index;
    m_document.SetModifiedFlag(true);
}

void KTG300View::OnLButtonUp(const CPoint& device, bool ctrlOrShift)
{
    SetCursorOfMode();
    const CPoint logical = DeviceToLogical(device);
    const KTPoint graphPoint = GraphPointOf(logical);
    KTGraph3& graph = m_document.Graph();
    KTGAnnotationList& annotations = m_document.m_annotations;
    const bool wasDragging = m_dragging != 0;

    // Looks for markers near the release point before the mode's handling begins.
    graph.FindMarkersNear(logical.x, logical.y);
    m_dragging = 0;
    // Every selection is cleared before the mode picks one, so at most one object is selected
    // after a release.
    annotations.DeselectAll();
    graph.Data().m_derivatives.DeselectAll();
    graph.Data().m_derivatives.m_selectedIndex = -1;
    graph.Data().m_integrals.DeselectAll();
    graph.Data().m_integrals.m_selectedIndex = -1;
    // Clearing the overlay flags keeps the next paint from showing a stale rectangle or line.
    m_zoomRectangle = 0;
    m_dragLine = 0;
    const int annotation = m_document.m_annotationIndex;
    const bool textGrabbed = m_grabbedByText && annotation >= 0 && annotation < annotations.GetCount();

    switch (m_mode) {
    case KTViewSelect:
        if (textGrabbed) {
            annotations.SetSelected(annotation, true);
        } else if (m_panning) {
            // The range moves with the axes the user dragged.
            double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
            // The range moves against the drag, so the picture follows the mouse. Dragging the
            // axes by +2 in x turns -10..10 into -12..8.
            const KTVector drag = m_panCurrent.Difference(m_panStart);
            m_panning = 0;
            if (ReadRanges(xMin, xMax, yMin, yMax) &&
                MoveRanges(xMin - drag.m_dx, xMax - drag.m_dx, yMin - drag.m_dy, yMax - drag.m_dy))
                m_document.SetModifiedFlag(true);
            // Marked dirty even when MoveRanges refused the move, so the pan lines give way to the
            // graph as it stands.
            graph.SetDirty();
        } else {
            SelectUnderPress();
        }
        break;
    case KTViewIntegral:
        if (wasDragging && m_integralBuilt.m_first >= 0) {
            // The upper limit is snapped here, as the lower limit was at the press.
            m_integralBuilt.m_upperText = FormatCoordinate(graph.Axes().SnapPoint(graphPoint, 5).m_x, 6);
            AddIntegralBuilt(ctrlOrShift);
        }
        m_integralPreview = 0;
        break;
    case KTViewAnnotation:
        // A drag that began on a tip places the box of an annotation bound to what it named.
        if (textGrabbed)
            annotations.SetSelected(annotation, true);
        else if (annotation < 0 && wasDragging)
            PlaceNewAnnotation(logical, graphPoint, m_pressedTip.bind);
        break;
    case KTViewZoom:
        if (textGrabbed) {
            annotations.SetSelected(annotation, true);
        } else {
            // The hit test uses the press point, not the release point, so a click on a tangent or
            // integral selects it instead of zooming.
            const int integral =
                KTIntegralCalculation::HitTest(graph.Data().m_integrals, m_pressLogical.x, m_pressLogical.y);
            if (m_document.m_tangentIndex >= 0 || integral >= 0)
                SelectUnderPress();
            else if (wasDragging)
                ZoomToRect(false);
        }
        break;
    case KTViewDerivative:
        if (m_tangentBuilt.m_function >= 0) {
            // Pressed on a curve: the tangent at the release, on a point of that curve when the
            // release is on one.
            const KTTipContent& content = m_tip->Content();
            // The marker's x is used only when the release is on a marker of the same curve the
            // press took.
            const bool onPoint =
                HitTestPress(logical) && content.m_markerFlag && content.m_item == m_tangentBuilt.m_function;
            const double x =
                onPoint ? content.m_marker.m_point.m_x : graph.Axes().SnapPoint(graphPoint, 5).m_x;
            m_tangentBuilt.m_xText = FormatCoordinate(x, 6);
            AddTangentBuilt(ctrlOrShift);
            // Reset after adding, so the next release without a press on a curve goes on to
            // selecting.
            m_tangentBuilt = KTDerivativeFunction();
        } else {
            SelectUnderPress();
        }
        break;
    }
    // Every release stops any running animation of a constant before the final redraw.
    StopAnimation();
    Redraw();
}

// ---- Clicks relayed by the tip window ---------------------------------------------------------

bool KTG300View::StartIntegralOnTip(int item, double snappedX, bool tipShown)
{
    const KTTipContent& content = m_tip->Content();
    const KTMarker& marker = content.m_marker;
    int first = -1;
    // The default second operand is the x axis: the area lies under one curve.
    int second = KTIntegralFunction::kXAxis;
    double x = snappedX;
    if (item >= 0 && item < KTGraphData3::UserFunctionCount && CanCarryTools(item)) {
        // Under a curve, from its intersection marker when the press is on one.
        first = item;
        if (content.m_markerFlag)
            x = marker.m_point.m_x;
    } else if (item == KTTipContent::ItemNone && tipShown && marker.m_kind == KTMarkerIntersection &&
               CanCarryTools(marker.m_tag) && CanCarryTools(marker.m_secondId)) {
        // On the point where two curves cross: the area between them starts there.
        first = marker.m_tag;
        second = marker.m_secondId;
        x = marker.m_point.m_x;
    } else {
        // A refusal leaves m_integralBuilt untouched; the callers reset it themselves.
        return false;
    }
    m_integralBuilt = KTIntegralFunction();
    m_integralBuilt.m_first = first;
    m_integralBuilt.m_second = second;
    // m_hasSecond holds only when the second operand is a non-negative id, which happens only in
    // the intersection case.
    m_integralBuilt.m_hasSecond = second >= 0;
    m_integralBuilt.m_lowerText = FormatCoordinate(x, 6);
    // The upper limit starts equal to the lower one, so the preview has no width until the mouse
    // moves.
    m_integralBuilt.m_upperText = m_integralBuilt.m_lowerText;
    return true;
}

void KTG300View::OnTipMessage(unsigned message, int item)
{
    const KTTipSpot spot = KTTipWnd::SharedSpot();
    KTGraph3& graph = m_document.Graph();
    // The tip's graph point is mapped back to pixels; when it has no pixel, the centre of the hot
    // rectangle is used instead.
    CPoint logical = graph.Axes().GraphToDevice(spot.m_point, 0, 0);
    if (logical.x == KTNoPixel || logical.y == KTNoPixel)
        logical = CPoint(spot.m_rect.CenterPoint());
    const KTPoint graphPoint = spot.m_point;
    const KTPoint snapped = graph.Axes().SnapPoint(graphPoint, 5);
    KTGAnnotationList& annotations = m_document.m_annotations;
    // The relayed message carries no modifiers, so the keys held now are read from the
    // application.
    const bool ctrlOrShift = CtrlOrShift(QApplication::keyboardModifiers());

    switch (message) {
    case WM_TIP_LBUTTONDOWN: {
        m_dragging = 1;
        // Marks the press as the tip's, which lets TakeMouseFromHiddenTip grab the mouse once the
        // tip hides.
        m_pressedOnTip = 1;
        m_functionUnderCursor = item;
        m_pressLogical = logical;
        switch (m_mode) {
        case KTViewSelect:
        case KTViewAnnotation: {
            int hit = annotations.HitTestText(logical.x, logical.y, graphPoint);
            m_grabbedByText = hit >= 0 ? 1 : 0;
            if (hit < 0)
                hit = annotations.HitTestAnchor(logical.x, logical.y);
            m_document.m_annotationIndex = hit;
            m_pressedTip.bind = false;
            if (hit < 0) {
                if (m_mode == KTViewAnnotation) {
                    m_rubberBand = CRect(logical.x, logical.y, logical.x, logical.y);
                    // The tip's lines, content and point are copied at the press, because the tip
                    // changes as the mouse moves before the release.
                    m_pressedTip = {true, m_tip->CurrentTip(), m_tip->Content(), m_tip->Spot().m_point};
                } else {
                    m_document.m_tangentIndex =
                        KTDerivativeCalculation::HitTest(graph.Data().m_derivatives, logical.x, logical.y);
                    m_document.m_integralIndex =
                        KTIntegralCalculation::HitTest(graph.Data().m_integrals, logical.x, logical.y);
                }
            }
            break;
        }
        case KTViewZoom: m_rubberBand = CRect(logical.x, logical.y, logical.x, logical.y); break;
        case KTViewIntegral:
            // The tip counts as shown when it has a current index, which allows a start on an
            // intersection marker.
            if (!StartIntegralOnTip(item, snapped.m_x, m_tip->CurrentIndex() >= 0)) {
                MessageBeep(0xFFFFFFFF);
                m_integralBuilt = KTIntegralFunction();
                m_integralBuilt.m_first = -1;
                m_integralBuilt.m_second = -1;
                m_integralBuilt.m_lowerText = "";
                m_integralBuilt.m_upperText = "";
            }
            break;
        case KTViewDerivative:
            m_tangentBuilt = KTDerivativeFunction();
            if (item >= 0 && item < 10 && CanCarryTools(item)) {
                m_tangentBuilt.m_function = item;
                m_tangentBuilt.m_point = graphPoint;
            }
            break;
        }
        break;
    }
    case WM_TIP_LBUTTONUP: {
        m_dragging = 0;
        m_pressedOnTip = 0;
        graph.Data().m_derivatives.DeselectAll();
        graph.Data().m_derivatives.m_selectedIndex = -1;
        graph.Data().m_integrals.DeselectAll();
        graph.Data().m_integrals.m_selectedIndex = -1;
        const int annotation = m_document.m_annotationIndex;
        const bool textGrabbed = m_grabbedByText && annotation >= 0 && annotation < annotations.GetCount();
        switch (m_mode) {
        case KTViewSelect:
            if (textGrabbed)
                annotations.SetSelected(annotation, true);
            // Runs after a text selection as well, so a tangent or integral under the press is
            // selected too.
            SelectUnderPress();
            break;
        case KTViewIntegral:
            if (m_integralBuilt.m_first >= 0) {
                const KTTipContent& content = m_tip->Content();
                // The upper limit is the marker's x when the release is on a marker, otherwise the
                // snapped x of the spot.
                const double x = content.m_markerFlag ? content.m_marker.m_point.m_x : snapped.m_x;
                m_integralBuilt.m_upperText = FormatCoordinate(x, 6);
                AddIntegralBuilt(ctrlOrShift);
            }
            break;
        case KTViewAnnotation:
            if (textGrabbed)
                annotations.SetSelected(annotation, true);
            else if (annotation < 0)
                PlaceNewAnnotation(logical, graphPoint, true);
            break;
        case KTViewZoom: ZoomToRect(false); break;
        case KTViewDerivative:
            // Adds a tangent only when the release is on the curve the press took; otherwise it
            // selects what lies under the press.
            if (item >= 0 && item < 10 && m_tangentBuilt.m_function == item) {
                const KTTipContent& content = m_tip->Content();
                const double x = content.m_markerFlag ? content.m_marker.m_point.m_x : snapped.m_x;
                m_tangentBuilt.m_xText = FormatCoordinate(x, 6);
                AddTangentBuilt(ctrlOrShift);
            } else {
                SelectUnderPress();
            }
            break;
        }
        Redraw();
        break;
    }
    case WM_TIP_LBUTTONDBLCLK:
        m_functionUnderCursor = item;
        // A double-click opens a curve's properties only in select mode; in other modes it only
        // records the item.
        if (m_mode == KTViewSelect)
            OnEditProperties();
        break;
    case WM_TIP_RBUTTONUP:
        // In zoom mode a right click always zooms out. Elsewhere a curve opens its menu, while
        // items -2 and -3 run the integral and tangent commands.
        if (m_mode == KTViewZoom) {
            ZoomOut(false);
        } else if (item >= 0 && item < 10) {
            m_functionUnderCursor = item;
            RunCurveContextMenu();
        } else if (item == -2) {
            OnIntegral();
        } else if (item == -3) {
            OnTangentLine();
        }
        break;
    case WM_TIP_MOUSEMOVE: {
        // The relayed move carries no position, so the cursor's global position is mapped into the
        // view.
        const QPoint device = mapFromGlobal(QCursor::pos());
        OnMouseMoveAt(CPoint(device.x(), device.y()));
        break;
    }
    default: break;
    }
}

// ---- Right button -----------------------------------------------------------------------------

void KTG300View::OnRButtonUp(const CPoint& device)
{
    SetCursorOfMode();
    // Zoom mode zooms out before any hit test, so a right click there never edits anything.
    if (m_mode == KTViewZoom) {
        ZoomOut(false);
        return;
    }
    const CPoint logical = DeviceToLogical(device);
    const KTPoint graphPoint = GraphPointOf(logical);
    KTGraph3& graph = m_document.Graph();
    KTGAnnotationList& annotations = m_document.m_annotations;
    int annotation = annotations.HitTestText(logical.x, logical.y, graphPoint);
    if (annotation < 0)
        annotation = annotations.HitTestAnchor(logical.x, logical.y);
    m_document.m_annotationIndex = annotation;
    m_document.m_tangentIndex =
        KTDerivativeCalculation::HitTest(graph.Data().m_derivatives, logical.x, logical.y);
    m_document.m_integralIndex =
        KTIntegralCalculation::HitTest(graph.Data().m_integrals, logical.x, logical.y);
    // With nothing hit, a click on an axis opens the axes dialog when the option allows it, and
    // any other spot opens Edit Functions. A hit on an integral or tangent alone only records its
    // index.
    if (annotation < 0 && m_document.m_tangentIndex < 0) {
        if (IsOnAxis(graphPoint) && DefaultOptions(m_document).m_rightClickOnAxes.m_value)
            EditAxesOnRightClick();
        else
            OnEditFunctions();
    } else if (annotation >= 0) {
        EditAnnotationAt(annotation);
    }
    Redraw();
}

// ---- Keys -------------------------------------------------------------------------------------

bool KTG300View::ReadRanges(double& xMin, double& xMax, double& yMin, double& yMax)
{
    KTOptionAxes2& axes = m_document.Graph().Data().m_options.m_axes;
    const KTAxes& laidOut = m_document.Graph().Axes();
    // A limit typed as something other than a number takes the range on the screen.
    auto read = [](KTOptionString& option, double shown) {
        // A limit that does not evaluate falls back to the laid-out value; the function returns
        // false only when that value is undefined too.
        const double value = EvaluateNumberText(option.GetValue(), nullptr);
        return Defined(value) ? value : shown;
    };
    xMax = read(axes.m_xMaxShowS, laidOut.m_xAxis.m_max);
    yMax = read(axes.m_yMaxShowS, laidOut.m_yAxis.m_max);
    xMin = read(axes.m_xMinShowS, laidOut.m_xAxis.m_min);
    yMin = read(axes.m_yMinShowS, laidOut.m_yAxis.m_min);
    return Defined(xMin) && Defined(xMax) && Defined(yMin) && Defined(yMax);
}

void KTG300View::WriteRanges(double xMin, double xMax, double yMin, double yMax)
{
    KTOptionAxes2& axes = m_document.Graph().Data().m_options.m_axes;
    // Each limit is written with RangeText, so it reads back as exactly the double that was
    // computed.
    axes.m_xMaxShowS.SetValue(RangeText(xMax));
    axes.m_yMaxShowS.SetValue(RangeText(yMax));
    axes.m_xMinShowS.SetValue(RangeText(xMin));
    axes.m_yMinShowS.SetValue(RangeText(yMin));
}

bool KTG300View::MoveRanges(double xMin, double xMax, double yMin, double yMax)
{
    // A view moved past the ends the axes take (1e11) would be drawn as some other range, from
    // 1e12 on as 0..1: it stays where it is, as a zoom out that far does.
    if (KTCheckAxisRange(xMin, xMax) != KTAxisRangeFault::None ||
        KTCheckAxisRange(yMin, yMax) != KTAxisRangeFault::None) {
        MessageBeep(0);
        return false;
    }
    WriteRanges(xMin, xMax, yMin, yMax);
    return true;
}

void KTG300View::OnKeyDown(int key)
{
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    if (!ReadRanges(xMin, xMax, yMin, yMax))
        return;
    // One step is an eighth of the view. For -10..10, dx is 2.5, so Right gives -7.5..12.5.
    const double dx = (xMax - xMin) / 8.0;
    const double dy = (yMax - yMin) / 8.0;
    KTGraph3& graph = m_document.Graph();
    KTDerivativeList& tangents = graph.Data().m_derivatives;
    const int selectedTangent = tangents.m_selectedIndex;
    const bool hasSelectedTangent = selectedTangent >= 0 && selectedTangent < tangents.GetCount() &&
                                    tangents.GetAt(selectedTangent).m_selected;

    switch (key) {
    case Qt::Key_PageUp: ZoomOut(true); break;
    case Qt::Key_PageDown: ZoomToRect(true); break;
    case Qt::Key_Home:
        // Home centres the view on the origin and keeps its size: 0..20 becomes -10..10.
        if (!MoveRanges(-4 * dx, 4 * dx, -4 * dy, 4 * dy))
            return;
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const double sign = key == Qt::Key_Left ? -1.0 : 1.0;
        if (hasSelectedTangent) {
            // A selected tangent moves by a fifth of the x axis's major step (0.2 for a step of
            // 1), or by dx when the step does not evaluate to a positive number.
            double step = EvaluateNumberText(graph.Axes().m_xAxis.m_majorText, nullptr);
            if (!Defined(step) || step <= 0)
                step = dx;
            tangents.MoveX(selectedTangent, sign * 0.2 * step);
        } else if (!MoveRanges(xMin + sign * dx, xMax + sign * dx, yMin, yMax)) {
            return;
        }
        break;
    }
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const double sign = key == Qt::Key_Down ? -1.0 : 1.0;
        if (!MoveRanges(xMin, xMax, yMin + sign * dy, yMax + sign * dy))
            return;
        break;
    }
    case Qt::Key_Delete: {
        const int annotation = m_document.m_annotationIndex;
        if (annotation >= 0 && annotation < m_document.m_annotations.GetCount() &&
            m_document.m_annotations.GetAt(annotation).m_selected)
            m_document.m_annotations.RemoveAt(annotation);
        if (hasSelectedTangent) {
            tangents.RemoveAt(selectedTangent);
            tangents.m_selectedIndex = -1;
        }
        m_document.m_annotationIndex = -1;
        m_document.m_tangentIndex = -1;
        m_document.FollowObjects(false);
        break;
    }
    // Other keys return before the graph is marked dirty, so they leave the document unmodified.
    default: return;
    }
    graph.SetDirty();
    m_document.SetModifiedFlag(true);
    Redraw();
}

// ---- Zoom -------------------------------------------------------------------------------------

void KTG300View::ZoomToRect(bool keys)
{
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    if (!ReadRanges(xMin, xMax, yMin, yMax))
        return;
    KTOptionAxes2& axes = m_document.Graph().Data().m_options.m_axes;
    // The four texts are pushed in the order xMax, yMax, xMin, yMin, the order in which ZoomOut
    // reads them back.
    for (KTOptionString* option :
         {&axes.m_xMaxShowS, &axes.m_yMaxShowS, &axes.m_xMinShowS, &axes.m_yMinShowS})
        m_zoomHistory.push_back(option->GetValue());

    if (keys) {
        // The key zoom divides the distances from the centre by the ratio: -10..10 with a ratio of
        // 2 gives -5..5.
        const double ratio = axes.m_keyZoomRatio.GetValue();
        const double cx = (xMin + xMax) / 2, cy = (yMin + yMax) / 2;
        xMax = cx + (xMax - cx) / ratio;
        xMin = cx + (xMin - cx) / ratio;
        yMax = cy + (yMax - cy) / ratio;
        yMin = cy + (yMin - cy) / ratio;
    } else {
        const KTPoint a = GraphPointOf(CPoint(m_rubberBand.left, m_rubberBand.top));
        const KTPoint b = GraphPointOf(CPoint(m_rubberBand.right, m_rubberBand.bottom));
        // A click without a drag halves the view around the click point. Clicking at x = 4 in
        // -10..10 gives -3..7.
        if (m_rubberBand.left == m_rubberBand.right && m_rubberBand.top == m_rubberBand.bottom) {
            xMax = a.m_x + (xMax - a.m_x) * 0.5;
            xMin = a.m_x + (xMin - a.m_x) * 0.5;
            yMax = a.m_y + (yMax - a.m_y) * 0.5;
            yMin = a.m_y + (yMin - a.m_y) * 0.5;
        } else {
            // The corners are ordered, so a rectangle dragged in any direction gives min < max.
            xMin = std::min(a.m_x, b.m_x);
            xMax = std::max(a.m_x, b.m_x);
            yMin = std::min(a.m_y, b.m_y);
            yMax = std::max(a.m_y, b.m_y);
        }
    }
    if (KTWideEnough(xMin, xMax) && KTWideEnough(yMin, yMax)) {
        WriteRanges(xMin, xMax, yMin, yMax);
        m_document.Graph().SetDirty();
        m_document.SetModifiedFlag(true);
        Redraw();
    } else {
        // Nothing was zoomed: the pushed range would restore nothing new.
        m_zoomHistory.resize(m_zoomHistory.size() - 4);
        MessageBeep(0);
    }
}

void KTG300View::ZoomOut(bool keys)
{
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    if (!ReadRanges(xMin, xMax, yMin, yMax))
        return;
    KTOptionAxes2& axes = m_document.Graph().Data().m_options.m_axes;
    // Only a mouse zoom out can pop the history, and only when it holds a full set of four texts;
    // the keys always scale.
    if (!keys && m_zoomHistory.size() > 3) {
        const std::size_t n = m_zoomHistory.size();
        axes.m_xMaxShowS.SetValue(m_zoomHistory[n - 4]);
        axes.m_yMaxShowS.SetValue(m_zoomHistory[n - 3]);
        axes.m_xMinShowS.SetValue(m_zoomHistory[n - 2]);
        axes.m_yMinShowS.SetValue(m_zoomHistory[n - 1]);
        m_zoomHistory.resize(n - 4);
    } else {
        // About the middle of the view, as a zoom in with the keys goes: a view away from the
        // origin stays where it is rather than moving off by the factor.
        const double factor = keys ? axes.m_keyZoomRatio.GetValue() : 2.0;
        const double cx = (xMin + xMax) / 2, cy = (yMin + yMax) / 2;
        // The view widens about its centre by the factor: -5..5 with a factor of 2 gives -10..10.
        xMax = cx + (xMax - cx) * factor;
        xMin = cx + (xMin - cx) * factor;
        yMax = cy + (yMax - cy) * factor;
        yMin = cy + (yMin - cy) * factor;
        if (xMax < KTLargestAxisLimit && yMax < KTLargestAxisLimit && xMin > -KTLargestAxisLimit &&
            yMin > -KTLargestAxisLimit)
            WriteRanges(xMin, xMax, yMin, yMax);
        else
            MessageBeep(0);
    }
    // The document is marked modified and redrawn even when the beep refused the change.
    m_document.SetModifiedFlag(true);
    m_document.Graph().SetDirty();
    Redraw();
}

// ---- Overlays ---------------------------------------------------------------------------------

void KTG300View::DrawOverlays(KTDC& dc)
{
    KTGraph3& graph = m_document.Graph();
    const KTPen grey(PS_DOT, 0, RGB(0x96, 0x96, 0x96));
    // The one-shot flags are cleared once drawn, so a paint that no move asked for leaves them
    // out. The pan lines instead last until the release clears m_panning.
    if (m_zoomRectangle) {
        m_zoomRectangle = 0;
        const KTPen previous = dc.SelectObject(KTPen(PS_SOLID, 0, 0xC8C8C8));
        const KTBrush brush = dc.SelectObject(KTBrush::Stock(KTStockObject::NullBrush));
        dc.Rectangle(m_rubberBand);
        dc.SelectObject(brush);
        dc.SelectObject(previous);
    }
    if (m_panning) {
        const KTVector d = m_panCurrent.Difference(m_panStart);
        const KTPen previous = dc.SelectObject(grey);
        const KTAxis& x = graph.Axes().m_xAxis;
        const KTAxis& y = graph.Axes().m_yAxis;
        // The pan draws the axes shifted by the drag so far, as two dotted grey lines across the
        // laid-out range.
        dc.MoveTo(graph.Axes().GraphToDevice(x.m_min, d.m_dy, 0, 0));
        dc.LineTo(graph.Axes().GraphToDevice(x.m_max, d.m_dy, 0, 0));
        dc.MoveTo(graph.Axes().GraphToDevice(d.m_dx, y.m_min, 0, 0));
        dc.LineTo(graph.Axes().GraphToDevice(d.m_dx, y.m_max, 0, 0));
        dc.SelectObject(previous);
    }
    if (m_integralPreview) {
        m_integralPreview = 0;
        KTIntegralCalculation::Draw(m_integralBuilt, dc, false);
    }
    if (m_dragLine) {
        m_dragLine = 0;
        const KTPen previous = dc.SelectObject(grey);
        dc.MoveTo(m_rubberBand.left, m_rubberBand.top);
        dc.LineTo(m_rubberBand.right, m_rubberBand.bottom);
        dc.SelectObject(previous);
    }
    // The marker circle is drawn on every paint while the tip holds a marker; DismissHover clears
    // the flag to remove it.
    if (m_tip->Content().m_markerFlag) {
        const CPoint p = m_tip->Content().m_markerPoint;
        KTMarkerPainter().DrawCircle(dc, p.x, p.y, 25, 25, nullptr);
    }
}
