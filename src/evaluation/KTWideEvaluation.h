#pragma once
// The value of a postfix list where its terms pass the doubles' range on the way to it: e^x in
// 1/(1 + e^-x) and in e^x/(1 + e^x), cosh and sinh past 200 and tanh past 200 (where the
// evaluator gives no value), powers that overflow or underflow. A term beyond the doubles is
// held as its sign and the logarithm of its size, so that sums, products, quotients and powers
// of it stay exact to their rounding, and every value carries a bound on its relative error:
// where terms of like size cancel, or an argument is known too roughly for the function taken of
// it, the bound says so. Only the limit search uses it, where the evaluator has no value.

#include "algebra/ASTokenList.h"
#include "evaluation/KTEvaluationProgram.h"

class KTWideEvaluation
{
public:
    struct Result
    {
        bool valued = false; ///< the list has a value there (a domain or a sentinel: none)
        /// The value as a double: +-infinity beyond the largest, 0 (or a subnormal) below the
        /// smallest.
        double value = 0.0;
        double error = 0.0; ///< bound on the relative error of the value (infinite: unknown)
        /// A term fell below the doubles on the way, where the evaluator takes it as 0 (and
        /// 0^0 as 0, (e^-4000)^0.05 as 0, not e^-200).
        bool underflowed = false;
    };

    /// The list's value at in.x (in.y the second variable) with the evaluator's rules: where
    /// both give a value they agree to the bound, and where the evaluator has none only because
    /// a term overflowed (or tanh, cosh, sinh passed 200) this one has it.
    static Result Evaluate(const ASTokenList& list, const KTEvaluationInputs& in);
};
