#pragma once
// Shared by the evaluator's tests: rows of tokens as compiled lists, sweeps of random
// well-formed programs, and the angle units as the program has them.

#include "KTFunction3TestHelpers.h"

#include "evaluation/KTEvaluationProgram.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace kttest {

/// One unit of degrees, radians and grads in radians, with the program's own constants.
inline constexpr double kAngleScales[3] = {1 / 57.29577951, 1.0, 1 / 63.66197724};

/// The tokens of a row as a list.
template <typename Tokens> ASTokenList TokenList(const Tokens& tokens)
{
    ASTokenList list;
    for (const Tok& t : tokens)
        list.Append(t.kind, t.value);
    return list;
}

/// The tokens of a row compiled into `program`; returns their list.
template <typename Tokens> ASTokenList Compile(KTEvaluationProgram& program, const Tokens& tokens)
{
    ASTokenList list = TokenList(tokens);
    program.Compile(list);
    return list;
}

/// Draws `trials` random postfix lists of 1 to `longest` tokens and hands each well-formed one,
/// compiled, to `check(list, program)`; stops at the first failure, as an assertion in the loop
/// would.
template <typename Check>
void ForEachRandomProgram(std::mt19937& rng, int trials, int longest, int cap,
                          const std::vector<int>& operands, const std::vector<double>& numbers, Check check)
{
    for (int trial = 0; trial < trials; ++trial) {
        const int length = 1 + static_cast<int>(rng() % longest);
        const ASTokenList list = RandomPostfixList(rng, length, cap, operands, numbers);
        if (!KTEvaluationProgram::IsWellFormed(list))
            continue;
        KTEvaluationProgram program;
        program.Compile(list);
        ASSERT_TRUE(program.IsCompiled()) << Describe(list);
        check(list, program);
        if (::testing::Test::HasFailure())
            return;
    }
}

} // namespace kttest
