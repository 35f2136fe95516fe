#include "graph/KTIntegralCalculation.h"

#include "engine/KTBreakSearch.h"
#include "engine/KTFunction3.h"
#include "evaluation/KTEvaluationProgram.h"
#include "foundation/KTBrushSelector.h"
#include "foundation/KTLocaleChars.h"
#include "foundation/KTNumberFormat.h"
#include "foundation/KTNumberTexts.h"
#include "foundation/KTPenSelector.h"
#include "foundation/KTImproperIntegral.h"
#include "foundation/KTSentinelValues.h"
#include "axes/KTAxes.h"
#include "graph/KTGraphData3.h"
#include "graph/KTIntegralFunction.h"
#include "graph/KTIntegralList.h"
#include "axes/KTUndefined.h"
#include "platform/KTDC.h"
#include "platform/KTVectorState.h"
#include "typeset/KTEEquation.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

/// 1/999: 1000 samples run from the lower bound to the upper one inclusive.
constexpr double kStepFactor = 0.001001001001001001;
constexpr int kSamples = 1000;
constexpr double kAreaTolerance = 1e-8;
constexpr COLORREF kHighlightGrey = 0x969696;
constexpr double kOnePoint = 35.2777755;

/// A user function slot (0-9) of the graph data, or null.
KTFunction3* UserFunction(KTGraphData3& graphData, int slot)
{
    if (slot < 0 || slot >= KTGraphData3::UserFunctionCount)
        return nullptr;
    return graphData.FindFunction(slot);
}

/// A function's value at x, KTUndefinedValue outside its typed domain, where its curve is not
/// drawn; 0 without a function.
double ValueAt(KTFunction3* function, double x)
{
    if (!function)
        return 0.0;
    return function->ArgumentDomain().Holds(x) ? function->EvaluateValue(x, KTNoSecondValue)
                                               : KTUndefinedValue;
}

CString FormatNumber(double value, int digits)
{
    KTNumberFormat format;
    format.m_bStripZeros = true;
    format.m_bReplaceMinus = false;
    return format.Format(value, digits);
}

/// The device point of a graph point, held inside the plot area. A coordinate that has no pixel
/// (a value at or below 0 on a logarithmic axis) goes to the low end of its axis, so that the
/// polygon never carries the no-pixel marker into the drawing. The mapping is monotonic along
/// each axis, so holding each sample between the plot's edges cuts the region between two
/// boundaries at those edges, as the shading of what lies outside the plot would be cut.
CPoint DevicePoint(KTAxes& axes, const CRect& plot, double x, double y)
{
    CPoint p = axes.GraphToDevice(x, y, 0, 0);
    if (p.x == KTNoPixel)
        p.x = axes.m_xAxis.PixelLow();
    if (p.y == KTNoPixel)
        p.y = axes.m_yAxis.PixelLow();
    return CPoint(std::clamp(p.x, plot.left, plot.right), std::clamp(p.y, plot.top, plot.bottom));
}

/// Where the polygon runs at one sample: a boundary that is undefined there takes the other's
/// value (0 when both are), so the shading closes instead of shooting off the plot.
void PolygonValues(double f, double g, double& fy, double& gy)
{
    const bool fUndefined = KTIsUndefined(f);
    const bool gUndefined = KTIsUndefined(g);
    fy = fUndefined ? (gUndefined ? 0.0 : g) : f;
    gy = gUndefined ? fy : g;
}

void Invalidate(KTIntegralFunction& integral)
{
    integral.m_integral = 0.0;
    integral.m_area = 0.0;
    integral.m_areaDiffers = false;
    integral.m_integralText.Empty();
    integral.m_areaText.Empty();
}

/// The least and the greatest value of the samples, for the label's anchor.
struct Extremes
{
    double maximum = -100000000.0;
    double minimum = 100000000.0;
};

void TakeExtreme(Extremes& extremes, double value)
{
    if (KTIsUndefined(value))
        return;
    if (extremes.maximum <= value)
        extremes.maximum = value;
    if (extremes.minimum >= value)
        extremes.minimum = value;
}

