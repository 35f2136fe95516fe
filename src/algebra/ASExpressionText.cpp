/*
 * Scans the upper-cased text one character at a time, with a terminating end character, and sorts
 * each character into a state. Characters of one state gather into a pending run; a character of
 * another state makes Step emit the run as tokens before the new run begins. Multiplications the
 * text leaves implicit are inserted along the way, and a minus is read as subtraction, as part of
 * a negative number, or as a factor of -1, depending on the state that came before it. Tokenize
 * clears the list, runs the scan and reports whether every token fit.
 */
#include "algebra/ASExpressionText.h"

#include "algebra/ASTokenList.h"
#include "algebra/KTEntryErrorException.h"
#include "foundation/KTLocaleChars.h"
#include "foundation/KTNumberFormat.h"

namespace {

enum State : int {
    Number = 1,
    Operator = 2,
    Variable = 3,
    Name = 4,
    End = 5,
    Open = 6,
    Close = 7,
    Minus = 8,
    OpenGuillemet = 9,
    CloseGuillemet = 10,
    Blank = 11,
};

// Only upper-case letters reach this, as the Tokenizer upper-cases its copy of the text first. The
// locale's decimal character counts as part of a number.
State Classify(unsigned char ch, char decimal)
{
    if (ch == 0)
        return End;
    if ((ch >= '0' && ch <= '9') || ch == static_cast<unsigned char>(decimal))
        return Number;
    if (ch == ' ')
        return Blank;
    switch (ch) {
    case '+':
    case '*':
    case '/':
    case '^':
    case '>':
    case '=':
    case '<':
    case ';':
    case 180:
    case 179:
    case 163: return Operator;
    case 'X':
    case 'T':
    case 'Y':
    case 'R':
    case 'A':
    case 'B':
    case 'C':
    case 'D': return Variable;
    case '(': return Open;
    case ')': return Close;
    case '-': return Minus;
    case 171: return OpenGuillemet;
    case 187: return CloseGuillemet;
    // Every character not listed, including lower-case letters and other bytes, starts or extends
    // a name.
    default: return Name;
    }
}

// One pass over the text; the pending token is completed when a character of another state
// arrives, as the rules of the tokenizer say.
class Tokenizer
{
public:
    Tokenizer(const CString& text, ASTokenList& list) : m_text(text), m_list(list)
    {
        m_text.MakeUpper();
        m_decimal = KTLocaleChars().m_chDecimal;
    }

    void Run()
    {
        const int length = m_text.GetLength();
        // The loop runs one step past the last character so that the zero at index == length,
        // classified as End, flushes the last pending run.
        for (m_index = 0; m_index <= length; ++m_index) {
            const unsigned char ch = m_index < length ? static_cast<unsigned char>(m_text.GetAt(m_index)) : 0;
            State state = Classify(ch, m_decimal);
            // Blanks join the pending text but never end a run, so the state of the run is
            // unchanged.
            if (state == Blank) {
                m_pending += ' ';
                continue;
            }
            // The pending state must be saved before Step replaces it; the Minus case reads it
            // when the minus is flushed.
            if (state == Minus)
                m_beforeMinus = m_pendingState;
            Step(ch, state);
            if (state == End)
                break;
        }
    }

private:
    void Add(ASTokenKind kind, double value = 0.0) { m_list.Append(kind, value); }

    void AddKindOf(const CString& text) { Add(ASExpressionText::TokenKind(text)); }

    void AddEachCharacter()
    {
        for (int i = 0; i < m_pending.GetLength(); ++i)
            AddKindOf(CString(m_pending.GetAt(i)));
    }

    void Start(unsigned char ch, State state)
    {
        // A zero character, the End, leaves an empty pending text.
        m_pending = ch ? CString(static_cast<char>(ch)) : CString();
        m_pendingState = state;
    }

