#pragma once
// Definite integrals whose integrand may grow without bound or oscillate ever faster inside the
// bounds or at one of them. Where the adaptive rule cannot settle, the spot it keeps halving
// towards is approached decade by decade (or, where f oscillates too fast for that, half-wave
// by half-wave, from one sign change to the next): the pieces tell an integral that grows
// without bound (1/x, 1/x^2, 1/(x ln x) at 0) from one that has a limit, and the part the
// doubles cannot reach (below 1e-300 the integral of 1/(x ln(x)^2) from 0 still holds a 700th
// of the whole) is the limit of the pieces' sums, extrapolated by Levin's u transform.

#include <functional>
#include <vector>

class KTImproperIntegral
{
public:
    enum class Kind {
        Finite,   ///< value and magnitude hold the integral and the integral of |f|
        Diverges, ///< the integral grows without bound towards a spot (1/x, 1/x^2 at 0)
        Unknown,  ///< neither could be settled (an oscillation without a limit, too rough a part)
    };
    struct Result
    {
        Kind kind = Kind::Unknown;
        /// The integral of |f| may grow without bound where that of f has a limit (sin(1/x)/x
        /// from 0): Finite, Diverges or Unknown for the magnitude alone. Diverges wherever kind is.
        Kind magnitudeKind = Kind::Unknown;
        double value = 0.0;
        double magnitude = 0.0;
        bool singular = false; ///< |f| grows without bound towards singularAt
        double singularAt = 0.0;
        double growth = 0.0; ///< the power p of |f| ~ |x - c|^-p there (singular only)
    };

    /// The integral of f from a to b (negative when b < a) and of |f|, to about nine digits of
    /// the integral of |f|, a tail extrapolated or not. Where f is NaN or infinite it has no value
    /// and takes no part (counts as 0).
    static Result Integrate(const std::function<double(double)>& f, double a, double b);
    /// Integrate over each piece between a, the cuts (strictly between a and b, in increasing
    /// order) and b, summed: where f jumps or has a pole at a cut, each side of it is the smooth
    /// function the rule needs; bounds far apart are cut at the powers of ten between them too.
    /// It diverges where a piece does; where a piece cannot be settled, it is the integral over
    /// the whole stretch without cuts.
    static Result Integrate(const std::function<double(double)>& f, double a, double b,
                            const std::vector<double>& cuts);

    /// The power p of |f(x)| ~ |x - c|^-p as x approaches c from one side (side +1 from above,
    /// -1 from below) within the given width, from values 10, 100, 1000... times closer; NaN
    /// when f has no values there to measure (fewer than two). `floor` is the distance below
    /// which the position of c is not known.
    static double Growth(const std::function<double(double)>& f, double c, int side, double width,
                         double floor);

    /// f changes sign more than once among points a tenth of a decade apart, at a millionth, a
    /// ten-millionth and a hundred-millionth of the width from c on the side given: it oscillates
    /// ever faster towards c (sin(1/x) at 0).
    static bool Oscillates(const std::function<double(double)>& f, double c, int side, double width);

    /// The limit of a series from its partial sums (sums[n] the sum of terms[0..n]) by Levin's
    /// u transform over its last terms, of the order whose neighbours agree best; `error` is
    /// their disagreement. NaN with fewer than five terms.
    static double SeriesLimit(const std::vector<double>& sums, const std::vector<double>& terms,
                              double& error);
    /// Positive terms whose sum grows without bound: the last three do not shrink, or the last
    /// half shrink steadily as a power of their index no faster than 1/n (rather than by a
    /// constant factor, as a convergent geometric series does however slowly).
    static bool Unbounded(const std::vector<double>& terms);
};
