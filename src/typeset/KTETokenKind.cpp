/*
 * Gives each kind number its name for dumps and sorts kinds by where their operands stand.
 * IsOperator holds the binary operators and relation signs shared by both tests. Each public test
 * adds TK_ERROR, which marks a list's edge, plus the brackets and radicals that take an operand on
 * its own side.
 */
#include "typeset/KTETokenKind.h"

const char* KTETokenKindName(int kind)
{
    // Indexed by kind value, so the order must follow the enum exactly; a kind added to the enum
    // needs its name here and a larger KTETokenKindCount.
    static const char* const names[KTETokenKindCount] = {
        "TK_ERROR",        "TK_NUMBER",       "TK_POWER",     "TK_FUNCTION",  "TK_ARCSINCOSTAN", "TK_SQRT",
        "TK_ROOT",         "TK_ROOTBASE",     "TK_CODEDRAW2", "TK_SEPARATOR", "TK_UNIT",         "TK_SYMBOL",
        "TK_SPACEDSYMBOL", "TK_GREEK",        "TK_MODIFIER",  "TK_ADD",       "TK_SUBTRACT",     "TK_DIVIDE",
        "TK_MULTIPLY",     "TK_RAW",          "TK_QUOTED",    "TK_SPACE",     "TK_OPEN",         "TK_CLOSE",
        "TK_OPENLOGICAL",  "TK_CLOSELOGICAL", "TK_VARIABLE",  "TK_SUBSCRIPT", "TK_ABVECTOR",     "TK_EQUAL",
        "TK_LCVECTOR",     "TK_BRACKETS",     "TK_FRACTION",  "TK_COLUMN",    "TK_PARAMETER",    "TK_IVRIGHT",
        "TK_IVLEFT",       "TK_IVBOTH",       "TK_GREATER",   "TK_LESS",      "TK_DEGREE",       "TK_TAB",
        "TK_MATRIX",       "TK_ABS",
    };
    // Any number outside the table, negative ones included, gets the fixed name instead of reading
    // past the array.
    if (kind < 0 || kind >= KTETokenKindCount)
        return "TK_CONFUSED";
    return names[kind];
}

namespace {

/// The operators and relation signs, which take an operand on either side.
bool IsOperator(KTETokenKind kind)
{
    switch (kind) {
    case TK_ADD:
    case TK_SUBTRACT:
    case TK_MULTIPLY:
    case TK_DIVIDE:
    case TK_POWER:
    case TK_SUBSCRIPT:
    case TK_EQUAL:
    case TK_GREATER:
    case TK_LESS:
    case TK_SPACEDSYMBOL: return true;
    default: return false;
    }
}

} // namespace

bool KTETakesOperandAfter(KTETokenKind kind)
{
    // A radical takes its radicand after it, but nothing before it, so TK_SQRT and TK_ROOT appear
    // only in this test.
    return kind == TK_ERROR || IsOperator(kind) || kind == TK_OPEN || kind == TK_SQRT || kind == TK_ROOT;
}

bool KTETakesOperandBefore(KTETokenKind kind)
{
    return kind == TK_ERROR || IsOperator(kind) || kind == TK_CLOSE;
}
