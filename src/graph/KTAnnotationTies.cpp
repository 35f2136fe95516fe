#include "graph/KTAnnotationTies.h"

#include "axes/KTAxes.h"
#include "axes/KTOptionPOI.h"
#include "engine/KTFunction3.h"
#include "graph/KTGAnnotationList.h"
#include "graph/KTGraph3.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

/// Squared device distance within which a point of an unchanged function is still the one an
/// annotation names: a recalculation in another view finds it again within far less.
constexpr std::int64_t kSamePlace2 = KTGraph3::MarkerHitDistance2;

bool IsUserSlot(int slot)
{
    return slot >= 0 && slot < KTGraphData3::UserFunctionCount;
}

/// The lines of a marked point of the curve in `slot` as its tip names it: the names of the
/// curve's points that lie at the same place, in the order of its list (a vertex that is also
/// an intercept is both), then the coordinates. An intersection is named alone.
KTTipInfo PlaceLines(const KTMarker& marker, int slot, const KTGraphData3& data)
{
    const KTOptionPOI& poi = data.m_options.m_poi;
    const CString place = marker.LabelText(poi);
    std::vector<CString> names;
    const auto addName = [&](const KTMarker& m) {
        const CString name = poi.LabelForKind(m);
        if (!name.IsEmpty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    };
    if (marker.m_kind != KTMarkerIntersection && IsUserSlot(slot)) {
        const KTMarkerList& stored = data.Function(slot).m_markers;
        for (int k = 0; k < stored.Held(); ++k) {
            const KTMarker& m = stored.m_markers[static_cast<std::size_t>(k)];
            if (m.m_kind != KTMarkerNoneFound && m.LabelText(poi) == place)
                addName(m);
        }
    }
    addName(marker);
    KTTipInfo lines;
    for (const CString& name : names)
        lines.AddText(name);
    lines.AddText(place);
    return lines;
}

/// Squared device distance between an annotation's place and a marker of its kind; an
/// asymptote is a line, met by one coordinate alone.
std::int64_t Distance2(KTAxes& axes, std::int32_t kind, const KTPoint& place, const KTPoint& point)
{
    const CPoint a = axes.GraphToDevice(place, 0, 0);
    const CPoint b = axes.GraphToDevice(point, 0, 0);
    if (a.x == KTNoPixel || a.y == KTNoPixel || b.x == KTNoPixel || b.y == KTNoPixel)
        return std::numeric_limits<std::int64_t>::max();
    const std::int64_t dx = kind == KTMarkerHorizontalAsymptote ? 0 : std::int64_t{a.x} - b.x;
    const std::int64_t dy = kind == KTMarkerVerticalAsymptote ? 0 : std::int64_t{a.y} - b.y;
    return dx * dx + dy * dy;
}

/// Whether the view holds the annotation's point; an asymptote's by its one coordinate.
bool PlaceInView(const KTAxes& axes, std::int32_t kind, const KTPoint& place)
{
    const KTAxis& x = axes.m_xAxis;
    const KTAxis& y = axes.m_yAxis;
    const bool inX = x.m_min <= place.m_x && place.m_x <= x.m_max;
    const bool inY = y.m_min <= place.m_y && place.m_y <= y.m_max;
    return kind == KTMarkerVerticalAsymptote ? inX : kind == KTMarkerHorizontalAsymptote ? inY : inX && inY;
}

class PointFollower
{
public:
    explicit PointFollower(KTGraph3& graph) : m_graph(graph), m_data(graph.Data()) {}

    /// The revisions of the point's function(s), summed: they only grow, so the sum changes
    /// exactly when either does.
    std::uint32_t Revision(int slot, int other) const
    {
        std::uint32_t revision = m_data.Identity(slot).m_revision;
        if (IsUserSlot(other))
            revision += m_data.Identity(other).m_revision;
        return revision;
    }

    /// Follows one point annotation whose function(s) stand in `slot` (and `other`). `edited`
    /// chooses the round: the points of unchanged functions are taken first, at their places,
    /// so that those of edited ones take what is left.
    void Follow(KTGAnnotation& annotation, int slot, int other, bool edited)
    {
        const std::uint32_t revision = Revision(slot, other);
        if ((revision != annotation.m_tiedRevision) != edited)
            return;
        KTAxes& axes = m_graph.Axes();
        const std::int32_t kind = annotation.m_boundCode;
        const bool reads =
            m_data.Function(slot).IsDrawable() && (!IsUserSlot(other) || m_data.Function(other).IsDrawable());
        if (!reads || !PlaceInView(axes, kind, annotation.m_anchorPosition)) {
            annotation.m_objectUnseen = 1;
            return;
        }
        // Its kind's points on its function(s), from the left.
        std::vector<const KTMarker*> same;
        const auto gather = [&](const KTMarkerList& list, bool pair) {
            for (int k = 0; k < list.Held(); ++k) {
                const KTMarker& m = list.m_markers[static_cast<std::size_t>(k)];
                const bool ours = pair ? (m.m_tag == slot && m.m_secondId == other) ||
                                             (m.m_tag == other && m.m_secondId == slot)
                                       : m.m_secondId == -1;
                if (m.m_kind == kind && ours)
                    same.push_back(&m);
            }
        };
        if (kind == KTMarkerIntersection)
            gather(m_graph.Intersections(), true);
        else
            gather(m_data.Function(slot).m_markers, false);
        std::stable_sort(same.begin(), same.end(), [](const KTMarker* a, const KTMarker* b) {
            return a->m_point.m_x < b->m_point.m_x ||
                   (a->m_point.m_x == b->m_point.m_x && a->m_point.m_y < b->m_point.m_y);
        });
        const auto claimed = [&](const KTMarker* m) {
            return std::find(m_claimed.begin(), m_claimed.end(), m) != m_claimed.end();
        };
        const KTMarker* nearest = nullptr;
        std::int64_t best = std::numeric_limits<std::int64_t>::max();
        for (const KTMarker* m : same) {
            const std::int64_t d2 = Distance2(axes, kind, annotation.m_anchorPosition, m->m_point);
            if (!claimed(m) && d2 < best) {
                best = d2;
                nearest = m;
            }
        }
        // Where it was; else, after an edit, the one in its place from the left when the points
        // moved together (a line shifted: its right crossing is still the right one), else the
        // nearest left.
        const KTMarker* chosen = best < kSamePlace2 ? nearest : nullptr;
        if (!chosen && edited) {
            const auto rank = static_cast<std::size_t>(annotation.m_tiedRank);
            chosen = annotation.m_tiedRank >= 0 &&
                             same.size() == static_cast<std::size_t>(annotation.m_tiedCount) &&
                             !claimed(same[rank])
                         ? same[rank]
                         : nearest;
        }
        if (chosen) {
            m_claimed.push_back(chosen);
            annotation.m_text = Lines(annotation, PlaceLines(*chosen, slot, m_data));
            annotation.m_anchorPosition = chosen->m_point;
            annotation.m_boundId1 = chosen->m_position;
            annotation.m_tiedRevision = revision;
            annotation.m_tiedRank =
                static_cast<std::int32_t>(std::find(same.begin(), same.end(), chosen) - same.begin());
            annotation.m_tiedCount = static_cast<std::int32_t>(same.size());
            annotation.m_objectUnseen = 0;
        } else if (edited) {
            // The text it was made on is gone, and its point with it.
            KTAnnotationTies::Free(annotation);
        } else {
            annotation.m_objectUnseen = 1;
        }
    }

    /// The object's lines in the annotation's own text record (its hot rectangle kept).
    static KTTipInfo Lines(const KTGAnnotation& annotation, const KTTipInfo& lines)
    {
        KTTipInfo text = lines;
        const CRect hot = annotation.m_text.GetHotRect();
        text.SetHotRect(hot.left, hot.top, hot.right, hot.bottom);
        return text;
    }

private:
    KTGraph3& m_graph;
    KTGraphData3& m_data;
    std::vector<const KTMarker*> m_claimed;
};

/// The slots a tied point annotation's functions stand in, written into its positions; false
/// when either is gone.
bool PointSlots(KTGAnnotation& annotation, const KTGraphData3& data, int& slot, int& other)
{
    slot = data.SlotOfFunction(annotation.m_tiedObject);
    other = -1;
    if (annotation.m_boundCode == KTMarkerIntersection) {
        // A frame line of the shading has no identity: it is always where its slot is.
        other =
            annotation.m_tiedOther != 0 ? data.SlotOfFunction(annotation.m_tiedOther) : annotation.m_boundId2;
        if (other < 0)
            return false;
    }
    if (slot < 0)
        return false;
    annotation.m_boundFunction = slot;
    annotation.m_boundId2 = other;
    return true;
}

} // namespace

