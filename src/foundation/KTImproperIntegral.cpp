#include "foundation/KTImproperIntegral.h"

#include "foundation/KTQuadrature.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace {

/// A result is taken when its estimated error is at most this part of the integral of |f|.
constexpr double kAcceptedError = 1e-9;
/// The same for a limit the pieces' sums are extrapolated to: their noise grows in it.
constexpr double kExtrapolatedError = 1e-9;
/// Growth below this is no pole worth the name (ln |x| grows, but by less than any power).
constexpr double kSingularGrowth = 0.2;
/// Pieces a decade's rule may take: far beyond what a smooth decade needs, short of a decade
/// of sin(1/x) near 0, whose hundreds of sign changes are taken half-wave by half-wave.
constexpr int kDecadePieces = 400;
/// Pieces for the stretch outside the first sign change, and for one half-wave.
constexpr int kStretchPieces = 4000;
/// Pieces for a decade too rough for kDecadePieces that does not oscillate ever faster: some
/// hundreds of sign changes slowing down towards the spot; denser jumps are left unknown soon.
constexpr int kRetryPieces = 1600;
/// Half-waves of an oscillation, in pairs, taken at most, and looked at in batches.
constexpr int kMostPeriods = 512;
constexpr int kPeriodBatch = 16;

using Kind = KTImproperIntegral::Kind;
using Function = std::function<double(double)>;

bool Accepted(const KTQuadrature::Result& r, double magnitude)
{
    return std::isfinite(r.value) && r.error <= kAcceptedError * std::fabs(magnitude);
}

/// The integral from c out to an end, and that of |f|, each Finite, Diverges or Unknown.
struct Tail
{
    Kind value = Kind::Unknown;
    Kind magnitude = Kind::Unknown;
    double valueSum = 0.0;
    double magnitudeSum = 0.0;
};

/// Sums of pieces taken from the end in towards c, with their terms.
struct Pieces
{
    std::vector<double> values, valueTerms, sizes, sizeTerms;
    void Add(double value, double size)
    {
        valueTerms.push_back(value);
        sizeTerms.push_back(size);
        values.push_back((values.empty() ? 0.0 : values.back()) + value);
        sizes.push_back((sizes.empty() ? 0.0 : sizes.back()) + size);
    }
    /// The limits of both sums: a magnitude that grows without bound diverges, and so does the
    /// value where the last half of its terms keep one sign; a limit is taken where the
    /// extrapolation's error is within `tolerance`.
    Tail Limits(double tolerance) const
    {
        Tail tail;
        if (sizeTerms.size() < 6)
            return tail;
        if (KTImproperIntegral::Unbounded(sizeTerms)) {
            tail.magnitude = Kind::Diverges;
            // The value too, where its terms keep one sign and their sizes add up without bound.
            const bool positive = valueTerms.back() > 0.0;
            const bool oneSign = std::all_of(
                valueTerms.begin() + static_cast<std::ptrdiff_t>(valueTerms.size() / 2), valueTerms.end(),
                [positive](double v) { return v != 0.0 && (v > 0.0) == positive; });
            std::vector<double> sizesOfValues(valueTerms.size());
            std::transform(valueTerms.begin(), valueTerms.end(), sizesOfValues.begin(),
                           [](double v) { return std::fabs(v); });
            if (oneSign && KTImproperIntegral::Unbounded(sizesOfValues)) {
                tail.value = Kind::Diverges;
                return tail;
            }
        } else {
            double error = 0.0;
            const double size = KTImproperIntegral::SeriesLimit(sizes, sizeTerms, error);
            if (std::isfinite(size) && error <= tolerance) {
                tail.magnitude = Kind::Finite;
                tail.magnitudeSum = size;
            }
        }
        // Terms that keep their size have no limit, however their signs fall (sin(ln x)/x).
        const std::size_t n = sizeTerms.size();
        if (!(sizeTerms[n - 1] < (1.0 - 1e-9) * sizeTerms[n - 2]))
            return tail;
        // Beside an area without bound, the rule's idea of the whole area is no scale: the part
        // summed so far is.
        const double valueTolerance = tail.magnitude == Kind::Diverges
                                          ? std::min(tolerance, kExtrapolatedError * sizes.back())
                                          : tolerance;
        double error = 0.0;
        const double value = KTImproperIntegral::SeriesLimit(values, valueTerms, error);
        if (std::isfinite(value) && error <= valueTolerance) {
            tail.value = Kind::Finite;
            tail.valueSum = value;
        }
        return tail;
    }
};

