/*
 * An annotation's text box and anchor. It is built from defaults or the annotation options, bound
 * to what a tip shows, stored as one tagged block, and hit-tested and dragged in device
 * coordinates. Both hit tests record the pointer's grab offset, even on a miss, and HitTestText
 * also records the grab vector; MoveText relies on both, so a text drag has to begin with
 * HitTestText. Device differences are worked out in 64 bits and saturated to int, so coordinates
 * far out clamp instead of wrapping.
 */
#include "graph/KTGAnnotation.h"

#include "graph/KTNestedRecord.h"
#include "graph/KTOptionsAnnotation.h"
#include "graph/KTRecordTags.h"
#include "graph/KTTipContent.h"
#include "platform/KTArchive.h"

#include <algorithm>
#include <limits>

namespace {

const KTRegisterRuntimeClass<KTGAnnotation> registration("KTGAnnotation", 0);

constexpr const char* kTag = "KTGAnnotation";
constexpr WORD kVersion = 1;

/// A quarter point, in hundredths of a millimetre.
constexpr double kQuarterPoint = 8.819443875;

/// Coordinates come from files and mouse positions; their differences must not overflow.
int Saturate(std::int64_t value)
{
    // For example, x = INT_MAX with left = -1 gives 2^31, which clamps to INT_MAX.
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::int32_t InRange(const KTOptionInt& option)
{
    // GetValue is taken from a copy, so the caller's const option is not touched.
    KTOptionInt copy = option;
    return copy.GetValue();
}

} // namespace

KTGAnnotation::KTGAnnotation()
    : m_borderPen(KTPenKindGeometric, 0x10006, 0, kQuarterPoint),
      m_anchorPen(KTPenKindGeometric, 0x10006, 0, kQuarterPoint),
      m_boxBrush(KTBrushKindNumber, 1, 0xFFFFFF, 0)
{
}

// Delegates first so the pens and brush are constructed once, then overwrites the style fields
// with the options; fields not set here keep their defaults.
KTGAnnotation::KTGAnnotation(const KTOptionsAnnotation& options) : KTGAnnotation()
{
    m_font = options.m_annotateFont.GetValue();
    m_borderPen = options.m_rectPen.GetValue();
    m_anchorPen = options.m_anchorPen.GetValue();
    m_boxBrush = options.m_rectBrush.GetValue();
    m_anchorType = InRange(options.m_anchorType);
    m_justify = InRange(options.m_justify);
    m_anchorGap = InRange(options.m_anchorGap);
    m_cornerOffset = InRange(options.m_rectCornerOffset);
    m_arrowSize = InRange(options.m_arrowSize);
    m_pointSize = InRange(options.m_pointSize);
    m_borderGap = InRange(options.m_borderGap);
}

void KTGAnnotation::BindTo(const KTTipContent& content)
{
    // Each binding starts from one base state (code 0, function set to the tip's item, both ids
    // -1), which one branch below may refine.
    m_bound = 1;
    m_boundCode = 0;
    m_boundFunction = content.m_item;
    m_boundId1 = -1;
    m_boundId2 = -1;
    if (content.m_markerFlag || content.m_item == KTTipContent::ItemNone) {
        // A stored point's tag is its curve; an intersection's the first of its two curves.
        const KTMarker& marker = content.m_marker;
        m_boundCode = static_cast<std::int32_t>(marker.m_kind);
        m_boundFunction = marker.m_tag;
        m_boundId1 = marker.m_position;
        m_boundId2 = marker.m_kind == KTMarkerIntersection ? marker.m_secondId : -1;
    } else if (content.m_item == KTTipContent::ItemIntegral) {
        m_boundCode = BoundIntegral;
        m_boundId1 = content.m_listIndex;
    } else if (content.m_item == KTTipContent::ItemTangent) {
        m_boundCode = BoundTangent;
        m_boundId1 = content.m_listIndex;
    }
    // A negative marker kind falls back to 0. The anchor is locked only for a nonzero code, so an
    // item tip that is neither an integral nor a tangent stays unlocked, although m_bound is 1.
    if (m_boundCode < 0)
        m_boundCode = 0;
    m_anchorLocked = m_boundCode != 0 ? 1 : 0;
}

void KTGAnnotation::Serialize(KTArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteBeginTag(kTag, kVersion);
        m_text.Serialize(ar);
        // This sequence is the file format; the reading branch below must take the fields in
        // exactly this order.
        ar << m_anchorLocked << m_bound << m_boundCode << m_boundFunction << m_boundId1 << m_boundId2
           << m_bindingText << m_sourceValue;
        m_font.Serialize(ar);
        m_borderPen.Serialize(ar);
        m_anchorPen.Serialize(ar);
        m_boxBrush.Serialize(ar);
        ar << m_anchorType << m_justify;
        ar << m_anchor.x << m_anchor.y;
        ar << m_textRect.left << m_textRect.top << m_textRect.right << m_textRect.bottom;
        m_anchorPosition.Serialize(ar);
        ar << m_lineStart.x << m_lineStart.y;
        ar << m_grabOffset.cx << m_grabOffset.cy;
        // The grab vector has no archive form: it writes nothing.
        ar << m_anchorGap << m_cornerOffset << m_borderGap << m_arrowSize << m_pointSize;
        m_textPosition.Serialize(ar);
        ar.WriteEndTag(kTag);
        return;
    }

