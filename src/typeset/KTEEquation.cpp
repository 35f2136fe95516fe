/*
 * Turns an equation's text into a tree of tokens, then writes the tree out as calculation text,
 * measures it and draws it. SetText clears the pool and the list and starts from one raw token
 * holding the whole text. Parse then runs a fixed order of passes: it cuts raw tokens by quotes,
 * dictionaries, numbers and single characters, brackets scripts, function arguments and roots by
 * inserting open and close tokens, and builds the nested structures. The pool owns every token the
 * list points to, and the two are cleared together. A LayoutKey records what the last layout
 * depended on, and EnsureLayout compares it before each measure or draw.
 */
#include "typeset/KTEEquation.h"

#include "foundation/KTNumberFormat.h"
#include "foundation/KTBrushSelector.h"
#include "foundation/KTPenSelector.h"
#include "platform/KTDC.h"
#include "platform/KTLogging.h"
#include "foundation/KTVariableSubstitutions.h"
#include "typeset/KTEDepthGuard.h"
#include "typeset/KTEOptions.h"
#include "typeset/KTEToken.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The kinds that make up an operand run. Script runs, function arguments, root indices and
// radicands all extend over these.
bool IsArgumentKind(KTETokenKind kind)
{
    return kind == TK_NUMBER || kind == TK_VARIABLE || kind == TK_UNIT || kind == TK_GREEK;
}

} // namespace

void KTEEquation::BuildDictionaries(const KTEOptions& options)
{
    // Once a set is held, it is kept even under different options unless those options ask for a
    // rebuild.
    if (m_dictionaries && !options.m_bRebuildDictionaries)
        return;
    m_dictionaries = KTESymbolDictionaries::For(options);
}

const KTESymbolDictionary& KTEEquation::GetDictionary(int i) const
{
    // A function-local empty set gives a valid reference before BuildDictionaries has run; Get
    // keeps i within 0..3.
    static const KTESymbolDictionaries none;
    return (m_dictionaries ? *m_dictionaries : none).Get(i);
}

CString KTEEquation::SpacelessText(const CString& text, const KTEOptions& options)
{
    // Text without a space is returned as it is, without building any dictionaries.
    if (text.Find(' ') < 0)
        return text;
    // The same choice of dictionaries as Parse makes: dictionary 3 always, and 0 to 2 only outside
    // plain mode and under their options.
    const std::shared_ptr<const KTESymbolDictionaries> dictionaries = KTESymbolDictionaries::For(options);
    std::vector<const KTESymbolDictionary*> used{&dictionaries->Get(3)};
    if (!options.m_bPlain) {
        if (options.m_bExpandMacros)
            used.push_back(&dictionaries->Get(0));
        if (options.Get(options.m_useVoredovovEntry))
            used.push_back(&dictionaries->Get(1));
        if (options.Get(options.m_useIndicatedVectors))
            used.push_back(&dictionaries->Get(2));
    }
    // No word is longer than this; a match that starts further back cannot reach the space.
    constexpr std::size_t kLongestWord = 32;
    const std::string& typed = text.str();
    std::string out;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        if (typed[i] != ' ') {
            out += typed[i];
            continue;
        }
        // A run of several spaces is handled as one gap; next is the first character after it.
        std::size_t next = i;
        while (next < typed.size() && typed[next] == ' ')
            ++next;
        // junction is where the text after the gap would begin in out if the gap were removed.
        const std::size_t junction = out.size();
        // The text so far joined to at most kLongestWord characters after the gap: the text as it
        // would read without the gap.
        const std::string joined = out + typed.substr(next, kLongestWord);
        bool crossed = false;
        // Every word that starts before the junction and ends at or past it would form across the
        // gap. For example, out "a" followed by "sin(x)" gives joined "asin(x)" with junction 1; a
        // dictionary word "asin" at start 0 gives last 3, and 0 + 3 >= 1 sets crossed.
        for (std::size_t start = junction > kLongestWord ? junction - kLongestWord : 0; start < junction;
             ++start) {
            const CString rest(joined.substr(start));
            for (const KTESymbolDictionary* dictionary : used) {
                const int last = dictionary->MatchLength(rest); // the word's length - 1; -1 for none
                crossed = crossed || (last >= 0 && start + static_cast<std::size_t>(last) >= junction);
            }
        }
        // Only one space is kept, however many were typed.
        if (crossed)
            out += ' ';
        // The loop's increment then lands on the first character after the gap.
        i = next - 1;
    }
    return CString(std::move(out));
}

void KTEEquation::SetText(const CString& text, const KTEOptions& options)
{
    // With the same text and no MarkTextChanged, the tree is left as it is and the parsing options
    // are not read.
    if (text == m_text && !m_textChanged)
        return;
    // The old tree is dropped: its tokens live in the pool, and the list's pointers go with them.
    m_pool.DeleteAll();
    m_tokens.RemoveAll();
    m_text = text;
    if (!ParseSafely(options)) {
        // Out of memory half-way: show nothing rather than a half-built tree.
        m_tokens.RemoveAll();
        m_pool.DeleteAll();
    }
    m_textChanged = 0;
    // The extent is measured again, and with the key unset the next EnsureLayout assigns levels
    // again.
    m_extentDirty = 1;
    m_layoutKey.set = false;
    m_tokens.MarkChanged();
}

