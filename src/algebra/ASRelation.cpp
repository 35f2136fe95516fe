#include "algebra/ASRelation.h"

#include "algebra/ASLimitException.h"
#include "algebra/ASNodePool.h"
#include "algebra/ASPolynomialXY.h"
#include "algebra/ASTokenExpression.h"
#include "algebra/KTEntryErrorException.h"

#include <cmath>
#include <vector>

namespace {

bool HasFunctionToken(const ASTokenList& list)
{
    return list.ContainsFunction();
}

// The sign of a denominator that is one constant term; 0 for anything else.
int ConstantSign(const ASTokenList& denominator)
{
    if (denominator.GetCount() != 1)
        return 0;
    const auto* term = ASNodeAs<ASTerm>(denominator.NodeAt(0));
    if (!term || !term->IsConstant() || term->IsZero())
        return 0;
    return term->Coefficient().m_numerator < 0 ? -1 : 1;
}

/// The index of the bracket that closes the one at `open`, within `last`; -1 when none does.
int ClosingBracket(const ASTokenList& list, int open, int last)
{
    int depth = 0;
    for (int i = open; i <= last; ++i) {
        const ASTokenKind kind = list.KindAt(i);
        if (kind == ASKind::Open)
            ++depth;
        else if (kind == ASKind::Close && --depth == 0)
            return i;
    }
    return -1;
}

/// Narrows first..last to what brackets around the whole of it enclose.
void StripBrackets(const ASTokenList& list, int& first, int& last)
{
    while (first < last && list.KindAt(first) == ASKind::Open && ClosingBracket(list, first, last) == last) {
        ++first;
        --last;
    }
}

/// A single operand: one variable, number or constant; a bracket; or a function of a bracket.
bool IsOperand(const ASTokenList& list, int first, int last)
{
    const ASTokenKind kind = list.KindAt(first);
    if (first == last)
        return ASIsVariableKind(kind) || kind == ASKind::Number || kind == ASKind::Pi || kind == ASKind::E;
    if (ASIsFunctionKind(kind) && kind != ASKind::PlusMinus)
        ++first;
    return first < last && list.KindAt(first) == ASKind::Open && ClosingBracket(list, first, last) == last;
}

/// Where first..last is a whole power of an operand, or an absolute value, narrows it to the
/// operand or the absolute value's argument: the one is zero exactly where the other is.
bool ZeroWhereItsBaseIs(const ASTokenList& list, int& first, int& last)
{
    if (list.KindAt(first) == ASKind::Abs && IsOperand(list, first, last)) {
        first += 2;
        last -= 1;
        return true;
    }
    if (last - first < 2 || list.KindAt(last - 1) != ASKind::Power || list.KindAt(last) != ASKind::Number)
        return false;
    const double power = list.At(last).m_value;
    if (!(power >= 2.0 && power <= 1e15 && power == std::floor(power)) || !IsOperand(list, first, last - 2))
        return false;
    last -= 2;
    return true;
}

/// The tokens first..last make a side that the algebra takes for 0 ("0", "x - x").
bool IsZeroSide(const ASTokenList& list, int first, int last)
{
    StripBrackets(list, first, last);
    if (first == last && list.KindAt(first) == ASKind::Number)
        return list.At(first).m_value == 0.0;
    ASTokenList side(ASTokenList::AlgebraCapacity);
    for (int i = first; i <= last; ++i)
        if (!side.AppendCopy(list.At(i)))
            return false;
    if (side.IsEmpty() || side.ContainsFunction())
        return false;
    try {
        side.RunNormalisationPasses();
        ASTokenExpression expression;
        if (!expression.Structure(side))
            return false;
        ASQuotient quotient = expression.ToQuotient();
        if (!quotient.IsTermForm())
            return false;
        quotient.CollectLikeTerms();
        return quotient.IsZero();
    } catch (const ASLimitException&) {
        return false;
    } catch (const KTEntryErrorException&) {
        return false;
    }
}

/// Appends the tokens first..last of the list; false when the target is full.
bool AppendRange(ASTokenList& target, const ASTokenList& list, int first, int last)
{
    for (int i = first; i <= last; ++i)
        if (!target.AppendCopy(list.At(i)))
            return false;
    return true;
}

/// Appends the side first..last with each factor that is a whole power of an expression, or its
/// absolute value, replaced by the expression (in brackets, as every factor); false when the
/// side is no product (a sum) or has no such factor.
bool RootedFactors(const ASTokenList& list, int first, int last, ASTokenList& target)
{
    StripBrackets(list, first, last);
    // The factors of the side, at the multiplications and divisions outside brackets.
    std::vector<int> operators;
    int depth = 0;
    for (int i = first; i <= last; ++i) {
        const ASTokenKind kind = list.KindAt(i);
        if (kind == ASKind::Open)
            ++depth;
        else if (kind == ASKind::Close)
            --depth;
        else if (depth == 0 && (kind == ASKind::Multiply || kind == ASKind::Divide))
            operators.push_back(i);
        else if (depth == 0 && (kind == ASKind::Plus || kind == ASKind::Minus || kind == ASKind::PlusMinus))
            return false;
    }
    operators.push_back(last + 1);

    bool changed = false;
    int from = first;
    for (std::size_t k = 0; k < operators.size(); ++k) {
        int factorFirst = from;
        int factorLast = operators[k] - 1;
        if (factorFirst > factorLast)
            return false;
        // A divisor keeps its power: where it is zero the side has no value either way.
        const bool divisor = k > 0 && list.KindAt(operators[k - 1]) == ASKind::Divide;
        StripBrackets(list, factorFirst, factorLast);
        while (!divisor && ZeroWhereItsBaseIs(list, factorFirst, factorLast)) {
            StripBrackets(list, factorFirst, factorLast);
            changed = true;
        }
        if (!target.Append(ASKind::Open) || !AppendRange(target, list, factorFirst, factorLast) ||
            !target.Append(ASKind::Close) ||
            (operators[k] <= last && !target.AppendCopy(list.At(operators[k]))))
            return false;
        from = operators[k] + 1;
    }
    return changed;
}

} // namespace