/// A function's value where the evaluator gives one, NaN where it marks none. Values near a
/// pole are kept however large: how fast they grow tells whether the integral exists.
double Raw(KTFunction3* function, double x)
{
    if (!function)
        return 0.0;
    const double v = ValueAt(function, x);
    const bool none = v == KTUndefinedValue || v == KTNoSecondValue || v == KTNoYValue || !std::isfinite(v);
    return none ? std::numeric_limits<double>::quiet_NaN() : v;
}

using ExactValues = KTIntegralFunction::ExactValues;

/// [x f] over each stretch of [lo, hi] where f has values, from one end of the values to the
/// next (f's value just inside each end), the stretches made of the pieces between the cuts; false
/// where an end has no value beside it.
bool EndsOfValues(KTFunction3* f, double lo, double hi, const std::vector<double>& cuts, double& sum)
{
    std::vector<double> ends = {lo};
    ends.insert(ends.end(), cuts.begin(), cuts.end());
    ends.push_back(hi);
    // A cut where the values end is the last point without one: the next double has one.
    const auto inside = [&](double x, double towards) {
        const double v = ValueAt(f, x);
        return KTIsUndefined(v) ? ValueAt(f, std::nextafter(x, towards)) : v;
    };
    sum = 0.0;
    bool ok = true;
    std::size_t start = 0;
    bool open = false;
    for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
        const bool valued = !KTIsUndefined(ValueAt(f, 0.5 * ends[i] + 0.5 * ends[i + 1]));
        if (valued && !open)
            start = i;
        open = valued;
        if (!valued ||
            (i + 2 < ends.size() && !KTIsUndefined(ValueAt(f, 0.5 * ends[i + 1] + 0.5 * ends[i + 2]))))
            continue;
        // The stretch from ends[start] to ends[i + 1] closes here.
        const double s = ends[start];
        const double e = ends[i + 1];
        const double fs = inside(s, e);
        const double fe = inside(e, s);
        ok = ok && !KTIsUndefined(fs) && !KTIsUndefined(fe);
        sum += e * fe - s * fs;
    }
    return ok;
}

/// x dy integrated by parts, [x f] - the integral of f dx, where f has a value throughout, and
/// where it has values on stretches whose ends the break search found, [x f] over each (a jump
/// inside one counts x times its step, as it does where f has values throughout); else x f' dx
/// over the points where it has a value. False when none settles.
bool AlongYAxis(KTFunction3* f, double lower, double upper, const std::vector<double>& cuts, bool found,
                double& integral)
{
    bool gap = false;
    const auto plain = [&](double x) {
        const double fx = ValueAt(f, x);
        gap = gap || KTIsUndefined(fx);
        return KTIsUndefined(fx) ? 0.0 : fx;
    };
    const double fl = ValueAt(f, lower);
    const double fu = ValueAt(f, upper);
    const KTImproperIntegral::Result byParts = KTImproperIntegral::Integrate(plain, lower, upper, cuts);
    if (byParts.kind == KTImproperIntegral::Kind::Finite) {
        if (!gap && !KTIsUndefined(fl) && !KTIsUndefined(fu)) {
            integral = upper * fu - lower * fl - byParts.value;
            return true;
        }
        double ends = 0.0;
        if (found && EndsOfValues(f, std::min(lower, upper), std::max(lower, upper), cuts, ends)) {
            integral = (upper < lower ? -ends : ends) - byParts.value;
            return true;
        }
    }
    const KTImproperIntegral::Result slope = KTImproperIntegral::Integrate(
        [&](double x) {
            const double s = f->ArgumentDomain().Holds(x) ? f->Derivative(x) : KTUndefinedValue;
            return KTIsUndefined(s) ? 0.0 : x * s;
        },
        lower, upper, cuts);
    integral = slope.value;
    return slope.kind == KTImproperIntegral::Kind::Finite;
}