bool KTEEquation::ParseSafely(const KTEOptions& options)
{
    // Parse can throw part-way through; every exception is caught, so SetText never throws.
    try {
        Parse(options);
        return true;
    } catch (...) {
        return false;
    }
}

void KTEEquation::Parse(const KTEOptions& options)
{
    BuildDictionaries(options);
    // Every split pass below cuts raw tokens into a recognised token with raw remainders, and
    // leaves every other kind alone.
    KTEToken* raw = m_pool.Create(TK_RAW);
    raw->Set(TK_RAW, m_text, CString(), 0);
    m_tokens.Add(raw);

    const bool plain = options.m_bPlain;
    if (!plain) {
        if (options.m_bParseQuotes)
            SplitQuoted();
        // Spaces are taken out of raw tokens only, after quotes have been split off, so quoted
        // text keeps its spaces. This happens before the dictionaries run, so words they form are
        // matched as one.
        if (options.m_bIgnoreSpaces)
            for (int i = 0; i < m_tokens.GetCount(); ++i)
                if (m_tokens.KindAt(i) == TK_RAW)
                    m_tokens.At(i)->SetText(SpacelessText(m_tokens.At(i)->m_text, options));
        if (options.m_bExpandMacros)
            SplitByDictionary(GetDictionary(0));
        if (options.Get(options.m_useVoredovovEntry))
            SplitByDictionary(GetDictionary(1));
        if (options.Get(options.m_useIndicatedVectors))
            SplitByDictionary(GetDictionary(2));
    }
    // Dictionary 3 is applied even in plain mode.
    SplitByDictionary(GetDictionary(3));
    SplitNumbers();
    // Spaces become tokens only after the words and numbers are taken out, so a space kept by
    // SpacelessText still separates two words.
    SplitByCharacters(" ", TK_SPACE);
    if (options.m_bIgnoreSpaces) // what spaces are left have kept their words apart: their work is done
        for (int i = m_tokens.GetCount() - 1; i >= 0; --i)
            if (m_tokens.KindAt(i) == TK_SPACE)
                m_tokens.RemoveAt(i);

    if (!plain) {
        // Each pass splits every occurrence of its characters into a one-character token. A
        // character taken by an earlier pass, or inside a word or number already split off, is no
        // longer in a raw token.
        SplitByCharacters("|", TK_ABS);
        SplitByCharacters("[{(", TK_OPEN);
        SplitByCharacters(")}]", TK_CLOSE);
        SplitByCharacters("+", TK_ADD);
        SplitByCharacters("-", TK_SUBTRACT);
        SplitByCharacters("*", TK_MULTIPLY);
        const char separator = options.SeparatorChar();
        // An empty string makes SplitByCharacters return at once, so without a separator character
        // no separator tokens are made.
        SplitByCharacters(separator ? CString(separator) : CString(), TK_SEPARATOR);
        SplitByCharacters("=", TK_EQUAL);
        SplitByCharacters(">", TK_GREATER);
        SplitByCharacters("<", TK_LESS);
        if (options.m_bLetterODegree)
            SplitByCharacters("o", TK_DEGREE);
        if (options.m_bTabs)
            SplitByCharacters("\xBB", TK_TAB);
    }
    if (options.m_bBackquoteDegree)
        SplitByCharacters("`", TK_DEGREE);
    SplitByCharacters("/", TK_DIVIDE);

    if (!plain) {
        SplitByCharacters("^", TK_POWER);
        if (options.m_bBackslashSubscripts)
            SplitByCharacters("\\\xA7", TK_SUBSCRIPT);
        // Whatever letters remain become variables, one token per letter.
        SplitByCharacters("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrtsuvwxyz", TK_VARIABLE);
        // Bars pair once every operator and operand is known: what stands before a bar
        // decides whether it opens or closes.
        m_tokens.PairAbsBars();
        m_tokens.EncloseBars(m_pool);
        RemoveLooseSpaces();
        m_tokens.AttachModifiers(m_pool);
        if (options.m_bScientificNotation)
            m_tokens.ParseScientificNotation(m_pool);
        // Scripts are bracketed first. BracketFunctionArguments and ScriptEnd find the end of a
        // script through its brackets, and MakeImplicitPowers brackets only digits that still
        // follow a name directly.
        BracketScripts();
        MakeImplicitPowers();
        BracketFunctionArguments();
        BracketRoots();
        if (options.Get(options.m_useAutomaticVectors)) {
            m_tokens.MakeCapitalVectors();
            m_tokens.MakeLowerCaseVectors(options);
        }
        m_tokens.BuildPowers(m_pool);
        m_tokens.AttachIndicatedVectors();
        // Also without backslash subscripts: the base of "log2 x" is drawn as the subscript it is.
        m_tokens.BuildSubscripts(m_pool);
        m_tokens.BuildSquareRoots(m_pool);
        m_tokens.BuildRoots(m_pool);
        m_tokens.BuildLimits(m_pool);
    }

    const bool columns = options.Get(options.m_detectColumnVectors);
    // The operands of divisions (and of separators, for column vectors) are bracketed before a
    // leading minus is joined, and fractions are built after it.
    m_tokens.BracketOperands(TK_DIVIDE, m_pool);
    if (columns)
        m_tokens.BracketOperands(TK_SEPARATOR, m_pool);
    m_tokens.JoinUnaryMinus();
    if (columns)
        m_tokens.BuildFractions(TK_SEPARATOR, m_pool);
    m_tokens.BuildFractions(TK_DIVIDE, m_pool);
    // A first BuildBrackets makes the bracket groups that GroupBracketedPowers looks for. The open
    // and close tokens it inserts are then built into groups by the second call.
    m_tokens.BuildBrackets(m_pool);
    GroupBracketedPowers();
    m_tokens.BuildBrackets(m_pool);
    m_tokens.UnwrapBars();

    // Matrices are built in two calls, one on each side of AttachBracketColumns.
    if (options.m_bMatrices)
        m_tokens.BuildMatrices(true, m_pool);
    if (options.m_bBracketColumns)
        m_tokens.AttachBracketColumns();
    if (options.m_bMatrices)
        m_tokens.BuildMatrices(false, m_pool);

    // Levels start at 0 for the top of the tree. EnsureLayout assigns them again whenever the
    // layout key differs.
    m_tokens.SetFractionLevel(0, options);
    m_tokens.SetPowerLevel(0.0);
}