/// The integral of f from `from` to `to` and of |f|, where f may change sign: its rule's
/// magnitude is taken where f keeps one sign at the rule's points, else |f| is integrated anew.
bool Piece(const Function& f, double from, double to, int pieces, double& value, double& size,
           double tolerance = 1e-12)
{
    const KTQuadrature::Result r = KTQuadrature::Integrate(f, from, to, tolerance, 1e-300, pieces);
    if (!r.converged)
        return false;
    value = r.value;
    size = r.magnitude;
    if (std::fabs(r.value) >= (1.0 - 1e-12) * r.magnitude)
        return true;
    const KTQuadrature::Result m = KTQuadrature::Integrate([&f](double x) { return std::fabs(f(x)); }, from,
                                                           to, tolerance, 1e-300, pieces);
    size = std::fabs(m.value);
    return m.converged;
}

/// The next sign change of f from x towards c: where f first takes the sign opposite to
/// `sign`, placed between neighbouring doubles. Steps of `step` find a change; the step where
/// it lies is searched in steps a sixteenth as long, and the half-wave up to it is checked to
/// keep its sign, so that changes closer together than the step are not passed over (the step
/// shrinks until they are not). False where none comes within 64 steps or before `closest`.
bool NextZero(const Function& f, double c, double side, double x, double step, double sign, double closest,
              double& zero)
{
    const auto opposite = [&](double t) { return f(t) * sign < 0.0; };
    for (int attempt = 0; attempt < 6; ++attempt, step /= 16.0) {
        double same = x;
        double other = x;
        bool found = false;
        bool near = false;
        for (int i = 1; i <= 64 && !found && !near; ++i) {
            other = x - side * step * i;
            near = std::fabs(other - c) < closest || side * (other - c) <= 0.0;
            found = !near && opposite(other);
            if (!found)
                same = other;
        }
        // Steps that came to c without a change may have stepped over changes on the way.
        if (near)
            continue;
        if (!found)
            return false;
        for (int i = 1; i < 16; ++i) {
            const double t = same - side * (step / 16.0) * i;
            if (opposite(t)) {
                other = t;
                break;
            }
            same = t;
        }
        for (int k = 0; k < 1100; ++k) {
            const double middle = 0.5 * (same + other);
            if (middle == same || middle == other)
                break;
            (opposite(middle) ? other : same) = middle;
        }
        bool kept = true;
        for (int i = 1; i < 8 && kept; ++i)
            kept = !opposite(x + (other - x) * i / 8.0);
        if (kept) {
            zero = other;
            return true;
        }
    }
    return false;
}

/// Towards an oscillation that quickens without end (sin(1/x) at 0): the part outside the
/// first sign change, then the periods between every second sign change, summed and
/// extrapolated.
Tail HalfWaves(const Function& f, double c, double end, double closest, double tolerance)
{
    Tail tail;
    const double side = end > c ? 1.0 : -1.0;
    const double width = std::fabs(end - c);
    double sign = 0.0;
    double step = width / 64.0;
    for (int i = 0; i < 64 && sign == 0.0; ++i) {
        const double v = f(end - side * step * i / 64.0);
        sign = v > 0.0 ? 1.0 : v < 0.0 ? -1.0 : 0.0;
    }
    double zero = 0.0;
    if (sign == 0.0 || !NextZero(f, c, side, end, step, sign, closest, zero))
        return tail;
    double value = 0.0;
    double size = 0.0;
    if (!Piece(f, zero, end, kStretchPieces, value, size))
        return tail;
    Pieces periods;
    periods.Add(value, size);
    double outer = zero;
    step = std::fabs(outer - c) / 64.0;
    for (int period = 0; period < kMostPeriods; ++period) {
        double periodValue = 0.0;
        double periodSize = 0.0;
        for (int half = 0; half < 2; ++half) {
            sign = -sign;
            double inner = 0.0;
            if (!NextZero(f, c, side, outer, step, sign, closest, inner) ||
                !Piece(f, inner, outer, kStretchPieces, value, size))
                return periods.Limits(tolerance);
            step = 0.2371 * std::fabs(outer - inner); // not a simple part: samples off the zeros
            periodValue += value;
            periodSize += size;
            outer = inner;
        }
        periods.Add(periodValue, periodSize);
        if ((period + 1) % kPeriodBatch == 0) {
            tail = periods.Limits(tolerance);
            if (tail.value != Kind::Unknown && tail.magnitude != Kind::Unknown)
                return tail;
        }
    }
    return periods.Limits(tolerance);
}