    KTReadRecordBegin(ar, kTag, kVersion);
    // Reads into a copy that is assigned back only after the end tag is checked, so a throw
    // mid-read leaves the annotation unchanged. Fields with no archive form, such as m_hidden and
    // the grab vector, keep this object's values.
    KTGAnnotation loaded(*this);
    // The tip record alone skips a block it does not recognise; inside an annotation that
    // would misread everything after it.
    KTSerializeNested(ar, loaded.m_text, "KTTipInfo", 1);
    ar >> loaded.m_anchorLocked >> loaded.m_bound >> loaded.m_boundCode >> loaded.m_boundFunction >>
        loaded.m_boundId1 >> loaded.m_boundId2 >> loaded.m_bindingText >> loaded.m_sourceValue;
    loaded.m_font.Serialize(ar);
    loaded.m_borderPen.Serialize(ar);
    loaded.m_anchorPen.Serialize(ar);
    loaded.m_boxBrush.Serialize(ar);
    ar >> loaded.m_anchorType >> loaded.m_justify;
    ar >> loaded.m_anchor.x >> loaded.m_anchor.y;
    CRect& r = loaded.m_textRect;
    ar >> r.left >> r.top >> r.right >> r.bottom;
    loaded.m_anchorPosition.Serialize(ar);
    ar >> loaded.m_lineStart.x >> loaded.m_lineStart.y;
    ar >> loaded.m_grabOffset.cx >> loaded.m_grabOffset.cy;
    ar >> loaded.m_anchorGap >> loaded.m_cornerOffset >> loaded.m_borderGap >> loaded.m_arrowSize >>
        loaded.m_pointSize;
    loaded.m_textPosition.Serialize(ar);
    KTReadRecordEnd(ar, kTag);
    // What it followed is named by the positions just read, in the graph read with it.
    loaded.m_tiedObject = 0;
    loaded.m_tiedOther = 0;
    loaded.m_tiedRevision = 0;
    loaded.m_tiedRank = -1;
    loaded.m_tiedCount = 0;
    loaded.m_objectUnseen = 0;
    *this = loaded;
}

// Computed once, on the first call, by writing a default-constructed annotation to a fresh
// archive.
std::size_t KTGAnnotation::MinimumArchiveSize()
{
    static const std::size_t size = [] {
        KTGAnnotation smallest;
        KTArchive ar;
        smallest.Serialize(ar);
        return ar.Data().size();
    }();
    return size;
}

bool KTGAnnotation::HitTestText(int x, int y, const KTPoint& graphPoint)
{
    // The offsets are stored before the test, so they are set even on a miss or while hidden; for
    // example, x 150 with left 100 gives cx 50.
    m_grabOffset =
        CSize(Saturate(std::int64_t{x} - m_textRect.left), Saturate(std::int64_t{y} - m_textRect.top));
    m_grabVector = graphPoint.Difference(m_textPosition);
    // Tests a normalized copy, so a rectangle stored with right < left or bottom < top still hits;
    // m_textRect itself is not changed.
    CRect box = m_textRect;
    box.NormalizeRect();
    return !m_hidden && box.PtInRect(CPoint(x, y));
}

void KTGAnnotation::MoveText(int x, int y, const KTPoint& graphPoint)
{
    // The box keeps its width and height. For example, the rect (100,40)-(300,80) with offset
    // (50,10) and pointer (400,200) becomes (350,190)-(550,230).
    m_textPosition = graphPoint - m_grabVector;
    const std::int64_t width = std::int64_t{m_textRect.right} - m_textRect.left;
    const std::int64_t height = std::int64_t{m_textRect.bottom} - m_textRect.top;
    const std::int64_t left = std::int64_t{x} - m_grabOffset.cx;
    const std::int64_t top = std::int64_t{y} - m_grabOffset.cy;
    m_textRect.SetRect(Saturate(left), Saturate(top), Saturate(left + width), Saturate(top + height));
}

bool KTGAnnotation::HitTestAnchor(int x, int y, double squaredLimit)
{
    m_grabOffset = CSize(Saturate(std::int64_t{x} - m_anchor.x), Saturate(std::int64_t{y} - m_anchor.y));
    // Compares the squared distance in double, which needs no square root and cannot overflow int.
    // squaredLimit is a squared device distance, so 25 accepts points less than 5 units away.
    const double dx = static_cast<double>(x) - m_anchor.x;
    const double dy = static_cast<double>(y) - m_anchor.y;
    return !m_hidden && dx * dx + dy * dy < squaredLimit;
}

KTPoint KTGAnnotation::PlacePoint() const
{
    // A bound or anchored annotation is placed by its anchor; a free one is placed by its text
    // position.
    return m_bound || m_anchorType != KTAnchorNone ? m_anchorPosition : m_textPosition;
}