/// Where f or g jumps, has a pole or starts or stops having values strictly between the bounds,
/// and where f - g turns a corner or changes sign, in increasing order; false, with the corners
/// alone, where the others cannot be found (the rule then takes the stretches between corners).
bool Breaks(KTFunction3* f, KTFunction3* g, double lower, double upper, std::vector<double>& breaks)
{
    // Where a search fails it still gives the ends of its function's domain.
    std::vector<double> more;
    const bool foundF = KTBreakSearch::Find(*f, lower, upper, breaks);
    const bool found = (!g || KTBreakSearch::Find(*g, lower, upper, more)) && foundF;
    breaks.insert(breaks.end(), more.begin(), more.end());
    // The corners of f - g and, for the area, where it changes sign: |f - g| turns there.
    const auto slope = [](KTFunction3* h, double x) {
        if (!h)
            return 0.0;
        const KTSlopes s = h->Slopes(x);
        return s.kind == KTSlopeKind::Number ? s.first : std::numeric_limits<double>::quiet_NaN();
    };
    const std::vector<double> kinks =
        KTBreakSearch::Kinks([&](double x) { return Raw(f, x) - Raw(g, x); },
                             [&](double x) { return slope(f, x) - slope(g, x); }, lower, upper, true);
    breaks.insert(breaks.end(), kinks.begin(), kinks.end());
    std::sort(breaks.begin(), breaks.end());
    // A kink on a break (a sign change at a pole or a jump) is the break, within the few steps
    // of the doubles either search places it to.
    const double steps = 64.0 * DBL_EPSILON * std::max(std::fabs(lower), std::fabs(upper));
    breaks.erase(
        std::unique(breaks.begin(), breaks.end(), [steps](double a, double b) { return b - a <= steps; }),
        breaks.end());
    return found;
}

/// The integral of f - g along x (of x dy along the y axis) and the area of |f - g|, to about
/// nine digits where the integrand allows. Points where a function has no value take no part,
/// those outside a typed domain among them. An integral that grows without bound towards a spot
/// inside the bounds or at one of them diverges; one whose limit could not be settled is not
/// known.
ExactValues Exact(KTFunction3* f, KTFunction3* g, bool yAxis, double lower, double upper)
{
    ExactValues exact;
    // Each piece between the breaks is smooth: a jump inside one would cost the rule its digits.
    std::vector<double> cuts;
    const bool found = Breaks(f, g, lower, upper, cuts);
    const KTImproperIntegral::Result difference =
        KTImproperIntegral::Integrate([&](double x) { return Raw(f, x) - Raw(g, x); }, lower, upper, cuts);
    using Kind = KTImproperIntegral::Kind;
    exact.areaDiverges = difference.magnitudeKind == Kind::Diverges;
    exact.areaKnown = difference.magnitudeKind != Kind::Unknown;
    exact.area = difference.magnitude;
    if (!yAxis) {
        // sin(1/x)/x from 0 has an integral, though its area grows without bound.
        exact.integralDiverges = difference.kind == Kind::Diverges;
        exact.integralKnown = difference.kind != Kind::Unknown;
        exact.integral = difference.value;
        return exact;
    }
    // Along the y axis the integrand is x f'(x): a pole of f at c grows there like
    // |x - c|^-(p + 1), which has no integral, unless c is 0, where x f' grows like f.
    const double span = std::fabs(upper - lower);
    if (exact.areaDiverges || (difference.singular && std::fabs(difference.singularAt) > 1e-9 * span)) {
        exact.integralDiverges = true;
        exact.integralKnown = true;
        return exact;
    }
    if (difference.singular) {
        // x f tends to 0 at a pole at 0 that has an integral, so the parts need only its value.
        if (difference.kind != Kind::Finite)
            return exact;
        const auto part = [&](double x) {
            const double fx = ValueAt(f, x);
            return std::fabs(x) <= 1e-9 * span || KTIsUndefined(fx) ? 0.0 : x * fx;
        };
        exact.integral = part(upper) - part(lower) - difference.value;
        exact.integralKnown = true;
        return exact;
    }
    exact.integralKnown = AlongYAxis(f, lower, upper, cuts, found, exact.integral);
    return exact;
}