/// The integral from c to end (either side of c) of f and of |f|, decade by decade of the
/// distance from c, each decade in the logarithm of the distance, where a power of it is an
/// exponential the rule takes whole. Near c the doubles place x only to their step: f is
/// weighed by the distance x lies at, which a power of it follows far more closely than f does,
/// and the decades stop where that step is a millionth of the distance (at 0, at 1e-300). Where a
/// decade is too rough for its rule, the oscillation is taken half-wave by half-wave. A limit
/// extrapolated is taken within `tolerance`.
Tail TowardsSpot(const Function& f, double c, double end, double tolerance)
{
    const double side = end > c ? 1.0 : -1.0;
    const double width = std::fabs(end - c);
    const double step = DBL_EPSILON * std::fabs(c);
    const double closest = std::max(1e6 * step, 1e-300);
    const auto weighed = [&](double t) {
        const double x = c + side * std::exp(t);
        return side * f(x) * std::fabs(x - c);
    };
    // A decade apart, or closer where the doubles leave fewer than 40 of them before c: the
    // limit of the sums wants terms to go by.
    const double ratio = std::min(10.0, std::pow(width / closest, 1.0 / 40.0));
    Pieces decades;
    double distance = width;
    while (distance / ratio >= closest && ratio > 1.0) {
        const double inner = distance / ratio;
        double value = 0.0;
        double size = 0.0;
        const double accuracy = std::max(1e-12, 10.0 * step / inner);
        if (!Piece(weighed, std::log(inner), std::log(distance), kDecadePieces, value, size, accuracy)) {
            // Too rough for a decade's rule: an oscillation that quickens towards c is taken
            // half-wave by half-wave; one that slows down there only needs more pieces.
            if (KTImproperIntegral::Oscillates(f, c, static_cast<int>(side), width))
                return HalfWaves(f, c, end, closest, tolerance);
            if (!Piece(weighed, std::log(inner), std::log(distance), kRetryPieces, value, size, accuracy))
                return Tail();
        }
        decades.Add(value, size);
        distance = inner;
        const std::vector<double>& terms = decades.sizeTerms;
        const std::size_t n = terms.size();
        // The decades left add nothing a double holds: they shrink by a constant factor, or f has
        // no values there.
        const bool none = n >= 4 && terms[n - 1] == 0.0 && terms[n - 2] == 0.0 && terms[n - 3] == 0.0;
        if (none || (n >= 4 && terms[n - 1] <= 1e-17 * decades.sizes.back() && terms[n - 1] < terms[n - 2] &&
                     terms[n - 2] < terms[n - 3] &&
                     terms[n - 1] * terms[n - 3] <= terms[n - 2] * terms[n - 2] * 1.01)) {
            Tail tail;
            tail.value = tail.magnitude = Kind::Finite;
            tail.valueSum = decades.values.back();
            tail.magnitudeSum = decades.sizes.back();
            return tail;
        }
        // Decades that keep their size or grow: the doubles would soon overflow.
        if (n >= 6 && terms[n - 1] >= (1.0 - 1e-9) * terms[n - 2] &&
            terms[n - 2] >= (1.0 - 1e-9) * terms[n - 3] && terms[n - 3] >= (1.0 - 1e-9) * terms[n - 4])
            break;
    }
    return decades.Limits(tolerance);
}

/// The cuts, and where the bounds lie far apart each power of ten from 100 on, either side of 0,
/// that lies between them: the rule's look at a stretch as wide as the bounds passes over what
/// happens near 0 (e^(-x^2) between -1e6 and 1e6 is 0 at every point it takes). A power within
/// a millionth of itself of a cut or a bound is left out: the sliver it would leave beside a
/// jump could not be settled.
std::vector<double> WithPowersOfTen(double lo, double hi, const std::vector<double>& cuts)
{
    std::vector<double> all = cuts;
    const double reach = std::max(-lo, hi);
    for (double power = 100.0; power < reach && std::isfinite(power); power *= 10.0) {
        for (const double x : {-power, power}) {
            const double margin = 1e-6 * power;
            const auto next = std::lower_bound(cuts.begin(), cuts.end(), x - margin);
            const bool nearCut = next != cuts.end() && *next <= x + margin;
            if (x - margin > lo && x + margin < hi && !nearCut)
                all.push_back(x);
        }
    }
    std::sort(all.begin(), all.end());
    return all;
}

} // namespace

