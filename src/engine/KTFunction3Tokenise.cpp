// The equation tokeniser: a calculation text becomes the infix token list that the relation,
// the algebra and the postfix conversion work on.

#include "engine/KTFunction3.h"

#include "foundation/KTLocaleChars.h"
#include "foundation/KTNumberFormat.h"
#include "foundation/KTNumberTexts.h"
#include "typeset/KTETokenList.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace {

enum CharClass : int {
    ClassNumber = 1,
    ClassOperator = 2,
    ClassVariable = 3,
    ClassName = 4,
    ClassEnd = 5,
    ClassOpen = 6,
    ClassClose = 7,
    ClassMinus = 8,
    ClassRelation = 9,
};

constexpr char kEndChar = '\x01';

int ClassOf(unsigned char ch)
{
    if ((ch >= '0' && ch <= '9') || ch == '.')
        return ClassNumber;
    switch (ch) {
    case '+':
    case '*':
    case '/':
    case '^':
    case ',':
    case ';':
    case 180:
    case 185:
    case 177: return ClassOperator;
    case 'X':
    case 'T':
    case 'Y':
    case 'R': return ClassVariable;
    case static_cast<unsigned char>(kEndChar): return ClassEnd;
    case '(': return ClassOpen;
    case ')': return ClassClose;
    case '-': return ClassMinus;
    case '>':
    case '=':
    case '<':
    case 179:
    case 163: return ClassRelation;
    default: return ClassName;
    }
}

/// The last position of the bracket group or the number (a single digit loses its brackets in
/// the calculation text) that starts at first; first - 1 when neither does.
int OperandEnd(const CString& text, int first)
{
    if (first >= text.GetLength())
        return first - 1;
    if (text[first] == '(')
        return std::max(FindMatchingParenthesis(text, first), first - 1);
    int last = first - 1;
    while (last + 1 < text.GetLength() &&
           (std::isdigit(static_cast<unsigned char>(text[last + 1])) || text[last + 1] == '.'))
        ++last;
    return last;
}

/// The typesetter writes a logarithm with a subscript base, "log10(x)" or "log2 x", as
/// "log\(10)*(x)" or "log\2*(x)". The logarithm to base b is log(x)/log(b), which is what
/// the evaluator is given. A base without an argument in brackets is left as it is, and its
/// name is then refused.
CString ReadLogBases(CString text)
{
    for (int guard = 0; guard < ASTokenList::DefaultCapacity; ++guard) {
        CString upper = text;
        upper.MakeUpper();
        const int at = upper.Find("LOG\\");
        if (at < 0)
            break;
        const int baseFirst = at + 4;
        const int baseLast = OperandEnd(text, baseFirst);
        if (baseLast < baseFirst)
            break;
        const int argumentFirst = baseLast + 1 + (text.GetAt(baseLast + 1) == '*' ? 1 : 0);
        const int argumentLast = OperandEnd(text, argumentFirst);
        if (argumentLast < argumentFirst)
            break;
        const CString base = text.Mid(baseFirst, baseLast - baseFirst + 1);
        const CString argument = text.Mid(argumentFirst, argumentLast - argumentFirst + 1);
        text = text.Left(at) + "(log(" + argument + ")/log(" + base + "))" + text.Mid(argumentLast + 1);
    }
    return text;
}

/// The working state of one tokenising pass.
class Tokeniser
{
public:
    Tokeniser(KTFunction3& function, ASTokenList& list) : m_function(function), m_list(list) {}

    bool Run(const CString& text);

private:
    void Append(int kind, double value = 0.0)
    {
        if (!m_list.Append(kind, value))
            m_ok = false;
    }
    void AppendCode(const CString& run)
    {
        const int kind = m_function.TokenCode(run);
        if (kind == 0) {
            m_ok = false; // a name the evaluator does not know
            return;
        }
        Append(kind);
    }
    void AppendNegativeOne()
    {
        Append(ASKind::Number, -1.0);
        Append(ASKind::Multiply);
    }
    /// Emits the current run because a character of another class arrived. Returns false when
    /// the new character joins the run instead (a minus that becomes part of a number).
    bool EmitRun(int newClass, char newChar);
    bool EmitMinusRun(int newClass);

    KTFunction3& m_function;
    ASTokenList& m_list;
    CString m_run;
    int m_runClass = ClassEnd;
    int m_classBeforeMinus = ClassEnd;
    bool m_ok = true;
};