    void Step(unsigned char ch, State state)
    {
        const char chText = static_cast<char>(ch);
        // Each variable letter is its own token, and neighbouring ones multiply: "XY" gives X,
        // Multiply, Y.
        if (state == Variable && m_pendingState == Variable) {
            AddKindOf(m_pending);
            Add(ASKind::Multiply);
            Start(ch, state);
            return;
        }
        // A variable letter inside a name stays in the name, so "EXP" stays one run of three
        // characters.
        if (state == Variable && m_pendingState == Name) {
            m_pending += chText;
            return;
        }
        if (state == End && m_pendingState == End)
            return;
        // Characters of the same state extend the run, such as "12" or "<="; bracket runs such as
        // "((" are split again by AddEachCharacter.
        if (state == m_pendingState) {
            m_pending += chText;
            return;
        }
        switch (m_pendingState) {
        case Number: {
            Add(ASKind::Number, KTNumberText().ToDouble(m_pending));
            // A number directly before a letter or a bracket is a product.
            if (state != Operator && state != Minus && state != Close && state != CloseGuillemet &&
                state != End)
                Add(ASKind::Multiply);
            break;
        }
        case Variable:
            // A variable letter followed by a name character becomes the start of a name, as in
            // "COS".
            if (state == Name) {
                m_pending += chText;
                m_pendingState = Name;
                return;
            }
            AddKindOf(m_pending);
            break;
        case Operator:
        case Name: AddKindOf(m_pending); break;
        case End: break;
        case Open:
        case OpenGuillemet: AddEachCharacter(); break;
        case Close:
        case CloseGuillemet:
            AddEachCharacter();
            // Brackets that close and then open multiply: ")(" gives ), Multiply, (.
            if (state == Open || state == OpenGuillemet)
                Add(ASKind::Multiply);
            break;
        case Minus:
            // After a value, the minus is subtraction.
            if (m_beforeMinus == Number || m_beforeMinus == Variable || m_beforeMinus == Close ||
                m_beforeMinus == CloseGuillemet) {
                Add(ASKind::Minus);
                break;
            }
            if (m_beforeMinus == Operator || m_beforeMinus == End || m_beforeMinus == Open ||
                m_beforeMinus == OpenGuillemet) {
                // A minus at the start, after an operator or after an opening bracket, followed by
                // digits becomes the first character of the number, so "(-2" gives (, then the
                // number -2.
                if (state == Number) {
                    m_pending += chText; // a negative number
                    m_pendingState = Number;
                    return;
                }
                // Followed by a letter or a bracket, it becomes -1 times what follows: "-X" gives
                // -1, Multiply, X.
                if (state == Variable || state == Name || state == Open || state == OpenGuillemet) {
                    Add(ASKind::Number, -1.0);
                    Add(ASKind::Multiply);
                    break;
                }
            }
            // A minus after a name, or before an operator, a closing bracket or the end: the
            // character is dropped and the minus stays pending.
            return;
        default: break;
        }
        Start(ch, state);
    }

public:
    // Public so that Tokenize can read the position reached when an unknown token throws.
    int m_index = 0;

private:
    CString m_text;
    ASTokenList& m_list;
    char m_decimal = '.';
    CString m_pending;
    // Starting as End makes a leading minus unary and lets the first character open a run without
    // emitting anything.
    State m_pendingState = End;
    State m_beforeMinus = End;
};

} // namespace

ASTokenKind ASExpressionText::TokenKind(const CString& text)
{
    CString upper = text;
    upper.MakeUpper();
    // A zero kind means no match.
    if (const ASTokenKind kind = ASKindOfText(
            std::string_view(upper.c_str(), static_cast<std::size_t>(upper.GetLength())), ASAlgebraReader))
        return kind;
    // The position -1 is a placeholder; Tokenize replaces it.
    throw KTUnrecognisedException(-1, " " + upper);
}

bool ASExpressionText::Tokenize(ASTokenList& list) const
{
    list.Clear();
    Tokenizer tokenizer(m_text, list);
    try {
        tokenizer.Run();
    } catch (KTUnrecognisedException& error) {
        // The run being flushed ended at the character before the one whose arrival flushed it.
        error.m_position = tokenizer.m_index - 1;
        throw;
    }
    return !list.Overflowed();
}
