// Cost of the typed functions that took longest to interpret and draw: each text is typed into a
// new graph as the typed-text fuzzer types it (tests/graph/KTTypedGraph.h), and the whole paint
// (interpretation, layout, recalculation, drawing) into a 1600 x 1200 image is timed, the best of
// several runs, against the goal of one second. The table holds the slow texts the fuzzer found
// and malformed texts that were once taken for relations; fuzzer inputs given as files on the
// command line are timed after it.
//
// The processor time of the process (all its threads) during the run is printed beside it, for
// a machine shared with other work.
//
// Arguments: "--runs N" (3 by default), a part of a case's name to time only those, or files in
// the fuzzer's input form.

#include "KTBenchClock.h"
#include "KTReferenceGraphs.h"
#include "graph/KTTypedGraph.h"

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using ktbench::Clock;
using ktbench::LoadAverage;
using ktbench::Milliseconds;
using ktbench::ProcessMilliseconds;

constexpr double kGoal = 1000.0; ///< milliseconds

/// Byte 0 of an input: radians, and with the family flag a family over m from -2 to 2.
constexpr char kRadians = '\x01';
constexpr char kFamilyM = '\x25';

struct Case
{
    const char* name;
    std::string input; ///< the fuzzer's form: the settings byte, then the texts one a line
};

const Case kCases[] = {
    // Taken for y + (x sin(x^(x^(2m)))) = y before it was refused.
    {"malformed-family", std::string(1, kFamilyM) + "y+[xsinx^^2m1=y"},
    {"malformed-bracket", std::string(1, kRadians) + "[x=y\ny=x^()\ny+(x=y\ny+[x^^2=y"},
    // The relation that text was read as: its values are undefined left of the y axis and swing
    // faster than the lattice right of it, and touch zero without changing sign.
    {"power-tower-family", std::string(1, kFamilyM) + "y*sin(x^(x^(2m)))=y"},
    {"power-tower", std::string(1, kRadians) + "y*sin(x^(x^2))=y"},
    {"power-tower-touch", std::string(1, kRadians) + "(y-1)^2*sin(x^(x^2))=0"},
    // The longest texts: 255 characters of sines for a relation, and of terms for a function.
    {"long-relation",
     std::string(1, kRadians) +
         "sin(x)+sin(2y)+sin(3x)+sin(4y)+sin(5x)+sin(6y)+sin(7x)+sin(8y)+sin(9x)+sin(10y)+sin(11x)+"
         "sin(12y)+sin(13x)+sin(14y)+sin(15x)+sin(16y)+sin(17x)+sin(18y)+sin(19x)+sin(20y)+sin(21x)+"
         "sin(22y)+sin(23x)+sin(24y)+sin(25x)=cos(xy)"},
    {"long-function",
     std::string(1, kRadians) +
         "y=sin(x)+sin(2x)/2+sin(3x)/3+sin(4x)/4+sin(5x)/5+sin(6x)/6+sin(7x)/7+sin(8x)/8+sin(9x)/9+"
         "sin(10x)/10+sin(11x)/11+sin(12x)/12+sin(13x)/13+sin(14x)/14+sin(15x)/15+sin(16x)/16+"
         "sin(17x)/17+sin(18x)/18+sin(19x)/19+sin(20x)/20"},
    {"long-family",
     std::string(1, kFamilyM) +
         "m(sin(x)+sin(2y)+sin(3x)+sin(4y)+sin(5x)+sin(6y)+sin(7x)+sin(8y)+sin(9x)+sin(10y))=cos(xy)"},
};

struct Paint
{
    double elapsed = 1e300; ///< milliseconds
    double processor = 0.0; ///< milliseconds of all threads, in the same run
};

/// The run of least elapsed time of `runs` paints of a new graph with the input typed into it.
Paint BestPaint(const std::string& input, QImage& image, int runs)
{
    Paint best;
    for (int run = 0; run < runs; ++run) {
        const double processor = ProcessMilliseconds();
        const Clock::time_point start = Clock::now();
        KTGraph3 graph;
        kttest::TypeInto(
            graph, kttest::ReadTypedInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()));
        kttest::PaintGraph(graph, image, 96);
        const double elapsed = Milliseconds(start);
        if (elapsed < best.elapsed)
            best = {elapsed, ProcessMilliseconds() - processor};
    }
    return best;
}

/// The first line of the input's texts, for the table.
std::string Shown(const std::string& input)
{
    std::string text = input.size() > 1 ? input.substr(1) : std::string();
    std::replace(text.begin(), text.end(), '\n', '|');
    for (char& ch : text)
        if (static_cast<unsigned char>(ch) < 32 || static_cast<unsigned char>(ch) > 126)
            ch = '?';
    return text.size() > 48 ? text.substr(0, 45) + "..." : text;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QImage image(1600, 1200, QImage::Format_RGB32);
    int runs = 3;
    std::vector<const char*> names;
    std::vector<Case> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::ifstream file{argv[i], std::ios::binary}) {
            files.push_back({argv[i], std::string(std::istreambuf_iterator<char>(file), {})});
        } else {
            names.push_back(argv[i]);
        }
    }
    // The table, or the cases it names; only the files when files alone are given.
    std::vector<Case> cases;
    const auto named = [&names](const Case& c) {
        return names.empty() || std::any_of(names.begin(), names.end(),
                                            [&c](const char* part) { return std::strstr(c.name, part); });
    };
    if (!names.empty() || files.empty())
        std::copy_if(std::begin(kCases), std::end(kCases), std::back_inserter(cases), named);
    cases.insert(cases.end(), files.begin(), files.end());

    std::printf("load average %.2f; best of %d runs; 1600 x 1200 pixels, 96 dots per inch\n", LoadAverage(),
                runs);
    std::printf("%-20s %-48s %10s %10s   %s\n", "case", "texts", "paint ms", "cpu ms", "goal: <= 1000 ms");
    bool allMet = true;
    for (const Case& c : cases) {
        const Paint paint = BestPaint(c.input, image, runs);
        const bool met = paint.elapsed <= kGoal;
        allMet = allMet && met;
        std::printf("%-20s %-48s %10.1f %10.1f   %s\n", c.name, Shown(c.input).c_str(), paint.elapsed,
                    paint.processor, met ? "met" : "MISSED");
    }
    std::printf("%s; load average %.2f\n", allMet ? "every goal met" : "some goals missed", LoadAverage());
    return allMet ? 0 : 1;
}
