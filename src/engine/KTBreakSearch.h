#pragma once
// Where a function of x stops being smooth between two points: its jumps (gint), its poles and
// the ends of the stretches where it has values. A stretch whose bound (KTEvaluationProgram::
// Bound) is finite, has a value at every point and shows no jump is continuous throughout and
// holds none; one that may only jump and whose values place one step, with clear bounds either
// side, holds that step; any other stretch is halved until it is a small part of the whole, and there the
// values place the break to the last bits: a sign change, the end of the values, the largest
// |f| of a pole or the step of a jump. A rule of quadrature then takes each piece between the
// breaks as the smooth function it is.

#include <functional>
#include <vector>

class KTFunction3;

class KTBreakSearch
{
public:
    /// Most bounds one search takes: some eight for each step of a step function, so that
    /// gint(e^x) over its 22026 steps on 0..10 is cut at every one (in some 60 ms), and a
    /// search of breaks denser than that gives up within a few tenths of a second.
    static constexpr int BoundBudget = 400000;

    /// The breaks of f's current list (no second variable) strictly between a and b, in
    /// increasing order, each within a few steps of the doubles (where f has no value on one
    /// side, the last point without one), the ends of its typed domain (KTFunction3::
    /// ArgumentDomain) among them. False, with the domain's ends alone, where the list has no
    /// bounds or they cannot clear the stretch within the budget (breaks denser than that), or
    /// take far more bounds than the breaks they find would (bounds too wide ever to show f
    /// continuous, as gint(x - x)'s and x^x's below 0 are).
    static bool Find(KTFunction3& f, double a, double b, std::vector<double>& breaks);

    /// Where a continuous function turns a corner strictly between a and b, in increasing order:
    /// its slope jumps (|x - 1| at 1), or, with `roots`, its value changes sign (where |f| turns
    /// one). Found between samples a thousandth of the stretch apart and placed to the last bits;
    /// a corner whose jump is small beside the slope's change over a sample, or two within one
    /// sample, may be missed. `slope` is the exact slope, NaN where it is no number.
    static std::vector<double> Kinks(const std::function<double(double)>& value,
                                     const std::function<double(double)>& slope, double a, double b,
                                     bool roots);

private:
    /// Find within [lo, hi], whatever the domain.
    static bool FindWithin(KTFunction3& f, double lo, double hi, std::vector<double>& breaks);
};
