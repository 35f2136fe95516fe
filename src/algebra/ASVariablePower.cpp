/*
 * Turns a variable power back into text and tokens. ToString prints a short name and leaves out an
 * exponent whose value is 1, so x to the exponent 1 prints as just "x". AppendTokens always writes
 * the variable, "^" and the exponent's tokens.
 */
#include "algebra/ASVariablePower.h"

#include "algebra/ASTokenList.h"

CString ASVariablePower::ToString() const
{
    CString text;
    switch (m_variable) {
    case ASKind::X: text = "x"; break;
    case ASKind::Y: text = "y"; break;
    case ASKind::A: text = "a"; break;
    case ASKind::B: text = "b"; break;
    case ASKind::C: text = "c"; break;
    case ASKind::D: text = "d"; break;
    case ASKind::M: text = "m"; break;
    default: text = "othervar"; break;
    }
    if (m_exponent.Value() != 1.0)
        text += "^" + m_exponent.PlainText();
    return text;
}

void ASVariablePower::AppendTokens(ASTokenList& out) const
{
    out.Append(m_variable);
    out.Append(ASKind::Power);
    m_exponent.AppendTokens(out);
}
