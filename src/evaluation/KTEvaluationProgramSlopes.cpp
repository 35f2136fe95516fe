// The derivatives of the evaluation program by x, in forward mode: every operation takes its
// operands' values with their first and second derivatives and gives its own by its rule (the
// chain rule, the product and quotient rules), so that f' and f'' are exact to rounding and no
// difference step has to be chosen. A walk of its own, beside Run's.
//
// Where an operation is not smooth at the point (|u| at 0, gint at a whole number, a root or a
// power of 0, the closed end of a domain), the function may leave the point differently to the
// left and to the right. Each walk therefore follows x moving away from the point to one side:
// a value carries its expansion u(x0 + s t) = v + a t + b t^2 / 2 for small t >= 0, s = +1 or -1
// (a = s u' and b = u'' where u is smooth), an infinite a or b where u leaves faster than t or
// t^2 does. A walk that met such an operation is repeated for the other side, and the two
// one-sided slopes say whether f' is a number, a corner, a vertical tangent or a jump. Where no
// rule gives the expansion (an infinite slope times 0, a negative base to a varying exponent)
// the walk says so, and the caller falls back on differences.

#include "evaluation/KTEvaluationProgram.h"

#include "foundation/KTRealStack.h"
#include "foundation/KTSentinelValues.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {

using Program = KTEvaluationProgram;
using Instruction = KTEvaluationProgram::Instruction;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
/// Two one-sided slopes within this many roundings of each other are one slope.
constexpr double kSameSlope = 8.0 * DBL_EPSILON;

/// A value with its one-sided expansion, and whether it depends on x at all.
struct Jet
{
    double v = 0.0;
    double a = 0.0;
    double b = 0.0;
    bool x = false;
};

/// What a walk to one side met besides the values.
struct Side
{
    double s = 1.0;         ///< +1: x moves to the right; -1: to the left
    bool twoSided = false;  ///< an operation that may leave the point otherwise on the other side
    bool missing = false;   ///< no values on this side of the point
    bool jump = false;      ///< the values jump away from the point's own on this side
    bool unknown = false;   ///< no rule gives this side's expansion
    bool undefined = false; ///< no value at the point itself
};

Jet Constant(double v)
{
    return {v, 0.0, 0.0, false};
}

/// g(u) from g, g' and g'' at u's value.
Jet Chain(double g, double g1, double g2, const Jet& u)
{
    return {g, g1 * u.a, g2 * (u.a * u.a) + g1 * u.b, true};
}

Jet Negated(const Jet& u)
{
    return {-u.v, -u.a, -u.b, u.x};
}

/// Which way u leaves its value on this side: 1 up, -1 down, 0 not within the second order,
/// 2 unknown.
int Leaves(const Jet& u)
{
    if (std::isnan(u.a))
        return 2;
    if (u.a != 0.0)
        return u.a > 0.0 ? 1 : -1;
    if (std::isnan(u.b))
        return 2;
    if (u.b != 0.0)
        return u.b > 0.0 ? 1 : -1;
    return 0;
}

double Binary(int kind, double left, double right, Side& side)
{
    bool undefined = false;
    const double r = KTEvaluationRules::Binary(kind, left, right, undefined);
    if (undefined || KTEvaluationRules::IsSentinel(r))
        side.undefined = true;
    return r;
}

Jet Sum(const Jet& p, const Jet& q, double r)
{
    return {r, p.a + q.a, p.b + q.b, p.x || q.x};
}

Jet Difference(const Jet& p, const Jet& q, double r)
{
    return {r, p.a - q.a, p.b - q.b, p.x || q.x};
}

/// The term c v of an expansion, where v is a factor's value at the point: a factor that is 0
/// there takes the term with it however fast the other leaves its value (x sqrt(x) at 0).
double Times(double c, double v)
{
    return v == 0.0 ? 0.0 : c * v;
}

