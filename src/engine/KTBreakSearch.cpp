#include "engine/KTBreakSearch.h"

#include "engine/KTBracketSearch.h"
#include "engine/KTCurveValues.h"
#include "engine/KTFunction3.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

using KTCurveValues::IsNoValue;

namespace {

/// Part of the stretch below which the bounds are no longer halved: near a pole of tan their
/// allowance for rounding (a billionth of a half-turn) keeps every piece in doubt, and the
/// values themselves place the break.
constexpr double kNarrowPart = 1e-10;
/// A run of pieces in doubt this many steps of the doubles wide or less is one break as it is.
constexpr double kPlacedSteps = 64.0;
/// Steps of the doubles either side of the largest |f| where a pole may have no value.
constexpr int kPoleSteps = 8;
/// Halvings that take a bracket down to neighbouring doubles, near 0 through every binade.
constexpr int kHalvings = 2200;
/// Bounds a search may take beyond kBoundsPerRun for each run of narrow pieces it has found (some
/// 2 ms). A break costs some seventy, a pole of tan on a tenth of a radian some 4400; where the
/// bounds are only wide they would cost the whole budget and place nothing: x^x below 0 has
/// values at scattered points only, and x^2 - 2x + 1 dips below 0 in every bound near 1, so that
/// sqrt(x^2 - 2x + 1) is in doubt on ever more pieces the nearer they are.
constexpr int kPatience = 20000;
constexpr int kBoundsPerRun = 500;

/// The break within [u, v], a run of narrow pieces whose bounds the search could not clear, or
/// NaN where there is none to place.
double PlaceBreak(KTFunction3& f, const KTFunction3::PreparedList& prepared, double u, double v)
{
    const auto F = [&f](double x) { return f.EvaluateValue(x, KTNoSecondValue); };
    const double fu = F(u);
    const double fv = F(v);
    if (v - u <= kPlacedSteps * DBL_EPSILON * std::max(std::fabs(u), std::fabs(v)) ||
        (IsNoValue(fu) && IsNoValue(fv))) {
        // Where f has a value at one end only, the other is the break (the pole of 1/x at 0,
        // the end of sqrt x's domain).
        return !IsNoValue(fv) && IsNoValue(fu) ? u : v;
    }
    if (IsNoValue(fu) != IsNoValue(fv)) {
        // Where the values end: the last point without one.
        const bool fromU = IsNoValue(fu);
        return KTBracketSearch::Boundary([&](double x) { return IsNoValue(F(x)); }, fromU ? u : v,
                                         fromU ? v : u, kHalvings);
    }
    if ((fu < 0.0 && fv > 0.0) || (fu > 0.0 && fv < 0.0)) {
        // A pole or a jump across 0: where f stops having u's sign.
        return KTBracketSearch::Boundary(
            [&](double x) {
                const double fx = F(x);
                return !IsNoValue(fx) && (fx < 0.0) == (fu < 0.0) && fx != 0.0;
            },
            u, v, kHalvings);
    }
    const KTInterval bound = prepared.Bound(u, v, HUGE_VAL, -HUGE_VAL);
    if (!bound.IsBounded()) {
        // A pole of one sign (1/x^2): where |f| is largest, or the point beside it where the
        // divisor is exactly 0, which is the pole itself.
        const double x = KTBracketSearch::GoldenMaxAbs(F, u, v);
        double below = x;
        double above = x;
        for (int k = 0; k < kPoleSteps; ++k) {
            below = std::nextafter(below, -HUGE_VAL);
            above = std::nextafter(above, HUGE_VAL);
            if (IsNoValue(F(below)))
                return below;
            if (IsNoValue(F(above)))
                return above;
        }
        return x;
    }
    // A jump: where f leaves the value it has at u for the one it has at v, in one step of the
    // doubles. Where it changes smoothly instead, the bounds were only wide (sqrt(4 - x^2) beside
    // 2): no break, for a cut there would leave a sliver the rule cannot settle.
    const double x = KTBracketSearch::Boundary(
        [&](double t) {
            const double ft = F(t);
            return !IsNoValue(ft) && std::fabs(ft - fu) <= std::fabs(ft - fv);
        },
        u, v, kHalvings);
    const double after = F(std::nextafter(x, v));
    return IsNoValue(after) || std::fabs(after - F(x)) >= 0.5 * std::fabs(fv - fu) ? x : std::nan("");
}

} // namespace

