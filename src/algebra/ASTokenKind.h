#pragma once
// The token codes shared by the algebra system, the tokenisers and the evaluator, and the texts
// the two readers of token texts know them by.

#include <array>
#include <cstddef>
#include <string_view>

/// A token kind is a plain int: lists store it, the evaluator switches on it, and the codes are
/// part of the calculation-text conventions, so they must never be renumbered.
using ASTokenKind = int;

namespace ASKind {
enum : int {
    Unset = -1,
    X = 1,
    Y = 2,
    NoName = 3, ///< a variable without a letter; counted by the evaluator, produced by no tokenizer
    R = 4,
    T = 5,
    Theta = 6,
    A = 7,
    B = 8,
    C = 9,
    D = 10,
    M = 11,
    Number = 12,
    Multiply = 13,
    Divide = 14,
    Plus = 15,
    Minus = 16,
    Power = 17,
    Sin = 18,
    Cos = 19,
    Tan = 20,
    ArcSin = 21,
    ArcCos = 22,
    ArcTan = 23,
    Abs = 24,
    Gint = 25,
    Open = 26,
    Close = 27,
    Exp = 28,
    Ln = 29,
    Log = 30,
    Sqrt = 31,
    Cosh = 32,
    Sinh = 33,
    Tanh = 34,
    Sec = 35,
    Cosec = 36,
    Cot = 37,
    Equals = 38,
    Pi = 39,
    E = 40,
    F = 41,
    Normal = 42,
    Greater = 43,
    GreaterEqual = 44,
    Less = 45,
    LessEqual = 46,
    Separator = 47,
    Node = 48,
    Deleted = 49,
    OpenGuillemet = 50,
    CloseGuillemet = 51,
    NotEqual = 52,
    Comma = 53,
    PlusMinus = 54,
};
} // namespace ASKind

/// Variables and family constants (x, y, the nameless kind, r, t, theta, a-d, m): codes 1..11.
constexpr bool ASIsVariableKind(ASTokenKind kind)
{
    return kind >= ASKind::X && kind <= ASKind::M;
}

/// The readers of token texts: the algebra's reader of the texts of its own terms
/// (ASExpressionText::TokenKind) and the conversion of a typed equation (KTFunction3::TokenCode).
enum ASTokenReader : unsigned char { ASAlgebraReader = 1, ASEquationReader = 2, ASBothReaders = 3 };

/// What a function of the notation is, for those who ask: the evaluator, the tokeniser, the
/// axes. One bit each.
enum ASFunctionProperty : unsigned {
    ASTakesAngle = 1,   ///< its argument is an angle in the document's unit
    ASGivesAngle = 2,   ///< its value is an angle in the document's unit
    ASPeriodic = 4,     ///< its values repeat after a full turn
    ASHasPoles = 8,     ///< it grows without bound between its branches, a period apart
    ASHyperbolic = 16,  ///< cosh, sinh, tanh
    ASUnevaluated = 32, ///< the evaluator has no rule for it: the conversion resolves it first
    /// Not among the algebra's functions (ASIsFunctionKind): a side that holds it is still
    /// normalised and rearranged.
    ASOutsideAlgebra = 64,
};

/// One function of the notation: its code, the names each reader knows it by, how many
/// arguments it takes and what it is. The evaluator's rules for it are the row of the same code
/// in KTFunctionRules.
struct ASFunctionKind
{
    ASTokenKind kind;
    std::string_view text;    ///< upper case, as the tokenisers read it
    std::string_view alias;   ///< a second text for it, or empty
    unsigned char readers;    ///< the readers that know both texts
    std::string_view printed; ///< ASToken::ToString's form
    /// The name the typesetter sets upright as a function (its FunctionList of the graphing
    /// preset); empty where it typesets it otherwise (a radical, a sign).
    std::string_view typeset;
    int arity;
    unsigned properties;
};