template <class T> void AppendBytes(std::string& bytes, const T& value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

/// Everything Exact reads of one function, as bytes: its typed text, its current list's
/// program with the constants and the angle unit's scale the program reads, and the domain on
/// its values.
/// False where the list does not compile, and then nothing is kept.
bool AppendInputs(std::string& bytes, KTFunction3* f)
{
    if (!f) {
        bytes.push_back('\0');
        return true;
    }
    KTFunction3::PreparedList prepared;
    const KTFunctionData3& data = f->Data();
    if (!f->PrepareList(data.CurrentListIndex(), prepared))
        return false;
    bytes.push_back('\1');
    const std::string text = data.m_equationText.str();
    AppendBytes(bytes, text.size());
    bytes += text;
    AppendBytes(bytes, data.CurrentListIndex());
    AppendBytes(bytes, data.m_valueLists);
    const KTFunctionDomain& domain = data.m_valueDomain;
    AppendBytes(bytes, domain.m_low);
    AppendBytes(bytes, domain.m_high);
    AppendBytes(bytes, domain.m_lowEnd);
    AppendBytes(bytes, domain.m_highEnd);
    AppendBytes(bytes, prepared.constants);
    AppendBytes(bytes, prepared.angleScale);
    const auto& operations = prepared.program->Operations();
    AppendBytes(bytes, operations.size());
    for (const KTEvaluationProgram::Instruction& operation : operations) {
        AppendBytes(bytes, operation.op);
        AppendBytes(bytes, operation.arg);
        AppendBytes(bytes, operation.value);
        AppendBytes(bytes, operation.value2);
    }
    return true;
}

/// The inputs of Exact as bytes, empty where they cannot all be told.
std::string ExactInputs(KTFunction3* f, KTFunction3* g, bool yAxis, double lower, double upper)
{
    std::string bytes;
    AppendBytes(bytes, yAxis);
    AppendBytes(bytes, lower);
    AppendBytes(bytes, upper);
    if (!AppendInputs(bytes, f) || !AppendInputs(bytes, g))
        bytes.clear();
    return bytes;
}

/// The words that stand where a divergent integral's value and its area would, and where
/// neither a value nor a divergence could be found.
constexpr const char* kDivergesText = "diverges";
constexpr const char* kInfiniteText = "infinite";
constexpr const char* kNotFoundText = "could not be found";
constexpr const char* kAreaNotFoundText = "not found";

/// Words in a label are quoted, so that the typesetter shows them as they are.
CString Quoted(const CString& text, bool words)
{
    return words ? "\"" + text + "\"" : text;
}

void MakeLabels(KTIntegralFunction& integral, KTGraphData3& graphData, double lower, double upper,
                bool withSecond, const char* integralWords, const char* areaWords)
{
    KTOptionGraph3& options = graphData.m_options;
    const CString quotedD = "\"d\"";
    // An integral that diverges or could not be found is said so in words, in place of a number.
    const bool integralInWords = integralWords != nullptr;
    const bool areaInWords = areaWords != nullptr;
    const CString value = integralInWords ? CString(integralWords) : FormatNumber(integral.m_integral, 6);
    const CString equals = integralInWords ? CString("  ") : CString("  =  ");
    const CString area =
        areaInWords ? CString(areaWords) : FormatNumber(integral.m_area, options.m_dpArea.GetValue());
    // The labels name the functions as the user typed them; a sum in brackets, so that the
    // integral sign and "dx" take it whole.
    const CString first =
        KTEEquation::AsOperand(KTFunction3::TypedRightHandSide(integral.m_firstFunction->TypedEquation()));
    const CString second =
        withSecond ? KTFunction3::TypedRightHandSide(integral.m_secondFunction->TypedEquation()) : CString();

    if (!integral.m_yAxis) {
        CString lo = integral.m_lowerText;
        CString up = integral.m_upperText;
        if (integral.UsesName(CString())) {
            lo = FormatNumber(lower, 6);
            up = FormatNumber(upper, 6);
        }
        const KTLocaleChars separators;
        CString text = "int(" + lo + CString(separators.m_chList) + up + ") " + first;
        text += withSecond ? " - [" + second + "] " : CString(" ");
        integral.m_integralText = text + quotedD + "x" + equals + Quoted(value, integralInWords);
        integral.m_areaText = "\"" + options.m_msgArea.GetValue() + area + "\"";
        return;
    }

    CString text = "int(" + integral.m_lowerText + "," + integral.m_upperText + ") " + first;
    if (withSecond)
        text += " - [" + second + "] " + quotedD + "x" + equals + Quoted(value, integralInWords);
    else
        text += " " + quotedD + "x \"" + options.m_msgyAxis.GetValue() + "\"" +
                (integralInWords ? CString(" ") : CString("=  ")) + Quoted(value, integralInWords);
    integral.m_integralText = text;
    integral.m_areaText = options.m_msgArea.GetValue() + Quoted(area, areaInWords);
}

} // namespace

