#pragma once
// What a user types into a graph, in the form of the typed-text fuzzer's inputs: byte 0 holds
// the angle unit in bits 0-1 (3 lies outside the option's range), the family flag in bit 2 and
// the family constant (a, b, c, d, m) in bits 3-5; the rest is up to four function texts, one a
// line, and a fifth line typed as a tangent's x and an integral's upper bound of the first
// function. The fuzzer and the benchmark of typed texts build their graphs with it.

#include "graph/KTDerivativeFunction.h"
#include "graph/KTGraph3.h"
#include "graph/KTIntegralFunction.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kttest {

struct TypedInput
{
    static constexpr int Functions = 4;
    std::uint8_t settings = 0;
    std::vector<std::string> lines; ///< at most Functions + 1; a text never holds a NUL

    int AngleSystem() const { return settings & 3; }
};

inline TypedInput ReadTypedInput(const std::uint8_t* data, std::size_t size)
{
    TypedInput input;
    if (size == 0)
        return input;
    input.settings = data[0];
    input.lines.emplace_back();
    for (std::size_t i = 1; i < size && input.lines.size() <= TypedInput::Functions + 1; ++i) {
        if (data[i] == '\n')
            input.lines.emplace_back();
        else if (data[i] != 0)
            input.lines.back() += static_cast<char>(data[i]);
    }
    if (input.lines.size() > TypedInput::Functions + 1)
        input.lines.resize(TypedInput::Functions + 1);
    return input;
}

/// The texts typed into the graph's first functions, the angle unit and the family set, and the
/// fifth line's tangent and integral added; the graph is marked changed.
inline void TypeInto(KTGraph3& graph, const TypedInput& input)
{
    graph.Data().m_options.m_axes.m_angleSystem.m_value = input.AngleSystem();
    const int typed = static_cast<int>(input.lines.size());
    for (int slot = 0; slot < TypedInput::Functions && slot < typed; ++slot)
        graph.Data().Function(slot).Data().m_equationText =
            input.lines[static_cast<std::size_t>(slot)].c_str();
    if (input.settings & 4) {
        static const char* const constants[] = {"a", "b", "c", "d", "m"};
        graph.SetConstantRange(constants[((input.settings >> 3) & 7) % 5], -2.0, 2.0, 1.0);
        graph.Data().m_family = 1;
    }
    if (typed > TypedInput::Functions) {
        const CString text = input.lines[TypedInput::Functions].c_str();
        KTDerivativeFunction tangent;
        tangent.m_function = 0;
        tangent.m_xText = text;
        graph.AddDerivative(tangent, true);
        KTIntegralFunction integral;
        integral.m_first = 0;
        integral.m_second = KTIntegralFunction::kXAxis;
        integral.m_lowerText = "0";
        integral.m_upperText = text;
        graph.AddIntegral(integral, true);
    }
    graph.SetDirty();
}

} // namespace kttest
