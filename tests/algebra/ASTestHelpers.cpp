/*
 * Turns relation texts into token lists and evaluates such lists numerically at a point, so
 * rearranged relations can be checked. Reader is a recursive-descent parser over a range of the
 * list: Sum calls Product, Product calls Unary, Unary calls PowerOf, and PowerOf calls Atom.
 * Brackets go back to Sum and sqrt to Atom. Each level returns nullopt once the value is
 * undefined, and combined values update a running peak magnitude. Branches splits a list at its
 * first plus-or-minus token, and Holds compares two values by a relation kind.
 */
#include "ASTestHelpers.h"

#include "algebra/ASExpressionText.h"
#include "algebra/ASTokenKind.h"

#include <algorithm>
#include <cmath>

namespace astest {

// Sets the text, tokenizes it into a fresh list and returns the list by value.
ASTokenList Tokens(const char* text)
{
    ASExpressionText expression;
    expression.SetText(text);
    ASTokenList list;
    expression.Tokenize(list);
    return list;
}

namespace {

// Real powers as the evaluator takes them: a negative base only with an exponent that is a
// fraction of odd denominator.
std::optional<double> Power(double base, double exponent)
{
    // A non-negative base goes straight to pow, except zero to a negative power, which would
    // divide by zero.
    if (base >= 0.0) {
        if (base == 0.0 && exponent < 0.0)
            return std::nullopt;
        return std::pow(base, exponent);
    }
    // A whole exponent gives a real power of a negative base through pow itself.
    if (exponent == std::floor(exponent))
        return std::pow(base, exponent);
    // Tries odd denominators 3 to 31: if exponent*j is within 1e-8 of an integer k, the exponent
    // is k/j and the root is real, with the sign of (-1)^k; base -8 and exponent 2/3 give j=3,
    // k=2, magnitude 4, result +4.
    for (int j = 3; j <= 31; j += 2) {
        const double k = exponent * j;
        if (std::fabs(k - std::round(k)) < 1e-8) {
            const double magnitude = std::pow(-base, exponent);
            return static_cast<long long>(std::round(k)) % 2 != 0 ? -magnitude : magnitude;
        }
    }
    // An exponent with no such odd denominator leaves the power undefined.
    return std::nullopt;
}

class Reader
{
public:
    // last is inclusive, so m_end is one past it.
    Reader(const ASTokenList& tokens, int first, int last, const Point& at)
        : m_tokens(tokens), m_pos(first), m_end(last + 1), m_at(at)
    {
    }

    std::optional<double> Run()
    {
        std::optional<double> value = Sum();
        // Tokens left over after a full sum mean the list is malformed, so the whole value is
        // refused.
        if (m_pos != m_end)
            return std::nullopt;
        return value;
    }

    double Peak() const { return m_peak; }

private:
    // Past the end yields kind 0 instead of reading outside the range.
    int Kind() const { return m_pos < m_end ? m_tokens.KindAt(m_pos) : 0; }

    // Records the magnitude of a defined value in m_peak and passes the value through unchanged.
    std::optional<double> Note(std::optional<double> value)
    {
        if (value)
            m_peak = std::max(m_peak, std::fabs(*value));
        return value;
    }

    // Left-associative: X-Y-1 computes (X-Y)-1, noting each partial result.
    std::optional<double> Sum()
    {
        std::optional<double> value = Product();
        while (value && (Kind() == ASKind::Plus || Kind() == ASKind::Minus)) {
            const bool minus = Kind() == ASKind::Minus;
            ++m_pos;
            const std::optional<double> next = Product();
            if (!next)
                return std::nullopt;
            value = minus ? *value - *next : *value + *next;
            Note(value);
        }
        return value;
    }

    std::optional<double> Product()
    {
        std::optional<double> value = Unary();
        while (value && (Kind() == ASKind::Multiply || Kind() == ASKind::Divide)) {
            const bool divide = Kind() == ASKind::Divide;
            ++m_pos;
            const std::optional<double> next = Unary();
            // Division by exactly zero is undefined rather than infinite.
            if (!next || (divide && *next == 0.0))
                return std::nullopt;
            value = divide ? *value / *next : *value * *next;
            Note(value);
        }
        return value;
    }

