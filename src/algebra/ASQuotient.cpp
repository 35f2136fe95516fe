/*
 * Holds a quotient of two lists of term nodes, the numerator in m_tokens and the denominator in
 * m_denominator, and does the exact arithmetic and rearranging that solves relations for x or y.
 * SetFromTokens turns a flat token list into term nodes and operators, and Flatten reduces nested
 * quotients and operators to plain term lists through FlatReader. Combine cross-multiplies the two
 * lists; after a sum or a quotient like terms are collected, and after a product a shared monomial
 * is cancelled. IsolateVariable, DividingLosesSolutions and TakeRoot solve expression = 0 for one
 * variable, and AppendTokens writes the result back as tokens. Clear sets up the shared starting
 * state, an empty numerator over the constant 1, which HasUnitDenominator and IsZero both test
 * for.
 */
#include "algebra/ASQuotient.h"

#include "algebra/ASLimitException.h"
#include "algebra/ASNodePool.h"
#include "algebra/ASPolynomial.h"
#include "algebra/ASVariablePower.h"
#include "algebra/KTEntryErrorException.h"

#include <cmath>
#include <optional>
#include <vector>

namespace {

// How far a power may be from a whole number in IsolateVariable: 2.000004 counts as 2, 2.3 does
// not.
constexpr double kWholeTolerance = 0.00001;

const ASTerm* TermAt(const ASTokenList& list, int index)
{
    return ASNodeAs<ASTerm>(list.NodeAt(index));
}

std::vector<const ASTerm*> TermsOf(const ASTokenList& list)
{
    // Only term nodes are returned; operator and other tokens are skipped.
    std::vector<const ASTerm*> terms;
    for (int i = 0; i < list.GetCount(); ++i) {
        if (const ASTerm* term = TermAt(list, i))
            terms.push_back(term);
    }
    return terms;
}

void AppendTermClone(ASTokenList& list, const ASTerm& term)
{
    // The list gets its own clone, so later edits to the list's term do not reach the source term.
    ASRequireRoom(list.Append(ASKind::Node, 0.0, ASCloneNode(&term)));
}

bool IsUnitTerm(const ASTerm& term)
{
    // Only a constant with coefficient exactly 1 counts, so a denominator of 2/2 is not a unit.
    return term.IsConstant() && term.Coefficient().Equals(ASRational(1, 1));
}

// Common factor folded over the terms of one list; the zero term for an empty list or one
// holding anything but terms.
ASTerm FoldCommonFactor(const ASTokenList& list)
{
    ASTerm result;
    result.SetZero();
    if (list.IsEmpty())
        return result;
    for (int i = 0; i < list.GetCount(); ++i) {
        const ASTerm* term = TermAt(list, i);
        if (!term) {
            result.SetZero();
            return result;
        }
        // The first term seeds the fold, and each later term narrows it through
        // ASTerm::CommonFactor.
        if (i == 0)
            result.Assign(*term);
        else
            result.Assign(result.CommonFactor(*term));
    }
    return result;
}

void NegateTerms(ASTokenList& list)
{
    for (int i = 0; i < list.GetCount(); ++i) {
        if (auto* term = ASNodeAs<ASTerm>(list.NodeAt(i))) {
            // Only the numerator's term coefficients change sign, and each term's tokens are
            // rebuilt to match.
            term->m_coefficient.Assign(term->m_coefficient.Multiply(-1.0));
            term->RebuildTokens();
        }
    }
}

// Reads a numerator or denominator list of term nodes, quotient nodes and the operators
// "+", "-", "*", "\" with the usual precedence: products bind tighter than sums, adjacent
// operands are added, a sign in front of an operand applies to it alone.
class FlatReader
{
public:
    explicit FlatReader(const ASTokenList& list) : m_list(list) {}