void KTEEquation::SplitQuoted()
{
    for (int i = 0; i < m_tokens.GetCount(); ++i) {
        const KTEToken* token = m_tokens.At(i);
        if (token->m_kind != TK_RAW)
            continue;
        // Only the first quoted part of a token is split here; the remainder after it is the next
        // raw token and is scanned in its turn.
        const int open = token->m_text.Find('"');
        if (open < 0)
            continue;
        int close = token->m_text.Find('"', open + 1);
        // An unclosed quote runs to the last character of the token.
        if (close < 0)
            close = token->m_text.GetLength() - 1;
        m_tokens.SplitToken(i, open, close, TK_QUOTED, m_pool);
        ++i; // the remainder is the next raw token and is scanned in turn
    }
    m_tokens.RemoveEmptyRaw();
}

void KTEEquation::SplitByDictionary(const KTESymbolDictionary& dictionary)
{
    for (int i = 0; i < m_tokens.GetCount(); ++i) {
        const KTEToken* token = m_tokens.At(i);
        if (token->m_kind != TK_RAW)
            continue;
        const CString text = token->m_text;
        // The first position at which any word of the dictionary starts is split; a later match in
        // the remainder is found when the loop reaches it.
        for (int start = 0; start < text.GetLength(); ++start) {
            CString rest = text.Mid(start);
            // The index of the word's last character relative to start, so the split runs from
            // start to start + length inclusive. For "2sinx" with "sin", start 1 gives 2, and
            // characters 1..3 are split.
            const int length = dictionary.MatchLength(rest);
            if (length < 0)
                continue;
            const KTESymbolEntry entry = dictionary.TakeMatch(rest);
            m_tokens.SplitToken(i, start, start + length, entry.kind, m_pool, entry.code, rest);
            ++i; // pass over the new token, even a raw one: it must not be matched again
            break;
        }
    }
    m_tokens.RemoveEmptyRaw();
}

void KTEEquation::SplitNumbers()
{
    static const char digits[] = "01234567890.";
    for (int i = 0; i < m_tokens.GetCount(); ++i) {
        const KTEToken* token = m_tokens.At(i);
        if (token->m_kind != TK_RAW)
            continue;
        const CString& text = token->m_text;
        // Dots count as digits, so "1.2.3" becomes one number token.
        const int start = text.FindOneOf(digits);
        if (start < 0)
            continue;
        int end = start;
        // strchr also finds the terminating null, so a null character is ruled out before the
        // lookup.
        while (end + 1 < text.GetLength() && text[end + 1] != 0 && std::strchr(digits, text[end + 1]))
            ++end;
        m_tokens.SplitToken(i, start, end, TK_NUMBER, m_pool);
        ++i;
    }
    m_tokens.RemoveEmptyRaw();
}

void KTEEquation::SplitByCharacters(const CString& characters, KTETokenKind kind)
{
    // An empty set of characters splits nothing.
    if (characters.IsEmpty())
        return;
    for (int i = 0; i < m_tokens.GetCount(); ++i) {
        const KTEToken* token = m_tokens.At(i);
        if (token->m_kind != TK_RAW)
            continue;
        // One occurrence per pass of the loop: the single character becomes a token, and the
        // remainder after it is scanned next.
        const int at = token->m_text.FindOneOf(characters);
        if (at < 0)
            continue;
        m_tokens.SplitToken(i, at, at, kind, m_pool);
        ++i;
    }
    m_tokens.RemoveEmptyRaw();
}

void KTEEquation::RemoveLooseSpaces()
{
    // A space beside an operator, a relation sign, a radical or on the inside of a bracket
    // stands for nothing: "x ^ 2" is x^2 and "root (x)" a root of x. The typesetter spaces
    // operators itself. A space between two operands stays: it is the product it stands for
    // ("x^2 y" is x^2 times y, "1/2 x" a half of x), and so does one after a function's name.
    const auto neighbour = [this](int i, int step) {
        // Looks past any run of spaces in the direction of step to the first kind that is not a
        // space.
        while (m_tokens.KindAt(i) == TK_SPACE)
            i += step;
        return m_tokens.KindAt(i);
    };
    // From the right, so that removing a space does not shift tokens still to be visited.
    for (int i = m_tokens.GetCount() - 1; i >= 0; --i) {
        if (m_tokens.KindAt(i) == TK_SPACE &&
            (KTETakesOperandAfter(neighbour(i - 1, -1)) || KTETakesOperandBefore(neighbour(i + 1, 1))))
            m_tokens.RemoveAt(i);
    }
}

