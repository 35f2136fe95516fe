// The cost of an integral's calculation, which every recalculation of the graph repeats (a pan,
// a zoom, a change of window size): the adaptive rule piece by piece between the breaks that the
// break search finds, and the sampled sums and polygon. School integrals, step functions of many
// steps, and functions whose bounds never show them continuous, where the break search must give
// up early. Each time is the best of several runs.

#include "KTReferenceGraphs.h"

#include "graph/KTIntegralCalculation.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

struct Row
{
    const char* typed;
    const char* lower;
    const char* upper;
};

/// One integral for each of the ten function slots.
constexpr Row kRows[] = {
    {"y=x^2", "-1", "1"},       {"y=sin(x)", "0", "3"}, {"y=gint(x)", "0.4", "4.5"},
    {"y=1/sqrt(x)", "0", "1"},  {"y=tan(x)", "0", "3"}, {"y=gint(x)", "0", "2000.5"},
    {"y=gint(e^x)", "0", "10"}, {"y=x^x", "-5", "5"},   {"y=sqrt(x^2-2x+1)", "-5", "5"},
    {"y=gint(x-x)", "-1", "1"},
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    KTGraph3 graph;
    kttest::UseRadians(graph);
    for (int slot = 0; slot < 10; ++slot) {
        graph.Data().Function(slot).Data().m_equationText = kRows[slot].typed;
        KTIntegralFunction integral;
        integral.m_first = slot;
        integral.m_second = KTIntegralFunction::kXAxis;
        integral.m_lowerText = kRows[slot].lower;
        integral.m_upperText = kRows[slot].upper;
        graph.AddIntegral(integral, true);
    }
    graph.SetDirty();
    QImage image(1600, 1200, QImage::Format_RGB32);
    kttest::PaintGraph(graph, image, 96); // interpreted, laid out, each integral calculated once

    std::printf("best of %d runs\n%-20s %-14s %9s   %s\n", runs, "function", "bounds", "ms", "label");
    double total = 0.0;
    for (KTIntegralFunction& integral : graph.Data().m_integrals.m_records) {
        double best = 1e300;
        for (int run = 0; run < runs; ++run) {
            const Clock::time_point start = Clock::now();
            KTIntegralCalculation::Calculate(integral, graph.Data(), nullptr);
            best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        total += best;
        const Row& row = kRows[integral.m_first];
        std::printf("%-20s %6s..%-6s %9.3f   %s\n", row.typed, row.lower, row.upper, best,
                    integral.m_integralText.str().c_str());
    }
    std::printf("%-35s %9.3f\n", "all ten", total);
    return 0;
}