bool KTBreakSearch::Find(KTFunction3& f, double a, double b, std::vector<double>& breaks)
{
    breaks.clear();
    // Beyond a typed domain f has no values: the domain's ends are breaks, and only the stretch
    // between them is searched.
    const KTFunctionDomain& domain = f.ArgumentDomain();
    const double from = std::min(a, b);
    const double to = std::max(a, b);
    const double lo = domain.LowBounded() ? std::max(from, domain.m_low) : from;
    const double hi = domain.HighBounded() ? std::min(to, domain.m_high) : to;
    if (!(lo < hi) && (lo != from || hi != to))
        return true; // no values within the bounds
    const bool found = FindWithin(f, lo, hi, breaks);
    if (lo > from)
        breaks.insert(breaks.begin(), lo);
    if (hi < to)
        breaks.push_back(hi);
    return found;
}

bool KTBreakSearch::FindWithin(KTFunction3& f, double lo, double hi, std::vector<double>& breaks)
{
    KTFunction3::PreparedList prepared;
    if (!(lo < hi) || !std::isfinite(lo) || !std::isfinite(hi) ||
        !f.PrepareList(f.Data().CurrentListIndex(), prepared))
        return false;
    const KTFunctionData3& data = f.Data();
    const bool valueDomain = ((data.m_valueLists >> data.CurrentListIndex()) & 1) != 0;
    const auto clearBound = [&](const KTInterval& bound) {
        if (bound.IsEmpty())
            return true; // no value anywhere: nothing there to integrate
        // A domain on the values cuts the curve where it leaves the domain's interval.
        return bound.IsBounded() && !bound.IsPartial() && !bound.m_jumps && !bound.m_scattered &&
               (!valueDomain ||
                (data.m_valueDomain.Holds(bound.m_lo) && data.m_valueDomain.Holds(bound.m_hi)));
    };
    // No second variable: its range is empty, as KTNoSecondValue is to one evaluation.
    const auto clear = [&](double p, double q) {
        return clearBound(prepared.Bound(p, q, HUGE_VAL, -HUGE_VAL));
    };

    // Depth first, the lower half first, so that the narrow pieces come in increasing order and
    // those that touch join into one run.
    const double narrow = kNarrowPart * (0.5 * hi - 0.5 * lo);
    const auto F = [&f](double x) { return f.EvaluateValue(x, KTNoSecondValue); };
    // A stretch whose bound is finite and whole but may jump most often holds one step (gint
    // over a stretch where its argument crosses one whole number): the values place it, and
    // the bounds either side of a narrow run around it show that it is the only break, for a
    // few bounds where halving down to the narrow run would take some forty. A stretch where
    // that fails is not tried again before its pieces are a sixteenth of its width.
    const auto oneStep = [&](double p, double q, const KTInterval& bound, double& u, double& v) {
        if (!bound.IsBounded() || bound.IsPartial() || bound.m_scattered || !bound.m_jumps || valueDomain)
            return false;
        const double fp = F(p);
        const double fq = F(q);
        if (IsNoValue(fp) || IsNoValue(fq) || fp == fq)
            return false;
        const int halvings = static_cast<int>(std::ceil(std::log2((q - p) / narrow))) + 2;
        const double x = KTBracketSearch::Boundary(
            [&](double t) {
                const double ft = F(t);
                return !IsNoValue(ft) && std::fabs(ft - fp) <= std::fabs(ft - fq);
            },
            p, q, halvings);
        u = std::max(p, x - narrow);
        v = std::min(q, x + narrow);
        return (u == p || clear(p, u)) && (v == q || clear(v, q));
    };
    struct Stretch
    {
        double p, q, tryBelow;
    };
    std::vector<Stretch> stretches = {{lo, hi, HUGE_VAL}};
    std::vector<std::pair<double, double>> runs;
    int bounds = 0;
    while (!stretches.empty()) {
        const auto [p, q, tryBelow] = stretches.back();
        stretches.pop_back();
        if (++bounds > BoundBudget || bounds > kPatience + kBoundsPerRun * static_cast<int>(runs.size()))
            return false;
        const KTInterval bound = prepared.Bound(p, q, HUGE_VAL, -HUGE_VAL);
        if (clearBound(bound))
            continue;
        double u = p;
        double v = q;
        const bool tried = q - p <= tryBelow && q - p > 4.0 * narrow;
        if (tried) {
            bounds += 2;
            if (oneStep(p, q, bound, u, v)) {
                runs.emplace_back(u, v);
                continue;
            }
        }
        const double next = tried ? (q - p) / 16.0 : tryBelow;
        const double middle = 0.5 * p + 0.5 * q; // never past the largest double
        if (q - p > narrow && middle > p && middle < q) {
            stretches.push_back({middle, q, next});
            stretches.push_back({p, middle, next});
        } else if (!runs.empty() && runs.back().second == p) {
            runs.back().second = q;
        } else {
            runs.emplace_back(p, q);
        }
    }
    // A break within a few steps of a bound is the bound's own.
    const auto inside = [&](double x) {
        const double margin = kPlacedSteps * DBL_EPSILON * std::max(std::fabs(lo), std::fabs(hi));
        return x > lo + margin && x < hi - margin;
    };
    for (const auto& [u, v] : runs) {
        const double x = PlaceBreak(f, prepared, u, v);
        if (inside(x) && (breaks.empty() || x > breaks.back()))
            breaks.push_back(x);
    }
    return true;
}