void KTAnnotationTies::Free(KTGAnnotation& annotation)
{
    annotation.m_bound = 0;
    annotation.m_boundCode = 0;
    annotation.m_anchorLocked = 0;
    annotation.m_tiedObject = 0;
    annotation.m_tiedOther = 0;
    annotation.m_tiedRevision = 0;
    annotation.m_tiedRank = -1;
    annotation.m_tiedCount = 0;
    annotation.m_objectUnseen = 0;
}

void KTAnnotationTies::Tie(KTGAnnotation& annotation, KTGraph3& graph)
{
    if (!annotation.m_bound)
        return;
    KTGraphData3& data = graph.Data();
    const std::int32_t code = annotation.m_boundCode;
    const int index = annotation.m_boundId1;
    annotation.m_tiedOther = 0;
    if (code == KTGAnnotation::BoundTangent || code == KTGAnnotation::BoundIntegral) {
        const int count =
            code == KTGAnnotation::BoundTangent ? data.m_derivatives.GetCount() : data.m_integrals.GetCount();
        if (index < 0 || index >= count) {
            Free(annotation);
            return;
        }
        annotation.m_tiedObject = code == KTGAnnotation::BoundTangent ? data.m_derivatives.IdentityAt(index)
                                                                      : data.m_integrals.IdentityAt(index);
        return;
    }
    // A curve without a marked point, on a user slot or not, names its function alone.
    const int slot = annotation.m_boundFunction;
    if (code <= 0 && !IsUserSlot(slot))
        return;
    annotation.m_tiedObject = data.FunctionId(slot);
    if (annotation.m_tiedObject == 0) {
        Free(annotation);
        return;
    }
    if (code == KTMarkerIntersection && IsUserSlot(annotation.m_boundId2)) {
        annotation.m_tiedOther = data.FunctionId(annotation.m_boundId2);
        if (annotation.m_tiedOther == 0) {
            Free(annotation);
            return;
        }
    }
    // Tied where it stands: it names the point at its place, as the functions are now.
    if (code > 0)
        annotation.m_tiedRevision = PointFollower(graph).Revision(slot, annotation.m_boundId2);
}