    bool Read(ASQuotient& result)
    {
        result.Clear();
        // An empty list reads as zero: an empty numerator over 1.
        if (m_list.IsEmpty())
            return true;
        if (!Product(result))
            return false;
        // Each further product begins with its own sign, which Operand takes, so adding the
        // products is right: in "2x - 3y" the second product is -3y.
        while (m_pos < m_list.GetCount()) {
            ASQuotient next;
            if (!Product(next))
                return false;
            result.Add(next);
        }
        return true;
    }

private:
    bool Operand(ASQuotient& out)
    {
        bool negative = false;
        // Signs fold together: "- -x" reads as x, since each "-" flips negative.
        while (m_pos < m_list.GetCount() &&
               (m_list.KindAt(m_pos) == ASKind::Plus || m_list.KindAt(m_pos) == ASKind::Minus)) {
            negative = negative != (m_list.KindAt(m_pos) == ASKind::Minus);
            ++m_pos;
        }
        ASRoot* node = m_list.NodeAt(m_pos);
        if (const auto* term = ASNodeAs<ASTerm>(node)) {
            out.Clear();
            out.AddTerm(*term);
        } else if (auto* quotient = ASNodeAs<ASQuotient>(node)) {
            ASQuotient flat = quotient->Flatten();
            // A nested quotient whose own flattening failed makes the whole read fail.
            if (quotient->m_unresolved)
                return false;
            out.Assign(flat);
        } else {
            return false;
        }
        ++m_pos;
        // Negating the numerator alone is enough to negate the fraction.
        if (negative)
            NegateTerms(out.NumeratorTokens());
        return true;
    }

    bool Product(ASQuotient& out)
    {
        if (!Operand(out))
            return false;
        while (m_pos < m_list.GetCount() &&
               (m_list.KindAt(m_pos) == ASKind::Multiply || m_list.KindAt(m_pos) == ASKind::Divide)) {
            const ASTokenKind op = m_list.KindAt(m_pos++);
            ASQuotient operand;
            if (!Operand(operand))
                return false;
            if (op == ASKind::Multiply)
                out.Multiply(operand);
            else
                out.Divide(operand);
        }
        return true;
    }

    // The reader keeps only a reference, so it must not outlive the list it reads.
    const ASTokenList& m_list;
    int m_pos = 0;
};

// Solving v^k * divisor = rest by dividing loses the lines where the divisor and the rest vanish
// together: there every v satisfies the relation ("x*y = 0" is also the line x = 0,
// "(x-2)(y-3) = 0" the line x = 2). Such a relation is left to the implicit plot. A divisor of
// constants alone is taken as not zero.
bool DividingLosesSolutions(const ASQuotient& divisor, const ASQuotient& rest, int other)
{
    // A divisor free of the other variable is never zero on a whole line, so it loses nothing.
    bool readsOther = false;
    for (const ASTerm* term : TermsOf(divisor.NumeratorTokens()))
        readsOther = readsOther || !term->Exponent(other).IsZero();
    if (!readsOther)
        return false;
    // With nothing on the other side, each zero of the divisor makes every value of v a solution;
    // "x*y = 0" solved for y comes here.
    if (rest.IsZero())
        return true;
    // A rest with a real denominator is not compared here.
    if (!rest.HasUnitDenominator())
        return false;
    // Polynomials in the other variable alone: a common factor means common zeros (or none
    // that are real, where the implicit plot is just as right).
    const std::optional<ASPolynomial> p = ASPolynomial::FromTerms(divisor.NumeratorTokens(), other);
    const std::optional<ASPolynomial> q = ASPolynomial::FromTerms(rest.NumeratorTokens(), other);
    if (p && q) {
        // When the exact arithmetic overflows, CommonDegree gives nullopt and the check falls
        // through to the power test below.
        if (const std::optional<int> common = ASPolynomial::CommonDegree(*p, *q))
            return *common >= 1;
    }
    // Otherwise only a power of the other variable that divides both sides is recognised.
    const ASTerm divisorFactor = FoldCommonFactor(divisor.NumeratorTokens());
    const ASTerm restFactor = FoldCommonFactor(rest.NumeratorTokens());
    // Both sides must still hold a positive power of the other variable after folding their terms.
    return divisorFactor.ExponentValue(other) > 0.0 && restFactor.ExponentValue(other) > 0.0;
}

bool IsPlainFactorKind(ASTokenKind kind)
{
    // These token kinds can be part of one product term, such as 2*x^3.
    return ASIsVariableKind(kind) || kind == ASKind::Number || kind == ASKind::Power;
}

/// A copy of `a` with its own terms, combined with `b` in place.
ASQuotient Combined(const ASQuotient& a, void (ASQuotient::*combine)(const ASQuotient&), const ASQuotient& b)
{
    ASQuotient result;
    // The copy is changed in place, so Plus, Minus, Times and Over leave the source unchanged.
    result.Assign(a);
    (result.*combine)(b);
    return result;
}

} // namespace