bool ASRelation::RootFactors(ASTokenList& tokens)
{
    if (tokens.CountRelations() != 1)
        return false;
    const int sign = tokens.FindKind(ASKind::Equals);
    const int count = tokens.GetCount();
    if (sign <= 0 || sign >= count - 1)
        return false;
    // The factors first: the algebra that tells whether the other side is zero is the dearer
    // test, made only beside a side that has such factors.
    for (const bool left : {true, false}) {
        ASTokenList rewritten(tokens.Capacity());
        if (!left && !AppendRange(rewritten, tokens, 0, sign))
            return false;
        if (!RootedFactors(tokens, left ? 0 : sign + 1, left ? sign - 1 : count - 1, rewritten) ||
            !IsZeroSide(tokens, left ? sign + 1 : 0, left ? count - 1 : sign - 1))
            continue;
        if (left && !AppendRange(rewritten, tokens, sign, count - 1))
            return false;
        tokens.ShareFrom(rewritten);
        return true;
    }
    return false;
}

CString ASRelation::ToString() const
{
    return m_tokens.ToString(CString());
}

void ASRelation::AppendTokens(ASTokenList& out) const
{
    m_tokens.AppendTo(out);
}

ASQuotient* ASRelation::Left() const
{
    return m_tokens.GetCount() >= 3 ? ASNodeAs<ASQuotient>(m_tokens.NodeAt(0)) : nullptr;
}

ASQuotient* ASRelation::Right() const
{
    return m_tokens.GetCount() >= 3 ? ASNodeAs<ASQuotient>(m_tokens.NodeAt(2)) : nullptr;
}

ASTokenKind ASRelation::RelationKind() const
{
    return m_tokens.GetCount() >= 3 ? m_tokens.KindAt(1) : ASKind::Unset;
}

bool ASRelation::IsInequality() const
{
    const ASTokenKind kind = RelationKind();
    return kind >= ASKind::Greater && kind <= ASKind::LessEqual;
}

