/*
 * Creates every algebra node through a single function-local static pool, recording each pointer
 * for a later DeleteAll. Clone creates a node of the source's kind and then copies the contents in
 * the way each kind needs.
 */
#include "algebra/ASNodePool.h"

#include "algebra/ASLimitException.h"
#include "algebra/ASQuotient.h"
#include "algebra/ASRational.h"
#include "algebra/ASTerm.h"
#include "algebra/ASTokenExpression.h"
#include "algebra/ASVariablePower.h"

ASNodePool& ASNodePool::Global()
{
    // A function-local static, built on first use and destroyed at program exit, when its
    // destructor frees what is left.
    static ASNodePool pool;
    return pool;
}

ASRoot* ASNodePool::Create(ASNodeKind kind)
{
    ASRoot* node = nullptr;
    switch (kind) {
    case ASNodeKind::Term: node = new ASTerm; break;
    case ASNodeKind::Quotient: node = new ASQuotient; break;
    case ASNodeKind::Rational: node = new ASRational; break;
    case ASNodeKind::VariablePower: node = new ASVariablePower; break;
    case ASNodeKind::TokenExpression: node = new ASTokenExpression; break;
    // Nothing is recorded for an unknown kind.
    default: return nullptr;
    }
    m_nodes.push_back(node);
    return node;
}

ASRoot* ASNodePool::Clone(const ASRoot* node)
{
    if (!node)
        return nullptr;
    // The guard is held for the whole copy, so a clone started while ASDepthGuard::Limit guards
    // are open throws before any node is created.
    ASDepthGuard guard;
    // The node is recorded before its contents are copied, so if the copy throws, the partly
    // filled node is still freed by the next DeleteAll.
    ASRoot* clone = Create(node->Kind());
    switch (node->Kind()) {
    case ASNodeKind::Term: {
        auto* term = static_cast<ASTerm*>(clone);
        term->Assign(*static_cast<const ASTerm*>(node));
        // Assign does not cover the flag, so the flag is copied separately here.
        term->m_flag = static_cast<const ASTerm*>(node)->m_flag;
        break;
    }
    case ASNodeKind::Quotient:
        static_cast<ASQuotient*>(clone)->Assign(*static_cast<const ASQuotient*>(node));
        break;
    case ASNodeKind::Rational:
        static_cast<ASRational*>(clone)->Assign(*static_cast<const ASRational*>(node));
        break;
    case ASNodeKind::VariablePower:
        *static_cast<ASVariablePower*>(clone) = *static_cast<const ASVariablePower*>(node);
        break;
    case ASNodeKind::TokenExpression: {
        auto* expression = static_cast<ASTokenExpression*>(clone);
        const auto* source = static_cast<const ASTokenExpression*>(node);
        expression->m_flag = source->m_flag;
        expression->m_tokens.Assign(source->m_tokens);
        break;
    }
    default: break;
    }
    return clone;
}

void ASNodePool::DeleteAll()
{
    // Newest first, as the nodes were recorded at the head of the list.
    std::vector<ASRoot*> nodes;
    // Swapping first leaves the pool already empty while the nodes are deleted, and later Create
    // calls start a new record.
    nodes.swap(m_nodes);
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        delete *it;
}
