#pragma once
// A tangent's or an integral's hold on a user function: the function's identity
// (KTFunctionIdentity) and the slot it was last seen in, which is what files and dialogs write.

#include <cstdint>

class KTGraphData3;

struct KTFunctionTie
{
    /// Brings `slot` to where the function stands now. A `slot` other than the one last seen
    /// was written by position (a dialog, a file, a new record): the tie takes the function
    /// standing there. A negative `slot` names no function (an axis) and stays. False when the
    /// function is gone: its line was cleared or deleted, or it turned into another kind of
    /// curve; `slot` then stays as it was.
    bool Follow(std::int32_t& slot, KTGraphData3& data);

    std::uint32_t m_id = 0;   ///< the function's identity; 0 before the first tie
    std::int32_t m_slot = -1; ///< the slot the function stood in at the last tie or follow
};
