#pragma once
// The token codes shared by the algebra system, the tokenisers and the evaluator, and the texts
// the two readers of token texts know them by.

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

/// The function kinds: 18-25, 28-37 and plus-or-minus.
constexpr bool ASIsFunctionKind(ASTokenKind kind)
{
    return (kind >= ASKind::Sin && kind <= ASKind::Gint) || (kind >= ASKind::Exp && kind <= ASKind::Cot) ||
           kind == ASKind::PlusMinus;
}

/// The operands the evaluator reads a value for: the variables with a letter but r, numbers, pi, e.
constexpr bool ASIsEvaluatedOperandKind(ASTokenKind kind)
{
    return (ASIsVariableKind(kind) && kind != ASKind::NoName && kind != ASKind::R) ||
           kind == ASKind::Number || kind == ASKind::Pi || kind == ASKind::E;
}

/// The functions the evaluator computes: those above but plus-or-minus, and the normal distribution.
constexpr bool ASIsEvaluatedFunctionKind(ASTokenKind kind)
{
    return (ASIsFunctionKind(kind) && kind != ASKind::PlusMinus) || kind == ASKind::Normal;
}

/// "=", ">", ">=", "<", "<=".
constexpr bool ASIsRelationKind(ASTokenKind kind)
{
    return kind == ASKind::Equals || (kind >= ASKind::Greater && kind <= ASKind::LessEqual);
}

/// The readers of token texts: the algebra's reader of the texts of its own terms
/// (ASExpressionText::TokenKind) and the conversion of a typed equation (KTFunction3::TokenCode).
enum ASTokenReader : unsigned char { ASAlgebraReader = 1, ASEquationReader = 2, ASBothReaders = 3 };

/// A token text, upper case, its kind and the readers that know it.
struct ASTokenText
{
    std::string_view text;
    ASTokenKind kind;
    unsigned char readers;
};

/// Every token text either reader knows. The algebra writes its terms with the variable letters
/// of a relation, numbers, operators and the guillemets it brackets with, and a text it does not
/// know is an entry error; a typed equation may also hold the family constant m, the comma of a
/// point, ":" beside ";", ">=" and "<=" typed as two characters, and the signs for "not equal"
/// and "plus or minus", none of which the algebra's terms hold, and it has no guillemets.
inline constexpr ASTokenText ASTokenTexts[] = {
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
    {"SIN", ASKind::Sin, ASBothReaders},
    {"COS", ASKind::Cos, ASBothReaders},
    {"TAN", ASKind::Tan, ASBothReaders},
    {"ASIN", ASKind::ArcSin, ASBothReaders},
    {"ACOS", ASKind::ArcCos, ASBothReaders},
    {"ATAN", ASKind::ArcTan, ASBothReaders},
    {"ABS", ASKind::Abs, ASBothReaders},
    {"GINT", ASKind::Gint, ASBothReaders},
    {"(", ASKind::Open, ASBothReaders},
    {")", ASKind::Close, ASBothReaders},
    {"EXP", ASKind::Exp, ASBothReaders},
    {"LN", ASKind::Ln, ASBothReaders},
    {"LOG", ASKind::Log, ASBothReaders},
    {"SQRT", ASKind::Sqrt, ASBothReaders},
    {"SR", ASKind::Sqrt, ASBothReaders},
    {",", ASKind::Comma, ASEquationReader},
    {"COSH", ASKind::Cosh, ASBothReaders},
    {"SINH", ASKind::Sinh, ASBothReaders},
    {"TANH", ASKind::Tanh, ASBothReaders},
    {"SEC", ASKind::Sec, ASBothReaders},
    {"COSEC", ASKind::Cosec, ASBothReaders},
    {"COT", ASKind::Cot, ASBothReaders},
    {"=", ASKind::Equals, ASBothReaders},
    {"P", ASKind::Pi, ASBothReaders},
    {"E", ASKind::E, ASBothReaders},
    {"F", ASKind::F, ASBothReaders},
    {"NORMAL", ASKind::Normal, ASBothReaders},
    {">", ASKind::Greater, ASBothReaders},
    {"<", ASKind::Less, ASBothReaders},
    {";", ASKind::Separator, ASBothReaders},
    {":", ASKind::Separator, ASEquationReader},
    {">=", ASKind::GreaterEqual, ASEquationReader},
    {"<=", ASKind::LessEqual, ASEquationReader},
    {"\xB3", ASKind::GreaterEqual, ASBothReaders},
    {"\xA3", ASKind::LessEqual, ASBothReaders},
    {"\xB9", ASKind::NotEqual, ASEquationReader},
    {"\xB1", ASKind::PlusMinus, ASEquationReader},
    {"\xAB", ASKind::OpenGuillemet, ASAlgebraReader},
    {"\xBB", ASKind::CloseGuillemet, ASAlgebraReader},
};

/// The kind `reader` gives a whole token text (upper case, compared byte for byte); 0 when that
/// reader does not know it.
constexpr ASTokenKind ASKindOfText(std::string_view text, ASTokenReader reader)
{
    for (const ASTokenText& row : ASTokenTexts)
        if ((row.readers & reader) != 0 && row.text == text)
            return row.kind;
    return 0;
}