// Brackets a run that starts at start and covers argument kinds and powers, whole bracket groups
// when allowGroups is set, and spaces when allowSpaces is set. An unclosed group carries the run
// to the end of the list.
int KTEEquation::EncloseRun(int start, bool allowGroups, bool allowSpaces)
{
    int end = start;
    for (;;) {
        const KTETokenKind kind = m_tokens.KindAt(end);
        if (IsArgumentKind(kind) || kind == TK_POWER || (allowSpaces && kind == TK_SPACE)) {
            ++end;
        } else if (allowGroups && kind == TK_OPEN) {
            const int close = m_tokens.FindClose(end);
            end = close < 0 ? m_tokens.GetCount() : close + 1;
        } else {
            break;
        }
    }
    // The close is inserted first, so the index end is still right. The open then shifts it to end
    // + 1. For example, start 3 and end 5 leave the open at 3 and the close at 6.
    m_tokens.InsertAt(end, m_pool.Create(TK_CLOSE));
    m_tokens.InsertAt(start, m_pool.Create(TK_OPEN));
    return end + 1; // index of the inserted close
}

void KTEEquation::BracketScripts()
{
    // From the right, so that a later script is bracketed before an earlier one takes it into
    // its run: "2^2^(x)" is 2^(2^x) and "x^2^-x" is x^(2^(-x)).
    for (int i = m_tokens.GetCount() - 1; i >= 0; --i) {
        const KTETokenKind kind = m_tokens.KindAt(i);
        if (kind != TK_POWER && kind != TK_SUBSCRIPT)
            continue;
        // An exponent already in its own brackets: those brackets serve as the script's.
        if (OpensGroup(i + 1)) {
            const int close = m_tokens.FindClose(i + 1);
            const int after = close < 0 ? m_tokens.GetCount() : close + 1;
            if (kind == TK_POWER && m_tokens.KindAt(after) == TK_POWER) {
                // "x^(2)^3" is x^(2^3), as powers are computed: the exponent is the group with
                // the powers after it, each drawn above its base. A group of more than one
                // token keeps its brackets ("2^(x+1)^2").
                if (close == i + 3) {
                    m_tokens.At(i + 1)->SetText(CString());
                    m_tokens.At(close)->SetText(CString());
                }
                // The new brackets take in the typed group and every bracketed power after it. The
                // close goes in first so that the index i + 1 is not shifted.
                m_tokens.InsertAt(PowersEnd(after), m_pool.Create(TK_CLOSE));
                m_tokens.InsertAt(i + 1, m_pool.Create(TK_OPEN));
                continue;
            }
            // The typed brackets stay in the tree as the script's group, with their text cleared.
            m_tokens.At(i + 1)->SetText(CString());
            if (close >= 0)
                m_tokens.At(close)->SetText(CString());
            continue;
        }
        int end = ScriptEnd(i + 1);
        const KTETokenKind base = m_tokens.KindAt(i - 1);
        if (kind == TK_POWER && (base == TK_FUNCTION || base == TK_ARCSINCOSTAN)) {
            // "sin^2x", "tan^-1x": a function's own power is the number typed on its name; what
            // follows is its argument, which a run "2x" would leave it without.
            int number = i + 1;
            // Signs before the number are skipped, so "tan^-1x" takes "-1" as the power and leaves
            // x as the argument.
            while (KTEIsSign(m_tokens.KindAt(number)))
                ++number;
            if (m_tokens.KindAt(number) == TK_NUMBER)
                end = number + 1;
        }
        if (m_tokens.IsScientificGroup(i + 1) && end == GroupEnd(i + 1))
            continue; // a number in scientific form alone is bracketed already
        m_tokens.InsertAt(end, m_pool.Create(TK_CLOSE));
        m_tokens.InsertAt(i + 1, m_pool.Create(TK_OPEN));
    }
}

bool KTEEquation::OpensGroup(int i) const
{
    return m_tokens.KindAt(i) == TK_OPEN && !m_tokens.IsScientificGroup(i);
}

int KTEEquation::GroupEnd(int open) const
{
    const int close = m_tokens.FindClose(open);
    return close < 0 ? m_tokens.GetCount() : close + 1;
}

int KTEEquation::PowersEnd(int first) const
{
    // For example, with "^(" at first and "^(" again after the first group's close, end moves past
    // both groups. It stops at the first token that is not a power followed by an open bracket.
    int end = first;
    while (m_tokens.KindAt(end) == TK_POWER && m_tokens.KindAt(end + 1) == TK_OPEN)
        end = GroupEnd(end + 1);
    return end;
}