bool Tokeniser::EmitMinusRun(int newClass)
{
    const int minuses = m_run.GetLength();
    const int before = m_classBeforeMinus;
    const bool subtraction = before == ClassNumber || before == ClassVariable || before == ClassClose ||
                             before == ClassName; // a minus after a name ("pi - x") subtracts
    const bool operand = newClass == ClassNumber || newClass == ClassVariable || newClass == ClassName ||
                         newClass == ClassOpen;
    if (!operand) {
        m_ok = false; // a minus with nothing to act on
        return true;
    }
    int factors = minuses - 1; // every further minus of the run is a factor -1
    if (subtraction)
        Append(ASKind::Minus);
    else
        ++factors;
    if (!subtraction && newClass == ClassNumber) {
        for (int i = 0; i < factors - 1; ++i)
            AppendNegativeOne();
        m_run = "-";
        m_runClass = ClassNumber;
        return false; // the digit joins the negative number
    }
    for (int i = 0; i < factors; ++i)
        AppendNegativeOne();
    return true;
}

bool Tokeniser::EmitRun(int newClass, char newChar)
{
    switch (m_runClass) {
    case ClassNumber:
        Append(ASKind::Number, EvaluateNumberText(m_run, nullptr));
        if (newClass != ClassOperator && newClass != ClassRelation && newClass != ClassMinus &&
            newChar != ')' && newChar != kEndChar)
            Append(ASKind::Multiply);
        return true;
    case ClassOperator:
    case ClassName:
    case ClassRelation:
    case ClassVariable: AppendCode(m_run); return true;
    case ClassOpen:
        for (int i = 0; i < m_run.GetLength(); ++i)
            Append(ASKind::Open);
        return true;
    case ClassClose:
        for (int i = 0; i < m_run.GetLength(); ++i)
            Append(ASKind::Close);
        if (newChar == '(')
            Append(ASKind::Multiply);
        return true;
    case ClassMinus: return EmitMinusRun(newClass);
    default: return true;
    }
}

bool Tokeniser::Run(const CString& source)
{
    CString text = ReadLogBases(source);
    KTLocaleChars locale;
    if (locale.m_chDecimal && locale.m_chDecimal != '.')
        text.Replace(locale.m_chDecimal, '.');
    if (locale.m_chList && locale.m_chList != ',')
        text.Replace(locale.m_chList, ',');
    text.Replace('\xCD', 'P');
    text.Remove(' '); // a space stands for nothing

    m_list.Clear();
    const int length = text.GetLength();
    for (int pos = 0; pos <= length; ++pos) {
        const char ch =
            pos < length ? static_cast<char>(std::toupper(static_cast<unsigned char>(text[pos]))) : kEndChar;
        int cls = ClassOf(static_cast<unsigned char>(ch));
        // A number is read whole by the one rule of numbers, its power of ten with it; one that
        // breaks the rule ("2.5.3", ".", "3E+") is no number at all.
        CString taken(ch);
        if (cls == ClassNumber && m_runClass != ClassNumber) {
            const KTNumberScan number = KTScanNumber(text.str(), static_cast<std::size_t>(pos), false);
            m_ok = m_ok && number.wellFormed;
            taken = text.Mid(pos, static_cast<int>(number.length));
            taken.MakeUpper();
            pos += static_cast<int>(number.length) - 1;
        }
        if (cls == ClassVariable) {
            if (m_runClass == ClassName) {
                cls = ClassName; // a letter inside a name (COS, SQRT, EXP)
            } else if (m_runClass == ClassVariable) {
                AppendCode(m_run); // XY reads as X * Y
                Append(ASKind::Multiply);
                m_run = CString(ch);
                continue;
            }
        }
        if (cls == ClassName && m_runClass == ClassVariable) {
            m_run += ch; // T then AN reads as TAN
            m_runClass = ClassName;
            continue;
        }
        // A plus sign where an operand is to come changes nothing: "3-+x" (written "3-1*+x") is
        // 3 - x, and the "+" branch of "y = +-sqrt(x)" is y = sqrt(x). A run of operators would
        // otherwise take it for a name of its own.
        if (ch == '+' && (m_runClass == ClassOperator || m_runClass == ClassMinus ||
                          m_runClass == ClassRelation || m_runClass == ClassOpen || m_runClass == ClassEnd))
            continue;
        if (ch == '-' && m_runClass != ClassMinus)
            m_classBeforeMinus = m_runClass;
        if (cls == m_runClass || m_runClass == ClassEnd) {
            if (m_runClass == ClassEnd)
                m_runClass = cls;
            m_run += taken;
            continue;
        }
        if (!EmitRun(cls, ch)) {
            m_run += taken; // the minus joined a number run
            continue;
        }
        m_run = taken;
        m_runClass = cls;
    }

    // A division by a bracketed zero is worth a warning, not a refusal.
    for (int i = 0; i + 3 < m_list.GetCount(); ++i) {
        if (m_list.KindAt(i) == ASKind::Divide && m_list.KindAt(i + 1) == ASKind::Open &&
            m_list.KindAt(i + 2) == ASKind::Number && m_list.ValueAt(i + 2) == 0.0 &&
            m_list.KindAt(i + 3) == ASKind::Close) {
            m_function.NoteDivisionByZero();
            break;
        }
    }
    return m_ok && !m_list.Overflowed();
}

