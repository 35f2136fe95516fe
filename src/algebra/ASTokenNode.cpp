/*
 * Both the node's text and its token expansion are delegated to the node's own token list.
 */
#include "algebra/ASTokenNode.h"

#include "algebra/ASLimitException.h"

CString ASTokenNode::ToString() const
{
    return m_tokens.ToString(CString());
}

void ASTokenNode::AppendTokens(ASTokenList& out) const
{
    m_tokens.AppendTo(out);
}
