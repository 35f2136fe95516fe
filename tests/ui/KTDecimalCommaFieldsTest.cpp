// Every number field of the dialogs under a decimal comma: a number typed with the user's comma
// is taken on OK without a message, and what the dialog hands on reads as that number where it
// is used. The C form is read too, under either locale.

#include "ui/KTAnimationDlg.h"
#include "ui/KTAnnotateEditDlg.h"
#include "ui/KTAxesDlg.h"
#include "ui/KTDerivativeDlg.h"
#include "ui/KTFamilyDlg.h"
#include "ui/KTFunctionDlg.h"
#include "ui/KTGridDlg.h"
#include "ui/KTIntegralDlg.h"
#include "ui/KTParameterBar.h"
#include "ui/KTPreferenceDlg.h"
#include "ui/KTNumberEdits.h"
#include "ui/KTQuickEntry.h"

#include "engine/KTFunction3.h"
#include "foundation/KTNumberFormat.h"
#include "foundation/KTNumberTexts.h"
#include "foundation/KTSentinelValues.h"
#include "graph/KTAnnotationEditFields.h"
#include "graph/KTGraph3.h"
#include "graph/KTOptionGraph3.h"
#include "support/KTRuleNumbers.h"
#include "support/KTTestSupport.h"
#include "ui/KTDialogTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using kttest::Type;

