#pragma once
// A function's slope at one point as the derivative rules of its evaluation program give it
// (KTEvaluationProgram::RunSlopes), with why it is no number where it is not.

#include <cstdint>

/// What the slope of a function is at one point: a number, or why it has none.
enum class KTSlopeKind : std::uint8_t {
    Number,   ///< f' is a number: the slopes from both sides agree, or only one side has values
    NoValue,  ///< no value at the point, none on either side of it, or a slope past the doubles
    Corner,   ///< the slopes from the left and from the right differ (|x| at 0)
    Vertical, ///< the slope grows without bound towards the point (x^(1/3) and sqrt(x) at 0)
    Jump,     ///< the values jump at the point (gint at a whole number)
    Unknown,  ///< an operation whose derivative has no rule there: only differences can tell
};

/// A function's value with its first and second derivatives by x at one point, each operation
/// carrying them on by its own rule (forward mode), so that they are exact to rounding.
struct KTSlopes
{
    double value = 0.0;
    double first = 0.0;      ///< f' where kind is Number, else undefined (1000000000001.2)
    double second = 0.0;     ///< f'' where it is a number (both sides agree), else undefined
    bool secondKnown = true; ///< false: no rule gives f'' here (only differences can tell)
    /// The one-sided slopes: infinite where they grow without bound, undefined on a side
    /// without values; both equal to `first` where the function is smooth.
    double left = 0.0;
    double right = 0.0;
    /// The one-sided second derivatives where f' is a number: infinite where they grow without
    /// bound, undefined on a side without values; both equal to `second` where that is a number.
    double leftSecond = 0.0;
    double rightSecond = 0.0;
    KTSlopeKind kind = KTSlopeKind::NoValue;
};