ASQuotient::ASQuotient() : ASTokenNode(NodeKind)
{
    // Starts in the cleared state: an empty numerator over the constant 1.
    Clear();
}

CString ASQuotient::ToString() const
{
    CString numerator = m_tokens.ToString(CString());
    CString compact = numerator;
    compact.Remove(' ');
    CString denominator = m_denominator.ToString(CString());
    denominator.Remove(' ');
    // A denominator that prints as "+1" is left out, and then the numerator keeps its spaces.
    if (denominator != "+1")
        return "(" + compact + ")/(" + denominator + ")";
    return "(" + numerator + ")";
}

void ASQuotient::AppendTokens(ASTokenList& out) const
{
    auto appendList = [&out](const ASTokenList& list) {
        // An empty numerator is zero; writing nothing would leave "\ (...)" for the evaluator.
        if (list.IsEmpty()) {
            out.Append(ASKind::Number, 0.0);
            return;
        }
        // A list of more than one token is bracketed so that the division that follows applies to
        // all of it.
        const bool bracket = list.GetCount() > 1;
        if (bracket)
            out.Append(ASKind::Open);
        for (int i = 0; i < list.GetCount(); ++i) {
            list.At(i).AppendTo(out);
            // Term nodes stand side by side for a sum, so a "+" goes in front of each later token
            // that is a term.
            if (TermAt(list, i + 1))
                out.Append(ASKind::Plus);
        }
        if (bracket)
            out.Append(ASKind::Close);
    };
    appendList(m_tokens);
    // A unit denominator is not written, so x over 1 comes out as the numerator alone.
    if (HasUnitDenominator())
        return;
    out.Append(ASKind::Divide);
    out.Append(ASKind::Open);
    appendList(m_denominator);
    out.Append(ASKind::Close);
}

void ASQuotient::Clear()
{
    m_tokens.Clear();
    m_denominator.Clear();
    ASTerm one;
    one.SetConstant(1);
    // The constant 1 goes into the denominator, so that the empty numerator reads as zero over 1.
    AddTerm(one, true);
    m_kind = NodeKind;
    m_unresolved = 0;
}

bool ASQuotient::SetFromTokens(const ASTokenList& flat)
{
    ASDepthGuard guard;
    // Only the numerator is built here; the denominator stays as it was.
    m_unresolved = 0;
    bool ok = true;
    ASTokenList buffer(ASTokenList::AlgebraCapacity);

    // A run of plain factors (x, 2, ^, *) becomes one term through the normalisation passes.
    auto closeBuffer = [&]() {
        if (buffer.IsEmpty())
            return;
        ASTokenList run(ASTokenList::AlgebraCapacity);
        run.Assign(buffer);
        buffer.Clear();
        run.RunNormalisationPasses();
        const ASTerm* term = TermAt(run, 0);
        // A run that does not normalise to exactly one term makes the result not in term form, and
        // ok becomes false.
        if (!term || run.GetCount() != 1) {
            // Kept as they are: a dropped "^" would turn y^(3/10) into the sum y + 3/10.
            ok = false;
            for (int k = 0; k < run.GetCount(); ++k)
                ASRequireRoom(m_tokens.AppendCopy(run.At(k)));
            return;
        }
        AppendTermClone(m_tokens, *term);
    };

    for (int i = 0; i < flat.GetCount(); ++i) {
        const ASToken& token = flat.At(i);
        const ASTokenKind kind = token.m_kind;
        if (kind == ASKind::Node) {
            closeBuffer();
            ASRoot* node = token.m_node;
            if (ASNodeAs<ASTerm>(node) || ASNodeAs<ASQuotient>(node)) {
                ASRequireRoom(m_tokens.AppendCopy(token));
            } else if (ASNodeAs<ASRational>(node) || ASNodeAs<ASVariablePower>(node)) {
                ASTerm term;
                term.AppendNode(node);
                term.Collect();
                term.RebuildTokens();
                term.m_finished = 1;
                AppendTermClone(m_tokens, term);
            } else {
                ok = false;
                ASRequireRoom(m_tokens.AppendCopy(token));
            }
        } else if (kind == ASKind::Plus || kind == ASKind::Minus || kind == ASKind::Divide) {
            closeBuffer();
            ASRequireRoom(m_tokens.Append(kind));
        } else if (kind == ASKind::Multiply) {
            // Inside a run of plain factors "*" is part of the term; between nodes an operator.
            if (!buffer.IsEmpty() && IsPlainFactorKind(flat.KindAt(i + 1))) {
                ASRequireRoom(buffer.Append(kind));
            } else {
                closeBuffer();
                ASRequireRoom(m_tokens.Append(kind));
            }
        } else if (IsPlainFactorKind(kind)) {
            ASRequireRoom(buffer.Append(kind, token.m_value));
        } else {
            // A function, bracket or relation sign has no quotient form; it stays in the list,
            // which then is not in term form, so no arithmetic can skip over it.
            ok = false;
            closeBuffer();
            ASRequireRoom(m_tokens.AppendCopy(token));
        }
    }
    // Closes a run that reaches the end of the list.
    closeBuffer();
    return ok;
}