/// The second-order term 2 a_p a_q of a product: where one factor leaves at a slope of 0 (to
/// the second order, b finite) and the other without bound, but more slowly than t, it is 0.
double Cross(const Jet& p, const Jet& q)
{
    if (p.a == 0.0 && std::isinf(q.a))
        return std::isfinite(p.b) ? 0.0 : kNaN;
    if (q.a == 0.0 && std::isinf(p.a))
        return std::isfinite(q.b) ? 0.0 : kNaN;
    return 2.0 * (p.a * q.a);
}

Jet Product(const Jet& p, const Jet& q, double r)
{
    if (!q.x)
        return {r, Times(p.a, q.v), Times(p.b, q.v), p.x};
    if (!p.x)
        return {r, Times(q.a, p.v), Times(q.b, p.v), q.x};
    // Two factors that both leave without bound may together leave at any rate (x^(1/3) x^(1/3)).
    const double a = std::isinf(p.a) && std::isinf(q.a) ? kNaN : Times(p.a, q.v) + Times(q.a, p.v);
    return {r, a, Times(p.b, q.v) + Cross(p, q) + Times(q.b, p.v), true};
}

Jet Quotient(const Jet& p, const Jet& q, double r)
{
    if (!q.x)
        return {r, p.a / q.v, p.b / q.v, p.x};
    // w = p / q: w' = (p' - w q') / q, w'' = (p'' - 2 w' q' - w q'') / q
    const double w1 = (p.a - r * q.a) / q.v;
    const double w2 = (p.b - 2.0 * (w1 * q.a) - r * q.b) / q.v;
    return {r, w1, w2, true};
}

/// u ^ c where u is 0 at the point and moves with x: u^c goes as t to the power c (u ~ a t) or
/// 2c (u ~ b t^2 / 2), with the sign the power rule gives the side u moves to.
Jet PowerAtZero(const Jet& u, double c, Side& side)
{
    side.twoSided = true;
    const int leaves = Leaves(u);
    if (leaves == 2 || std::isinf(u.a) || (u.a == 0.0 && std::isinf(u.b))) {
        side.unknown = true;
        return Constant(0.0);
    }
    if (leaves == 0) {
        // Within the second order u stays 0: a power above 1 does as well; any other depends
        // on the orders beyond ((x^3)^(1/3) is x).
        if (!(c > 1.0))
            side.unknown = true;
        return {0.0, 0.0, 0.0, true};
    }
    if (c == 0.0) {
        side.jump = true; // 0^0 is 0, the power 0 of every other number 1
        return {0.0, 0.0, 0.0, true};
    }
    double sign = 1.0;
    if (leaves < 0) {
        Side probe;
        sign = Binary(ASKind::Power, -1.0, c, probe);
        if (probe.undefined) {
            side.missing = true; // an even root, or no real power of a negative number
            return {0.0, 0.0, 0.0, true};
        }
    }
    const bool linear = u.a != 0.0;
    const double k = linear ? std::fabs(u.a) : 0.5 * std::fabs(u.b);
    const double order = linear ? c : 2.0 * c;
    if (order < 1.0)
        return {0.0, sign * HUGE_VAL, sign * HUGE_VAL, true};
    if (order == 1.0)
        return {0.0, sign * std::pow(k, c), kNaN, true}; // f'' needs the third order of u
    if (order < 2.0)
        return {0.0, 0.0, sign * HUGE_VAL, true};
    if (order == 2.0)
        return {0.0, 0.0, sign * 2.0 * std::pow(k, c), true};
    return {0.0, 0.0, 0.0, true};
}

/// u ^ c for an exponent that does not move with x.
Jet PowerOf(const Jet& u, double c, Side& side)
{
    const double r = Binary(ASKind::Power, u.v, c, side);
    if (side.undefined || !u.x)
        return Constant(r);
    if (c == 1.0)
        return {r, u.a, u.b, true};
    if (c == 2.0)
        return Chain(r, 2.0 * u.v, 2.0, u);
    if (u.v == 0.0)
        return PowerAtZero(u, c, side);
    // c u^(c-1) and c (c-1) u^(c-2) from the power itself, whatever sign the rule gave it.
    const double q = r / u.v;
    return Chain(r, c * q, c * (c - 1.0) * (q / u.v), u);
}

