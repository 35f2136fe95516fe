// The cost of an integral's calculation, which every recalculation of the graph repeats (a pan,
// a zoom, a change of window size): the adaptive rule piece by piece between the breaks that the
// break search finds, and the sampled sums and polygon. School integrals, step functions of many
// steps, and functions whose bounds never show them continuous, where the break search must give
// up early; improper integrals. Each time is the best of several runs.

#include "KTBenchClock.h"
#include "KTReferenceGraphs.h"

#include "graph/KTIntegralCalculation.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <vector>

namespace {

using ktbench::Clock;
using ktbench::Milliseconds;

struct Row
{
    const char* typed;
    const char* lower;
    const char* upper;
};

/// One integral for each function slot, ten to a graph. The last rows hold more jumps than the
/// break search will ever settle, and it must give up on them soon.
constexpr Row kRows[] = {
    {"y=x^2", "-1", "1"},
    {"y=sin(x)", "0", "3"},
    {"y=gint(x)", "0.4", "4.5"},
    {"y=1/sqrt(x)", "0", "1"},
    {"y=tan(x)", "0", "3"},
    {"y=gint(x)", "0", "2000.5"},
    {"y=gint(e^x)", "0", "10"},
    {"y=x^x", "-5", "5"},
    {"y=sqrt(x^2-2x+1)", "-5", "5"},
    {"y=gint(x-x)", "-1", "1"},
    {"y=gint(e^(e^x))", "0", "5"},
    {"y=gint(1000000sin(x))", "0", "10"},
    {"y=gint(1/x)", "0.000001", "1"},
    // Improper integrals whose tails lie below the doubles, or oscillate ever faster.
    {"y=x^-0.999", "0", "1"},
    {"y=1/(x ln(x)^2)", "0", "0.5"},
    {"y=sin(1/x)", "0", "1"},
    {"y=sin(1/x)/x", "0", "1"},
};
constexpr int kRowCount = static_cast<int>(std::size(kRows));

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    std::vector<std::unique_ptr<KTGraph3>> graphs;
    for (int first = 0; first < kRowCount; first += 10) {
        auto graph = std::make_unique<KTGraph3>();
        kttest::UseRadians(*graph);
        for (int slot = 0; slot < 10 && first + slot < kRowCount; ++slot) {
            graph->Data().Function(slot).Data().m_equationText = kRows[first + slot].typed;
            KTIntegralFunction integral;
            integral.m_first = slot;
            integral.m_second = KTIntegralFunction::kXAxis;
            integral.m_lowerText = kRows[first + slot].lower;
            integral.m_upperText = kRows[first + slot].upper;
            graph->AddIntegral(integral, true);
        }
        graph->SetDirty();
        QImage image(1600, 1200, QImage::Format_RGB32);
        kttest::PaintGraph(*graph, image, 96); // interpreted, laid out, each integral calculated once
        graphs.push_back(std::move(graph));
    }

    // "first": the values found anew, as after a change of a function or a bound; "again": what a
    // pan or a zoom costs, the values kept from the calculation before.
    std::printf("best of %d runs\n%-24s %-14s %9s %9s   %s\n", runs, "function", "bounds", "first ms",
                "again ms", "label");
    double total = 0.0;
    double totalAgain = 0.0;
    for (std::size_t g = 0; g < graphs.size(); ++g) {
        for (KTIntegralFunction& integral : graphs[g]->Data().m_integrals.m_records) {
            double best = 1e300;
            double bestAgain = 1e300;
            for (int run = 0; run < runs; ++run) {
                integral.m_exactInputs.clear();
                Clock::time_point start = Clock::now();
                KTIntegralCalculation::Calculate(integral, graphs[g]->Data(), nullptr);
                best = std::min(best, Milliseconds(start));
                start = Clock::now();
                KTIntegralCalculation::Calculate(integral, graphs[g]->Data(), nullptr);
                bestAgain = std::min(bestAgain, Milliseconds(start));
            }
            total += best;
            totalAgain += bestAgain;
            const Row& row = kRows[10 * g + static_cast<std::size_t>(integral.m_first)];
            std::printf("%-24s %8s..%-4s %9.3f %9.3f   %s\n", row.typed, row.lower, row.upper, best,
                        bestAgain, integral.m_integralText.str().c_str());
        }
    }
    std::printf("%-39s %9.3f %9.3f\n", "all", total, totalAgain);
    return 0;
}
