/*
 * Implements the tangent list's edits and queries over KTRecordList storage. Adding goes to the
 * base's Append, and storing and loading go to SerializeRecords with this list's tag and version.
 */
#include "graph/KTDerivativeList.h"

#include "foundation/KTNumberFormat.h"

#include <algorithm>
#include <cmath>

namespace {

const KTRegisterRuntimeClass<KTDerivativeList> registration("KTDerivativeList", 0);

constexpr const char* kTag = "KTDerivativeList";
constexpr WORD kVersion = 1;

} // namespace

int KTDerivativeList::Add(const KTDerivativeFunction& record, bool force)
{
    if (!force) {
        // Duplicates are judged by slot alone, so two tangents at different x on one function
        // collide unless force is set.
        const auto same = [&](const KTDerivativeFunction& r) { return r.m_function == record.m_function; };
        if (std::any_of(m_records.begin(), m_records.end(), same))
            return -1;
    }
    return Append(record);
}

void KTDerivativeList::RemoveAt(int index)
{
    if (index == -1)
        return;
    // GetAt is called only for its out-of-range throw, which comes before erase is given the
    // iterator.
    GetAt(index); // the bounds check
    m_records.erase(m_records.begin() + index);
}

std::vector<int> KTDerivativeList::RemoveForFunction(int function)
{
    std::vector<int> removed;
    // Walking down from the end keeps the indices still to be visited valid after each erase; for
    // example, removing records 1 and 3 of five returns {3, 1}.
    for (int index = GetCount() - 1; index >= 0; --index) {
        if (GetAt(index).m_function == function) {
            m_records.erase(m_records.begin() + index);
            removed.push_back(index);
        }
    }
    return removed;
}

CString KTDerivativeList::SelectedLabel() const
{
    const KTDerivativeFunction* record = Selected();
    return record ? record->m_label : CString();
}

CString KTDerivativeList::SelectedLineText() const
{
    const KTDerivativeFunction* record = Selected();
    return record ? record->m_lineText : CString();
}

KTPoint KTDerivativeList::TangentPointAt(const KTPoint& point) const
{
    const KTDerivativeFunction* record = Selected();
    if (!record)
        return KTPoint();
    // For example, with slope 2 and intercept 1, the x 3 gives (3, 7).
    return KTPoint(point.m_x, record->m_slope * point.m_x + record->m_intercept);
}

void KTDerivativeList::MoveX(int index, double dx)
{
    KTDerivativeFunction& record = GetAt(index);
    const double x = record.m_point.m_x + dx;
    if (!std::isfinite(x))
        return;
    record.m_point.m_x = x;
    KTNumberFormat format;
    format.m_bStripZeros = true;
    record.m_xText = format.Format(x, 6);
}

void KTDerivativeList::Serialize(KTArchive& ar)
{
    SerializeRecords(ar, kTag, kVersion);
}