void KTAnnotationTies::Follow(KTGAnnotationList& annotations, KTGraph3& graph, bool recalculated)
{
    KTGraphData3& data = graph.Data();
    PointFollower points(graph);
    for (const bool edited : {false, true}) {
        for (KTGAnnotation& annotation : annotations.m_annotations) {
            if (!annotation.m_bound)
                continue;
            if (annotation.m_tiedObject == 0 && !edited)
                Tie(annotation, graph);
            if (!annotation.m_bound || annotation.m_tiedObject == 0)
                continue;
            const std::int32_t code = annotation.m_boundCode;
            if (code == KTGAnnotation::BoundTangent) {
                if (edited)
                    continue;
                const int index = data.m_derivatives.IndexOf(annotation.m_tiedObject);
                if (index < 0) {
                    Free(annotation);
                    continue;
                }
                annotation.m_boundId1 = index;
                const KTDerivativeFunction& tangent = data.m_derivatives.GetAt(index);
                annotation.m_objectUnseen = tangent.m_valid ? 0 : 1;
                if (!tangent.m_valid)
                    continue;
                KTTipInfo lines;
                lines.AddMarkedText(tangent.m_label);
                lines.AddMarkedText(tangent.m_lineText);
                annotation.m_text = PointFollower::Lines(annotation, lines);
                const double x = tangent.m_point.m_x;
                annotation.m_anchorPosition = KTPoint(x, tangent.m_slope * x + tangent.m_intercept);
            } else if (code == KTGAnnotation::BoundIntegral) {
                if (edited)
                    continue;
                const int index = data.m_integrals.IndexOf(annotation.m_tiedObject);
                if (index < 0) {
                    Free(annotation);
                    continue;
                }
                annotation.m_boundId1 = index;
                const KTIntegralFunction& integral = data.m_integrals.GetAt(index);
                annotation.m_objectUnseen = integral.m_regionValid ? 0 : 1;
                if (!integral.m_regionValid)
                    continue;
                KTTipInfo lines;
                lines.AddMarkedText(integral.m_integralText);
                if (integral.m_areaDiffers && integral.m_showArea)
                    lines.AddMarkedText(integral.m_areaText);
                annotation.m_text = PointFollower::Lines(annotation, lines);
                annotation.m_anchorPosition = integral.m_labelPoint;
            } else if (code <= 0) {
                // A curve: its note says what the curve said, and goes free with it.
                const int slot = data.SlotOfFunction(annotation.m_tiedObject);
                if (slot < 0)
                    Free(annotation);
                else
                    annotation.m_boundFunction = slot;
            } else {
                int slot = -1, other = -1;
                if (!PointSlots(annotation, data, slot, other))
                    Free(annotation);
                else if (recalculated)
                    points.Follow(annotation, slot, other, edited);
            }
        }
    }
}