bool IsLetter(char ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

/// The next run of letters of the text at or after `i`, upper-cased as the tokeniser reads
/// names; `i` is left after it. Empty at the end of the text.
std::string NextWord(const std::string& text, std::size_t& i)
{
    while (i < text.size() && !IsLetter(text[i]))
        ++i;
    std::string word;
    for (; i < text.size() && IsLetter(text[i]); ++i)
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    return word;
}

/// Every name of a calculation text is one the equation reader knows.
bool NamesAreKnown(const std::string& text)
{
    std::size_t i = 0;
    for (std::string name = NextWord(text, i); !name.empty(); name = NextWord(text, i)) {
        if (ASKindOfText(name, ASEquationReader) == 0)
            return false;
    }
    return true;
}

/// The length of the print name of an inverse function that starts at `at` of the upper-cased
/// word ("ARCSIN", "ARSINH", "ARCCOS"), 0 when none does. The program writes those "asin" or
/// "sin-1"; read letter by letter they would be a product of a, r and c.
std::size_t InverseNameLength(std::string_view word, std::size_t at)
{
    if (word.substr(at, 2) != "AR")
        return 0;
    std::size_t longest = 0;
    for (const std::size_t prefix : {std::size_t(2), std::size_t(3)}) {
        if (prefix == 3 && word.substr(at + 2, 1) != "C")
            continue;
        for (const ASTokenText& row : ASTokenTexts) {
            const bool trigonometric = (row.kind >= ASKind::Sin && row.kind <= ASKind::Tan) ||
                                       (row.kind >= ASKind::Cosh && row.kind <= ASKind::Cot);
            if (trigonometric && word.substr(at + prefix, row.text.size()) == row.text)
                longest = std::max(longest, prefix + row.text.size());
        }
    }
    return longest;
}

} // namespace

bool KTFunction3::TokeniseText(const CString& text, ASTokenList& list)
{
    Tokeniser tokeniser(*this, list);
    return tokeniser.Run(text);
}

void KTFunction3::Tokenise(const CString& text, ASTokenList& list)
{
    if (!TokeniseText(text, list))
        InputError("Can not interpret equation");
}

bool KTFunction3::HasBrokenNumber(const CString& typed)
{
    return KTHasBrokenNumber(SpacelessText(typed).str(), false);
}

CString KTFunction3::UnknownWordMessage(const CString& typed)
{
    const std::string text = SpacelessText(typed).str();
    std::size_t i = 0;
    for (std::string upper = NextWord(text, i); !upper.empty(); upper = NextWord(text, i)) {
        const CString word(text.substr(i - upper.size(), upper.size()));
        for (std::size_t at = 0; at < upper.size(); ++at) {
            if (const std::size_t length = InverseNameLength(upper, at); length > 0)
                return "Unknown function \"" + word.Mid(static_cast<int>(at), static_cast<int>(length)) +
                       "\"";
        }
        // Letters the reader knows one by one cannot spell an unknown name; any other word is
        // read as interpretation reads it.
        const bool lettersKnown = std::all_of(upper.begin(), upper.end(), [](char ch) {
            return ASKindOfText(std::string_view(&ch, 1), ASEquationReader) != 0;
        });
        if (!lettersKnown && !NamesAreKnown(CalculationText(word).str()))
            return CString(i < text.size() && text[i] == '(' ? "Unknown function \"" : "Unknown name \"") +
                   word + "\"";
    }
    return CString();
}

void KTFunction3::NoteDivisionByZero()
{
    RecordMessage("Function Error", "Function undefined - Division by 0");
}
