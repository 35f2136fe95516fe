#pragma once
// Who a user function is, whichever slot it stands in: a number of the session that stays with
// it while its text is edited or moved to another line, and what it read as. Tangents,
// integrals and bound annotations hold the number, never the slot, so that a function that
// moves takes them along and one that goes (or turns into another kind of curve) is seen to
// have gone. Nothing of it is stored: a file names functions by slot, written from these at
// every save.

#include "platform/CString.h"

#include <cstdint>

class KTFunction3;

struct KTFunctionIdentity
{
    /// What a function reads as; every kind but these two has a code of its own above them,
    /// from the status, the form and the relation of the reading.
    static constexpr int Unread = 0; ///< its text does not read (yet), or it has none
    static constexpr int OfX = 1;    ///< the equation y = f(x)

    /// The kind of the function's last interpretation.
    static int KindOf(const KTFunction3& function);
    /// The function reads as y = f(x): the modes make tangents and integrals of these alone.
    static bool CarriesTools(const KTFunction3& function) { return KindOf(function) == OfX; }
    /// A number no other function, tangent or integral of the session has had; never 0.
    static std::uint32_t NewId();

    std::uint32_t m_id = 0;       ///< 0: the slot holds no function
    std::uint32_t m_revision = 0; ///< counts the changes of its text
    int m_kind = Unread;          ///< what it read as last; Unread until it first reads
    CString m_text;               ///< the text the revision was counted for
};