ASTerm* ASQuotient::AddTerm(const ASTerm& term, bool toDenominator)
{
    // The list owns the clone, and it is returned so that the caller can still change the stored
    // term.
    auto* clone = ASCloneNode(&term);
    ASRequireRoom((toDenominator ? m_denominator : m_tokens).Append(ASKind::Node, 0.0, clone));
    return clone;
}

void ASQuotient::Assign(const ASQuotient& other)
{
    m_tokens.Assign(other.m_tokens);
    m_denominator.Assign(other.m_denominator);
    m_unresolved = other.m_unresolved;
    m_flag = other.m_flag;
    m_text = other.m_text;
}

void ASQuotient::Combine(const ASQuotient& other, bool multiply, bool divide, bool negate)
{
    // The term pointers point into the old lists, which stay in place until ShareFrom replaces
    // them after all products are built.
    const std::vector<const ASTerm*> n = TermsOf(m_tokens);
    const std::vector<const ASTerm*> d = TermsOf(m_denominator);
    const std::vector<const ASTerm*> on = TermsOf(other.m_tokens);
    const std::vector<const ASTerm*> od = TermsOf(other.m_denominator);
    ASTokenList numerator(m_tokens.Capacity());
    ASTokenList denominator(m_denominator.Capacity());

    auto products = [](ASTokenList& out, const std::vector<const ASTerm*>& a,
                       const std::vector<const ASTerm*>& b, bool negated) {
        for (const ASTerm* x : a) {
            for (const ASTerm* y : b)
                AppendTermClone(out, negated ? x->Times(*y).Negated() : x->Times(*y));
        }
    };
    if (multiply) {
        products(numerator, n, on, false);
        products(denominator, d, od, false);
    } else if (divide) {
        products(numerator, n, od, false);
        products(denominator, d, on, false);
    } else {
        products(numerator, n, od, false);
        products(numerator, d, on, negate);
        products(denominator, d, od, false);
    }
    m_tokens.ShareFrom(numerator);
    m_denominator.ShareFrom(denominator);
}

void ASQuotient::Add(const ASQuotient& other)
{
    Combine(other, false, false, false);
    CollectLikeTerms();
}

void ASQuotient::Subtract(const ASQuotient& other)
{
    Combine(other, false, false, true);
    CollectLikeTerms();
}

void ASQuotient::Multiply(const ASQuotient& other)
{
    Combine(other, true, false, false);
    // Only a product cancels a shared monomial; sums and quotients only collect like terms.
    CancelCommonFactor();
}

void ASQuotient::Divide(const ASQuotient& other)
{
    // The zero test comes before Combine, so a zero divisor leaves this quotient unchanged.
    if (other.IsZero())
        throw ASLimitException(ASLimitException::Reason::DivisionByZero);
    Combine(other, false, true, false);
    CollectLikeTerms();
}

ASQuotient ASQuotient::Plus(const ASQuotient& other) const
{
    return Combined(*this, &ASQuotient::Add, other);
}

ASQuotient ASQuotient::Minus(const ASQuotient& other) const
{
    return Combined(*this, &ASQuotient::Subtract, other);
}