bool ASRelation::SetFromTokens(const ASTokenList& tokens)
{
    m_tokens.Clear();
    if (tokens.GetCount() <= 2)
        return false;
    int sign = -1;
    for (int i = 0; i < tokens.GetCount() && sign < 0; ++i) {
        if (ASIsRelationKind(tokens.KindAt(i)))
            sign = i;
    }
    if (sign < 0)
        throw ASNoRelationException();

    try {
        ASTokenList left(ASTokenList::AlgebraCapacity);
        for (int i = 0; i < sign; ++i)
            ASRequireRoom(left.AppendCopy(tokens.At(i)));
        if (HasFunctionToken(left))
            return false;
        left.RunNormalisationPasses();
        ASTokenExpression expression;
        const bool leftOk = expression.Structure(left);
        auto* leftSide = ASNew<ASQuotient>();
        leftSide->Assign(expression.ToQuotient());
        ASRequireRoom(m_tokens.Append(ASKind::Node, 0.0, leftSide));
        ASRequireRoom(m_tokens.Append(tokens.KindAt(sign)));

        ASTokenList right(ASTokenList::AlgebraCapacity);
        for (int i = sign + 1; i < tokens.GetCount(); ++i)
            ASRequireRoom(right.AppendCopy(tokens.At(i)));
        if (!HasFunctionToken(right))
            right.RunNormalisationPasses();
        const bool rightOk = expression.Structure(right);
        auto* rightSide = ASNew<ASQuotient>();
        rightSide->Assign(expression.ToQuotient());
        ASRequireRoom(m_tokens.Append(ASKind::Node, 0.0, rightSide));

        // A side that flattening could not combine still holds operators or brackets; the
        // quotient arithmetic would skip those tokens and give a wrong result.
        return leftOk && rightOk && leftSide->IsTermForm() && rightSide->IsTermForm();
    } catch (const ASLimitException&) {
        m_tokens.Clear();
        return false;
    }
}

bool ASRelation::ClearDenominators(ASRestrictionList& restrictions)
{
    ASQuotient* left = Left();
    ASQuotient* right = Right();
    if (!left || !right)
        return false;
    try {
        const ASQuotient leftNumerator = left->Numerator();
        const ASQuotient leftDenominator = left->Denominator();
        const ASQuotient rightNumerator = right->Numerator();
        const ASQuotient rightDenominator = right->Denominator();
        if (!left->HasUnitDenominator()) {
            auto* node = ASNew<ASQuotient>();
            node->Assign(leftDenominator);
            restrictions.push_back({node, ASRestriction::ClearedDenominator});
        }
        if (!right->HasUnitDenominator()) {
            auto* node = ASNew<ASQuotient>();
            node->Assign(rightDenominator);
            restrictions.push_back({node, ASRestriction::ClearedDenominator});
        }
        left->Assign(leftNumerator.Times(rightDenominator));
        right->Assign(rightNumerator.Times(leftDenominator));
        return true;
    } catch (const ASLimitException&) {
        return false;
    }
}

ASQuotient ASRelation::Difference() const
{
    auto* difference = ASNew<ASQuotient>();
    if (Left() && Right())
        difference->Assign(Left()->Minus(*Right()));
    return *difference;
}

ASTokenKind ASRelation::MirrorRelation()
{
    ASTokenKind mirrored = ASKind::Unset;
    switch (RelationKind()) {
    case ASKind::Greater: mirrored = ASKind::Less; break;
    case ASKind::GreaterEqual: mirrored = ASKind::LessEqual; break;
    case ASKind::Less: mirrored = ASKind::Greater; break;
    case ASKind::LessEqual: mirrored = ASKind::GreaterEqual; break;
    default: throw ASUnclassifiedException();
    }
    m_tokens[1] = ASToken(mirrored);
    return mirrored;
}

bool ASRelation::DenominatorSigns(int& sign) const
{
    sign = 1;
    for (const ASQuotient* side : {Left(), Right()}) {
        if (side->HasUnitDenominator())
            continue;
        const int s = ConstantSign(side->DenominatorTokens());
        if (s == 0)
            return false;
        sign *= s;
    }
    return true;
}

