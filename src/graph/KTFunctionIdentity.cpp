/*
 * Classifies the latest reading of a function into a kind code, and hands out identity numbers
 * that are unique within the session.
 */
#include "graph/KTFunctionIdentity.h"

#include "engine/KTFunction3.h"
#include "engine/KTInterpretStatus.h"

#include <atomic>

namespace {

constexpr std::int32_t kEquals = 38;

} // namespace

int KTFunctionIdentity::KindOf(const KTFunction3& function)
{
    if (!function.IsDrawable())
        return Unread;
    const KTEquationPartList& parts = function.Parts();
    const std::int32_t relation = function.Data().m_relation;
    const bool equation = relation == -1 || relation == kEquals;
    const bool parametric = parts.m_parametricX || parts.m_parametricY;
    // Only an explicit equation (relation -1 or equals) that is neither polar, inverse nor
    // parametric is OfX. Any other reading packs its flags above 2; for example, status s, polar
    // and not an equation gives 2 + 16s + 8 + 1.
    if (function.Status() == KTStatusExplicit && equation && !parts.m_polar && !parts.m_inverse &&
        !parametric)
        return OfX;
    // Any other reading: told apart by everything that changes what a point of it means.
    return 2 + (function.Status() << 4) + (parts.m_polar ? 8 : 0) + (parts.m_inverse ? 4 : 0) +
           (parametric ? 2 : 0) + (equation ? 0 : 1);
}

std::uint32_t KTFunctionIdentity::NewId()
{
    static std::atomic<std::uint32_t> last{0};
    // The pre-increment on the atomic gives concurrent callers distinct values. When the counter
    // wraps past 2^32, 0 is skipped, because 0 marks an empty slot.
    std::uint32_t id = ++last;
    while (id == 0)
        id = ++last;
    return id;
}