int KTEEquation::ScriptEnd(int first) const
{
    int end = first;
    // Without a sign, kind below is first's own kind.
    if (KTEIsSign(m_tokens.KindAt(end))) { // "e^-x": the signs belong to the exponent
        while (KTEIsSign(m_tokens.KindAt(end)))
            ++end;
        // "e^-(x/2)", "e^-|x|": and so does its group, with the powers on it, which bind
        // before the sign: "e^-(x/2)^2" is e^(-((x/2)^2)).
        if (OpensGroup(end))
            return PowersEnd(GroupEnd(end));
    }
    const KTETokenKind kind = m_tokens.KindAt(end);
    if (kind == TK_FUNCTION || kind == TK_ARCSINCOSTAN || kind == TK_SQRT || kind == TK_ROOT) {
        // "2^sin(x)", "e^-sqrt x": the function applied to its argument, its own power typed
        // on its name ("e^sin^2(x)") included.
        ++end;
        // Spaces between the function's name and its script or argument are part of the run.
        while (m_tokens.KindAt(end) == TK_SPACE)
            ++end;
        if (m_tokens.KindAt(end) == TK_POWER || m_tokens.KindAt(end) == TK_SUBSCRIPT) {
            // The script after the name was bracketed already, since BracketScripts works from the
            // right; its group is skipped as a whole.
            end = GroupEnd(end + 1);
            while (m_tokens.KindAt(end) == TK_SPACE)
                ++end;
        }
        if (OpensGroup(end))
            return PowersEnd(GroupEnd(end));
        // A bare argument runs as the argument of a function does (BracketFunctionArguments).
        for (;;) {
            const KTETokenKind k = m_tokens.KindAt(end);
            if (IsArgumentKind(k) || k == TK_POWER)
                ++end;
            else if (k == TK_OPEN)
                end = GroupEnd(end);
            else
                return end;
        }
    }
    for (;;) {
        const KTETokenKind k = m_tokens.KindAt(end);
        if (IsArgumentKind(k))
            ++end;
        else if (m_tokens.IsScientificGroup(end)) // "x^2.5E-3x" runs on as "x^23y" does
            end = GroupEnd(end);
        else if (k == TK_POWER && end > first && m_tokens.KindAt(end + 1) == TK_OPEN)
            end = GroupEnd(end + 1); // a power within the run, its exponent bracketed already
        else
            return end;
    }
}

void KTEEquation::MakeImplicitPowers()
{
    // Looks for a name or a closing bracket followed directly by digits. The digits become the
    // name's power, or the subscript of "log" ("log2" is the base-2 logarithm).
    for (int i = 0; i + 1 < m_tokens.GetCount(); ++i) {
        const KTETokenKind first = m_tokens.KindAt(i);
        if (m_tokens.KindAt(i + 1) != TK_NUMBER)
            continue;
        KTETokenKind script = TK_ERROR;
        if (first == TK_VARIABLE || first == TK_CLOSE || first == TK_GREEK || first == TK_UNIT)
            script = TK_POWER;
        else if (first == TK_FUNCTION)
            script = m_tokens.GetText(i) == "log" ? TK_SUBSCRIPT : TK_POWER;
        if (script == TK_ERROR)
            continue;
        KTEToken* sign = m_pool.Create(script);
        sign->SetText(script == TK_POWER ? "^" : "\\");
        // "x2^3" is x^(2^3), as it is computed: the powers after the digits go up with them.
        const int end = script == TK_POWER ? PowersEnd(i + 2) : i + 2;
        m_tokens.InsertAt(end, m_pool.Create(TK_CLOSE));
        m_tokens.InsertAt(i + 1, m_pool.Create(TK_OPEN));
        // Inserted at i + 1 after the open, so the sign ends up before it. For "x2", the tokens x
        // 2 become x ^ ( 2 ); with i = 0 the loop goes on at index 4.
        m_tokens.InsertAt(i + 1, sign);
        i += 3; // past the digits; the exponents after them are looked at in turn
    }
}

void KTEEquation::BracketFunctionArguments()
{
    for (int i = 0; i < m_tokens.GetCount(); ++i) {
        const KTETokenKind kind = m_tokens.KindAt(i);
        // Each application is wrapped whole: the name, any script typed on it and the argument.
        if (kind != TK_FUNCTION && kind != TK_ARCSINCOSTAN && kind != TK_SQRT)
            continue;
        int next = i + 1;
        while (m_tokens.KindAt(next) == TK_SPACE)
            ++next;
        const KTETokenKind nextKind = m_tokens.KindAt(next);
        int last; // index of the last token of the application
        if (OpensGroup(next)) {
            last = m_tokens.FindClose(next);
        } else {
            int argument = next;
            if (nextKind == TK_POWER || nextKind == TK_SUBSCRIPT) {
                // The script's exponent is already bracketed (BracketScripts ran earlier), so its
                // close marks where the argument begins.
                const int scriptClose = m_tokens.FindClose(next + 1);
                argument = scriptClose < 0 ? m_tokens.GetCount() : scriptClose + 1;
                while (m_tokens.KindAt(argument) == TK_SPACE)
                    ++argument;
            }
            if (OpensGroup(argument)) {
                last = m_tokens.FindClose(argument);
            } else {
                // A bare argument gets brackets of its own. Its run takes groups but stops at a
                // space, and the return value is the index of its inserted close.
                last = EncloseRun(argument, true, false);
            }
        }
        // With an unclosed group, no close is inserted, and the open alone wraps to the end.
        if (last >= 0)
            m_tokens.InsertAt(last + 1, m_pool.Create(TK_CLOSE));
        m_tokens.InsertAt(i, m_pool.Create(TK_OPEN));
        ++i; // on to the function's own argument, which may hold further functions
    }
}