void KTIntegralCalculation::Calculate(KTIntegralFunction& integral, KTGraphData3& graphData,
                                      const KTVariableSubstitutions* substitutions)
{
    // Dragging out an integral calculates it straight after a paint, which may have left the
    // vector registers dirty: the break search's many bounds would take several times as long.
    KTClearUpperVectorState();
    integral.m_regionValid = false;
    integral.m_firstFunction = UserFunction(graphData, integral.m_first);
    integral.m_secondFunction = UserFunction(graphData, integral.m_second);
    if (!integral.m_firstFunction)
        return;
    // A function whose text does not read (a typo being mended) keeps its integral, unshown,
    // with what it said, until it reads again.
    if (!integral.m_firstFunction->IsDrawable() ||
        (integral.m_hasSecond && integral.m_secondFunction && !integral.m_secondFunction->IsDrawable()))
        return;

    // Bounds are constant expressions ("sqrt(2)", "pi/2"); one that is not stays undefined.
    const double lower =
        KTFunction3::EvaluateConstantText(integral.m_lowerText, integral.m_axes, substitutions);
    const double upper =
        KTFunction3::EvaluateConstantText(integral.m_upperText, integral.m_axes, substitutions);
    if (KTIsUndefined(lower) || KTIsUndefined(upper)) {
        Invalidate(integral);
        return;
    }

    KTFunction3* f = integral.m_firstFunction;
    const bool withSecond = integral.m_hasSecond && integral.m_secondFunction;
    KTFunction3* g = withSecond ? integral.m_secondFunction : nullptr;
    const bool yAxis = integral.m_yAxis;
    const double step = (upper - lower) * kStepFactor;
    if (!yAxis)
        integral.m_labelPoint.m_x = (upper + lower) * 0.5;

    KTAxes* axes = integral.m_axes;
    const bool withRegion =
        axes && static_cast<int>(integral.m_region.size()) == KTIntegralFunction::kRegionPoints;
    const int last = KTIntegralFunction::kRegionPoints - 1;
    const CRect plot = axes ? axes->PlotRect() : CRect();

    double x = lower;
    if (withRegion) {
        double fy = 0.0, gy = 0.0;
        PolygonValues(ValueAt(f, x), ValueAt(g, x), fy, gy);
        integral.m_region[0] = DevicePoint(*axes, plot, x, fy);
        integral.m_region[static_cast<std::size_t>(last)] = DevicePoint(*axes, plot, x, gy);
    }

    Extremes extremes;
    for (int k = 1; k < kSamples; ++k) {
        x += step;
        const double f1 = ValueAt(f, x);
        const double g1 = ValueAt(g, x);
        if (withRegion) {
            double fy = 0.0, gy = 0.0;
            PolygonValues(f1, g1, fy, gy);
            integral.m_region[static_cast<std::size_t>(k)] = DevicePoint(*axes, plot, x, fy);
            integral.m_region[static_cast<std::size_t>(last - k)] = DevicePoint(*axes, plot, x, gy);
        }
        if (!yAxis) {
            TakeExtreme(extremes, f1);
            TakeExtreme(extremes, g1);
        }
    }

    std::string inputs = ExactInputs(f, g, yAxis, lower, upper);
    if (inputs.empty() || inputs != integral.m_exactInputs) {
        integral.m_exact = Exact(f, g, yAxis, lower, upper);
        integral.m_exactInputs = std::move(inputs);
    }
    const ExactValues& exact = integral.m_exact;
    // A value the rule could not settle is not shown: the samples' sums may be off in any digit.
    const bool integralNumber = exact.integralKnown && !exact.integralDiverges;
    const bool areaNumber = exact.areaKnown && !exact.areaDiverges;
    integral.m_integral = integralNumber ? exact.integral : KTUndefinedValue;
    integral.m_area = areaNumber ? exact.area : KTUndefinedValue;
    integral.m_areaDiffers =
        integralNumber != areaNumber ||
        (areaNumber && std::fabs(integral.m_integral - integral.m_area) > kAreaTolerance);
    if (!yAxis)
        integral.m_labelPoint.m_y = (extremes.minimum + extremes.maximum) * 0.5;

    MakeLabels(integral, graphData, lower, upper, withSecond,
               integralNumber           ? nullptr
               : exact.integralDiverges ? kDivergesText
                                        : kNotFoundText,
               areaNumber           ? nullptr
               : exact.areaDiverges ? kInfiniteText
                                    : kAreaNotFoundText);
    integral.m_regionValid = withRegion;
}