    std::optional<double> Unary()
    {
        // Unary minus recurses before PowerOf, so -X^2 is -(X^2).
        if (Kind() == ASKind::Minus) {
            ++m_pos;
            const std::optional<double> value = Unary();
            return value ? std::optional<double>(-*value) : std::nullopt;
        }
        if (Kind() == ASKind::Plus) {
            ++m_pos;
            return Unary();
        }
        return PowerOf();
    }

    std::optional<double> PowerOf()
    {
        const std::optional<double> base = Atom();
        if (!base || Kind() != ASKind::Power)
            return base;
        // The exponent is read by Unary, so it may carry a sign, as in X^-1.
        ++m_pos;
        const std::optional<double> exponent = Unary(); // right-associative
        if (!exponent)
            return std::nullopt;
        return Note(Power(*base, *exponent));
    }

    std::optional<double> Atom()
    {
        const int kind = Kind();
        // One token is consumed before the switch, whatever its kind.
        const double value = m_tokens.ValueAt(m_pos);
        ++m_pos;
        switch (kind) {
        case ASKind::Number: return value;
        case ASKind::X: return m_at.x;
        case ASKind::Y: return m_at.y;
        case ASKind::A: return m_at.a;
        case ASKind::B: return m_at.b;
        // A bracket reads a whole sum and requires the matching close.
        case ASKind::Open: {
            const std::optional<double> inner = Sum();
            if (Kind() != ASKind::Close)
                return std::nullopt;
            ++m_pos;
            return inner;
        }
        case ASKind::Sqrt: {
            // sqrt takes only the next atom, so sqrt X+1 is (sqrt X)+1; a negative argument is
            // undefined.
            const std::optional<double> argument = Atom();
            if (!argument || *argument < 0.0)
                return std::nullopt;
            return std::sqrt(*argument);
        }
        default: return std::nullopt;
        }
    }

    const ASTokenList& m_tokens;
    int m_pos;
    int m_end;
    Point m_at;
    double m_peak = 0.0;
};

} // namespace

std::optional<double> Evaluate(const ASTokenList& tokens, int first, int last, const Point& at, double* peak)
{
    // An empty or reversed range has no value.
    if (last < first)
        return std::nullopt;
    Reader reader(tokens, first, last, at);
    const std::optional<double> value = reader.Run();
    if (peak)
        *peak = std::max(reader.Peak(), value ? std::fabs(*value) : 0.0);
    // Infinite or NaN results, such as an overflowing pow, count as undefined.
    if (value && !std::isfinite(*value))
        return std::nullopt;
    return value;
}

std::optional<double> Evaluate(const ASTokenList& tokens, const Point& at, double* peak)
{
    // An empty list gives last -1, which the range check refuses.
    return Evaluate(tokens, 0, tokens.GetCount() - 1, at, peak);
}

std::vector<ASTokenList> Branches(const ASTokenList& tokens)
{
    // Only the first plus-or-minus is split; any later one is copied into both branches.
    const int sign = tokens.FindKind(ASKind::PlusMinus);
    if (sign < 0)
        return {tokens};
    // Two spare slots, since the minus branch writes two tokens where the sign was.
    ASTokenList plus(tokens.Capacity() + 2);
    ASTokenList minus(tokens.Capacity() + 2);
    for (int i = 0; i < tokens.GetCount(); ++i) {
        const ASToken& token = tokens.At(i);
        if (i == sign) {
            // The plus branch just omits the sign, so ±sqrt(X) gives sqrt(X) and -1*sqrt(X).
            minus.Append(ASKind::Number, -1.0);
            minus.Append(ASKind::Multiply);
            continue;
        }
        plus.Append(token.m_kind, token.m_value, token.m_node);
        minus.Append(token.m_kind, token.m_value, token.m_node);
    }
    return {plus, minus};
}

// Any kind that is not one of the four inequalities is taken as equality.
bool Holds(double left, int kind, double right)
{
    switch (kind) {
    case ASKind::Greater: return left > right;
    case ASKind::GreaterEqual: return left >= right;
    case ASKind::Less: return left < right;
    case ASKind::LessEqual: return left <= right;
    default: return left == right;
    }
}

} // namespace astest