void KTEEquation::BracketRoots()
{
    // From the right, so an inner root is bracketed before an outer one takes it into its
    // radicand.
    for (int i = m_tokens.GetCount() - 1; i >= 0; --i) {
        if (m_tokens.KindAt(i) != TK_ROOT)
            continue;
        int root = i;
        int first = root; // first token of the whole root expression
        const KTETokenKind before = m_tokens.KindAt(root - 1);
        // With nothing before the root (at the start or after a division), an empty index group is
        // inserted before it. root moves past the two new tokens.
        if (root == 0 || before == TK_DIVIDE) {
            m_tokens.InsertAt(root, m_pool.Create(TK_CLOSE));
            m_tokens.InsertAt(root, m_pool.Create(TK_OPEN));
            first = root;
            root += 2;
        } else if (IsArgumentKind(before)) {
            m_tokens.InsertAt(root, m_pool.Create(TK_CLOSE));
            m_tokens.InsertAt(root - 1, m_pool.Create(TK_OPEN));
            first = root - 1;
            root += 2;
        } else if (before == TK_CLOSE) {
            const int open = m_tokens.FindOpen(root - 1);
            first = open >= 0 ? open : root;
        }
        int last;
        if (OpensGroup(root + 1)) {
            last = m_tokens.FindClose(root + 1);
            if (last < 0)
                last = m_tokens.GetCount() - 1;
        } else {
            int end = root + 1;
            const auto radicand = [](KTETokenKind k) { return IsArgumentKind(k) || k == TK_SPACE; };
            // The radicand is the run of argument kinds and spaces after the root, where a
            // scientific-form number counts as one unit.
            while (radicand(m_tokens.KindAt(end)) || m_tokens.IsScientificGroup(end))
                end = m_tokens.IsScientificGroup(end) ? GroupEnd(end) : end + 1;
            m_tokens.InsertAt(end, m_pool.Create(TK_CLOSE));
            m_tokens.InsertAt(root + 1, m_pool.Create(TK_OPEN));
            // last is the index of the radicand's inserted close, which was shifted by the open
            // inserted before it.
            last = end + 1;
        }
        m_tokens.InsertAt(last + 1, m_pool.Create(TK_CLOSE));
        m_tokens.InsertAt(first, m_pool.Create(TK_OPEN));
        // The loop's decrement then moves on to the token before the whole root expression.
        i = first;
    }
}

void KTEEquation::GroupBracketedPowers()
{
    // From the right, so that inserting tokens at i and i + 2 does not shift those still to be
    // visited.
    for (int i = m_tokens.GetCount() - 2; i >= 0; --i) {
        if (m_tokens.KindAt(i) == TK_BRACKETS && m_tokens.KindAt(i + 1) == TK_POWER) {
            // The built group and the power token after it are wrapped together; the next
            // BuildBrackets makes them one group.
            m_tokens.InsertAt(i + 2, m_pool.Create(TK_CLOSE));
            m_tokens.InsertAt(i, m_pool.Create(TK_OPEN));
        }
    }
}

namespace {

// A negative value put in place of a name keeps its sign to itself: "3m^2" with m = -3 shows
// 3(-3)^2, where a bare 3 -3^2 reads as 3 - 9. The bare number reads right only where an operand
// starts (the start of a list, after a relation sign or a separator) with no power after it.
bool NeedsBrackets(const KTETokenList& list, int i)
{
    if (list.KindAt(i + 1) == TK_POWER)
        return true;
    int before = i - 1;
    // Spaces before the token are skipped when looking for what stands before the number.
    while (before >= 0 && list.KindAt(before) == TK_SPACE)
        --before;
    if (before < 0)
        return false;
    switch (list.KindAt(before)) {
    case TK_EQUAL:
    case TK_GREATER:
    case TK_LESS:
    case TK_SPACEDSYMBOL:
    case TK_SEPARATOR: return false;
    default: return true;
    }
}

void Substitute(KTETokenList& list, const KTVariableSubstitutions& table, KTETokenPool& pool)
{
    // Recursion stops once the guard reports that its depth limit is exceeded.
    KTEDepthGuard guard;
    if (guard.Exceeded())
        return;
    KTNumberFormat format;
    format.m_bShowSign = false;
    format.m_bStripZeros = true;
    format.m_bReplaceMinus = false;
    // The minus character the formatted number uses for a negative value.
    format.m_chMinus = static_cast<char>(0x96);
    // At most six digits, with trailing zeros stripped and no plus sign on positive values.
    format.m_nDigits = 6;
    for (int i = 0; i < list.GetCount(); ++i) {
        // A reference into the list, so assigning it below replaces the variable in place. The old
        // token stays in the pool.
        KTEToken*& token = list.m_tokens[static_cast<std::size_t>(i)];
        // Both child lists are handled before the token itself, so variables are replaced at any
        // depth.
        Substitute(token->m_list, table, pool);
        Substitute(token->m_list2, table, pool);
        if (token->m_kind != TK_VARIABLE || !table.HasName(token->m_text))
            continue;
        const double value = table.GetValue(token->m_text);
        KTEToken* number = pool.Create(TK_NUMBER);
        number->SetText(format.Format(value));
        // A negative value is wrapped in a bracket group holding the number whenever NeedsBrackets
        // asks for it.
        if (value < 0.0 && NeedsBrackets(list, i)) {
            KTEToken* group = pool.Create(TK_BRACKETS);
            group->SetText("(,)");
            group->m_list.Add(number);
            number = group;
        }
        token = number;
    }
}

} // namespace

