/*
 * Turns single tokens into text and into token lists, and copies them so that each copy has its
 * own node. Node tokens stand for whole pooled nodes. AppendTo and ToString hand such a token over
 * to its node, which writes its own tokens or text. Every other kind prints through PrintedForm,
 * which checks the function table first and then the fixed texts below.
 */
#include "algebra/ASToken.h"

#include "algebra/ASNodePool.h"
#include "algebra/ASTokenList.h"

namespace {

// A function kind takes its printed form from its row in ASFunctionKinds. Kinds neither there nor
// in the switch give an empty text, for example M, NoName, Comma, NotEqual, Number, Node and
// Unset.
std::string_view PrintedForm(ASTokenKind kind)
{
    if (const ASFunctionKind* function = ASFunctionKindOf(kind))
        return function->printed;
    switch (kind) {
    case ASKind::X: return "x";
    case ASKind::Y: return "y";
    case ASKind::R: return "r";
    case ASKind::T: return "t";
    case ASKind::Theta: return "th";
    case ASKind::A: return "a";
    case ASKind::B: return "b";
    case ASKind::C: return "c";
    case ASKind::D: return "d";
    case ASKind::Multiply: return "*";
    case ASKind::Divide: return "\\";
    case ASKind::Plus: return "+";
    case ASKind::Minus: return "-";
    case ASKind::Power: return "^";
    case ASKind::Open: return "(";
    case ASKind::Close: return ")";
    case ASKind::Equals: return "=";
    case ASKind::Pi: return "pi";
    case ASKind::E: return "e";
    case ASKind::F: return "f";
    case ASKind::Greater: return ">";
    case ASKind::GreaterEqual: return ">=";
    case ASKind::Less: return "<";
    case ASKind::LessEqual: return "<=";
    case ASKind::Separator: return ";";
    case ASKind::Deleted: return "&";
    case ASKind::OpenGuillemet: return "\xAB";
    case ASKind::CloseGuillemet: return "\xBB";
    default: return "";
    }
}

} // namespace

// The clone is taken before any field is written, so the source's node is still read even when a
// token is assigned to itself.
void ASToken::Assign(const ASToken& other)
{
    // A non-node token drops its node pointer: a stale pointer could outlive the pool's nodes.
    ASRoot* node = other.m_kind == ASKind::Node ? ASNodePool::Global().Clone(other.m_node) : nullptr;
    m_kind = other.m_kind;
    m_value = other.m_value;
    m_node = node;
}

void ASToken::AppendTo(ASTokenList& target) const
{
    // A node token never appends itself. Its node writes its own tokens, and a node token whose
    // pointer is null appends nothing.
    if (m_kind == ASKind::Node) {
        if (m_node)
            m_node->AppendTokens(target);
        return;
    }
    // Only non-node tokens reach here, so the copy carries the kind and value with a null node; on
    // a full target the target's overflow flag records the refusal.
    target.AppendCopy(*this);
}

CString ASToken::ToString() const
{
    if (m_kind == ASKind::Number) {
        CString text;
        // 2.5 prints "+2.5", -3 prints "-3" and 0 prints "0". %.8g keeps eight significant digits,
        // so one third prints "+0.33333333".
        text.Format(m_value > 0 ? "+%.8g" : "%.8g", m_value);
        return text;
    }
    if (m_kind == ASKind::Node)
        return m_node ? m_node->ToString() : CString();
    return CString(PrintedForm(m_kind));
}