/// u ^ w for any two values.
Jet PowerOf(const Jet& u, const Jet& w, Side& side)
{
    if (!w.x)
        return PowerOf(u, w.v, side);
    const double r = Binary(ASKind::Power, u.v, w.v, side);
    if (side.undefined)
        return Constant(r);
    if (u.v == 0.0) {
        // The number 0 has the power 0 wherever it has one; a base that leaves 0 has a power
        // that no rule here gives (x^x at 0 leaves 0 ^ 0 = 0 for 1).
        side.unknown = side.unknown || u.x;
        return {r, 0.0, 0.0, true};
    }
    // u^w = e^h with h = w ln u. A negative base has a power near an odd root's exponent (within
    // the rule's 1e-8), with one sign there: +-|u|^w, whose h is w ln |u| all the same.
    const double ln = std::log(std::fabs(u.v));
    const double ua = u.a / u.v;
    const double h1 = w.a * ln + w.v * ua;
    const double h2 = w.b * ln + 2.0 * (w.a * ua) + w.v * (u.b / u.v - ua * ua);
    return {r, r * h1, r * (h2 + h1 * h1), true};
}

/// u lies on the closed end of a domain that goes on towards `inward` (-1 below the end, 1
/// above it). True when the side has no values there or no rule knows: nothing more to do.
bool LeavesDomain(const Jet& u, int inward, Side& side)
{
    side.twoSided = true;
    const int leaves = Leaves(u);
    if (leaves == 2 || leaves == 0) {
        side.unknown = true;
        return true;
    }
    if (leaves != inward) {
        side.missing = true;
        return true;
    }
    return false;
}