ASQuotient ASQuotient::Times(const ASQuotient& other) const
{
    return Combined(*this, &ASQuotient::Multiply, other);
}

ASQuotient ASQuotient::Over(const ASQuotient& other) const
{
    return Combined(*this, &ASQuotient::Divide, other);
}

void ASQuotient::CollectLikeTerms()
{
    auto holdsQuotient = [](const ASTokenList& list) {
        for (int i = 0; i < list.GetCount(); ++i) {
            if (ASNodeAs<ASQuotient>(list.NodeAt(i)))
                return true;
        }
        return false;
    };
    // A list that holds a nested quotient is left as it is, since its terms cannot be compared.
    if (holdsQuotient(m_tokens) || holdsQuotient(m_denominator))
        return;

    auto collect = [](ASTokenList& list) {
        // Repeated until nothing changes: a pair that cancels becomes a constant zero, which
        // may then meet the constants further on.
        bool changed = true;
        while (changed) {
            changed = false;
            for (int i = 0; i < list.GetCount(); ++i) {
                auto* earlier = ASNodeAs<ASTerm>(list.NodeAt(i));
                if (!earlier)
                    continue;
                // Each term absorbs later like terms in the same run of term nodes, so 2x + y + 3x
                // gives 5x + y. Terms on either side of an operator token are never merged.
                for (int j = i + 1; j < list.GetCount(); ++j) {
                    const ASTerm* later = TermAt(list, j);
                    if (!later)
                        break; // the end of this run of node tokens
                    if (earlier->IsLike(*later)) {
                        earlier->Add(*later);
                        list.MarkDeleted(j);
                        changed = true;
                    }
                }
            }
            // Removes the entries marked as deleted in this pass.
            list.RemoveAmpersands();
        }
        // A single remaining term is kept even when it is zero, so the list is never left empty by
        // this step.
        if (list.GetCount() > 1)
            list.RemoveZeroTerms();
    };
    collect(m_tokens);
    collect(m_denominator);
}

ASTerm ASQuotient::CommonFactor() const
{
    // A quotient with a real denominator gives the zero term rather than a factor.
    if (!HasUnitDenominator()) {
        ASTerm zero;
        zero.SetZero();
        return zero;
    }
    return FoldCommonFactor(m_tokens);
}

ASTerm ASQuotient::HighestPowers() const
{
    ASTerm result;
    result.SetZero();
    bool first = true;
    for (const ASTerm* term : TermsOf(m_tokens)) {
        for (int slot = 0; slot < ASTerm::Slots; ++slot) {
            const ASRational& exponent = term->Exponent(slot);
            // Each slot takes the largest exponent over the numerator terms, and the first term
            // seeds it, so negative powers also count: x^2y + xy^3 gives x^2y^3. The denominator
            // is not read.
            if (first || exponent.Value() > result.m_exponents[slot].Value())
                result.m_exponents[slot].Assign(exponent);
        }
        first = false;
    }
    result.m_coefficient.Set(1, 1);
    result.RebuildTokens();
    return result;
}

double ASQuotient::DegreeInX() const
{
    // Only the numerator's powers count.
    return HighestPowers().ExponentValue(ASKind::X);
}

double ASQuotient::DegreeInY() const
{
    return HighestPowers().ExponentValue(ASKind::Y);
}

bool ASQuotient::OnlyXAndY() const
{
    const ASTerm highest = HighestPowers();
    return highest.ExponentValue(ASKind::NoName) == 0.0 && highest.ExponentValue(ASKind::R) == 0.0 &&
           highest.ExponentValue(ASKind::T) == 0.0 && highest.ExponentValue(ASKind::Theta) == 0.0;
}

ASQuotient ASQuotient::Flatten()
{
    ASDepthGuard guard;
    ASQuotient result;
    ASQuotient denominator;
    // The denominator is read only when it is not the unit, and the numerator is then divided by
    // it.
    bool ok = FlatReader(m_tokens).Read(result);
    if (ok && !HasUnitDenominator()) {
        ok = FlatReader(m_denominator).Read(denominator);
        if (ok)
            result.Divide(denominator);
    }
    // On failure this quotient is marked unresolved and comes back unchanged, so callers must
    // check m_unresolved.
    if (!ok) {
        m_unresolved = 1;
        result.Assign(*this);
    }
    return result;
}