std::vector<double> KTBreakSearch::Kinks(const std::function<double(double)>& value,
                                         const std::function<double(double)>& slope, double a, double b,
                                         bool roots)
{
    std::vector<double> kinks;
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    if (!(lo < hi) || !std::isfinite(lo) || !std::isfinite(hi))
        return kinks;
    // The quadrature's rule never looks within a hundredth of a piece's ends: a corner there
    // costs the integral digits its error estimate never shows.
    constexpr int kSamples = 1000;
    std::vector<double> xs(kSamples + 1);
    std::vector<double> vs(kSamples + 1);
    std::vector<double> ds(kSamples + 1);
    for (int i = 0; i <= kSamples; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        xs[k] = i == kSamples ? hi : lo + (hi - lo) * i / kSamples;
        vs[k] = value(xs[k]);
        ds[k] = slope(xs[k]);
    }
    const auto inside = [&](double x) {
        const double margin = kPlacedSteps * DBL_EPSILON * std::max(std::fabs(lo), std::fabs(hi));
        return x > lo + margin && x < hi - margin;
    };
    const auto add = [&](double x) {
        if (inside(x) && (kinks.empty() || x > kinks.back()))
            kinks.push_back(x);
    };
    const auto step = [&](int i) {
        const std::size_t k = static_cast<std::size_t>(i);
        return i < 0 || i >= kSamples ? 0.0 : std::fabs(ds[k + 1] - ds[k]);
    };
    for (int i = 0; i < kSamples; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        const double u = xs[k];
        const double v = xs[k + 1];
        const double fu = vs[k];
        const double fv = vs[k + 1];
        if (i > 0 && std::isfinite(fu) && std::isfinite(ds[k - 1]) && std::isfinite(ds[k + 1]) &&
            !std::isfinite(ds[k]))
            add(u); // a corner on the sample itself: its slope is no number
        if (roots && std::isfinite(fu) && std::isfinite(fv) &&
            ((fu < 0.0 && fv > 0.0) || (fu > 0.0 && fv < 0.0))) {
            add(KTBracketSearch::Boundary(
                [&](double x) {
                    const double fx = value(x);
                    return std::isfinite(fx) && fx != 0.0 && (fx < 0.0) == (fu < 0.0);
                },
                u, v, kHalvings));
            continue;
        }
        // A jump of the slope stands out from the changes over the samples either side, which
        // a smooth slope makes alike.
        const double du = ds[k];
        const double dv = ds[k + 1];
        const double jump = std::fabs(dv - du);
        if (!std::isfinite(jump) || !(jump > 4.0 * std::max(step(i - 1), step(i + 1))) ||
            !(jump > 1e-12 * std::max(std::fabs(du), std::fabs(dv))))
            continue;
        double x = KTBracketSearch::Boundary(
            [&](double t) {
                const double dt = slope(t);
                return std::isfinite(dt) && std::fabs(dt - du) <= std::fabs(dt - dv);
            },
            u, v, kHalvings);
        const double before = slope(x);
        double after = slope(std::nextafter(x, v));
        if (!std::isfinite(after) && std::isfinite(value(std::nextafter(x, v)))) {
            // The next double is the corner itself (|x| at 0), where the slope is no number.
            x = std::nextafter(x, v);
            after = slope(std::nextafter(x, v));
        }
        // Where the slope only changes fast (near a vertical tangent), it does so over many steps;
        // a pole the value breaks place already is none: f has values either side of a corner.
        if (std::isfinite(after) && std::fabs(after - before) >= 0.5 * jump)
            add(x);
    }
    return kinks;
}