/// Every function of the notation, by code. Adding one: a code above, a row here, a row of
/// rules in KTFunctionRules, and its name in the typesetter's lists where it sets it upright.
inline constexpr ASFunctionKind ASFunctionKinds[] = {
    {ASKind::Sin, "SIN", "", ASBothReaders, "sin", "sin", 1, ASTakesAngle | ASPeriodic},
    {ASKind::Cos, "COS", "", ASBothReaders, "cos", "cos", 1, ASTakesAngle | ASPeriodic},
    {ASKind::Tan, "TAN", "", ASBothReaders, "tan", "tan", 1, ASTakesAngle | ASPeriodic | ASHasPoles},
    {ASKind::ArcSin, "ASIN", "", ASBothReaders, "sin-1", "asin", 1, ASGivesAngle},
    {ASKind::ArcCos, "ACOS", "", ASBothReaders, "cos-1", "acos", 1, ASGivesAngle},
    {ASKind::ArcTan, "ATAN", "", ASBothReaders, "tan-1", "atan", 1, ASGivesAngle},
    {ASKind::Abs, "ABS", "", ASBothReaders, "abs", "abs", 1, 0},
    {ASKind::Gint, "GINT", "", ASBothReaders, "gint", "gint", 1, 0},
    {ASKind::Exp, "EXP", "", ASBothReaders, "exp", "exp", 1, 0},
    {ASKind::Ln, "LN", "", ASBothReaders, "ln", "ln", 1, 0},
    {ASKind::Log, "LOG", "", ASBothReaders, "log", "log", 1, 0},
    {ASKind::Sqrt, "SQRT", "SR", ASBothReaders, "sqrt", "", 1, 0},
    {ASKind::Cosh, "COSH", "", ASBothReaders, "cosh", "cosh", 1, ASHyperbolic},
    {ASKind::Sinh, "SINH", "", ASBothReaders, "sinh", "sinh", 1, ASHyperbolic},
    {ASKind::Tanh, "TANH", "", ASBothReaders, "tanh", "tanh", 1, ASHyperbolic},
    {ASKind::Sec, "SEC", "", ASBothReaders, "sec", "sec", 1, ASTakesAngle | ASPeriodic | ASHasPoles},
    {ASKind::Cosec, "COSEC", "", ASBothReaders, "cosec", "cosec", 1, ASTakesAngle | ASPeriodic | ASHasPoles},
    {ASKind::Cot, "COT", "", ASBothReaders, "cot", "cot", 1, ASTakesAngle | ASPeriodic | ASHasPoles},
    {ASKind::Normal, "NORMAL", "", ASBothReaders, "normal", "normal", 1, ASOutsideAlgebra},
    {ASKind::PlusMinus, "\xB1", "", ASEquationReader, "\xB1", "", 1, ASUnevaluated},
};

/// One above the greatest token code.
inline constexpr int ASKindLimit = ASKind::PlusMinus + 1;

namespace ASDetail {
/// The row of each code in ASFunctionKinds, -1 where a code is no function.
constexpr auto FunctionRows()
{
    std::array<signed char, ASKindLimit> rows{};
    rows.fill(-1);
    for (std::size_t i = 0; i < std::size(ASFunctionKinds); ++i)
        rows[static_cast<std::size_t>(ASFunctionKinds[i].kind)] = static_cast<signed char>(i);
    return rows;
}
inline constexpr auto kFunctionRows = FunctionRows();
} // namespace ASDetail

/// The row of a function kind; null for any other code.
constexpr const ASFunctionKind* ASFunctionKindOf(ASTokenKind kind)
{
    if (kind < 0 || kind >= ASKindLimit)
        return nullptr;
    const int row = ASDetail::kFunctionRows[static_cast<std::size_t>(kind)];
    return row < 0 ? nullptr : &ASFunctionKinds[row];
}

/// A function kind with any of the given properties.
constexpr bool ASFunctionHas(ASTokenKind kind, unsigned properties)
{
    const ASFunctionKind* row = ASFunctionKindOf(kind);
    return row && (row->properties & properties) != 0;
}

/// The functions as the algebra knows them: every one but those outside it.
constexpr bool ASIsFunctionKind(ASTokenKind kind)
{
    const ASFunctionKind* row = ASFunctionKindOf(kind);
    return row && (row->properties & ASOutsideAlgebra) == 0;
}

/// The operands the evaluator reads a value for: the variables with a letter but r, numbers, pi, e.
constexpr bool ASIsEvaluatedOperandKind(ASTokenKind kind)
{
    return (ASIsVariableKind(kind) && kind != ASKind::NoName && kind != ASKind::R) ||
           kind == ASKind::Number || kind == ASKind::Pi || kind == ASKind::E;
}

/// The functions the evaluator computes.
constexpr bool ASIsEvaluatedFunctionKind(ASTokenKind kind)
{
    const ASFunctionKind* row = ASFunctionKindOf(kind);
    return row && (row->properties & ASUnevaluated) == 0;
}

/// The functions whose value the angle unit changes: never computed before the unit is known.
constexpr bool ASDependsOnAngleUnit(ASTokenKind kind)
{
    return ASFunctionHas(kind, ASTakesAngle | ASGivesAngle);
}

