// Construction, layout, drawing and the small commands of the graph. Recalculation, the
// feasible regions and the hit tests live in files of their own.

#include "graph/KTGraph3.h"

#include "engine/KTFunction3.h"
#include "foundation/KTBrushSelector.h"
#include "foundation/KTLogBrush.h"
#include "foundation/KTLogPen.h"
#include "foundation/KTPenSelector.h"
#include "graph/KTDerivativeCalculation.h"
#include "graph/KTIntegralCalculation.h"
#include "platform/KTArchive.h"
#include "platform/KTDC.h"
#include "platform/KTLogging.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <vector>

namespace {

const KTRegisterRuntimeClass<KTGraph3> registration("KTGraph3", 0);

// The bottom is negative because y grows upwards in the metric mapping: the default area runs from
// y = 0 down to y = -11000, 110 mm below its top.
constexpr int kDefaultLeft = 0;
constexpr int kDefaultTop = 0;
constexpr int kDefaultRight = 13450;
constexpr int kDefaultBottom = -11000;

/// Program pen styles of the region drawing: no outline, and a solid 0.25 mm line.
constexpr std::int32_t kNullPenStyle = 5;
// Widths are in hundredths of a millimetre, so 25.0 is the 0.25 mm hatch line.
constexpr std::int32_t kDotPenStyle = 6;
constexpr double kDotPenWidth = 25.0;

/// Index of a family constant's range by its name; -1 for any other name.
int ConstantIndex(const CString& name)
{
    // The order sets the index: "a" gives 0 and "m" gives 4. It matches the constant codes 7 to 11
    // in FunctionsUseConstant and the ranges reached through m_constants.At.
    static const char* const kNames[] = {"a", "b", "c", "d", "m"};
    for (int i = 0; i < 5; ++i)
        if (name == kNames[i])
            return i;
    return -1;
}

} // namespace

// Every slot's function is given this graph's axes before the data is reset, and the reset gets
// null options, so the defaults apply.
KTGraph3::KTGraph3() : m_intersections(std::make_unique<KTMarkerList>())
{
    for (int slot = 0; slot < KTGraphData3::SlotCount; ++slot)
        m_data.Function(slot).Reset(&m_axes);
    // This sets the same default area the member initializers hold. It goes through SetArea, as
    // Reset does.
    SetArea(kDefaultLeft, kDefaultTop, kDefaultRight, kDefaultBottom);
    m_data.Reset(&m_axes, nullptr);
}

KTGraph3::~KTGraph3() = default;

void KTGraph3::Reset(const KTOptionGraph3* options)
{
    SetArea(kDefaultLeft, kDefaultTop, kDefaultRight, kDefaultBottom);
    // Only the area and the data are reset here; the functions' axes are left as the constructor
    // set them.
    m_data.Reset(&m_axes, options);
}

void KTGraph3::SetArea(int left, int top, int right, int bottom)
{
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
}

void KTGraph3::Serialize(KTArchive& ar)
{
    m_data.Serialize(ar);
    // Saving writes the data alone. Loading also points the tangent and integral lists just read
    // at this graph's axes.
    if (ar.IsLoading()) {
        m_data.m_derivatives.SetGraph(&m_axes);
        m_data.m_integrals.SetGraph(&m_axes);
    }
}

const KTSlotIntersections& KTGraph3::SlotIntersections(int slot) const
{
    // An out-of-range slot takes the nearest end instead of throwing: -3 reads slot 0, and a slot
    // past the end reads the last one.
    return m_slotIntersections.at(static_cast<std::size_t>(std::clamp(slot, 0, KTGraphData3::SlotCount - 1)));
}

const KTRegionList& KTGraph3::Region(int index) const
{
    // Index 12 reads region 9, and -1 reads region 0, so this never throws.
    return m_regions.at(static_cast<std::size_t>(std::clamp(index, 0, RegionListCount - 1)));
}

