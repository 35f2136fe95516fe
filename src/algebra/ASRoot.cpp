/*
 * Default text and token forms of a base node: a fixed name, no tokens.
 */
#include "algebra/ASRoot.h"

CString ASRoot::ToString() const
{
    return "ASRoot";
}

void ASRoot::AppendTokens(ASTokenList&) const {}
