#pragma once
// The equation or inequality of one plotted function, as two quotients around a relation sign,
// and its rearrangement into y = ... (or x = ...): denominators cleared, polynomials in one power
// of the solved variable undone by a root, second-degree curves solved by completing the square.
//
// Inequalities keep their meaning: dividing by a negative constant mirrors the sign, and where
// the direction cannot be known (a divisor that is not a constant, an even root) the
// rearrangement fails and the caller plots the relation implicitly. A fixed limit reached on
// the way (ASLimitException) also makes the operations fail instead of escaping.

#include "algebra/ASQuotient.h"
#include "algebra/ASRestriction.h"
#include "algebra/ASTokenNode.h"

class ASRelation : public ASTokenNode
{
public:
    ASRelation() : ASTokenNode(ASNodeKind::Relation) {}
    ASRelation(const ASRelation&) = default;
    ASRelation& operator=(const ASRelation&) = delete;

    /// " " + left, sign and right printed without separators + " ".
    CString ToString() const override;
    /// Left tokens, the relation sign, right tokens, each quotient expanded into its tokens.
    /// A target that cannot hold them is marked overflowed (never after a successful
    /// RearrangeForY into a list of 100 tokens).
    void AppendTokens(ASTokenList& out) const override;
    CString Text() const { return ToString(); }

    /// An equation whose one side is 0 and whose other is a product holds where a factor is 0,
    /// and a factor that is a whole power of an expression, or its absolute value, is 0 exactly
    /// where that expression is: each such factor of the linear token list is replaced by its
    /// expression. An even power only touches 0, where an implicit plot sees no change of sign;
    /// its expression crosses it, and (x - y)^2 = 0 becomes the line y = x. false, the list
    /// unchanged, where there is nothing to replace.
    static bool RootFactors(ASTokenList& tokens);
    /// Builds left quotient, relation token, right quotient from a linear token list. false
    /// (no exception) for 2 tokens or fewer, a function or plus-or-minus on the left, or a side
    /// without quotient form. Throws ASNoRelationException when no relation sign is present.
    bool SetFromTokens(const ASTokenList& tokens);
    /// Multiplies both sides by each other's denominator; each non-unit denominator is
    /// appended to the list with code 3. false only when a limit was reached.
    bool ClearDenominators(ASRestrictionList& restrictions);
    /// Left minus right as a new pooled quotient (a copy is returned); the relation is unchanged.
    ASQuotient Difference() const;
    /// true when the left side is now the term y (or x) alone. May let ASRequireFailureException
    /// through. A polynomial relation is solved as its square-free part (DroppedRepeatedFactors).
    bool RearrangeForY(ASRestrictionList& restrictions);
    /// The last RearrangeForY found the sides' difference a polynomial in x and y with a
    /// repeated factor, whose sides only touch where that factor is 0: it went on with the
    /// product of the distinct factors on the left and 0 on the right, and the relation is
    /// that, solved or not.
    bool DroppedRepeatedFactors() const { return m_droppedRepeatedFactors; }
    /// ">" <-> "<", ">=" <-> "<="; throws ASUnclassifiedException for any other kind.
    ASTokenKind MirrorRelation();

    /// The sides and the sign; null / -1 before a successful SetFromTokens.
    ASQuotient* Left() const;
    ASQuotient* Right() const;
    ASTokenKind RelationKind() const;

private:
    bool IsInequality() const;
    bool DenominatorSigns(int& sign) const;
    bool SolveConic(ASQuotient& left, ASQuotient& right);
    bool FitsTokenList() const;
    /// The difference (left - right = 0) without its repeated factors, where it is a polynomial
    /// with some; an inequality only where it is a constant times an even power of a polynomial
    /// that the relation holds at its zeros alone ((x - y)^2 <= 0 is the line y = x). Sets
    /// m_droppedRepeatedFactors.
    void DropRepeatedFactors(ASQuotient& difference);

    bool m_droppedRepeatedFactors = false;
};
