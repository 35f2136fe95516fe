// The calculation of a function's curve: sampling with the discontinuity search, and the curve
// analysis of each branch. The steps themselves live in KTCurveSampler, KTCurveRefiner and
// KTCurveAnalyser.

#include "engine/KTCurveAnalyser.h"
#include "engine/KTCurveRefiner.h"
#include "engine/KTCurveSampler.h"
#include "engine/KTFunction3.h"
#include "engine/KTImplicitAhead.h"
#include "foundation/KTSentinelValues.h"
#include "platform/KTVectorState.h"

// Calculates a function's curve and its derivative curves. Calculate first samples the
// discontinuity list (explicit forms only), then samples each branch into its own buffer, and
// classifies discontinuities last; CalculatePoints then analyses each branch. All of these share
// m_currentBuffer and the selected list: a pass that switches them to the second branch restores
// the first afterwards. DerivativeCurve keeps one buffer per branch and order, and samples it
// again only when m_calculationStamp has moved since that buffer was filled.
void KTFunction3::Calculate()
{
    // A paint just before may have left the vector registers dirty, which slows every
    // evaluation below many times over.
    KTClearUpperVectorState();
    // Bumping the stamp is what makes DerivativeCurve resample its cached curves after each
    // calculation.
    ++m_calculationStamp;
    m_keptTrace.reset();
    // A trace is kept only for an implicit relation, and only for the one run after
    // m_keepNextTrace is set.
    if (m_keepNextTrace && Status() == KTStatusImplicit) {
        m_keptTrace = std::make_unique<KTImplicitAhead>();
        m_keptTraceStamp = m_calculationStamp;
        m_keptTraceGeneration = m_listGeneration;
    }
    m_keepNextTrace = false;
    m_currentBuffer = m_buffer1.get();
    m_markers.Clear();
    m_buffer1->m_count = 0;

    // Only explicit functions have a discontinuity list to search.
    if (Status() == KTStatusExplicit) {
        m_data.SelectList(KTFunctionData3::DiscontinuityList);
        KTCurveSampler(*this).SampleBranch();
        KTCurveRefiner(*this).FindDiscontinuityCandidates();
    }

    // The discontinuity pass sampled into buffer 1, so its pointer and count are reset before the
    // real first branch.
    m_currentBuffer = m_buffer1.get();
    m_data.SelectList(KTFunctionData3::FirstBranchList);
    m_buffer1->m_count = 0;
    KTCurveSampler sampler(*this);
    // Ends set once here also serve the second branch, which is sampled with this same sampler.
    sampler.SetDomainEnds();
    sampler.SampleBranch();

    if (m_twoBranches) {
        m_data.SelectList(KTFunctionData3::SecondBranchList);
        m_currentBuffer = m_buffer2.get();
        m_buffer2->m_count = 0;
        sampler.SampleBranch();
        m_currentBuffer = m_buffer1.get();
        m_data.SelectList(KTFunctionData3::FirstBranchList);
    }

    KTCurveRefiner(*this).ClassifyDiscontinuities();
}

bool KTFunction3::CalculatePoints(bool drawingOnly)
{
    KTClearUpperVectorState();
    const KTCurveAnalyser::Scope scope =
        drawingOnly ? KTCurveAnalyser::Scope::Drawing : KTCurveAnalyser::Scope::Everything;
    m_currentBuffer = m_buffer1.get();
    m_data.SelectList(KTFunctionData3::FirstBranchList);
    KTCurveAnalyser(*this, scope).AnalyseCurve(true);
    if (m_twoBranches) {
        m_currentBuffer = m_buffer2.get();
        m_data.SelectList(KTFunctionData3::SecondBranchList);
        KTCurveAnalyser(*this, scope).AnalyseCurve(false);
        m_currentBuffer = m_buffer1.get();
        m_data.SelectList(KTFunctionData3::FirstBranchList);
    }
    // Tells the caller whether a second branch was analysed.
    return m_twoBranches != 0;
}

double KTFunction3::ValueOfOrder(double x, int order)
{
    switch (order) {
    case 1: return Derivative(x);
    case 2: return SecondDerivative(x);
    // Any order other than 1 or 2, 0 included, gives the function's own value.
    default: return Evaluate(x, KTNoSecondValue).m_y;
    }
}

KTCurvePointBuffer* KTFunction3::DerivativeCurve(int order)
{
    const KTEquationPartList& parts = Parts();
    if ((order != 1 && order != 2) || !m_data.m_interpreted || !m_data.m_owner ||
        Status() != KTStatusExplicit || parts.m_polar || parts.m_inverse || parts.m_parametricX)
        return nullptr;
    const int branch = m_currentBuffer == m_buffer2.get() ? 1 : 0;
    // Two slots per branch, e.g. second branch with order 2 gives 2*1+2-1 = 3; first branch with
    // order 1 gives 0.
    const std::size_t index = static_cast<std::size_t>(2 * branch + order - 1);
    std::unique_ptr<KTCurvePointBuffer>& curve = m_derivativeCurves[index];
    if (!curve)
        curve = std::make_unique<KTCurvePointBuffer>();
    if (m_derivativeStamps[index] != m_calculationStamp) {
        m_derivativeStamps[index] = m_calculationStamp;
        // Sampling writes into m_currentBuffer and may change m_tolerance, so both are saved and
        // restored for the branch.
        KTCurvePointBuffer* const branchBuffer = m_currentBuffer;
        const double tolerance = m_tolerance;
        m_currentBuffer = curve.get();
        curve->m_count = 0;
        KTCurveSampler(*this, order).SampleBranch();
        m_currentBuffer = branchBuffer;
        m_tolerance = tolerance;
    }
    return curve.get();
}
