/*
 * Resolves the tie's identity to the function's current slot through the graph data, and ties anew
 * when the caller's slot was changed.
 */
#include "graph/KTFunctionTie.h"

#include "graph/KTGraphData3.h"

bool KTFunctionTie::Follow(std::int32_t& slot, KTGraphData3& data)
{
    if (slot < 0) {
        *this = KTFunctionTie();
        return true;
    }
    if (m_id == 0 || m_slot != slot) {
        m_id = data.FunctionId(slot);
        m_slot = slot;
    }
    const int now = data.SlotOfFunction(m_id);
    if (now < 0)
        return false;
    slot = m_slot = now;
    return true;
}
