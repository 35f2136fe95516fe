/*
 * Holds a list of tokens bounded by a capacity, with a logical count kept apart from the vector's
 * size. Slots past m_count stay in the vector and are reused by StoreAt, so Clear only resets the
 * count. Adding or inserting past the capacity is refused and sets m_overflow, while writing
 * through operator[] outside the count throws ASLimitException. Assign gives the list pool clones
 * of every node, whereas ShareFrom and SubList keep the same node pointers. The queries scan only
 * the first m_count tokens.
 */
#include "algebra/ASTokenList.h"

#include "algebra/ASLimitException.h"
#include "algebra/ASRoot.h"

namespace {
// At returns this token for an index out of range: kind Unset, value 0 and no node.
const ASToken kUnsetToken;
}

// A capacity of zero or below falls back to DefaultCapacity. The capacity bounds m_count, not the
// vector, which grows only as StoreAt needs.
ASTokenList::ASTokenList(int capacity) : m_capacity(capacity > 0 ? capacity : DefaultCapacity) {}

// The calls shown store at an index no greater than the vector's size, so push_back always places
// the token exactly at that index.
void ASTokenList::StoreAt(int index, const ASToken& token)
{
    if (index < static_cast<int>(m_tokens.size()))
        m_tokens[static_cast<std::size_t>(index)] = token;
    else
        m_tokens.push_back(token);
}

void ASTokenList::Assign(const ASTokenList& other)
{
    // The capacity check comes first, so a source that is too long throws before anything is
    // changed.
    if (other.m_count > m_capacity)
        throw ASLimitException(ASLimitException::Reason::TokenCapacity);
    if (this == &other) {
        // Still clone the nodes: callers rely on Assign giving the list nodes of its own.
        ASTokenList copy(other);
        Assign(copy);
        return;
    }
    // Each token goes through ASToken::Assign, so node tokens receive pool clones and the two
    // lists share no node.
    for (int i = 0; i < other.m_count; ++i) {
        ASToken token;
        token.Assign(other.At(i));
        StoreAt(i, token);
    }
    // Only the first m_count slots count; older tokens past them stay in the vector unused.
    m_count = other.m_count;
    m_text = other.m_text;
    m_overflow = other.m_overflow;
}

// Unlike Assign, this copies tokens as they are, node pointers included, so both lists refer to
// the same pool nodes. ASTokenExpression::Structure fills its working list this way.
void ASTokenList::ShareFrom(const ASTokenList& other)
{
    if (this == &other)
        return;
    if (other.m_count > m_capacity)
        throw ASLimitException(ASLimitException::Reason::TokenCapacity);
    for (int i = 0; i < other.m_count; ++i)
        StoreAt(i, other.At(i));
    m_count = other.m_count;
    m_text = other.m_text;
    m_overflow = other.m_overflow;
}

// Node tokens expand into their nodes' tokens, so the target can gain more tokens than the
// returned count, which is this list's own count.
int ASTokenList::AppendTo(ASTokenList& target) const
{
    for (int i = 0; i < m_count; ++i)
        At(i).AppendTo(target);
    return m_count;
}

const ASToken& ASTokenList::At(int index) const
{
    // An index out of range gives the unset token instead of throwing, so a read past either end
    // sees kind Unset and value 0.
    if (index < 0 || index >= m_count)
        return kUnsetToken;
    return m_tokens[static_cast<std::size_t>(index)];
}

ASToken& ASTokenList::operator[](int index)
{
    // Writes cannot reach past m_count. Any index outside 0..count-1 throws with reason
    // TokenCapacity, even when the vector has a slot there.
    if (index < 0 || index >= m_count)
        throw ASLimitException(ASLimitException::Reason::TokenCapacity);
    return m_tokens[static_cast<std::size_t>(index)];
}

void ASTokenList::Clear()
{
    // The vector keeps its tokens; later stores overwrite them.
    m_count = 0;
    m_overflow = false;
}

bool ASTokenList::Append(ASTokenKind kind, double value, ASRoot* node)
{
    // A full list refuses the token and sets m_overflow. The flag stays set until Clear, or until
    // Assign or ShareFrom copies the source's flag.
    if (m_count >= m_capacity) {
        m_overflow = true;
        return false;
    }
    StoreAt(m_count++, ASToken(kind, value, node));
    return true;
}

bool ASTokenList::InsertAt(const ASToken& token, int index)
{
    // The index may equal the count, which appends. Only a full list sets m_overflow; a bad index
    // just returns false.
    if (m_count >= m_capacity || index < 0 || index > m_count) {
        m_overflow = m_overflow || m_count >= m_capacity;
        return false;
    }
    // The list first makes room for one more slot, then shifts tokens right from the end down to
    // the index. For example, with count 3 and index 1, slot 3 takes slot 2, slot 2 takes slot 1,
    // and slot 1 gets the new token.
    StoreAt(m_count, ASToken());
    for (int i = m_count; i > index; --i)
        m_tokens[static_cast<std::size_t>(i)] = m_tokens[static_cast<std::size_t>(i - 1)];
    m_tokens[static_cast<std::size_t>(index)] = token;
    ++m_count;
    return true;
}

bool ASTokenList::InsertKindAt(ASTokenKind kind, int index)
{
    return InsertAt(ASToken(kind), index);
}

// Like Append, but the token goes through Assign, so a node token carries its own pool clone.
bool ASTokenList::AppendCopy(const ASToken& token)
{
    if (m_count >= m_capacity) {
        m_overflow = true;
        return false;
    }
    ASToken copy;
    copy.Assign(token);
    StoreAt(m_count++, copy);
    return true;
}