bool ASQuotient::ApplyOperator(ASQuotient& acc, ASQuotient& operand, ASTokenKind op)
{
    // An operand with an empty numerator is passed over, and acc stays as it was.
    if (operand.NumeratorTokens().IsEmpty())
        return true;
    switch (op) {
    case ASKind::Multiply: acc.Multiply(operand); break;
    case ASKind::Divide: acc.Divide(operand); break;
    case ASKind::Plus: acc.Add(operand); break;
    case ASKind::Minus: acc.Subtract(operand); break;
    default:
        // No operator yet: the first operand is loaded as it is.
        if (acc.NumeratorTokens().IsEmpty() && acc.HasUnitDenominator())
            acc.Assign(operand);
        else
            acc.Add(operand);
        break;
    }
    // The operand is cleared, ready to collect the next one.
    operand.Clear();
    return true;
}

ASQuotient ASQuotient::Numerator() const
{
    ASQuotient result;
    result.m_tokens.Clear();
    // The numerator list is read again through SetFromTokens, over a unit denominator, and its ok
    // result is dropped.
    result.SetFromTokens(m_tokens);
    return result;
}

ASQuotient ASQuotient::Denominator() const
{
    ASQuotient result;
    result.m_tokens.Clear();
    result.SetFromTokens(m_denominator);
    return result;
}

bool ASQuotient::HasUnitDenominator() const
{
    // The denominator must be exactly one token, a constant term with coefficient 1.
    if (m_denominator.GetCount() != 1)
        return false;
    const ASTerm* term = TermAt(m_denominator, 0);
    return term && IsUnitTerm(*term);
}

bool ASQuotient::IsTermForm() const
{
    // A single operator or other non-term token in either list makes this false.
    for (const ASTokenList* list : {&m_tokens, &m_denominator}) {
        for (int i = 0; i < list->GetCount(); ++i) {
            if (!TermAt(*list, i))
                return false;
        }
    }
    return true;
}

void ASQuotient::CancelCommonFactor()
{
    const ASTerm g1 = FoldCommonFactor(m_tokens);
    const ASTerm g2 = FoldCommonFactor(m_denominator);
    // The monomial shared by both lists; if it is x, x^2y over x becomes xy over 1.
    ASTerm g = g1.CommonFactor(g2);
    // Only a positive power is a factor both lists share. Taking out min(-1, 0) would move the
    // x^-1 of "x^-1 = y" into a denominator after the denominators were cleared, and the side
    // could then not be solved.
    for (ASRational& exponent : g.m_exponents) {
        if (exponent.Value() < 0.0)
            exponent.Set(0, 1);
    }
    g.RebuildTokens();
    for (ASTokenList* list : {&m_tokens, &m_denominator}) {
        for (int i = 0; i < list->GetCount(); ++i) {
            // Operator tokens are skipped, and each term in both lists is divided by g.
            if (auto* term = ASNodeAs<ASTerm>(list->NodeAt(i)))
                term->DivideBy(g);
        }
    }
}

ASQuotient ASQuotient::Zero()
{
    // A new quotient is already zero, an empty numerator over 1.
    return ASQuotient();
}

bool ASQuotient::DivideByTerm(const ASTerm& term)
{
    if (!IsTermForm())
        throw ASRequireFailureException();
    // Only the numerator is divided; the denominator stays the same.
    for (int i = 0; i < m_tokens.GetCount(); ++i) {
        auto* own = ASNodeAs<ASTerm>(m_tokens.NodeAt(i));
        if (!own)
            throw ASRequireFailureException();
        own->DivideBy(term);
    }
    return true;
}