void KTIntegralCalculation::Draw(const KTIntegralFunction& integral, KTDC& dc, bool highlight)
{
    if (!integral.m_regionValid ||
        static_cast<int>(integral.m_region.size()) != KTIntegralFunction::kRegionPoints)
        return;

    // The region's points lie in the plot already; the clip keeps a highlight's outline there too.
    const int saved = dc.SaveDC();
    if (integral.m_axes)
        dc.IntersectClipRect(integral.m_axes->PlotRect());
    const int previousFillMode = dc.SetPolyFillMode(WINDING);
    KTBrushSelector brush(highlight ? KTLogBrush(KTBrushKindNumber, 2, kHighlightGrey, 0)
                                    : KTLogBrush(KTBrushKindNumber, 1, integral.m_colour, 0));
    KTPenSelector pen(highlight ? KTLogPen(KTPenKindGeometric, 0x10001, kHighlightGrey, kOnePoint)
                                : KTLogPen(KTPenKindNumber, 5, 0, 0.0),
                      1.0);
    brush.Select(dc);
    pen.Select(dc);
    if (!highlight)
        dc.SelectStockObject(KTStockObject::NullPen);
    dc.Polygon(integral.m_region.data(), KTIntegralFunction::kRegionPoints);
    pen.Restore(dc);
    brush.Restore(dc);
    if (previousFillMode != 0)
        dc.SetPolyFillMode(previousFillMode);
    dc.RestoreDC(saved);
}

bool KTIntegralCalculation::Contains(const KTIntegralFunction& integral, int x, int y)
{
    const int count = KTIntegralFunction::kRegionPoints;
    if (!integral.m_firstFunction || !integral.m_regionValid ||
        static_cast<int>(integral.m_region.size()) != count)
        return false;

    bool inside = false;
    const double px = x;
    const double py = y;
    for (int k = 0; k < count; ++k) {
        const CPoint& a = integral.m_region[static_cast<std::size_t>(k)];
        const CPoint& b = integral.m_region[static_cast<std::size_t>((k + 1) % count)];
        const double ax = a.x, ay = a.y, bx = b.x, by = b.y;
        if ((ay < py && by >= py) || (by < py && ay >= py)) {
            if (ax + (py - ay) * (bx - ax) / (by - ay) < px)
                inside = !inside;
        }
    }
    return inside;
}

void KTIntegralCalculation::CalculateAll(KTIntegralList& list, KTGraphData3& graphData,
                                         const KTVariableSubstitutions* substitutions)
{
    for (KTIntegralFunction& integral : list.m_records)
        Calculate(integral, graphData, substitutions);
}

void KTIntegralCalculation::DrawAll(const KTIntegralList& list, KTDC& dc)
{
    for (const KTIntegralFunction& integral : list.m_records)
        Draw(integral, dc, false);
}

int KTIntegralCalculation::HitTest(const KTIntegralList& list, int x, int y)
{
    for (int index = list.GetCount() - 1; index >= 0; --index) {
        if (Contains(list.GetAt(index), x, y))
            return index;
    }
    return -1;
}