Jet FunctionOf(int kind, const Jet& u, double s, Side& side)
{
    bool undefined = false;
    const double r = KTEvaluationRules::Function(kind, u.v, s, undefined);
    if (undefined || KTEvaluationRules::IsSentinel(r)) {
        side.undefined = true;
        return Constant(r);
    }
    if (!u.x)
        return Constant(r);
    const double v = u.v;
    switch (kind) {
    case ASKind::Sin: return Chain(r, s * std::cos(v * s), -(s * s) * r, u);
    case ASKind::Cos: return Chain(r, -s * std::sin(v * s), -(s * s) * r, u);
    case ASKind::Tan: {
        const double d = 1.0 + r * r; // sec^2
        return Chain(r, s * d, 2.0 * (s * s) * r * d, u);
    }
    case ASKind::Cot: {
        const double d = 1.0 + r * r;
        return Chain(r, -s * d, 2.0 * (s * s) * r * d, u);
    }
    case ASKind::Sec: {
        double sn;
        double cs;
        ::sincos(v * s, &sn, &cs);
        const double t = sn / cs;
        return Chain(r, s * r * t, (s * s) * r * (t * t + r * r), u);
    }
    case ASKind::Cosec: {
        double sn;
        double cs;
        ::sincos(v * s, &sn, &cs);
        const double t = cs / sn;
        return Chain(r, -s * r * t, (s * s) * r * (t * t + r * r), u);
    }
    case ASKind::ArcSin:
    case ASKind::ArcCos: {
        const double sign = kind == ASKind::ArcSin ? 1.0 : -1.0;
        if (std::fabs(v) == 1.0) {
            // The ends +-1 have values, towards the inside only, where asin(+-(1 - e)) is
            // +-(pi/2 - sqrt(2 e)) to the first order of e: infinitely steep where u leaves the
            // end at a slope, a corner where it only touches it (asin(cos x) at 0).
            if (LeavesDomain(u, v > 0.0 ? -1 : 1, side))
                return {r, 0.0, 0.0, true};
            const Jet inside = v > 0.0 ? Jet{0.0, -u.a, -u.b, true} : Jet{0.0, u.a, u.b, true};
            const Jet root = PowerAtZero(inside, 0.5, side);
            const double k = -sign * v * std::sqrt(2.0) / s;
            return {r, k * root.a, k * root.b, true};
        }
        const double root = std::sqrt((1.0 - v) * (1.0 + v));
        const double g1 = sign / (s * root);
        return Chain(r, g1, g1 * v / (root * root), u);
    }
    case ASKind::ArcTan: {
        const double q = 1.0 + v * v;
        const double g1 = 1.0 / (s * q);
        return Chain(r, g1, -2.0 * v * g1 / q, u);
    }
    case ASKind::Abs: {
        if (v != 0.0)
            return v > 0.0 ? Jet{r, u.a, u.b, true} : Jet{r, -u.a, -u.b, true};
        side.twoSided = true;
        const int leaves = Leaves(u);
        if (leaves == 2)
            side.unknown = true;
        const Jet moved = leaves < 0 ? Negated(u) : u;
        return {r, moved.a, moved.b, true};
    }
    case ASKind::Gint: {
        if (r != v)
            return {r, 0.0, 0.0, true};
        // On a whole number: the next step down is a jump away from the value here.
        side.twoSided = true;
        const int leaves = Leaves(u);
        if (leaves == 2 || leaves == 0)
            side.unknown = true;
        else if (leaves < 0)
            side.jump = true;
        return {r, 0.0, 0.0, true};
    }
    case ASKind::Exp: return Chain(r, r, r, u);
    case ASKind::Ln: {
        const double g1 = 1.0 / v;
        return Chain(r, g1, -g1 / v, u);
    }
    case ASKind::Log: {
        const double g1 = 1.0 / (v * std::log(10.0));
        return Chain(r, g1, -g1 / v, u);
    }
    case ASKind::Sqrt: {
        if (v == 0.0)
            return PowerAtZero(u, 0.5, side);
        const double g1 = 0.5 / r;
        return Chain(r, g1, -0.5 * g1 / v, u);
    }
    case ASKind::Cosh:
    case ASKind::Sinh:
    case ASKind::Tanh: {
        // Values end past |v| = 200; the end itself has one.
        if (std::fabs(v) == 200.0 && LeavesDomain(u, v > 0.0 ? -1 : 1, side))
            return {r, 0.0, 0.0, true};
        if (kind == ASKind::Cosh)
            return Chain(r, std::sinh(v), r, u);
        if (kind == ASKind::Sinh)
            return Chain(r, std::cosh(v), r, u);
        const double c = std::cosh(v);
        const double g1 = 1.0 / (c * c); // not 1 - tanh^2, which is 0 well before |v| = 200
        return Chain(r, g1, -2.0 * r * g1, u);
    }
    case ASKind::Normal: return Chain(r, -v * r, (v * v - 1.0) * r, u);
    default: side.unknown = true; return {r, 0.0, 0.0, true};
    }
}