void KTEEquation::SubstituteVariables(const KTVariableSubstitutions& table)
{
    // On an exception, the variables already replaced stay replaced, and the change is still
    // marked below.
    try {
        Substitute(m_tokens, table, m_pool);
    } catch (...) {
        // Out of memory: the variables that were not replaced stay as typed.
        KTLogCaught(KTLogTypeset(), "replacing the variables of an equation");
    }
    m_tokens.MarkChanged();
    m_extentDirty = 1;
}

bool KTEEquation::IsSum() const
{
    bool sum = false;
    bool afterOperand = false;
    // Only the top level is scanned. A bracket group is one token, so signs inside it count as the
    // operand it forms.
    for (const KTEToken* token : m_tokens.m_tokens) {
        switch (token->m_kind) {
        case TK_SPACE: break;
        case TK_EQUAL:
        case TK_GREATER:
        case TK_LESS:
        // Any relation sign at the top level means the text is not a sum.
        case TK_SPACEDSYMBOL: return false;
        case TK_ADD:
        case TK_SUBTRACT:
            // A sign counts only after an operand. "x^2 - 4" is a sum, while a leading "-" in
            // "-x^2" follows nothing and leaves sum false.
            sum = sum || afterOperand;
            afterOperand = false;
            break;
        case TK_MULTIPLY:
        case TK_DIVIDE:
        // After these operators, a following "+" or "-" is a sign, not a sum: "2*-3" is no sum.
        case TK_SEPARATOR: afterOperand = false; break;
        default: afterOperand = true; break;
        }
    }
    return sum;
}

CString KTEEquation::AsOperand(const CString& text)
{
    // The text is parsed in a local equation under the graphing preset, whatever options the
    // caller uses.
    const KTEOptions options(KTEPresetGraphing);
    KTEEquation equation;
    equation.SetText(text, options);
    return equation.IsSum() ? "(" + text + ")" : text;
}

void KTEEquation::SignLeadingMinus()
{
    m_tokens.SignLeadingMinus();
    m_tokens.MarkChanged();
    m_extentDirty = 1;
}

CString KTEEquation::GetCalculationText(bool negate) const
{
    CString text = m_tokens.GetCalculationText(true);

    // Single digits need no brackets: "x^(2)" becomes "x^2"; "(0)" and "(1)" keep theirs.
    for (int i = 0; i + 2 < text.GetLength(); ++i) {
        // Only a bracket holding one digit from 2 to 9 is unwrapped. After a replacement the
        // string is two characters shorter, and the scan goes on from the digit.
        if (text[i] == '(' && text[i + 2] == ')' && text[i + 1] >= '2' && text[i + 1] <= '9') {
            text = text.Left(i) + text.Mid(i + 1, 1) + text.Mid(i + 3);
        }
    }

    if (negate) {
        CString negated;
        for (int i = 0; i < text.GetLength(); ++i) {
            negated += text[i];
            if (text[i] == '-')
                negated += "1*";
        }
        text = negated;
    }
    return text;
}

bool KTEEquation::LayoutKey::SameAs(const LayoutKey& other) const
{
    // The ratios are compared by memcmp, so two values are equal only when their bits are, and 0.0
    // differs from -0.0.
    return set == other.set && dc == other.dc && device == other.device && numbers == other.numbers &&
           std::memcmp(ratios.data(), other.ratios.data(), sizeof(ratios)) == 0 &&
           switches == other.switches && faces == other.faces;
}