bool KTImproperIntegral::Oscillates(const std::function<double(double)>& f, double c, int side, double width)
{
    // Eight points a decade apart at 1e-6, 1e-7 and 1e-8 of the width: a function that changes
    // sign between them in each decade does so ever faster.
    for (int decade = 6; decade <= 8; ++decade) {
        int changes = 0;
        double previous = 0.0;
        for (int j = 0; j < 8; ++j) {
            const double v = f(c + side * width * std::pow(10.0, -decade) * (1.0 + j));
            changes += (v > 0.0 && previous < 0.0) || (v < 0.0 && previous > 0.0);
            if (v != 0.0)
                previous = v;
        }
        if (changes < 2)
            return false;
    }
    return true;
}

double KTImproperIntegral::Growth(const std::function<double(double)>& f, double c, int side, double width,
                                  double floor)
{
    std::vector<double> values;
    double h = width;
    for (int decade = 1; decade <= 17; ++decade) {
        h /= 10.0;
        const double x = c + side * h;
        if (h < floor || x == c)
            break;
        const double v = std::fabs(f(x));
        if (!(v > 0.0) || !std::isfinite(v))
            break;
        values.push_back(v);
    }
    if (values.size() < 2)
        return std::numeric_limits<double>::quiet_NaN();
    // The closest decades tell: farther out a constant or a smooth part may still outweigh it.
    std::vector<double> slopes;
    for (std::size_t i = values.size() - 1; i > 0 && slopes.size() < 3; --i)
        slopes.push_back(std::log10(values[i] / values[i - 1]));
    std::sort(slopes.begin(), slopes.end());
    return slopes[slopes.size() / 2];
}