/// One walk of the program with x moving to the side's direction.
Jet Walk(const std::vector<Instruction>& ops, const KTEvaluationInputs& in, Side& side)
{
    Jet stack[KTRealStack::kSlots];
    int sp = -1;
    const Jet x{in.x, side.s, 0.0, true};
    const auto line = [&](const Instruction& ins) {
        const double scaled = Binary(ASKind::Multiply, in.x, ins.value, side);
        return Jet{Binary(ASKind::Plus, scaled, ins.value2, side), side.s * ins.value, 0.0, true};
    };
    // p kind q, its value by the side's rules.
    const auto binary = [&](int kind, const Jet& p, const Jet& q) {
        const double r = Binary(kind, p.v, q.v, side);
        switch (kind) {
        case ASKind::Plus: return Sum(p, q, r);
        case ASKind::Minus: return Difference(p, q, r);
        case ASKind::Multiply: return Product(p, q, r);
        default: return Quotient(p, q, r);
        }
    };
    for (const Instruction& ins : ops) {
        switch (ins.op) {
        case Program::PushConst: stack[++sp] = Constant(ins.value); break;
        case Program::PushX: stack[++sp] = x; break;
        case Program::PushY: stack[++sp] = Constant(in.y); break;
        case Program::PushParam: stack[++sp] = Constant(in.constants ? in.constants[ins.arg] : 0.0); break;
        case Program::PushXMulC:
            stack[++sp] = {Binary(ASKind::Multiply, in.x, ins.value, side), side.s * ins.value, 0.0, true};
            break;
        case Program::PushXLinear: stack[++sp] = line(ins); break;
        case Program::PushXSqr:
            stack[++sp] = Chain(Binary(ASKind::Multiply, in.x, in.x, side), 2.0 * in.x, 2.0, x);
            break;
        case Program::Add:
            --sp;
            stack[sp] = binary(ASKind::Plus, stack[sp], stack[sp + 1]);
            break;
        case Program::Sub:
            --sp;
            stack[sp] = binary(ASKind::Minus, stack[sp], stack[sp + 1]);
            break;
        case Program::Mul:
            --sp;
            stack[sp] = binary(ASKind::Multiply, stack[sp], stack[sp + 1]);
            break;
        case Program::Div:
            --sp;
            stack[sp] = binary(ASKind::Divide, stack[sp], stack[sp + 1]);
            break;
        case Program::Pow:
            --sp;
            stack[sp] = PowerOf(stack[sp], stack[sp + 1], side);
            break;
        case Program::AddC: stack[sp] = binary(ASKind::Plus, stack[sp], Constant(ins.value)); break;
        case Program::SubC: stack[sp] = binary(ASKind::Minus, stack[sp], Constant(ins.value)); break;
        case Program::MulC: stack[sp] = binary(ASKind::Multiply, stack[sp], Constant(ins.value)); break;
        case Program::DivC: stack[sp] = binary(ASKind::Divide, stack[sp], Constant(ins.value)); break;
        case Program::RSubC: stack[sp] = binary(ASKind::Minus, Constant(ins.value), stack[sp]); break;
        case Program::RDivC: stack[sp] = binary(ASKind::Divide, Constant(ins.value), stack[sp]); break;
        case Program::Sqr: {
            Jet& p = stack[sp];
            p = p.x ? Chain(Binary(ASKind::Multiply, p.v, p.v, side), 2.0 * p.v, 2.0, p)
                    : Constant(Binary(ASKind::Multiply, p.v, p.v, side));
            break;
        }
        case Program::AddX: stack[sp] = binary(ASKind::Plus, stack[sp], x); break;
        case Program::SubX: stack[sp] = binary(ASKind::Minus, stack[sp], x); break;
        case Program::MulX: stack[sp] = binary(ASKind::Multiply, stack[sp], x); break;
        case Program::DivX: stack[sp] = binary(ASKind::Divide, stack[sp], x); break;
        case Program::DivXLinear: {
            Jet& p = stack[sp];
            const Jet q = line(ins);
            if (!side.undefined)
                p = binary(ASKind::Divide, p, q);
            break;
        }
        case Program::PowC:
        case Program::PowI: stack[sp] = PowerOf(stack[sp], ins.value, side); break;
        case Program::PushXPowI:
        case Program::PushXPowC: stack[++sp] = PowerOf(x, ins.value, side); break;
        case Program::PushCPowX: stack[++sp] = PowerOf(Constant(ins.value), x, side); break;
        case Program::Sin:
        case Program::Cos:
        case Program::Exp:
        case Program::Sqrt:
        case Program::Ln:
        case Program::Abs:
        case Program::Atan:
        case Program::Func: stack[sp] = FunctionOf(ins.arg, stack[sp], in.angleScale, side); break;
        }
        if (side.undefined || KTEvaluationRules::IsSentinel(stack[sp].v) || !std::isfinite(stack[sp].v)) {
            side.undefined = true;
            return {};
        }
    }
    return sp == 0 ? stack[0] : Jet{};
}

/// Two one-sided slopes (or second derivatives) that are one, to their rounding.
bool Same(double p, double q)
{
    return p == q || std::fabs(p - q) <= kSameSlope * std::max(std::fabs(p), std::fabs(q));
}

} // namespace