KTFunction3* KTGraph3::UserFunction(int slot)
{
    // Any slot outside the user functions gives null, a region's owner included. DrawRegions then
    // keeps the options' colour.
    return slot >= 0 && slot < KTGraphData3::UserFunctionCount ? m_data.FindFunction(slot) : nullptr;
}

// ---- Layout and drawing ---------------------------------------------------------------------

int KTGraph3::Layout(KTDC& dc)
{
    // The hatching keeps its pitch on the device whatever the ranges: it needs the units.
    switch (dc.GetMapMode()) {
    // In MM_TEXT a logical unit is a pixel, so 96 dpi gives 96 / 25.4 ≈ 3.78 units per mm. The max
    // keeps a zero dpi from giving 0.
    case MM_TEXT: m_unitsPerMillimetre = std::max(1, dc.GetDeviceCaps(LOGPIXELSX)) / 25.4; break;
    case MM_LOMETRIC: m_unitsPerMillimetre = 10.0; break;
    // Every mode other than these two is taken as hundredths of a millimetre.
    default: m_unitsPerMillimetre = 100.0; break;
    }
    // Without AutoScale the extents passed are all zero and the axes options go in as the user set
    // them.
    if (!m_data.m_options.m_autoScale.m_value)
        return m_axes.Layout(m_left, m_top, m_right, m_bottom, 0.0, 0.0, 0.0, 0.0, m_data.m_options.m_axes,
                             dc);
    // Fitting to the data always lets the scale grow to take the extents in, whatever the
    // user's own setting, which stays as it was.
    KTOptionAxes2& options = m_data.m_options.m_axes;
    // The user's setting is saved, forced to 1 for the fit, and put back after Layout returns. The
    // extents go in the order left, right, bottom, top.
    const BYTE adjust = options.m_adjustScaleToIncludeData.m_value;
    options.m_adjustScaleToIncludeData.m_value = 1;
    const KTDataExtents& e = m_data.m_extents;
    const int result = m_axes.Layout(m_left, m_top, m_right, m_bottom, e.m_left, e.m_right, e.m_bottom,
                                     e.m_top, options, dc);
    options.m_adjustScaleToIncludeData.m_value = adjust;
    return result;
}

void KTGraph3::Draw(KTDC& dc, const KTVariableSubstitutions* substitutions)
{
    (void)substitutions; // the integrals and tangents were calculated with them
    // Regions come first, so the hatching lies under everything. The functions come last and lie
    // on top.
    try {
        DrawRegions(dc);
        KTIntegralCalculation::DrawAll(m_data.m_integrals, dc);
        KTDerivativeCalculation::DrawAll(m_data.m_derivatives, dc);
        m_axes.Draw(dc);
        DrawFunctions(dc);
    } catch (const std::exception&) {
        // A paint must not throw: what could not be drawn stays undrawn until the next one.
        KTLogCaught(KTLogGraph(), "drawing the graph");
    }
}

void KTGraph3::DrawFunctions(KTDC& dc)
{
    for (int slot = 0; slot < KTGraphData3::UserFunctionCount; ++slot) {
        KTFunction3& function = m_data.Function(slot);
        KTFunctionData3& data = function.Data();
        // The override shows each function's first derivative for this drawing only; the stored
        // flag is put back after each slot.
        const BYTE shown = data.m_showFirstDerivative;
        if (m_data.m_showFlagOverride)
            data.m_showFirstDerivative = 1;
        if (m_data.m_family)
            function.DrawFamily(dc);
        else
            function.Draw(dc);
        data.m_showFirstDerivative = shown;
    }
}