// dc is dereferenced, so it must not be null; GetExtent and Draw both check it before calling
// here.
KTEEquation::LayoutKey KTEEquation::MakeLayoutKey(KTDC* dc, const KTEOptions& o)
{
    LayoutKey key;
    key.set = true;
    key.dc = dc;
    // The eighth slot is 0 and compares equal in every key.
    key.device = {dc->GetMapMode(),
                  dc->GetWindowExt().cx,
                  dc->GetWindowExt().cy,
                  dc->GetViewportExt().cx,
                  dc->GetViewportExt().cy,
                  dc->GetDeviceCaps(LOGPIXELSX),
                  dc->GetDeviceCaps(LOGPIXELSY),
                  0};
    const KTLogFont& font = o.m_font.m_value;
    std::size_t n = 0;
    // 5 font values followed by 14 options fill all 19 slots of numbers.
    for (const int value :
         {static_cast<int>(font.m_size), static_cast<int>(font.m_logFont.lfHeight),
          static_cast<int>(font.m_logFont.lfWeight), static_cast<int>(font.m_logFont.lfItalic),
          static_cast<int>(font.m_logFont.lfEscapement)})
        key.numbers[n++] = value;
    for (const KTOptionInt* option :
         {&o.m_lowerCase, &o.m_displayVect, &o.m_doubleCaps, &o.m_tabWidth, &o.m_fractionGap, &o.m_sqrtGap,
          &o.m_multiplyStyle, &o.m_fracLevelMax, &o.m_powerLevelMax, &o.m_vectorArrowSize, &o.m_integralStyle,
          &o.m_negativeNumberStyle, &o.m_matrixVerticalSpacing, &o.m_matrixHorizontalSpacing})
        key.numbers[n++] = o.Get(*option);
    key.ratios = {o.m_scale, o.Get(o.m_powerRaise), o.Get(o.m_fracLevelRatio), o.Get(o.m_powerLevelRatio)};
    // The 13 flags take bits 1 to 1 << 12 in list order, and the wide operator spacing takes 1 <<
    // 13.
    std::uint32_t bit = 1;
    for (const KTOptionBool* option :
         {&o.m_functionsItalic, &o.m_functionsBold, &o.m_variablesItalic, &o.m_variablesBold,
          &o.m_greekItalic, &o.m_greekBold, &o.m_useOneFont, &o.m_unitsBold, &o.m_unitsItalic, &o.m_quoteBold,
          &o.m_quoteItalic, &o.m_shrinkNonAlgebraicFractions, &o.m_expandSubtract}) {
        if (o.Get(*option))
            key.switches |= bit;
        bit <<= 1;
    }
    if (o.m_bWideOperatorSpacing)
        key.switches |= bit;
    key.faces = {std::string(font.m_logFont.lfFaceName), o.m_unitsFont.m_value.str(),
                 o.m_quoteFont.m_value.str(), o.m_functionFont.m_value.str()};
    return key;
}

void KTEEquation::EnsureLayout(KTDC* dc, const KTEOptions& options)
{
    LayoutKey key = MakeLayoutKey(dc, options);
    // A key made by MakeLayoutKey always has set true. After SetText cleared it, the first call
    // here therefore always assigns the levels again.
    if (!key.SameAs(m_layoutKey)) {
        // Sizes depend on the options' levels too: assign them again under these options.
        m_tokens.SetFractionLevel(0, options);
        m_tokens.SetPowerLevel(0.0);
        m_tokens.MarkChanged();
        m_layoutKey = std::move(key);
        m_extentDirty = 1;
    }
}

KTEExtent KTEEquation::GetExtent(KTDC* dc, const KTEOptions& options)
{
    // Without a context, the box last measured is returned unchanged.
    if (!dc)
        return m_extent;
    try {
        EnsureLayout(dc, options);
        if (m_extentDirty) {
            KTEExtent extent = m_tokens.Measure(dc, options, m_pool);
            // The margin is added on both sides. For example, a width of 100 with a margin of 4
            // gives 108.
            extent.width += 2 * extent.margin;
            m_extent = extent;
            m_extentDirty = 0;
        }
    } catch (...) {
        // Out of memory while measuring: report the last good box.
        KTLogCaught(KTLogTypeset(), "measuring an equation");
    }
    return m_extent;
}

void KTEEquation::Draw(KTDC* dc, int x, int y, const KTEOptions& options)
{
    if (!dc)
        return;
    // The saved state is restored after the try block, so the alignment, background mode and any
    // selected objects are back as before, even after an exception.
    const int saved = dc->SaveDC();
    try {
        const unsigned align = dc->GetTextAlign();
        EnsureLayout(dc, options);
        // Measured again here, on its own, without reading or updating m_extent.
        const KTEExtent box = m_tokens.Measure(dc, options, m_pool);
        int dy = 0;
        // dy and dx move the drawing origin from the point passed in, according to the alignment
        // bits. For example, a centred box 101 wide gives dx = -50, since the cast truncates.
        switch (align & TA_VERT_MASK) {
        case TA_BASELINE: dy = box.descent; break;
        case TA_BOTTOM: dy = 0; break;
        default: // TA_TOP
            dy = -box.height;
            break;
        }
        int dx = 0;
        switch (align & TA_HORZ_MASK) {
        case TA_RIGHT: dx = -box.width; break;
        case TA_CENTER: dx = -static_cast<int>(box.width * 0.5); break;
        default: break;
        }
        // The tokens are drawn from the box's origin with this alignment, whatever the caller set.
        dc->SetTextAlign(TA_LEFT | TA_BOTTOM);
        m_wasOpaque = dc->GetBkMode() == OPAQUE;
        dc->SetBkMode(TRANSPARENT);
        const COLORREF background = dc->GetBkColor();
        m_tokens.PlaceVertically();
        // In opaque mode, the whole box is filled once with the background colour. Text is then
        // drawn transparent, so each glyph paints no background of its own.
        if (m_wasOpaque) {
            KTPenSelector pen(KTLogPen(1, 0x10000 | 6, background, 8.819443875), 1.0);
            KTBrushSelector brush(KTLogBrush(0, 1, background));
            pen.Select(*dc);
            brush.Select(*dc);
            dc->Rectangle(x + dx, y + dy, x + dx + box.width, y + dy + box.height);
            brush.Restore(*dc);
            pen.Restore(*dc);
        }
        m_tokens.Draw(dc, x + dx, y + dy, options, m_pool);
    } catch (...) {
        // Out of memory in a paint: what was drawn stays; the context is restored below.
        KTLogCaught(KTLogTypeset(), "drawing an equation");
    }
    dc->RestoreDC(saved);
}