/// The functions that make a document's curves "trigonometric": its axes count in turns, and a
/// parametric curve's default interval is a full turn. Those of an angle and the hyperbolic ones
/// (not the inverses, whose argument is no angle).
constexpr bool ASIsTrigonometricKind(ASTokenKind kind)
{
    return ASFunctionHas(kind, ASTakesAngle | ASHyperbolic);
}

/// "=", ">", ">=", "<", "<=".
constexpr bool ASIsRelationKind(ASTokenKind kind)
{
    return kind == ASKind::Equals || (kind >= ASKind::Greater && kind <= ASKind::LessEqual);
}

/// A token text, upper case, its kind and the readers that know it.
struct ASTokenText
{
    std::string_view text;
    ASTokenKind kind;
    unsigned char readers;
};

namespace ASDetail {
/// The texts of everything but the functions. The algebra writes its terms with the variable
/// letters of a relation, numbers, operators and the guillemets it brackets with, and a text it
/// does not know is an entry error; a typed equation may also hold the family constant m, the
/// comma of a point, ":" beside ";", ">=" and "<=" typed as two characters, and the sign for
/// "not equal", none of which the algebra's terms hold, and it has no guillemets.
inline constexpr ASTokenText kOtherTexts[] = {
    {"X", ASKind::X, ASBothReaders},
    {"Y", ASKind::Y, ASBothReaders},
    {"R", ASKind::R, ASBothReaders},
    {"T", ASKind::T, ASBothReaders},
    {"Q", ASKind::Theta, ASBothReaders},
    {"A", ASKind::A, ASBothReaders},
    {"B", ASKind::B, ASBothReaders},
    {"C", ASKind::C, ASBothReaders},
    {"D", ASKind::D, ASBothReaders},
    {"M", ASKind::M, ASEquationReader},
    {"*", ASKind::Multiply, ASBothReaders},
    {"/", ASKind::Divide, ASBothReaders},
    {"+", ASKind::Plus, ASBothReaders},
    {"-", ASKind::Minus, ASBothReaders},
    {"^", ASKind::Power, ASBothReaders},
    {"(", ASKind::Open, ASBothReaders},
    {")", ASKind::Close, ASBothReaders},
    {",", ASKind::Comma, ASEquationReader},
    {"=", ASKind::Equals, ASBothReaders},
    {"P", ASKind::Pi, ASBothReaders},
    {"E", ASKind::E, ASBothReaders},
    {"F", ASKind::F, ASBothReaders},
    {">", ASKind::Greater, ASBothReaders},
    {"<", ASKind::Less, ASBothReaders},
    {";", ASKind::Separator, ASBothReaders},
    {":", ASKind::Separator, ASEquationReader},
    {">=", ASKind::GreaterEqual, ASEquationReader},
    {"<=", ASKind::LessEqual, ASEquationReader},
    {"\xB3", ASKind::GreaterEqual, ASBothReaders},
    {"\xA3", ASKind::LessEqual, ASBothReaders},
    {"\xB9", ASKind::NotEqual, ASEquationReader},
    {"\xAB", ASKind::OpenGuillemet, ASAlgebraReader},
    {"\xBB", ASKind::CloseGuillemet, ASAlgebraReader},
};

constexpr std::size_t FunctionTextCount()
{
    std::size_t count = 0;
    for (const ASFunctionKind& row : ASFunctionKinds)
        count += row.alias.empty() ? 1 : 2;
    return count;
}

constexpr auto TokenTexts()
{
    std::array<ASTokenText, std::size(kOtherTexts) + FunctionTextCount()> texts{};
    std::size_t at = 0;
    for (const ASTokenText& row : kOtherTexts)
        texts[at++] = row;
    for (const ASFunctionKind& row : ASFunctionKinds) {
        texts[at++] = {row.text, row.kind, row.readers};
        if (!row.alias.empty())
            texts[at++] = {row.alias, row.kind, row.readers};
    }
    return texts;
}
} // namespace ASDetail

/// Every token text either reader knows: the functions' from their rows, the rest above.
inline constexpr auto ASTokenTexts = ASDetail::TokenTexts();

/// The kind `reader` gives a whole token text (upper case, compared byte for byte); 0 when that
/// reader does not know it.
constexpr ASTokenKind ASKindOfText(std::string_view text, ASTokenReader reader)
{
    for (const ASTokenText& row : ASTokenTexts)
        if ((row.readers & reader) != 0 && row.text == text)
            return row.kind;
    return 0;
}