KTImproperIntegral::Result KTImproperIntegral::Integrate(const std::function<double(double)>& f, double a,
                                                         double b)
{
    Result result;
    if (a == b) {
        result.kind = result.magnitudeKind = Kind::Finite;
        return result;
    }
    const auto valued = [&f](double x) {
        const double v = f(x);
        return std::isfinite(v) ? v : 0.0;
    };
    const auto size = [&valued](double x) { return std::fabs(valued(x)); };
    bool positive = false;
    bool negative = false;
    const KTQuadrature::Result whole = KTQuadrature::Integrate(
        [&](double x) {
            const double v = valued(x);
            positive = positive || v > 0.0;
            negative = negative || v < 0.0;
            return std::fabs(v);
        },
        a, b);
    const bool settled = Accepted(whole, whole.value);
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);

    // Spots: a bound where |f| grows, or, where the rule could not settle, towards which f
    // oscillates ever faster; and then the place inside where it spent its last effort.
    struct Spot
    {
        double at;
        double growth; ///< of |f| towards it, measured from inside (0 where none shows)
    };
    std::vector<Spot> spots;
    const auto floorAt = [](double x, double known) {
        return 1000.0 * std::max({known, std::fabs(x) * 2.3e-16, 1e-300});
    };
    for (const double bound : {lo, hi}) {
        const int side = bound == lo ? 1 : -1;
        const double growth = Growth(size, bound, side, hi - lo, floorAt(bound, 0.0));
        if (growth > kSingularGrowth || (!settled && Oscillates(valued, bound, side, hi - lo)))
            spots.push_back({bound, std::isnan(growth) ? 0.0 : growth});
    }
    // The worst piece's middle, or an end of it where f has no value or a larger one (a pole
    // on a halving point, 0.25 say, lies at the end of the pieces either side).
    const double width = std::fabs(whole.worstTo - whole.worstFrom);
    double c = 0.5 * (whole.worstFrom + whole.worstTo);
    for (const double end : {whole.worstFrom, whole.worstTo}) {
        if (settled && whole.converged)
            break; // no trouble to place
        const double v = f(end);
        if (!std::isfinite(v) || std::fabs(v) > std::fabs(f(c)))
            c = end;
    }
    // Trouble close to a bound that is a spot already is that spot's.
    const auto nearSpot = [&](double bound) {
        return std::fabs(c - bound) <= 0.05 * (hi - lo) &&
               std::any_of(spots.begin(), spots.end(),
                           [bound](const Spot& spot) { return spot.at == bound; });
    };
    if (!whole.converged && c - lo > width && hi - c > width && !nearSpot(lo) && !nearSpot(hi)) {
        const double floor = floorAt(c, width);
        const double below = Growth(size, c, -1, c - lo, floor);
        const double above = Growth(size, c, 1, hi - c, floor);
        const double measured = std::isnan(below)   ? above
                                : std::isnan(above) ? below
                                                    : std::max(below, above);
        // With a spot at a bound already, a place inside is one only where |f| grows there.
        if (spots.empty() || measured > kSingularGrowth)
            spots.push_back({c, std::isnan(measured) ? 0.0 : measured});
    } else if (!settled && spots.empty()) {
        spots.push_back({c - lo <= hi - c ? lo : hi, 0.0});
    }
    for (const Spot& spot : spots) {
        if (spot.growth > kSingularGrowth && (!result.singular || spot.growth > result.growth)) {
            result.singular = true;
            result.singularAt = spot.at;
            result.growth = spot.growth;
        }
    }

    if (spots.empty()) {
        // Where f kept one sign at every point the rule took, its integral takes the same pieces
        // and sums the same values.
        if (settled && !(positive && negative)) {
            result.kind = result.magnitudeKind = Kind::Finite;
            result.value = negative ? -whole.value : whole.value;
            result.magnitude = std::fabs(whole.value);
            return result;
        }
        const KTQuadrature::Result value = KTQuadrature::Integrate(valued, a, b);
        if (Accepted(value, whole.value)) {
            result.kind = result.magnitudeKind = Kind::Finite;
            result.value = value.value;
            result.magnitude = std::fabs(whole.value);
            return result;
        }
    }

    // Each stretch between the spots is taken towards its spots, halved where it has one at
    // both ends.
    std::vector<double> cuts = {lo, hi};
    for (const Spot& spot : spots)
        cuts.push_back(spot.at);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    const auto isSpot = [&spots](double x) {
        return std::any_of(spots.begin(), spots.end(), [x](const Spot& spot) { return spot.at == x; });
    };
    // Growing without bound outweighs not being found, which outweighs a limit.
    const auto worse = [](Kind x, Kind y) {
        return x == Kind::Diverges || y == Kind::Diverges ? Kind::Diverges
               : x == Kind::Unknown || y == Kind::Unknown ? Kind::Unknown
                                                          : Kind::Finite;
    };
    // The rule's integral of |f| is short by what it missed at the spots, but tells its size.
    const double tolerance = kExtrapolatedError * std::fabs(whole.value);
    Kind valueKind = Kind::Finite;
    Kind magnitudeKind = Kind::Finite;
    double value = 0.0;
    double magnitude = 0.0;
    const auto add = [&](double spot, double to, double sign) {
        const Tail tail = TowardsSpot(valued, spot, to, tolerance);
        valueKind = worse(valueKind, tail.value);
        magnitudeKind = worse(magnitudeKind, tail.magnitude);
        value += sign * tail.valueSum;
        magnitude += tail.magnitudeSum;
    };
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const double p = cuts[i];
        const double q = cuts[i + 1];
        // Towards p from the middle (or from q) and towards q from the middle.
        const bool atP = isSpot(p);
        const bool atQ = isSpot(q) || !atP; // a stretch without spots still goes through the rule
        const double middle = atP && atQ ? 0.5 * (p + q) : atP ? q : p;
        if (atP)
            add(p, middle, 1.0);
        if (atQ && middle != q)
            add(q, middle, -1.0); // from q down to the middle runs backwards
    }
    result.kind = valueKind;
    result.magnitudeKind = worse(valueKind, magnitudeKind);
    result.value = b < a ? -value : value;
    result.magnitude = magnitude;
    return result;
}