void KTGraph3::DrawRegions(KTDC& dc)
{
    // One buffer serves every region and is cleared before each one is used.
    std::vector<CPoint> devicePoints;
    // Both bounds are checked, so a count above the array's size draws only the ten lists.
    for (int index = 0; index < m_regionCount && index < RegionListCount; ++index) {
        const KTRegionList& region = m_regions[static_cast<std::size_t>(index)];
        if (region.m_points.empty())
            continue;
        if (m_regionPolygon) {
            // The outline may be longer than any fixed buffer: the device points grow with it.
            devicePoints.clear();
            devicePoints.reserve(region.m_points.size());
            for (const KTPoint& p : region.m_points) {
                const CPoint d = m_axes.GraphToDevice(p, 0, 0);
                // Unmapped points are dropped, and the polygon joins their neighbours directly.
                if (d.x != KTNoPixel && d.y != KTNoPixel)
                    devicePoints.push_back(d);
            }
            const KTLogBrush brush = m_data.m_options.m_frBrush.m_value;
            KTBrushSelector brushSelector(brush);
            // A null-style pen in the brush's colour with width 0 leaves only the fill, with no
            // outline.
            KTPenSelector penSelector(KTLogPen(KTPenKindNumber, kNullPenStyle, brush.m_color, 0.0), 1.0);
            brushSelector.Select(dc);
            penSelector.Select(dc);
            dc.Polygon(devicePoints.data(), static_cast<int>(devicePoints.size()));
            // Restores run in the reverse order of the selects.
            penSelector.Restore(dc);
            brushSelector.Restore(dc);
            continue;
        }
        // The hatching takes its owning function's pen colour when the owner is a user slot, and
        // the options' colour otherwise.
        COLORREF colour = m_data.m_options.m_frPixel.m_value;
        if (KTFunction3* owner = UserFunction(region.m_owner))
            colour = owner->Data().m_options.m_pen.m_value.m_color;
        KTPenSelector penSelector(KTLogPen(KTPenKindNumber, kDotPenStyle, colour, kDotPenWidth), 1.0);
        KTBrushSelector brushSelector(KTLogBrush(KTBrushKindNumber, 1, colour));
        penSelector.Select(dc);
        brushSelector.Select(dc);
        // A hatch line from each pair of points, lower end first. The lines are vertical: on
        // the pixel grid they need no smoothing, which would only blur them at many times the
        // cost.
        devicePoints.clear();
        // Points pair as (0,1), (2,3) and so on. With 5 points the last one is left unused.
        for (std::size_t k = 0; k + 1 < region.m_points.size(); k += 2) {
            const CPoint from = m_axes.GraphToDevice(region.m_points[k], 0, 0);
            const CPoint to = m_axes.GraphToDevice(region.m_points[k + 1], 0, 0);
            // A pair with any unmapped end is skipped whole, so the buffer keeps its from/to
            // alternation.
            if (from.x == KTNoPixel || from.y == KTNoPixel || to.x == KTNoPixel || to.y == KTNoPixel)
                continue;
            devicePoints.push_back(from);
            devicePoints.push_back(to);
        }
        // PixelLines takes the flat buffer as two points per line, so an empty buffer draws
        // nothing.
        dc.PixelLines(devicePoints.data(), static_cast<int>(devicePoints.size()));
        brushSelector.Restore(dc);
        penSelector.Restore(dc);
    }
}

// ---- Family constants, integrals and tangents -------------------------------------------------

void KTGraph3::SetConstant(const CString& name, double value)
{
    // Only functions whose constants give a range at this index are changed; a null range is
    // skipped.
    const int index = ConstantIndex(name);
    if (index < 0)
        return;
    for (int slot = 0; slot < KTGraphData3::UserFunctionCount; ++slot)
        if (KTFunctionConstantRange* range = m_data.Function(slot).Data().m_constants.At(index))
            range->m_current = value;
}

void KTGraph3::SetConstantRange(const CString& name, double from, double to, double step)
{
    const int index = ConstantIndex(name);
    if (index < 0)
        return;
    for (int slot = 0; slot < KTGraphData3::UserFunctionCount; ++slot) {
        if (KTFunctionConstantRange* range = m_data.Function(slot).Data().m_constants.At(index)) {
            range->m_from = from;
            range->m_to = to;
            range->m_step = step;
        }
    }
}