void ASTokenList::RemoveAt(int index)
{
    if (index < 0 || index >= m_count)
        return;
    // Tokens shift left by one, and the last old slot stays in the vector past the new count.
    for (int i = index; i + 1 < m_count; ++i)
        m_tokens[static_cast<std::size_t>(i)] = m_tokens[static_cast<std::size_t>(i + 1)];
    --m_count;
}

// The token stays in place as kind Deleted, printed "&", until something removes it; ReplaceRange
// calls RemoveAmpersands after marking. An index out of range throws through operator[].
void ASTokenList::MarkDeleted(int index)
{
    ASToken& token = (*this)[index];
    token.m_kind = ASKind::Deleted;
    token.m_value = 0.0;
    token.m_node = nullptr;
}

// Tokens x, "*" and the number 2 with frame "|" give " |x*+2| ".
CString ASTokenList::ToString(const CString& frame) const
{
    CString text = " ";
    text += frame;
    for (int i = 0; i < m_count; ++i)
        text += At(i).ToString();
    text += frame;
    text += " ";
    return text;
}

double ASTokenList::ValueAt(int index) const
{
    return index >= 0 && index < m_count ? At(index).m_value : 0.0;
}

int ASTokenList::FindKind(ASTokenKind kind) const
{
    for (int i = 0; i < m_count; ++i) {
        if (At(i).m_kind == kind)
            return i;
    }
    return -1;
}

// Each match becomes a fresh token of the new kind with value 0 and no node, so a replaced number
// or node token loses its value or node.
int ASTokenList::ReplaceKind(ASTokenKind kind, ASTokenKind newKind)
{
    int replaced = 0;
    for (int i = 0; i < m_count; ++i) {
        ASToken& token = m_tokens[static_cast<std::size_t>(i)];
        if (token.m_kind == kind) {
            token = ASToken(newKind);
            ++replaced;
        }
    }
    return replaced;
}

// Only >, >=, < and <= count here, not "="; when none is found the result is 1000000, not -1.
int ASTokenList::FirstInequality() const
{
    for (int i = 0; i < m_count; ++i) {
        const ASTokenKind kind = At(i).m_kind;
        if (kind >= ASKind::Greater && kind <= ASKind::LessEqual)
            return i;
    }
    return 1000000;
}

int ASTokenList::CountInequalities() const
{
    int count = 0;
    for (int i = 0; i < m_count; ++i) {
        const ASTokenKind kind = At(i).m_kind;
        if (kind >= ASKind::Greater && kind <= ASKind::LessEqual)
            ++count;
    }
    return count;
}

// Unlike CountInequalities, this also counts "=".
int ASTokenList::CountRelations() const
{
    int count = 0;
    for (int i = 0; i < m_count; ++i) {
        if (ASIsRelationKind(At(i).m_kind))
            ++count;
    }
    return count;
}

// The scan alternates between an operand and a binary sign. "(" and function names are accepted
// where an operand belongs and leave an operand still expected, so "sin x" and "(x+2)" pass. An
// empty list counts as well formed.
bool ASTokenList::IsWellFormedInfix() const
{
    const auto isOperand = [](int kind) {
        return ASIsVariableKind(kind) || kind == ASKind::Number || kind == ASKind::Pi || kind == ASKind::E ||
               kind == ASKind::F;
    };
    const auto isBinary = [](int kind) {
        return (kind >= ASKind::Multiply && kind <= ASKind::Power) || kind == ASKind::Comma ||
               kind == ASKind::Separator || kind == ASKind::NotEqual || ASIsRelationKind(kind);
    };
    bool operandNext = true;
    int depth = 0;
    for (int i = 0; i < m_count; ++i) {
        const int kind = KindAt(i);
        if (operandNext) {
            if (kind == ASKind::Open)
                ++depth;
            else if (isOperand(kind))
                operandNext = false;
            else if (!ASIsFunctionKind(kind) && kind != ASKind::Normal)
                return false; // an operator, a relation sign or ")" where an operand belongs
        } else if (kind == ASKind::Close) {
            // A ")" with no open "(" before it fails at once.
            if (--depth < 0)
                return false;
        } else if (isBinary(kind) && !(ASIsRelationKind(kind) && depth > 0)) {
            operandNext = true;
        } else {
            return false;
        }
    }
    // The list must end on an operand with every bracket closed, so "x+" and "(x" fail.
    return m_count == 0 || (!operandNext && depth == 0);
}

// The result is the kind code of the only kind present among x, y, NoName, t and theta. It is 0
// when none is present and -1 when two differ; r and a-d are ignored. For example, x*x+2 gives 1
// and x+y gives -1.
int ASTokenList::VariableForm() const
{
    int form = 0;
    for (int i = 0; i < m_count; ++i) {
        const ASTokenKind kind = At(i).m_kind;
        if (kind != ASKind::X && kind != ASKind::Y && kind != ASKind::NoName && kind != ASKind::T &&
            kind != ASKind::Theta)
            continue;
        if (form == 0)
            form = kind;
        else if (form != kind)
            return -1;
    }
    return form;
}

// With an empty frame, the text is the tokens' printed forms between two spaces.
void ASTokenList::RefreshText()
{
    m_text = ToString(CString());
}

// The sublist copies tokens first..last inclusive, with shared node pointers and this list's
// capacity and text. An invalid range gives an empty list. With count 5, SubList(2, 5) copies
// tokens 2 to 4.
ASTokenList ASTokenList::SubList(int first, int last) const
{
    ASTokenList sub(m_capacity);
    sub.m_text = m_text;
    if (first < 0 || last < first || last > m_count)
        return sub;
    // "last" may equal the count; the token there is not in use and is not copied.
    for (int i = first; i <= last && i < m_count; ++i)
        sub.Append(At(i).m_kind, At(i).m_value, At(i).m_node);
    return sub;
}
