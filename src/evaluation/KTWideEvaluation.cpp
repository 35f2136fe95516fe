#include "evaluation/KTWideEvaluation.h"

#include "foundation/KTSentinelValues.h"

#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

namespace {

/// One rounding of an operation or of a library function (an ulp at most), relative.
constexpr double kRound = DBL_EPSILON;
constexpr double kPi = 3.141592654; // the program's own ten-digit constants
constexpr double kE = 2.718281828;
constexpr double kTwoPi = 6.283185308;
/// Where e^log leaves the doubles' normal range.
const double kLogMax = std::log(DBL_MAX);
const double kLogMin = std::log(DBL_MIN);
const double kLn2 = std::log(2.0);
const double kLn10 = std::log(10.0);

/// A real number: a double, or beyond the doubles' normal range its sign and the logarithm of
/// its size; with a bound on its relative error (for a big one, the error of its logarithm,
/// which is the same to first order).
struct Wide
{
    bool none = false; ///< no value (a domain, a sentinel, beyond even this range)
    bool big = false;
    double plain = 0.0;
    double sign = 1.0;
    double log = 0.0;
    double error = 0.0;
};

Wide None()
{
    Wide w;
    w.none = true;
    return w;
}

Wide Plain(double v, double error)
{
    Wide w;
    w.plain = v;
    w.error = error;
    return w;
}

/// sign e^log, a double where it is one.
Wide Big(double sign, double log, double error)
{
    if (std::isnan(log) || log == HUGE_VAL)
        return None();
    if (log == -HUGE_VAL)
        return Plain(0.0, 0.0); // below every double: 0 to every digit
    if (log > kLogMin && log < kLogMax)
        return Plain(sign * std::exp(log), error + kRound);
    Wide w;
    w.big = true;
    w.sign = sign;
    w.log = log;
    w.error = error;
    return w;
}

bool IsZero(const Wide& w)
{
    return !w.big && w.plain == 0.0;
}

double SignOf(const Wide& w)
{
    return w.big ? w.sign : (w.plain < 0.0 ? -1.0 : 1.0);
}

/// ln |w| (w not 0) and its absolute error.
double LogOf(const Wide& w, double& error)
{
    if (w.big) {
        error = w.error;
        return w.log;
    }
    const double log = std::log(std::fabs(w.plain));
    error = w.error + kRound * std::fabs(log);
    return log;
}

/// The absolute error of a double with a relative error: unknown for a 0 known only roughly.
double Spread(double v, double error)
{
    return v == 0.0 ? (error == 0.0 ? 0.0 : HUGE_VAL) : std::fabs(v) * error;
}

/// a b for factors of an error, where a factor 0 leaves none whatever the other (not NaN).
double Times(double a, double b)
{
    return a == 0.0 || b == 0.0 ? 0.0 : a * b;
}

/// The relative error of r from an absolute one, with the rounding of r itself (none for an
/// exact 0).
double Relative(double r, double spread, double rounding = kRound)
{
    return r != 0.0 ? spread / std::fabs(r) + rounding : (spread == 0.0 ? 0.0 : HUGE_VAL);
}

Wide Sum(Wide a, Wide b)
{
    if (IsZero(a) && a.error == 0.0)
        return b;
    if (IsZero(b) && b.error == 0.0)
        return a;
    if (!a.big && !b.big) {
        const double r = a.plain + b.plain;
        if (std::isfinite(r))
            return Plain(r, Relative(r, Spread(a.plain, a.error) + Spread(b.plain, b.error)));
    }
    if (IsZero(a) || IsZero(b)) {
        // A 0 known only roughly beside a term past the doubles: of unknown size beside it.
        Wide w = IsZero(a) ? b : a;
        w.error = HUGE_VAL;
        return w;
    }
    // The larger term times 1 +- t, t = |b| / |a| at most 1: a sum of like terms keeps its
    // digits, a difference of like terms loses them, as the bound says.
    double ea = 0.0;
    double eb = 0.0;
    double la = LogOf(a, ea);
    double lb = LogOf(b, eb);
    double sa = SignOf(a);
    double sb = SignOf(b);
    if (la < lb) {
        std::swap(la, lb);
        std::swap(ea, eb);
        std::swap(sa, sb);
    }
    const double t = std::exp(lb - la);
    if (sa == sb) {
        const double log = la + std::log1p(t);
        return Big(sa, log, (ea + Times(t, eb)) / (1.0 + t) + kRound * (1.0 + std::fabs(log)));
    }
    if (t == 1.0)
        return Plain(0.0, ea == 0.0 && eb == 0.0 ? 0.0 : HUGE_VAL);
    const double log = la + std::log1p(-t);
    return Big(sa, log, (ea + Times(t, eb + kRound)) / (1.0 - t) + kRound * (1.0 + std::fabs(log)));
}

Wide Product(const Wide& a, const Wide& b, bool divide)
{
    if (divide && IsZero(b))
        return None(); // the evaluator's division by 0
    if (IsZero(a) || (!divide && IsZero(b))) {
        const Wide& zero = IsZero(a) ? a : b;
        return Plain(0.0, zero.error == 0.0 ? 0.0 : HUGE_VAL);
    }
    const double eb = divide ? (b.error < 1.0 ? b.error / (1.0 - b.error) : HUGE_VAL) : b.error;
    if (!a.big && !b.big) {
        const double r = divide ? a.plain / b.plain : a.plain * b.plain;
        if (std::isfinite(r) && std::fabs(r) >= DBL_MIN)
            return Plain(r, a.error + eb + Times(a.error, eb) + kRound);
    }
    double la = 0.0;
    double lb = 0.0;
    const double logA = LogOf(a, la);
    const double logB = LogOf(b, lb);
    const double log = divide ? logA - logB : logA + logB;
    return Big(SignOf(a) * SignOf(b), log, la + lb + kRound * (1.0 + std::fabs(log)));
}

Wide Raise(const Wide& b, const Wide& p)
{
    if (IsZero(b)) {
        if (p.big)
            return SignOf(p) > 0.0 ? Plain(0.0, b.error == 0.0 ? 0.0 : HUGE_VAL) : None();
        const double r = KTEvaluationRules::Power(0.0, p.plain);
        return r == KTNoSecondValue ? None() : Plain(r, b.error == 0.0 ? 0.0 : HUGE_VAL);
    }
    if (p.big && p.log < 0.0) {
        // An exponent below the doubles: b^p is 1 to every digit, as b^0 is to the evaluator,
        // unless b is past them too, where p ln b may be of any size: (2^x + 3^x)^(1/x) is 3 at
        // x = 1e308, whose 1/x is below the normal doubles.
        const double r = KTEvaluationRules::Power(b.big ? b.sign : b.plain, 0.0);
        if (r == KTNoSecondValue)
            return None();
        if (!b.big)
            return Plain(r, kRound);
        const double log =
            SignOf(p) * (b.log < 0.0 ? -1.0 : 1.0) * std::exp(p.log + std::log(std::fabs(b.log)));
        return Big(r, log,
                   std::fabs(log) * (p.error + b.error / std::fabs(b.log)) + kRound * (1.0 + std::fabs(log)));
    }
    double eb = 0.0;
    const double lb = LogOf(b, eb);
    if (p.big) {
        // An exponent past the doubles is a whole number whose parity is not known; b ^ p is
        // past the doubles too, or below them.
        if (SignOf(b) < 0.0 || eb != 0.0 || lb == 0.0)
            return None();
        return (SignOf(p) > 0.0) == (lb > 0.0) ? None() : Plain(0.0, 0.0);
    }
    // Whether there is a real power, and its sign, by the evaluator's rule (odd roots of
    // negative bases).
    const double sign = KTEvaluationRules::Power(SignOf(b), p.plain);
    if (sign == KTNoSecondValue)
        return None();
    // d(p ln b) = p db / b + ln b dp.
    const double log = p.plain * lb;
    const double error = Times(std::fabs(p.plain), eb) + Times(std::fabs(lb), Spread(p.plain, p.error)) +
                         kRound * (1.0 + std::fabs(log));
    if (!b.big) {
        const double r = KTEvaluationRules::Power(b.plain, p.plain);
        if (r != KTNoSecondValue && std::isfinite(r) && std::fabs(r) >= DBL_MIN)
            return Plain(r, error + 8.0 * kRound);
    }
    return Big(sign, log, error);
}

/// A function of a double by the evaluator's rule; its error from the values at the ends of
/// what the argument may be (a jump of gint, the turn of sin are seen there).
Wide FunctionOfPlain(int kind, const Wide& v, double s)
{
    bool undefined = false;
    const double r = KTEvaluationRules::Function(kind, v.plain, s, undefined);
    if (undefined || r == KTNoSecondValue)
        return None();
    const double reach = Spread(v.plain, v.error) +
                         (ASFunctionHas(kind, ASTakesAngle) && s != 1.0 ? kRound * std::fabs(v.plain) : 0.0);
    double spread = 0.0;
    if (reach > 0.0) {
        for (const double side : {-1.0, 1.0}) {
            bool off = false;
            const double other = KTEvaluationRules::Function(kind, v.plain + side * reach, s, off);
            spread = off || other == KTNoSecondValue ? HUGE_VAL : std::max(spread, std::fabs(other - r));
        }
    }
    const bool exact = kind == ASKind::Abs || kind == ASKind::Gint;
    return Plain(r, Relative(r, spread, exact ? 0.0 : kRound));
}

Wide Function(int kind, const Wide& v, double s)
{
    const double sign = SignOf(v);
    if (!v.big) {
        const double x = v.plain;
        const double ax = std::fabs(x);
        // Where the evaluator has no value only because the value passes the doubles (or its
        // rule stops at 200): the value in logarithms.
        switch (kind) {
        case ASKind::Exp:
            if (x > kLogMax || x < kLogMin)
                return Big(1.0, x, Spread(x, v.error) + kRound);
            break;
        case ASKind::Cosh:
        case ASKind::Sinh:
            if (ax > 200.0) {
                const double log = ax - kLn2; // e^-2|x| beside 1 is below every digit
                return Big(kind == ASKind::Sinh ? sign : 1.0, log, Spread(x, v.error) + kRound * log);
            }
            break;
        case ASKind::Tanh:
            if (ax > 200.0)
                return Plain(sign, kRound); // 1 - tanh is below every digit
            break;
        case ASKind::Normal: {
            const double log = -0.5 * x * x - 0.5 * std::log(kTwoPi);
            if (log < kLogMin)
                return Big(1.0, log, std::fabs(x * x) * (2.0 * v.error + kRound) + kRound * std::fabs(log));
            break;
        }
        default: break;
        }
        return FunctionOfPlain(kind, v, s);
    }
    // An argument past the doubles (log > 0) or below them (log < 0).
    const bool huge = v.log > 0.0;
    const double e = v.error;
    switch (kind) {
    case ASKind::Abs: return Big(1.0, v.log, e);
    case ASKind::Gint: return huge ? v : Plain(sign > 0.0 ? 0.0 : -1.0, 0.0);
    case ASKind::Exp: return huge ? (sign > 0.0 ? None() : Plain(0.0, 0.0)) : Plain(1.0, kRound);
    case ASKind::Cosh: return huge ? None() : Plain(1.0, kRound);
    case ASKind::Sinh: return huge ? None() : v;
    case ASKind::Tanh: return huge ? Plain(sign, kRound) : v;
    case ASKind::Normal: return huge ? Plain(0.0, 0.0) : Plain(1.0 / std::sqrt(kTwoPi), kRound);
    case ASKind::Ln:
    case ASKind::Log: {
        if (sign < 0.0)
            return None();
        const double r = kind == ASKind::Ln ? v.log : v.log / kLn10;
        return Plain(r, Relative(v.log, e) + kRound);
    }
    case ASKind::Sqrt: return sign < 0.0 ? None() : Big(1.0, 0.5 * v.log, 0.5 * e + kRound);
    case ASKind::ArcTan:
        // atan x / s: +-pi/2 past the doubles, x itself below them.
        return huge ? Plain(sign * 0.5 * std::acos(-1.0) / s, kRound)
                    : Big(sign, v.log - std::log(s), e + kRound);
    case ASKind::ArcSin: return huge ? None() : Big(sign, v.log - std::log(s), e + kRound);
    case ASKind::ArcCos: return huge ? None() : Plain(0.5 * std::acos(-1.0) / s, kRound);
    // Of an angle below the doubles, as near 0; past them no digit of the angle is known.
    case ASKind::Sin:
    case ASKind::Tan: return huge ? None() : Big(sign, v.log + std::log(s), e + kRound);
    case ASKind::Cos:
    case ASKind::Sec: return huge ? None() : Plain(1.0, kRound);
    case ASKind::Cosec:
    case ASKind::Cot: return huge ? None() : Big(sign, -(v.log + std::log(s)), e + kRound);
    default: return None();
    }
}

Wide Operand(const ASToken& token, const KTEvaluationInputs& in)
{
    double v = token.m_value;
    switch (token.m_kind) {
    case ASKind::X:
    case ASKind::T:
    case ASKind::Theta: v = in.x; break;
    case ASKind::Y: v = in.y; break;
    case ASKind::A:
    case ASKind::B:
    case ASKind::C:
    case ASKind::D:
    case ASKind::M: v = in.constants ? in.constants[token.m_kind - ASKind::A] : 0.0; break;
    case ASKind::Pi: v = kPi; break;
    case ASKind::E: v = kE; break;
    default: break;
    }
    // The inputs and the program's constants are what they are: no error of their own.
    return KTEvaluationRules::IsSentinel(v) || !std::isfinite(v) ? None() : Plain(v, 0.0);
}

} // namespace