bool KTGraph3::FunctionsUseConstant(int code) const
{
    for (int slot = 0; slot < KTGraphData3::UserFunctionCount; ++slot) {
        const KTFunctionData3& data = m_data.Function(slot).Data();
        BYTE uses = 0;
        // Any code outside 7 to 11 returns false on the first slot. Otherwise the first user
        // function that uses the constant ends the search with true.
        switch (code) {
        case 7: uses = data.m_usesA; break;
        case 8: uses = data.m_usesB; break;
        case 9: uses = data.m_usesC; break;
        case 10: uses = data.m_usesD; break;
        case 11: uses = data.m_usesM; break;
        default: return false;
        }
        if (uses)
            return true;
    }
    return false;
}

void KTGraph3::FollowFunctions(bool interpreted)
{
    for (int slot = 0; slot < KTGraphData3::UserFunctionCount; ++slot) {
        // Slots whose id is 0 have no identity to follow and are passed over.
        if (m_data.FunctionId(slot) == 0)
            continue;
        KTFunctionIdentity& identity = m_data.Identity(slot);
        const CString& text = m_data.Function(slot).Data().m_equationText;
        // Any change of text counts one revision. For example, typing "y=x^2" over as "y=x^2+1"
        // raises m_revision by one.
        if (!(identity.m_text == text)) {
            ++identity.m_revision;
            identity.m_text = text;
        }
        const int kind =
            interpreted ? KTFunctionIdentity::KindOf(m_data.Function(slot)) : KTFunctionIdentity::Unread;
        // A text that does not read, or no interpretation, leaves the kind as it was. The
        // function's tangents and integrals stay with it.
        if (kind == KTFunctionIdentity::Unread)
            continue;
        // Another kind of curve (a parabola typed over as a circle, a point, r = 2) is another
        // function: what belonged to the old one goes with it.
        if (identity.m_kind != KTFunctionIdentity::Unread && identity.m_kind != kind) {
            // A fresh identity gets a new id, so ties that named the old id no longer follow it.
            // The text is kept so it is not counted again.
            identity = KTFunctionIdentity();
            identity.m_id = KTFunctionIdentity::NewId();
            identity.m_text = text;
        }
        identity.m_kind = kind;
    }
    // Follow moves the tie's slot to where its function stands now; false means the function is
    // gone.
    const auto gone = [this](KTFunctionTie& tie, std::int32_t& slot) { return !tie.Follow(slot, m_data); };
    for (const int index : m_data.m_derivatives.RemoveIf(
             [&](KTDerivativeFunction& tangent) { return gone(tangent.m_functionTie, tangent.m_function); }))
        m_droppedTangents.push_back(index);
    for (const int index : m_data.m_integrals.RemoveIf([&](KTIntegralFunction& integral) {
             // With ||, the second tie is not followed once the first one is gone. The integral is
             // removed either way.
             return gone(integral.m_firstTie, integral.m_first) ||
                    gone(integral.m_secondTie, integral.m_second);
         }))
        m_droppedIntegrals.push_back(index);
}

void KTGraph3::AddIntegral(const KTIntegralFunction& integral, bool keepOthers)
{
    KTIntegralFunction copy = integral;
    // A missing first function is refused silently, and the graph does not become dirty.
    if (copy.m_first < 0)
        return;
    // A second function switches m_hasSecond on. A copy is changed, so the caller's integral stays
    // as it was.
    if (copy.m_second >= 0)
        copy.m_hasSecond = true;
    m_data.m_integrals.Add(copy, keepOthers);
    SetDirty();
}

int KTGraph3::AddDerivative(const KTDerivativeFunction& tangent, bool force)
{
    // A tangent naming no function returns 0 untouched. Any other one makes the graph dirty even
    // when Add refuses it with -1.
    if (tangent.m_function <= -1)
        return 0;
    SetDirty();
    return m_data.m_derivatives.Add(tangent, force);
}
