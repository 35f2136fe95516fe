#pragma once
// Numbers written from the one rule of typed numbers (digits, an optional point and digits, an
// optional power of ten: "E" or "e", an optional sign, digits), with every optional part present
// and absent, both signs and both cases of the letter; and, from what the rule refuses, numbers
// that break it. The readers of equations, domains, Quick Entry and the number fields are all
// held to them.

#include <string>
#include <vector>

namespace kttest {

struct RuleNumber
{
    std::string text;
    bool wellFormed = true;
    bool lowerE = false;  ///< its power of ten is written "e": a number text's, Euler's number in an equation
    std::string mantissa; ///< the text before the power of ten
    double value = 0.0;   ///< from the parts: the mantissa times ten to the power (well-formed ones)
};

std::vector<RuleNumber> RuleNumbers();

} // namespace kttest