bool ASQuotient::CompleteSquare(ASTerm& a, ASTerm& h, ASTerm& c) const
{
    if (!IsTermForm())
        throw ASRequireFailureException();
    const std::vector<const ASTerm*> terms = TermsOf(m_tokens);
    ASTerm zero;
    zero.SetZero();
    const ASTerm* q1 = nullptr;
    const ASTerm* q2 = &zero;
    // Two terms are reordered when the y term comes first, and a lone y^2 term pairs with the zero
    // term, giving h = 0 and c = 0.
    if (terms.size() == 2) {
        q1 = terms[0];
        q2 = terms[1];
        if (q2->ExponentValue(ASKind::Y) == 2.0 && q1->ExponentValue(ASKind::Y) == 1.0)
            std::swap(q1, q2);
    } else if (terms.size() == 1) {
        q1 = terms[0];
    } else {
        return false;
    }
    const double q2Power = q2->ExponentValue(ASKind::Y);
    if (q1->ExponentValue(ASKind::Y) != 2.0 || (q2Power != 1.0 && q2Power != 0.0))
        return false;

    ASTerm aTerm(*q1);
    aTerm.SetExponent(ASKind::Y, ASRational(0, 1));
    ASTerm bTerm(*q2);
    bTerm.SetExponent(ASKind::Y, ASRational(0, 1));

    // From a y^2 + b y = a(y - h)^2 - c with h = -b/(2a) and c = a(b/(2a))^2. For 2y^2 + 8y, half
    // the ratio is 2, h = -2 and c = 8. a and b may still hold x, since only their y power is set
    // to 0.
    ASTerm halfRatio = bTerm.Over(aTerm); // (b / a) / 2
    halfRatio.m_coefficient.Assign(halfRatio.m_coefficient.Divide(2.0));
    halfRatio.RebuildTokens();

    a.Assign(aTerm);
    h.Assign(halfRatio.Negated());
    c.Assign(aTerm.Times(halfRatio.Times(halfRatio)));
    return true;
}

bool ASQuotient::IsConic() const
{
    if (!IsTermForm())
        return false;
    const ASTerm highest = HighestPowers();
    for (int slot : {static_cast<int>(ASKind::NoName), static_cast<int>(ASKind::R),
                     static_cast<int>(ASKind::T), static_cast<int>(ASKind::Theta)}) {
        if (highest.ExponentValue(slot) != 0.0)
            return false;
    }
    // Needs term form, only x and y, no term that holds both, highest powers x^2 and y^2, and a
    // pure x^2 term and a pure y^2 term: x^2 + y^2 - 1 passes, x^2 + xy + y^2 does not.
    bool squareX = false;
    bool squareY = false;
    for (const ASTerm* term : TermsOf(m_tokens)) {
        const double px = term->ExponentValue(ASKind::X);
        const double py = term->ExponentValue(ASKind::Y);
        if (px > 0.0 && py > 0.0)
            return false;
        squareX = squareX || (px == 2.0 && py == 0.0);
        squareY = squareY || (py == 2.0 && px == 0.0);
    }
    return highest.ExponentValue(ASKind::X) == 2.0 && highest.ExponentValue(ASKind::Y) == 2.0 && squareX &&
           squareY;
}

bool ASQuotient::IsolateVariable(ASQuotient& left, ASQuotient& right, BYTE forX, Isolation* isolation) const
{
    const int v = forX ? ASKind::X : ASKind::Y;
    left.Assign(*this);
    // This is read as expression = 0, so right starts as zero and collects what moves across.
    right.Clear();
    // Moving terms across only keeps the relation when nothing divides them.
    if (!left.HasUnitDenominator())
        return false;

    ASTokenList& tokens = left.NumeratorTokens();
    for (int i = 0; i < tokens.GetCount(); ++i) {
        const ASTerm* term = TermAt(tokens, i);
        if (!term)
            return false;
        // Terms free of v move across with their sign changed; for x y^2 + y^2 - x solved for y,
        // right becomes x.
        if (term->Exponent(v).IsZero()) {
            right.AddTerm(term->Negated());
            tokens.MarkDeleted(i);
        }
    }
    tokens.RemoveAmpersands();
    left.CollectLikeTerms();

    // The factor taken out holds the solved variable alone: family constants and the other
    // variable stay in the remaining factor, by which the other side is then divided.
    const ASTerm common = left.CommonFactor();
    ASTerm factor;
    factor.m_coefficient.Set(1, 1);
    factor.m_exponents[v].Assign(common.Exponent(v));
    factor.RebuildTokens();
    factor.m_finished = 1;

    const double k = factor.ExponentValue(v);
    // A power of 0 or less means v is not a factor of every remaining term.
    if (k <= 0.0)
        return false;
    // Only a whole power can be undone by a root; y^(3/10) = x is left to the implicit plot.
    const double whole = std::round(k);
    if (std::fabs(k - whole) > kWholeTolerance || whole < 1.0)
        return false;
    const int t = static_cast<int>(whole);

    left.DivideByTerm(factor);
    const double remaining = forX ? left.DegreeInX() : left.DegreeInY();
    // Some v must remain after the division for the relation to be solved: y^2 + y = x, divided by
    // y, still holds y in y + 1.
    if (remaining != 0.0)
        return false;
    // In the example, the remaining x + 1 and the right side x share no zero, so solving goes on.
    if (DividingLosesSolutions(left, right, forX ? ASKind::Y : ASKind::X))
        return false;

    if (isolation) {
        const std::vector<const ASTerm*> rest = TermsOf(left.NumeratorTokens());
        const bool constant = rest.size() == 1 && rest[0]->IsConstant() && left.HasUnitDenominator();
        // divisorSign is the sign of a divisor that is one constant, and 0 for any other divisor;
        // an even root needs both signs.
        isolation->divisorSign = constant ? (rest[0]->Coefficient().m_numerator < 0 ? -1 : 1) : 0;
        isolation->evenRoot = t % 2 == 0;
    }

    // In the example, right becomes x/(x + 1) and left is reset to y alone.
    right.Divide(left);
    left.Clear();
    ASTerm variable;
    variable.SetFromText(forX ? "x" : "y");
    left.AddTerm(variable);

    // With a y^2 factor this gives y = ±sqrt(x/(x + 1)).
    if (t >= 2)
        right.TakeRoot(t);
    return true;
}