KTSlopes KTEvaluationProgram::RunSlopes(const KTEvaluationInputs& in) const
{
    KTSlopes out;
    out.value = KTUndefinedValue;
    out.first = out.second = out.left = out.right = out.leftSecond = out.rightSecond = KTUndefinedValue;
    const auto smooth = [&out](double value, double first, double second) {
        out.value = value;
        out.first = out.left = out.right = first;
        out.second = out.leftSecond = out.rightSecond = second;
        out.kind = KTSlopeKind::Number;
        return out;
    };
    double linear;
    if (RunLinear(in.x, linear))
        return smooth(linear, m_slope, 0.0);
    if (m_constant) {
        if (KTEvaluationRules::IsSentinel(m_constantValue) || !std::isfinite(m_constantValue))
            return out;
        return smooth(m_constantValue, 0.0, 0.0);
    }

    Side right;
    const Jet r = Walk(m_ops, in, right);
    if (right.undefined)
        return out;
    out.value = r.v;
    if (!right.twoSided) {
        // Smooth at the point: the expansion to the right is the derivatives themselves. An
        // infinite slope here is one past the doubles, not a vertical tangent.
        if (std::isnan(r.a) || right.unknown) {
            out.kind = KTSlopeKind::Unknown;
            out.secondKnown = false;
            return out;
        }
        if (std::isinf(r.a))
            return out;
        smooth(r.v, r.a, std::isfinite(r.b) ? r.b : KTUndefinedValue);
        out.secondKnown = !std::isnan(r.b);
        return out;
    }

    Side left;
    left.s = -1.0;
    const Jet l = Walk(m_ops, in, left);
    // Each side: whether it has values, and its slope (as x grows) and second derivative; an
    // infinite one grows without bound, a NaN is one no rule gave.
    struct OneSide
    {
        bool values;
        bool unknown;
        bool jump;
        double slope;
        double second;
    };
    const OneSide sides[2] = {
        {!left.missing && !left.undefined, left.unknown || std::isnan(l.a), left.jump, -l.a, l.b},
        {!right.missing, right.unknown || std::isnan(r.a), right.jump, r.a, r.b},
    };
    const OneSide& lo = sides[0];
    const OneSide& ro = sides[1];
    out.secondKnown = false;
    if (!lo.values && !ro.values)
        return out; // a value at the point alone
    if ((lo.values && lo.unknown) || (ro.values && ro.unknown)) {
        out.kind = KTSlopeKind::Unknown;
        return out;
    }
    if ((lo.values && lo.jump) || (ro.values && ro.jump)) {
        out.kind = KTSlopeKind::Jump;
        return out;
    }
    out.left = lo.values ? lo.slope : KTUndefinedValue;
    out.right = ro.values ? ro.slope : KTUndefinedValue;
    if (!lo.values || !ro.values) {
        // The end of the values: the slope from the inside is the slope there.
        const OneSide& one = lo.values ? lo : ro;
        if (std::isinf(one.slope)) {
            out.kind = KTSlopeKind::Vertical;
            return out;
        }
        smooth(r.v, one.slope, std::isfinite(one.second) ? one.second : KTUndefinedValue);
        out.left = lo.values ? lo.slope : KTUndefinedValue;
        out.right = ro.values ? ro.slope : KTUndefinedValue;
        out.secondKnown = !std::isnan(one.second);
        return out;
    }
    if (std::isinf(lo.slope) || std::isinf(ro.slope)) {
        out.kind = std::isinf(lo.slope) && std::isinf(ro.slope) ? KTSlopeKind::Vertical : KTSlopeKind::Corner;
        return out;
    }
    if (!Same(lo.slope, ro.slope)) {
        out.kind = KTSlopeKind::Corner;
        return out;
    }
    out.first = ro.slope;
    out.kind = KTSlopeKind::Number;
    out.leftSecond = lo.second;
    out.rightSecond = ro.second;
    out.secondKnown = !std::isnan(lo.second) && !std::isnan(ro.second);
    if (std::isfinite(lo.second) && std::isfinite(ro.second) && Same(lo.second, ro.second))
        out.second = ro.second;
    return out;
}