bool ASRelation::SolveConic(ASQuotient& left, ASQuotient& right)
{
    ASTokenList& tokens = left.NumeratorTokens();
    for (int i = 0; i < tokens.GetCount(); ++i) {
        const auto* term = ASNodeAs<ASTerm>(tokens.NodeAt(i));
        if (term && term->Exponent(ASKind::Y).IsZero()) {
            right.AddTerm(term->Negated());
            tokens.MarkDeleted(i);
        }
    }
    tokens.RemoveAmpersands();

    ASTerm a;
    ASTerm h;
    ASTerm c;
    if (!left.CompleteSquare(a, h, c))
        return false;
    right.AddTerm(c);
    right.DivideByTerm(a);
    right.TakeRoot(2);
    right.AddTerm(h);
    left.Clear();
    ASTerm y;
    y.SetFromText("y");
    left.AddTerm(y);
    return true;
}

bool ASRelation::FitsTokenList() const
{
    ASTokenList trial(ASTokenList::AlgebraCapacity);
    AppendTokens(trial);
    return !trial.Overflowed();
}

void ASRelation::DropRepeatedFactors(ASQuotient& difference)
{
    if (!difference.HasUnitDenominator())
        return;
    try {
        const std::optional<ASPolynomialXY> f = ASPolynomialXY::FromTerms(difference.NumeratorTokens());
        if (!f || f->IsConstant())
            return;
        const std::optional<ASPolynomialXY> part = f->SquareFreePart();
        if (!part)
            return;
        const ASTokenKind kind = RelationKind();
        if (kind != ASKind::Equals) {
            // c s^k keeps the sign of c off the zeros of s for an even k: <= 0 with c > 0 (or
            // >= 0 with c < 0) holds on them alone. Any other inequality keeps its region.
            ASRational c;
            const int k = f->PowerOf(*part, c);
            const bool positive = c.m_numerator > 0;
            if (k == 0 || k % 2 != 0 ||
                !((kind == ASKind::LessEqual && positive) || (kind == ASKind::GreaterEqual && !positive)))
                return;
        }
        ASQuotient reduced;
        part->ToQuotient(reduced);
        difference.Assign(reduced);
        m_tokens[1] = ASToken(ASKind::Equals);
        m_droppedRepeatedFactors = true;
    } catch (const ASLimitException&) {
    }
}

bool ASRelation::RearrangeForY(ASRestrictionList& restrictions)
{
    m_droppedRepeatedFactors = false;
    ASQuotient* left = Left();
    ASQuotient* right = Right();
    // Sides that did not structure still hold operators, which the arithmetic would skip.
    if (!left || !right || !left->IsTermForm() || !right->IsTermForm())
        return false;
    bool inequality = IsInequality();
    try {
        // Multiplying out a denominator of unknown sign could turn an inequality round.
        int denominatorSign = 1;
        if (inequality && !DenominatorSigns(denominatorSign))
            return false;
        if (!ClearDenominators(restrictions))
            return false;
        if (denominatorSign < 0)
            MirrorRelation();

        left->Assign(left->Minus(*right));
        // The other side is zero now. Cleared rather than subtracted from itself: right - right
        // doubles its terms, and a product of 64 terms would no longer fit its list.
        right->Clear();
        DropRepeatedFactors(*left);
        inequality = IsInequality();

        bool tryY = true;
        if (left->IsConic()) {
            // Completing the square ends in a plus-or-minus root: no direction for an inequality.
            if (inequality)
                return false;
            ASQuotient saved;
            saved.Assign(*left);
            if (SolveConic(*left, *right))
                return FitsTokenList();
            left->Assign(saved);
            right->Clear();
            tryY = false;
        }

        for (BYTE forX : {BYTE(0), BYTE(1)}) {
            if (forX == 0 && !tryY)
                continue;
            ASQuotient solvedLeft;
            ASQuotient solvedRight;
            ASQuotient::Isolation isolation;
            if (!left->IsolateVariable(solvedLeft, solvedRight, forX, &isolation))
                continue;
            if (inequality && (isolation.evenRoot || isolation.divisorSign == 0))
                continue;
            left->Assign(solvedLeft);
            right->Assign(solvedRight);
            if (inequality && isolation.divisorSign < 0)
                MirrorRelation();
            return FitsTokenList();
        }
        return false;
    } catch (const ASLimitException&) {
        return false;
    }
}