void ASQuotient::TakeRoot(int t)
{
    auto* radicand = ASNew<ASQuotient>();
    radicand->Assign(*this);
    // The old value moves into the radicand node, and the numerator becomes an expression with
    // operators, so it is no longer in term form.
    Clear();
    ASTokenList& out = m_tokens;
    // A square root is written as "± sqrt(q)"; any other t is written as "(q)^(1/t)", with "±" in
    // front when t is even, as in t = 4.
    if (t == 2) {
        for (ASTokenKind kind : {ASKind::PlusMinus, ASKind::Sqrt, ASKind::Open})
            ASRequireRoom(out.Append(kind));
        ASRequireRoom(out.Append(ASKind::Node, 0.0, radicand));
        ASRequireRoom(out.Append(ASKind::Close));
        return;
    }
    if (t % 2 == 0)
        ASRequireRoom(out.Append(ASKind::PlusMinus));
    ASRequireRoom(out.Append(ASKind::Open));
    ASRequireRoom(out.Append(ASKind::Node, 0.0, radicand));
    for (ASTokenKind kind : {ASKind::Close, ASKind::Power, ASKind::Open})
        ASRequireRoom(out.Append(kind));
    ASRequireRoom(out.Append(ASKind::Number, 1.0));
    ASRequireRoom(out.Append(ASKind::Divide));
    ASRequireRoom(out.Append(ASKind::Number, t));
    ASRequireRoom(out.Append(ASKind::Close));
}

int ASQuotient::Classify() const
{
    // Term form with only x and y is needed; anything else gives 1.
    if (!IsTermForm() || !OnlyXAndY())
        return 1;
    const std::vector<const ASTerm*> terms = TermsOf(m_tokens);
    auto linearIn = [&terms](int slot) {
        bool some = false;
        for (const ASTerm* term : terms) {
            const double power = term->ExponentValue(slot);
            if (power != 0.0 && power != 1.0)
                return false;
            // Every term's power must be 0 or 1, and at least one term must hold the variable.
            some = some || power == 1.0;
        }
        return some;
    };
    // y is tested first, so x + y gives 6, x^2 + y gives 6, x + y^2 gives 5, and x^2 + y^2 gives
    // 7.
    if (linearIn(ASKind::Y))
        return 6;
    if (linearIn(ASKind::X))
        return 5;
    if (DegreeInX() == 2.0 && DegreeInY() == 2.0)
        return 7;
    return 1;
}

bool ASQuotient::IsZero() const
{
    // Only the numerator is read: an empty numerator is zero, and any operator token makes the
    // result false.
    for (int i = 0; i < m_tokens.GetCount(); ++i) {
        const ASTerm* term = TermAt(m_tokens, i);
        if (!term || !term->IsZero())
            return false;
    }
    return true;
}