KTWideEvaluation::Result KTWideEvaluation::Evaluate(const ASTokenList& list, const KTEvaluationInputs& in)
{
    Result result;
    if (!KTEvaluationProgram::IsWellFormed(list))
        return result;
    std::vector<Wide> stack;
    for (int i = 0; i < list.GetCount(); ++i) {
        const ASToken& token = list.At(i);
        const int kind = token.m_kind;
        if (kind == 0)
            break;
        Wide w;
        if (ASIsEvaluatedOperandKind(kind)) {
            w = Operand(token, in);
        } else if (kind >= ASKind::Multiply && kind <= ASKind::Power) {
            const Wide right = stack.back();
            stack.pop_back();
            const Wide left = stack.back();
            stack.pop_back();
            switch (kind) {
            case ASKind::Multiply: w = Product(left, right, false); break;
            case ASKind::Divide: w = Product(left, right, true); break;
            case ASKind::Plus: w = Sum(left, right); break;
            case ASKind::Minus: {
                Wide negated = right;
                negated.plain = -negated.plain;
                negated.sign = -negated.sign;
                w = Sum(left, negated);
                break;
            }
            default: w = Raise(left, right); break;
            }
        } else if (ASIsEvaluatedFunctionKind(kind)) {
            const Wide v = stack.back();
            stack.pop_back();
            w = Function(kind, v, in.angleScale);
        } else {
            continue; // brackets, relation signs, f, separators, nodes: skipped as the evaluator does
        }
        // One step without a value leaves the whole without one, as in the evaluator.
        if (w.none || std::isnan(w.error))
            return result;
        result.underflowed = result.underflowed || (w.big && w.log < 0.0);
        stack.push_back(w);
    }
    const Wide& w = stack.back();
    result.valued = true;
    result.value = w.big ? w.sign * std::exp(w.log) : w.plain;
    result.error = w.error;
    return result;
}
