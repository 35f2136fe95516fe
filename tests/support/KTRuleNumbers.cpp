/*
 * Crosses four integer parts with four fraction parts into mantissas, then gives each mantissa a
 * power of ten in both letters and all three signs. Each well-formed text carries a value computed
 * from its parts rather than parsed from its text, and each broken one carries 0.
 */
#include "support/KTRuleNumbers.h"

#include <cmath>
#include <cstdlib>

namespace kttest {

std::vector<RuleNumber> RuleNumbers()
{
    std::vector<RuleNumber> numbers;
    const char* const integers[] = {"", "0", "7", "305"};
    const char* const fractions[] = {"", ".", ".5", ".25"};
    const char* const letters[] = {"E", "e"};
    const char* const signs[] = {"", "+", "-"};
    for (const std::string integer : integers) {
        for (const std::string fraction : fractions) {
            // With no integer part, only fractions with digits make a mantissa: the empty text and
            // "." are skipped, and "." is pushed once beforehand as ill-formed.
            if (integer.empty()) {
                if (fraction == ".") // a point alone
                    numbers.push_back({".", false, false, ".", 0.0});
                if (fraction.size() < 2)
                    continue;
            }
            const std::string mantissa = integer + fraction;
            // The fraction's digits are divided by ten to the power of their count: ".25" gives
            // 25/100 = 0.25, so "305.25" is 305.25, while "7." gives 7.
            const double digits = (integer.empty() ? 0.0 : std::atof(integer.c_str())) +
                                  (fraction.size() < 2 ? 0.0
                                                       : std::atof(fraction.substr(1).c_str()) /
                                                             std::pow(10.0, double(fraction.size() - 1)));
            numbers.push_back({mantissa, true, false, mantissa, digits});
            for (const std::string letter : letters) {
                for (const std::string sign : signs) {
                    // No sign counts as +2: "7e2" is 700 and "7e-2" is 0.07.
                    const double power = sign == "-" ? -2.0 : 2.0;
                    numbers.push_back({mantissa + letter + sign + "2", true, letter == "e", mantissa,
                                       digits * std::pow(10.0, power)});
                    // What the rule refuses: a power of ten without its digits, or with a point.
                    if (!sign.empty())
                        numbers.push_back({mantissa + letter + sign, false, letter == "e", mantissa, 0.0});
                    numbers.push_back(
                        {mantissa + letter + sign + "2.5", false, letter == "e", mantissa, 0.0});
                }
            }
            // A second point.
            if (fraction.size() >= 1)
                numbers.push_back(
                    {mantissa + (fraction.size() == 1 ? "." : ".5"), false, false, mantissa, 0.0});
        }
    }
    return numbers;
}

} // namespace kttest