KTImproperIntegral::Result KTImproperIntegral::Integrate(const std::function<double(double)>& f, double a,
                                                         double b, const std::vector<double>& given)
{
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    const std::vector<double> cuts = WithPowersOfTen(lo, hi, given);
    if (cuts.empty())
        return Integrate(f, a, b);
    Result result;
    result.kind = result.magnitudeKind = Kind::Finite;
    double from = lo;
    for (std::size_t i = 0; i <= cuts.size(); ++i) {
        const double to = i < cuts.size() ? cuts[i] : hi;
        if (!(to > from && to <= hi))
            continue;
        const Result piece = Integrate(f, from, to);
        from = to;
        if (piece.singular && (!result.singular || piece.growth > result.growth)) {
            result.singular = true;
            result.singularAt = piece.singularAt;
            result.growth = piece.growth;
        }
        if (piece.kind == Kind::Diverges) {
            result.kind = result.magnitudeKind = Kind::Diverges;
            return result;
        }
        // A piece that cannot be settled on its own (a sliver beside a bound where the values
        // end, a pole the doubles place only roughly): the whole stretch is taken as the cuts had
        // not been there, which settles what it did before. The pieces after it are not tried:
        // where one is unknown, hundreds often are (sin(x)/x between -1e6 and 1e6 cut only at
        // some of its sign changes), each at the cost of a whole approach to a spot.
        if (piece.kind == Kind::Unknown)
            return Integrate(f, a, b);
        if (result.magnitudeKind != Kind::Diverges && piece.magnitudeKind != Kind::Finite)
            result.magnitudeKind = piece.magnitudeKind;
        result.value += piece.value;
        result.magnitude += piece.magnitude;
    }
    if (b < a)
        result.value = -result.value;
    return result;
}

double KTImproperIntegral::SeriesLimit(const std::vector<double>& sums, const std::vector<double>& terms,
                                       double& error)
{
    error = std::numeric_limits<double>::infinity();
    const int count = static_cast<int>(std::min(sums.size(), terms.size()));
    if (count < 5)
        return std::numeric_limits<double>::quiet_NaN();
    const double last = sums[static_cast<std::size_t>(count - 1)];
    // Terms below what the sum holds: it has its limit.
    const auto negligible = [&](int i) {
        return std::fabs(terms[static_cast<std::size_t>(i)]) <= 1e-17 * std::fabs(last);
    };
    if (negligible(count - 1) && negligible(count - 2) && negligible(count - 3)) {
        error = 0.0;
        return last;
    }
    // Order k over sums[n..n + k]: the remainder after term m is taken to be (m + b) times the
    // term, times a polynomial of degree k - 1 in 1 / (m + b), which holds for a geometric
    // series, for one whose terms go as a power of m + b, and for one whose signs alternate.
    // Terms that go as a power of m + b with b far from 1 (half-waves taken from u = 650 on
    // for sin(1/x) near 0 go as (m + 100)^-2) want that b: 1 - t[m] / t[m - 1] is about
    // g / (m + b), whose inverse climbs by 1 / g a term from (g - 1) / (2 g); b = 1 where the
    // terms show none (a geometric series).
    double offset = 1.0;
    double shown = 1.0;
    if (count >= 8) {
        const auto shrink = [&](int i) {
            return 1.0 -
                   std::fabs(terms[static_cast<std::size_t>(i)] / terms[static_cast<std::size_t>(i - 1)]);
        };
        const int middle = count / 2;
        const double climb = (1.0 / shrink(count - 1) - 1.0 / shrink(middle)) / (count - 1 - middle);
        const double b = 1.0 / (shrink(count - 1) * climb) - (count - 1) - 0.5 * (1.0 / climb - 1.0);
        if (climb > 0.05 && std::isfinite(b) && b > 1.0 && b < 100.0 * count)
            shown = b;
    }
    const auto levin = [&](int n, int k) {
        double numerator = 0.0;
        double denominator = 0.0;
        double binomial = 1.0;
        for (int j = 0; j <= k; ++j) {
            const std::size_t i = static_cast<std::size_t>(n + j);
            const double m = n + j + offset;
            const double weight =
                (j % 2 != 0 ? -binomial : binomial) * std::pow(m / (n + k + offset), k - 1) / (m * terms[i]);
            numerator += weight * sums[i];
            denominator += weight;
            binomial = binomial * (k - j) / (j + 1);
        }
        return numerator / denominator;
    };
    double best = std::numeric_limits<double>::quiet_NaN();
    const auto take = [&](double estimate, double spread) {
        if (std::isfinite(estimate) && spread < error) {
            error = spread;
            best = estimate;
        }
    };
    // Where neighbouring terms keep a ratio near 1 (x^-0.999 decade by decade), the transform's
    // differences of high order cancel to noise: the geometric remainder, t r / (1 - r), is
    // taken too.
    const auto geometric = [&](int n) {
        const double t = terms[static_cast<std::size_t>(n)];
        const double r = t / terms[static_cast<std::size_t>(n - 1)];
        return sums[static_cast<std::size_t>(n)] + t * r / (1.0 - r);
    };
    // Wynn's epsilon over sums[last - 2m .. last] takes m geometric parts out at once: a pole's
    // decades beside those of a constant (2 + |x - 2|^-1/2 at 2).
    const auto wynn = [&](int last, int m) {
        std::vector<double> previous(static_cast<std::size_t>(2 * m + 2), 0.0);
        std::vector<double> column(sums.begin() + (last - 2 * m), sums.begin() + last + 1);
        for (int k = 1; k <= 2 * m; ++k) {
            std::vector<double> next(column.size() - 1);
            for (std::size_t i = 0; i + 1 < column.size(); ++i)
                next[i] = previous[i + 1] + 1.0 / (column[i + 1] - column[i]);
            previous = std::move(column);
            column = std::move(next);
        }
        return column[0];
    };
    // Each ending at the last term or at one half, a quarter... of the way: the last may carry
    // the noise of a rule near the doubles' step, and where terms shrink as a power of their
    // index, the earlier ones still differ enough from their neighbours not to cancel. An
    // estimate counts as good as its disagreement with the same made a term and two terms
    // earlier and with the one of the order below: with many made, one pair may agree by chance.
    for (int last = count - 1; last >= 5; last /= 2) {
        const double g = geometric(last);
        take(g, std::max({std::fabs(g - geometric(last - 1)), std::fabs(g - geometric(last - 2)),
                          std::fabs(g - geometric(last - 3))}));
        for (int m = 2; 2 * m + 3 <= last && m <= 4; ++m) {
            const double estimate = wynn(last, m);
            take(estimate,
                 std::max({std::fabs(estimate - wynn(last - 1, m)), std::fabs(estimate - wynn(last - 2, m)),
                           std::fabs(estimate - wynn(last, m - 1))}));
        }
        {
            offset = shown;
            for (int k = 2; k <= std::min(12, last - 3); ++k) {
                const int n = last - k;
                const double estimate = levin(n, k);
                take(estimate,
                     std::max({std::fabs(estimate - levin(n - 1, k)), std::fabs(estimate - levin(n - 2, k)),
                               std::fabs(estimate - levin(n + 1, k - 1))}));
            }
        }
    }
    return best;
}

