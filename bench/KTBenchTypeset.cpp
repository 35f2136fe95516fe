// Cost of typesetting: school equations measured, and measured and drawn, at the Quick Entry
// preview's size on an image in HIMETRIC units, as the previews and hover tips do it. Each time
// is the best of several runs ("--runs N"), in microseconds per equation.

#include "KTBenchClock.h"

#include "platform/KTDC.h"
#include "platform/KTLocale.h"
#include "typeset/KTEEquation.h"
#include "typeset/KTEOptions.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* const Equations[] = {
    "y=|x^2-4|",     "y=+-sqrt(4-x^2)", "y=(x-1)^3(x+2)^2", "y=sqrt((x+1)/(x-1))", "y=x^(1/2)",
    "y=x^2; -1<x<2", "x^2/9+y^2/4=1",   "y=(1/2)x+3",       "r=2sin(3th)",         "int(0,1) x^2 dx",
};

/// Microseconds per equation, the best of the runs.
double Time(KTDC& dc, const KTEOptions& options, bool draw, int runs)
{
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        const ktbench::Clock::time_point start = ktbench::Clock::now();
        for (int repeat = 0; repeat < 20; ++repeat)
            for (const char* text : Equations) {
                KTEEquation equation;
                equation.SetText(text, options);
                equation.GetExtent(&dc, options);
                if (draw)
                    equation.Draw(&dc, 200, -200, options);
            }
        best = std::min(best, 1e3 * ktbench::Milliseconds(start) / (20.0 * std::size(Equations)));
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv); // the typesetter measures with the application's fonts
    int runs = 20;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
    KTLocale::Override('.', ',', 1);
    QImage image(1200, 400, QImage::Format_ARGB32);
    QPainter painter(&image);
    KTDC dc(&painter);
    dc.SetMapMode(MM_HIMETRIC);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.SetBkMode(TRANSPARENT);
    KTEOptions options(KTEPresetGraphing);
    options.m_font.m_value.m_size = 700;
    std::printf("measure          %8.1f us per equation\n", Time(dc, options, false, runs));
    std::printf("measure and draw %8.1f us per equation\n", Time(dc, options, true, runs));
    return 0;
}