namespace {

// Hundredths of a millimetre per point, 2540 / 72. Dividing a stored pen width by it gives the
// points that were typed, so 1.5pt comes back as 1.5.
constexpr double kHimetricPerPoint = 35.2777755;
/// 12.5 points of a font are 12.5 * 2540 / 72 = 440.97 hundredths of a millimetre, kept whole.
constexpr double kTwelveAndAHalfPoints = 440.0;

// Types into the combo's line edit. QComboBox has one only when editable and returns null from
// lineEdit() otherwise.
void TypeInCombo(QComboBox* combo, const char* text)
{
    Type(combo->lineEdit(), text);
}

/// The dialog's OK button, as its own or in its button box.
template <class Dialog> QPushButton* OkButtonOf(Dialog& dialog)
{
    // Chosen at compile time: a dialog with its own OkButton() uses it, and the others use the Ok
    // button of the first QDialogButtonBox found among their children.
    if constexpr (requires { dialog.OkButton(); })
        return dialog.OkButton();
    else
        return dialog.template findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

/// Runs the dialog through its hook: `type` types, then OK is clicked; Accepted or not.
template <class Dialog> bool RunAndClickOk(Dialog& dialog, const std::function<void(Dialog&)>& type)
{
    // The hook stands in for the user. It types, clicks OK and returns result(), which DoModal
    // hands back, and the previous hook is restored afterwards.
    const auto previous = Dialog::SetModalHook([&](Dialog& d) {
        type(d);
        QTest::mouseClick(OkButtonOf(d), Qt::LeftButton);
        return d.result();
    });
    // Only Accepted counts as true; a refused text leaves the dialog not accepted and gives false.
    const bool accepted = dialog.DoModal() == QDialog::Accepted;
    Dialog::SetModalHook(previous);
    return accepted;
}

// One number field: the text to type, the value expected after OK, and a runner that opens a new
// dialog on each call.
struct Field
{
    const char* name;
    const char* typed;
    double expected;
    /// Opens the dialog, types, clicks OK; the value handed on, KTUndefinedValue when refused.
    std::function<double(const char* typed)> run;
    /// Part of an equation's text, read with the user's separators: no number field.
    bool equation = false;
};

// Reads a stored range or step text back as its number. Only accepted runs call it, so it never
// sees a refused text.
double Text(const CString& text)
{
    return EvaluateNumberText(text, nullptr);
}

// `which` indexes the four range edits in the order x min, x max, y min, y max. `stored` is the
// member pointer the typed text is read back from.
Field AxesRange(const char* name, const char* typed, double expected, int which,
                KTOptionString KTOptionAxes2::*stored)
{
    return {name, typed, expected, [which, stored](const char* text) {
                KTAxesDlg dialog(nullptr, nullptr);
                dialog.m_options.SetDefaults();
                const bool ok = RunAndClickOk<KTAxesDlg>(dialog, [&](KTAxesDlg& d) {
                    QLineEdit* edits[] = {d.XMinEdit(), d.XMaxEdit(), d.YMinEdit(), d.YMaxEdit()};
                    Type(edits[which], text);
                });
                return ok ? Text((dialog.m_options.*stored).m_value) : KTUndefinedValue;
            }};
}

// The step's automatic flag is cleared in the record before opening, so the typed step is the one
// stored and read back.
Field AxesStep(const char* name, const char* typed, double expected, int which,
               KTOptionBool KTOptionAxes2::*automatic, KTOptionString KTOptionAxes2::*stored)
{
    return {name, typed, expected, [which, automatic, stored](const char* text) {
                KTAxesDlg dialog(nullptr, nullptr);
                dialog.m_options.SetDefaults();
                (dialog.m_options.*automatic).m_value = 0;
                const bool ok =
                    RunAndClickOk<KTAxesDlg>(dialog, [&](KTAxesDlg& d) { Type(d.StepEdit(which), text); });
                return ok ? Text((dialog.m_options.*stored).m_value) : KTUndefinedValue;
            }};
}

/// A millimetre field behind "More>>", with the scale fixed; hundredths of a millimetre.
Field AxesMillimetres(const char* name, const char* typed, double expected, bool y)
{
    // Restriction 2 fixes the scale and opens the millimetre edits. The value read back is in
    // hundredths, so "12,5" gives 1250.
    return {name, typed, expected, [y](const char* text) {
                KTAxesDlg dialog(nullptr, nullptr);
                dialog.m_options.SetDefaults();
                dialog.m_options.m_scaleRestriction.m_value = 2;
                const bool ok = RunAndClickOk<KTAxesDlg>(dialog, [&](KTAxesDlg& d) {
                    d.OnMoreLess();
                    Type(y ? d.YMillimetreEdit() : d.XMillimetreEdit(), text);
                });
                return ok ? (y ? dialog.m_options.m_yScaleMeasurement.m_value
                               : dialog.m_options.m_xScaleMeasurement.m_value)
                          : KTUndefinedValue;
            }};
}

/// A field behind Axes Properties' "More>>": typed by `type`, read back by `read` after OK.
template <typename TypeInto, typename Read>
Field AxesMore(const char* name, const char* typed, double expected, TypeInto type, Read read)
{
    // OnMoreLess runs inside the hook, after DoModal has opened the dialog, to expand it before
    // typing.
    return {name, typed, expected, [type, read](const char* text) {
                KTAxesDlg dialog(nullptr, nullptr);
                dialog.m_options.SetDefaults();
                const bool ok = RunAndClickOk<KTAxesDlg>(dialog, [&](KTAxesDlg& d) {
                    d.OnMoreLess();
                    type(d, text);
                });
                return ok ? read(dialog.m_options) : KTUndefinedValue;
            }};
}

Field FamilyField(const char* name, const char* typed, double expected,
                  QLineEdit* (KTFamilyDlg::*edit)() const, CString KTFamilyDlg::*stored)
{
    return {name, typed, expected, [edit, stored](const char* text) {
                KTFamilyDlg dialog;
                const bool ok =
                    RunAndClickOk<KTFamilyDlg>(dialog, [&](KTFamilyDlg& d) { Type((d.*edit)(), text); });
                return ok ? KTNumberText().ToDouble(dialog.*stored) : KTUndefinedValue;
            }};
}

// The animation dialog's edit accessors return references, so the address is taken for Type.
Field AnimationField(const char* name, const char* typed, double expected,
                     QLineEdit& (KTAnimationDlg::*edit)() const, CString KTAnimationDlg::*stored)
{
    return {name, typed, expected, [edit, stored](const char* text) {
                KTAnimationDlg dialog;
                const bool ok = RunAndClickOk<KTAnimationDlg>(
                    dialog, [&](KTAnimationDlg& d) { Type(&(d.*edit)(), text); });
                return ok ? KTNumberText().ToDouble(dialog.*stored) : KTUndefinedValue;
            }};
}

// m_sizeText is set to "10" before opening, and the weight text is read back with ReadWeight into
// points.
Field AnnotationWeight(const char* name, const char* typed, double expected,
                       QComboBox* (KTAnnotateEditDlg::*combo)() const,
                       CString KTAnnotationEditFields::*stored)
{
    return {name, typed, expected, [combo, stored](const char* text) {
                KTAnnotateEditDlg dialog(nullptr);
                dialog.m_fields.m_sizeText = "10";
                const bool ok = RunAndClickOk<KTAnnotateEditDlg>(
                    dialog, [&](KTAnnotateEditDlg& d) { TypeInCombo((d.*combo)(), text); });
                return ok ? KTAnnotationEditFields::ReadWeight(dialog.m_fields.*stored) : KTUndefinedValue;
            }};
}

// `pen` selects which of the grid's four weight combos is typed into. The stored width in
// hundredths is turned back into points.
Field GridWeight(const char* name, const char* typed, double expected, KTGridDlg::Pen pen,
                 KTOptionKTLogPen KTOptionAxes2::*stored)
{
    return {name, typed, expected, [pen, stored](const char* text) {
                KTGridDlg dialog(nullptr, nullptr);
                dialog.m_options.SetDefaults();
                const bool ok = RunAndClickOk<KTGridDlg>(
                    dialog, [&](KTGridDlg& d) { TypeInCombo(d.WeightCombo(pen), text); });
                return ok ? (dialog.m_options.*stored).m_value.m_width / kHimetricPerPoint : KTUndefinedValue;
            }};
}

// Builds the whole list on each call; each Field carries its own runner, so one list serves each
// locale row.
std::vector<Field> Fields()
{
    std::vector<Field> fields{
        {"Quick Entry x Max", "2,5", 2.5,
         [](const char* typed) {
             KTQuickEntry dialog(nullptr, nullptr);
             const bool ok =
                 RunAndClickOk<KTQuickEntry>(dialog, [&](KTQuickEntry& d) { Type(d.XMaxEdit(), typed); });
             return ok ? Text(dialog.m_data.m_options.m_axes.m_xMaxShowS.m_value) : KTUndefinedValue;
         }},
        {"Axes Properties y Min", "-7,5", -7.5,
         [](const char* typed) {
             KTAxesDlg dialog(nullptr, nullptr);
             dialog.m_options.SetDefaults();
             const bool ok =
                 RunAndClickOk<KTAxesDlg>(dialog, [&](KTAxesDlg& d) { Type(d.YMinEdit(), typed); });
             return ok ? Text(dialog.m_options.m_yMinShowS.m_value) : KTUndefinedValue;
         }},
        {"Axes Properties x minor step", "0,5", 0.5,
         [](const char* typed) {
             KTAxesDlg dialog(nullptr, nullptr);
             dialog.m_options.SetDefaults();
             // The x minor step is made non-automatic so that its typed text is stored.
             dialog.m_options.m_autoxMinor.m_value = 0;
             const bool ok =
                 RunAndClickOk<KTAxesDlg>(dialog, [&](KTAxesDlg& d) { Type(d.StepEdit(0), typed); });
             return ok ? Text(dialog.m_options.m_xMinorS.m_value) : KTUndefinedValue;
         }},
        {"Axes Properties x weight", "1,5pt", 1.5,
         [](const char* typed) {
             KTAxesDlg dialog(nullptr, nullptr);
             dialog.m_options.SetDefaults();
             const bool ok = RunAndClickOk<KTAxesDlg>(
                 dialog, [&](KTAxesDlg& d) { TypeInCombo(d.XWeightCombo(), typed); });
             return ok ? dialog.m_options.m_xAxisPen.m_value.m_width / kHimetricPerPoint : KTUndefinedValue;
         }},
        {"Function Properties weight", "2,25pt", 2.25,
         [](const char* typed) {
             KTFunctionDlg dialog;
             // m_functionNumber 1 is read back as Function(0).
             dialog.m_functionNumber = 1;
             const bool ok = RunAndClickOk<KTFunctionDlg>(
                 dialog, [&](KTFunctionDlg& d) { TypeInCombo(d.WeightCombo(), typed); });
             return ok ? dialog.m_data.Function(0).Data().m_options.m_pen.m_value.m_width / kHimetricPerPoint
                       : KTUndefinedValue;
         }},
        {"Family step", "0,25", 0.25,
         [](const char* typed) {
             KTFamilyDlg dialog;
             const bool ok =
                 RunAndClickOk<KTFamilyDlg>(dialog, [&](KTFamilyDlg& d) { Type(d.StepEdit(), typed); });
             return ok ? KTNumberText().ToDouble(dialog.m_step) : KTUndefinedValue;
         }},
        {"Animation from", "-1,5", -1.5,
         [](const char* typed) {
             KTAnimationDlg dialog;
             const bool ok = RunAndClickOk<KTAnimationDlg>(
                 dialog, [&](KTAnimationDlg& d) { Type(&d.FromEdit(), typed); });
             return ok ? KTNumberText().ToDouble(dialog.m_from) : KTUndefinedValue;
         }},
        {"Tangent Line x", "0,5", 0.5,
         [](const char* typed) {
             KTGraph3 graph;
             // The graph gives the dialog a function to work on, and the x text is evaluated
             // against this graph's axes.
             kttest::Interpret(graph, {{0, "y=x^2"}});
             KTDerivativeDlg dialog;
             dialog.m_graph = &graph;
             dialog.m_weightText = "0.25pt";
             const bool ok =
                 RunAndClickOk<KTDerivativeDlg>(dialog, [&](KTDerivativeDlg& d) { Type(d.XEdit(), typed); });
             return ok ? KTFunction3::EvaluateConstantText(dialog.m_xText, &graph.Axes(), nullptr)
                       : KTUndefinedValue;
         }},
        {"Tangent Line weight", "0,75pt", 0.75,
         [](const char* typed) {
             KTGraph3 graph;
             kttest::Interpret(graph, {{0, "y=x^2"}});
             KTDerivativeDlg dialog;
             dialog.m_graph = &graph;
             dialog.m_weightText = "0.25pt";
             const bool ok = RunAndClickOk<KTDerivativeDlg>(dialog, [&](KTDerivativeDlg& d) {
                 // x is typed as 1, so the run turns only on the weight.
                 Type(d.XEdit(), "1");
                 TypeInCombo(d.WeightCombo(), typed);
             });
             return ok ? KTDerivativeDlg::ReadWeight(dialog.m_weightText) : KTUndefinedValue;
         }},
        {"Quick Entry y Max", "7,5", 7.5,
         [](const char* typed) {
             KTQuickEntry dialog(nullptr, nullptr);
             const bool ok =
                 RunAndClickOk<KTQuickEntry>(dialog, [&](KTQuickEntry& d) { Type(d.YMaxEdit(), typed); });
             return ok ? Text(dialog.m_data.m_options.m_axes.m_yMaxShowS.m_value) : KTUndefinedValue;
         }},
        AxesRange("Axes Properties x Min", "-12,5", -12.5, 0, &KTOptionAxes2::m_xMinShowS),
        AxesRange("Axes Properties x Max", "12,5", 12.5, 1, &KTOptionAxes2::m_xMaxShowS),
        AxesRange("Axes Properties y Max", "7,5", 7.5, 3, &KTOptionAxes2::m_yMaxShowS),
        AxesStep("Axes Properties x major step", "2,5", 2.5, 1, &KTOptionAxes2::m_autoxMajor,
                 &KTOptionAxes2::m_xMajorS),
        AxesStep("Axes Properties y minor step", "0,25", 0.25, 2, &KTOptionAxes2::m_autoyMinor,
                 &KTOptionAxes2::m_yMinorS),
        AxesStep("Axes Properties y major step", "1,5", 1.5, 3, &KTOptionAxes2::m_autoyMajor,
                 &KTOptionAxes2::m_yMajorS),
        // Behind "More>>".
        AxesMore(
            "Axes Properties y weight", "2,75pt", 2.75,
            [](KTAxesDlg& d, const char* text) { TypeInCombo(d.YWeightCombo(), text); },
            [](const KTOptionAxes2& o) { return o.m_yAxisPen.m_value.m_width / kHimetricPerPoint; }),
        AxesMore(
            "Axes Properties axis font size", "12,5", kTwelveAndAHalfPoints,
            [](KTAxesDlg& d, const char* text) { TypeInCombo(d.AxisSizeCombo(), text); },
            [](const KTOptionAxes2& o) { return double(o.m_axisFont.m_value.m_size); }),
        AxesMore(
            "Axes Properties scale font size", "12,5", kTwelveAndAHalfPoints,
            [](KTAxesDlg& d, const char* text) { TypeInCombo(d.ScaleSizeCombo(), text); },
            [](const KTOptionAxes2& o) { return double(o.m_scaleFont.m_value.m_size); }),
        AxesMillimetres("Axes Properties x millimetres", "12,5", 1250.0, false),
        AxesMillimetres("Axes Properties y millimetres", "7,25", 725.0, true),
        {"Function Properties domain", "-1,5<x<2", -1.5,
         [](const char* typed) {
             KTFunctionDlg dialog;
             dialog.m_functionNumber = 1;
             const bool ok = RunAndClickOk<KTFunctionDlg>(dialog, [&](KTFunctionDlg& d) {
                 // An equation is typed first so the domain belongs to a function.
                 Type(d.EquationEdit(), "y=x");
                 Type(d.DomainEdit(), typed);
             });
             const KTFunctionDomain& domain = dialog.m_data.Function(0).Data().m_domain;
             // The run counts only if the domain was read and its upper end is 2, so the lower end
             // -1.5 is the value checked.
             return ok && domain.m_valid && domain.m_high == 2.0 ? domain.m_low : KTUndefinedValue;
         },
         true},
        FamilyField("Family from", "-2,5", -2.5, &KTFamilyDlg::FromEdit, &KTFamilyDlg::m_from),
        FamilyField("Family to", "3,5", 3.5, &KTFamilyDlg::ToEdit, &KTFamilyDlg::m_to),
        AnimationField("Animation to", "4,5", 4.5, &KTAnimationDlg::ToEdit, &KTAnimationDlg::m_to),
        AnimationField("Animation step", "0,125", 0.125, &KTAnimationDlg::StepEdit, &KTAnimationDlg::m_step),
        {"Calculate Integral lower bound", "-0,75", -0.75,
         [](const char* typed) {
             KTGraph3 graph;
             kttest::Interpret(graph, {{0, "y=x^2"}});
             KTIntegralDlg dialog;
             dialog.m_graph = &graph;
             const bool ok = RunAndClickOk<KTIntegralDlg>(dialog, [&](KTIntegralDlg& d) {
                 Type(d.LowerEdit(), typed);
                 // The upper bound is fixed at 1, so only the lower bound varies.
                 Type(d.UpperEdit(), "1");
             });
             return ok ? KTFunction3::EvaluateConstantText(dialog.m_lowerText, &graph.Axes(), nullptr)
                       : KTUndefinedValue;
         }},
        {"Edit Annotation font size", "12,5", kTwelveAndAHalfPoints,
         [](const char* typed) {
             KTAnnotateEditDlg dialog(nullptr);
             dialog.m_fields.m_sizeText = "10";
             const bool ok = RunAndClickOk<KTAnnotateEditDlg>(
                 dialog, [&](KTAnnotateEditDlg& d) { TypeInCombo(d.SizeCombo(), typed); });
             return ok ? double(KTAnnotationEditFields::ReadSize(dialog.m_fields.m_sizeText))
                       : KTUndefinedValue;
         }},
        AnnotationWeight("Edit Annotation anchor weight", "1,75pt", 1.75,
                         &KTAnnotateEditDlg::AnchorWeightCombo, &KTAnnotationEditFields::m_anchorWeightText),
        AnnotationWeight("Edit Annotation border weight", "0,75pt", 0.75,
                         &KTAnnotateEditDlg::BorderWeightCombo, &KTAnnotationEditFields::m_borderWeightText),
        GridWeight("Grid x major weight", "1,25pt", 1.25, KTGridDlg::XMajor, &KTOptionAxes2::m_xGridMajorPen),
        GridWeight("Grid x minor weight", "0,5pt", 0.5, KTGridDlg::XMinor, &KTOptionAxes2::m_xGridMinorPen),
        GridWeight("Grid y major weight", "1,75pt", 1.75, KTGridDlg::YMajor, &KTOptionAxes2::m_yGridMajorPen),
        GridWeight("Grid y minor weight", "0,25pt", 0.25, KTGridDlg::YMinor, &KTOptionAxes2::m_yGridMinorPen),
        {"constant panel value", "2,5", 2.5,
         [](const char* typed) {
             // The parameter bar is no dialog. It is created in a parent widget and read at once
             // with GetValue, with no OK and no message.
             QWidget parent;
             KTParameterBar bar;
             bar.Create(&parent);
             Type(&bar.ValueEdit(), typed);
             return bar.GetValue();
         }},
        {"Calculate Integral upper bound", "1,25", 1.25,
         [](const char* typed) {
             KTGraph3 graph;
             kttest::Interpret(graph, {{0, "y=x^2"}});
             KTIntegralDlg dialog;
             dialog.m_graph = &graph;
             const bool ok = RunAndClickOk<KTIntegralDlg>(dialog, [&](KTIntegralDlg& d) {
                 Type(d.LowerEdit(), "0");
                 Type(d.UpperEdit(), typed);
             });
             return ok ? KTFunction3::EvaluateConstantText(dialog.m_upperText, &graph.Axes(), nullptr)
                       : KTUndefinedValue;
         }},
    };
    // Preferences stores each of its sizes in hundredths, and the zoom ratio as it is.
    const struct
    {
        const char* name;
        int id;
        const char* typed;
        double (*stored)(const KTOptionGraph3&);
    } preferences[] = {
        {"Preferences origin radius", KTPreferenceDlg::IdShowOriginRadius, "2,5",
         [](const KTOptionGraph3& o) { return o.m_axes.m_showOriginRadius.m_value / 100.0; }},
        {"Preferences break width", KTPreferenceDlg::IdBreakWidth, "0,25",
         [](const KTOptionGraph3& o) { return o.m_axes.m_breakWidth.m_value / 100.0; }},
        {"Preferences break height", KTPreferenceDlg::IdBreakHeight, "0,75",
         [](const KTOptionGraph3& o) { return o.m_axes.m_breakHeight.m_value / 100.0; }},
        {"Preferences tick size", KTPreferenceDlg::IdAxisPipSize, "1,25",
         [](const KTOptionGraph3& o) { return o.m_axes.m_axisPipSize.m_value / 100.0; }},
        {"Preferences axes arrow size", KTPreferenceDlg::IdAxesArrowSize, "0,5",
         [](const KTOptionGraph3& o) { return o.m_axes.m_arrowSize.m_value / 100.0; }},
        {"Preferences zoom ratio", KTPreferenceDlg::IdKeyZoomRatio, "1,25",
         [](const KTOptionGraph3& o) { return o.m_axes.m_keyZoomRatio.m_value; }},
        {"Preferences end circle size", KTPreferenceDlg::IdEndCircleSize, "0,75",
         [](const KTOptionGraph3& o) { return o.m_functions[9].m_endCircleSize.m_value / 100.0; }},
        {"Preferences discontinuity size", KTPreferenceDlg::IdPointDiscontinuitySize, "0,25",
         [](const KTOptionGraph3& o) { return o.m_functions[0].m_pointDiscontinuitySize.m_value / 100.0; }},
        {"Preferences anchor gap", KTPreferenceDlg::IdAnchorGap, "1,5",
         [](const KTOptionGraph3& o) { return o.m_annotation.m_anchorGap.m_value / 100.0; }},
        {"Preferences corner offset", KTPreferenceDlg::IdRectCornerOffset, "0,5",
         [](const KTOptionGraph3& o) { return o.m_annotation.m_rectCornerOffset.m_value / 100.0; }},
        {"Preferences annotation arrow size", KTPreferenceDlg::IdAnnotationArrowSize, "2,25",
         [](const KTOptionGraph3& o) { return o.m_annotation.m_arrowSize.m_value / 100.0; }},
        {"Preferences point size", KTPreferenceDlg::IdPointSize, "0,75",
         [](const KTOptionGraph3& o) { return o.m_annotation.m_pointSize.m_value / 100.0; }},
        {"Preferences border gap", KTPreferenceDlg::IdBorderGap, "1,75",
         [](const KTOptionGraph3& o) { return o.m_annotation.m_borderGap.m_value / 100.0; }},
    };
    // The expected value is the typed text with its comma turned into a point and read by
    // std::stod, so "2,5" expects 2.5.
    for (const auto& row : preferences) {
        CString point = row.typed;
        point.Replace(",", ".");
        // `row` is captured by copy, so the runner stays valid after Fields() returns and the
        // preferences array is gone.
        fields.push_back({row.name, row.typed, std::stod(point.c_str()), [row](const char* typed) {
                              KTOptionGraph3 defaults;
                              KTOptionGraph3 document;
                              // OK writes into `document`, the record read back.
                              KTPreferenceDlg dialog(&document, &defaults, nullptr);
                              const bool ok = RunAndClickOk<KTPreferenceDlg>(dialog, [&](KTPreferenceDlg& d) {
                                  // qobject_cast yields null if the control with that id is not a
                                  // QLineEdit.
                                  Type(qobject_cast<QLineEdit*>(d.Control(row.id)), typed);
                              });
                              return ok ? row.stored(document) : KTUndefinedValue;
                          }});
    }
    return fields;
}

} // namespace

// One rule for every number field, whatever the user's separator: the comma is the decimal mark
// under a decimal comma and, as the one number reader takes it, under a decimal point; the C form
// is taken under a comma too.
TEST(KTDecimalCommaFields, EveryNumberFieldTakesTheCommaAndTheCFormUnderEitherSeparator)
{
    const struct
    {
        char decimal, list;
        bool cForm; ///< the field's text with a point for its comma
    } rows[] = {{',', ';', false}, {',', ';', true}, {'.', ',', false}};
    for (const auto& row : rows) {
        kttest::LocaleScope locale(row.decimal, row.list);
        // Fields() is called again for each locale row, and every runner opens its dialog under
        // the locale now in force.
        for (const Field& field : Fields()) {
            // An equation is read with the user's separators, so under a decimal point the comma
            // in "-1,5<x<2" is no decimal mark, and that field is left out of this row.
            if (row.decimal == '.' && field.equation)
                continue;
            CString typed = field.typed;
            // In the C form every comma becomes a point, so "-7,5" is typed as "-7.5" and must
            // give the same value.
            if (row.cForm)
                typed.Replace(",", ".");
            SCOPED_TRACE(testing::Message()
                         << field.name << ": " << typed.str() << " under '" << row.decimal << "'");
            kttest::MessageBoxRecorder boxes;
            // The field passes only with no message box and the expected value; a refused run
            // would give KTUndefinedValue.
            const double value = field.run(typed);
            EXPECT_TRUE(boxes.Boxes().empty());
            EXPECT_DOUBLE_EQ(value, field.expected);
        }
    }
}

// The number fields read by the one rule of numbers: each number it writes is a decimal of its
// value; what it refuses, typed into any field, is no number there, never read as a part of it.
TEST(KTDecimalCommaFields, NumberFieldsReadByTheOneRule)
{
    kttest::LocaleScope locale('.', ',');
    for (const kttest::RuleNumber& n : kttest::RuleNumbers()) {
        double value = 0.0;
        // The two readers must agree with the table. A well-formed text reads to its value, and a
        // rejected one must leave the output at 0.
        EXPECT_EQ(KTReadDecimal(n.text.c_str(), value), n.wellFormed) << n.text;
        EXPECT_EQ(KTIsTypedNumber(n.text.c_str()), n.wellFormed) << n.text;
        EXPECT_DOUBLE_EQ(value, n.wellFormed ? n.value : 0.0) << n.text;
    }
    for (const Field& field : Fields()) {
        if (field.equation)
            continue;
        kttest::MessageBoxRecorder boxes;
        // Whatever "?" gives is the field's refusal result, and every broken text must match it.
        // Comparing with it rather than with KTUndefinedValue lets the parameter bar, which has no
        // OK, take part.
        const double none = field.run("?");
        // A weight loses its letters before it is read, an "E" among them.
        const bool weight = std::string(field.name).find("weight") != std::string::npos;
        for (const char* broken : {"2.5.3", "1E+", "."}) {
            // Only "1E+" starts with '1', so weight fields still check "2.5.3" and ".".
            if (weight && *broken == '1')
                continue;
            EXPECT_EQ(field.run(broken), none) << field.name << ": " << broken;
        }
    }
}