bool KTImproperIntegral::Unbounded(const std::vector<double>& terms)
{
    const std::size_t n = terms.size();
    if (n < 6 || terms[n - 1] == 0.0)
        return false;
    // 1 - t[i] / t[i - 1]: about g / (i + b) for terms that go as (i + b)^-g, so that its inverse
    // climbs by 1 / g a term whatever b is; for a geometric series it stays as it is.
    const auto shrink = [&](std::size_t i) { return 1.0 - terms[i] / terms[i - 1]; };
    if (!(shrink(n - 1) > 1e-9) && !(shrink(n - 2) > 1e-9) && !(shrink(n - 3) > 1e-9))
        return true;
    // Terms that wobble (a decade's part of an oscillation) tell nothing: over the last half each
    // is below the one before, and the inverse climbs alike over both of its quarters.
    const std::size_t middle = n / 2;
    for (std::size_t i = middle; i < n; ++i) {
        if (!(shrink(i) > 0.0))
            return false;
    }
    const std::size_t quarter = middle + (n - middle) / 2;
    const auto climb = [&](std::size_t from, std::size_t to) {
        return (1.0 / shrink(to) - 1.0 / shrink(from)) / static_cast<double>(to - from);
    };
    const double whole = climb(middle, n - 1);
    if (!(std::fabs(climb(middle, quarter) - climb(quarter, n - 1)) <= 0.05 * whole))
        return false;
    // The decades of 1/(x ln(x)) towards 0 show g within 1e-5 of 1; 1/(x |ln x|^1.01) has an
    // integral, though nearly all of it lies below the smallest double.
    return whole >= 1.0 / 1.002;
}
