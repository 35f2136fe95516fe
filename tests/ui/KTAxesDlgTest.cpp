// Axes Properties driven as the user drives it: opening on a record, the enabling rules, OK,
// "Set As Default", the range checks of the millimetre edits and the remembered expander.

#include "ui/KTAxesDlg.h"

#include "axes/KTAxisScale.h"

#include "foundation/KTLogPen.h"
#include "foundation/KTOptionStore.h"
#include "graph/KTOptionGraph3.h"
#include "support/KTTestSupport.h"
#include "ui/CColorButton.h"
#include "ui/KTBreakTypeComboBox.h"
#include "ui/KTFontCombo.h"
#include "ui/KTLineStyleComboBox.h"
#include "ui/KTQuickEntry.h"

#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace {

// Builds a dialog on a copy of `options` and calls OnInitDialog directly, so tests read and click
// the filled controls without DoModal. `defaults` and `store` go to the constructor and may both
// be null. In that case Set As Default opens disabled, and with both given it opens enabled.
std::unique_ptr<KTAxesDlg> OpenDialog(const KTOptionAxes2& options, KTOptionGraph3* defaults = nullptr,
                                      KTOptionStore* store = nullptr)
{
    auto dialog = std::make_unique<KTAxesDlg>(defaults, store);
    dialog->m_options = options;
    dialog->OnInitDialog();
    return dialog;
}

// A record with SetDefaults applied, the base each test then changes field by field.
KTOptionAxes2 Defaults()
{
    KTOptionAxes2 options;
    options.SetDefaults();
    return options;
}

/// The remembered expanded state is process-wide: every test starts from the program's start.
class KTAxesDlgTest : public ::testing::Test
{
protected:
    // Resetting both before and after keeps a test, including a failed one, from leaving the
    // expander open for the next test.
    void SetUp() override { KTAxesDlg::SetRememberedExpanded(false); }
    void TearDown() override { KTAxesDlg::SetRememberedExpanded(false); }
};

TEST_F(KTAxesDlgTest, OpensOnTheWorkingOptions)
{
    KTOptionAxes2 options = Defaults();
    options.m_xMinShowS.SetValue("-2pi");
    options.m_yMaxShowS.SetValue("7");
    options.m_xMajorS.SetValue("pi/2");
    options.m_autoxMajor.m_value = 1;
    options.m_showyTicks.m_value = 0;
    options.m_xLogScale.m_value = 1;
    options.m_xScaleMeasurement.m_value = 2500.0;
    // Only some fields are changed, so x max still shows the factory "10" while the changed texts
    // show as they were set.
    auto dialog = OpenDialog(options);

    EXPECT_EQ(dialog->windowTitle(), "Axes Properties");
    EXPECT_EQ(dialog->XMinEdit()->text(), "-2pi");
    EXPECT_EQ(dialog->XMaxEdit()->text(), "10");
    EXPECT_EQ(dialog->YMaxEdit()->text(), "7");
    EXPECT_EQ(dialog->StepEdit(1)->text(), "pi/2");
    // An automatic step's edit is disabled; the others stay open.
    EXPECT_TRUE(dialog->AutoStepCheck(1)->isChecked());
    EXPECT_FALSE(dialog->StepEdit(1)->isEnabled());
    // The x minor step follows whatever the factory record holds for m_autoxMinor, so this check
    // holds for either factory value.
    EXPECT_TRUE(dialog->StepEdit(0)->isEnabled() == !options.m_autoxMinor.m_value);
    EXPECT_FALSE(dialog->ShowCheck(4)->isChecked());
    EXPECT_TRUE(dialog->ShowCheck(0)->isChecked());
    // The logarithmic checks are carried although not offered.
    EXPECT_TRUE(dialog->XLogCheck()->isChecked());
    EXPECT_FALSE(dialog->XLogCheck()->isVisibleTo(dialog.get()));
    // Free scaling: ranges open, millimetres closed; millimetres shown as hundredths.
    EXPECT_TRUE(dialog->RestrictionRadio(0)->isChecked());
    EXPECT_TRUE(dialog->XMinEdit()->isEnabled());
    EXPECT_FALSE(dialog->XMillimetreEdit()->isEnabled());
    // 2500 hundredths of a millimetre show as 25, and the y edit's 10 means a factory y
    // measurement of 1000 hundredths.
    EXPECT_EQ(dialog->XMillimetreEdit()->text(), "25");
    EXPECT_EQ(dialog->YMillimetreEdit()->text(), "10");
    // The factory pens: half a point, solid, black; the fonts 11 points.
    EXPECT_EQ(dialog->XWeightCombo()->currentText(), "0.5pt");
    EXPECT_EQ(dialog->XStylePicker()->GetSelectedData(), 13);
    EXPECT_TRUE(dialog->XWeightCombo()->isEnabled());
    EXPECT_EQ(dialog->AxisSizeCombo()->currentText(), "11");
    EXPECT_EQ(dialog->ScaleSizeCombo()->currentText(), "11");
    // Break type 1, offered because broken scales are allowed.
    EXPECT_EQ(dialog->BreakTypePicker()->GetSelectedData(), 1);
    EXPECT_TRUE(dialog->BreakTypePicker()->isEnabled());
    // Sixteen weights and sixteen sizes are listed. The current weight text "0.5pt" is not the
    // list entry "0.50pt", so what the combo shows for a pen is not simply a list item.
    EXPECT_EQ(dialog->XWeightCombo()->count(), 16);
    EXPECT_EQ(dialog->XWeightCombo()->itemText(1), "0.50pt");
    EXPECT_EQ(dialog->AxisSizeCombo()->count(), 16);
    EXPECT_EQ(dialog->AxisSizeCombo()->itemText(15), "72");
    // Both constructor arguments are null here, and Set As Default opens disabled.
    EXPECT_EQ(dialog->SetAsDefaultButton()->isEnabled(), false);
}

TEST_F(KTAxesDlgTest, WeightAndSizeTexts)
{
    kttest::LocaleScope locale;
    const struct
    {
        double width;
        const char* text;
    } weights[] = {{35.2777755, "1pt"}, {17.63888775, "0.5pt"}, {0.0, "0pt"},    {26.4583, "0.75pt"},
                   {30.0, "0.75pt"},    {141.111102, "4pt"},    {40.0, "1.25pt"}};
    // WeightText turns a width in hundredths of a millimetre into points at 35.2777755 per point,
    // and the rows fit rounding to the nearest quarter point. For example, 26.4583 is exactly
    // 0.75, 30.0 is 0.85 and shows as 0.75, and 40.0 is 1.134 and shows as 1.25.
    for (const auto& row : weights)
        EXPECT_EQ(KTAxesDlg::WeightText(row.width), row.text) << row.width;

    const struct
    {
        const char* text;
        double points;
    } typed[] = {{"1.5pt", 1.5}, {"1.5", 1.5}, {"2PT", 2.0}, {"0,75pt", 0.75}, {"3 pt", 3.0}};
    // WeightPoints takes the unit in either case, with a space, or not at all, and takes a comma
    // as the decimal mark.
    for (const auto& row : typed)
        EXPECT_DOUBLE_EQ(KTAxesDlg::WeightPoints(row.text), row.points) << row.text;

    // Font sizes are stored in hundredths of a millimetre: 11 points are 388. "10.6" is 373.94 and
    // is stored as 373, which shows back as "11" because 373 / 35.28 = 10.57 rounds to whole
    // points.
    EXPECT_EQ(KTAxesDlg::SizeText(388), "11");
    EXPECT_EQ(KTAxesDlg::SizeHimetric("10.6"), 373);
    EXPECT_EQ(KTAxesDlg::SizeText(373), "11");
    EXPECT_EQ(KTAxesDlg::SizeHimetric("11"), 388);
    EXPECT_EQ(KTAxesDlg::SizeText(KTAxesDlg::SizeHimetric("72")), "72");
    // A size no integer holds is refused instead of being truncated into nonsense.
    EXPECT_EQ(KTAxesDlg::SizeHimetric("99999999999999999999"), -1);

    // The user's decimal comma shows in the weights.
    kttest::LocaleScope comma(',', ';');
    EXPECT_EQ(KTAxesDlg::WeightText(17.63888775), "0,5pt");
}

TEST_F(KTAxesDlgTest, FixedScaleSwapsRangesForMillimetres)
{
    auto dialog = OpenDialog(Defaults());
    // click() rather than setChecked, so the radio's handler runs and applies the enabling rule.
    dialog->RestrictionRadio(2)->click();
    for (QLineEdit* edit : {dialog->XMinEdit(), dialog->XMaxEdit(), dialog->YMinEdit(), dialog->YMaxEdit()})
        EXPECT_FALSE(edit->isEnabled());
    EXPECT_TRUE(dialog->XMillimetreEdit()->isEnabled());
    EXPECT_TRUE(dialog->YMillimetreEdit()->isEnabled());

    // Each pass goes back to fixed scaling first, so the switch to radio 0 or 1 is what reopens
    // the ranges.
    for (int free : {0, 1}) {
        dialog->RestrictionRadio(2)->click();
        dialog->RestrictionRadio(free)->click();
        for (QLineEdit* edit :
             {dialog->XMinEdit(), dialog->XMaxEdit(), dialog->YMinEdit(), dialog->YMaxEdit()})
            EXPECT_TRUE(edit->isEnabled()) << free;
        EXPECT_FALSE(dialog->XMillimetreEdit()->isEnabled()) << free;
        EXPECT_FALSE(dialog->YMillimetreEdit()->isEnabled()) << free;
    }
}

TEST_F(KTAxesDlgTest, OpensFixedWithRangesClosed)
{
    KTOptionAxes2 options = Defaults();
    options.m_scaleRestriction.m_value = 2;
    auto dialog = OpenDialog(options);
    EXPECT_TRUE(dialog->RestrictionRadio(2)->isChecked());
    EXPECT_FALSE(dialog->YMaxEdit()->isEnabled());
    EXPECT_TRUE(dialog->YMillimetreEdit()->isEnabled());
}

TEST_F(KTAxesDlgTest, OnlyASolidLineHasAWeight)
{
    auto dialog = OpenDialog(Defaults());
    dialog->XStylePicker()->SelectItemData(KTLineStyleDot);
    // OnXStyleChange is called after the selection to apply the weight rule as a user's change
    // would; the y pen's combo is untouched.
    dialog->OnXStyleChange();
    EXPECT_FALSE(dialog->XWeightCombo()->isEnabled());
    EXPECT_TRUE(dialog->YWeightCombo()->isEnabled());
    dialog->XStylePicker()->SelectItemData(KTLineStyleSolid);
    dialog->OnXStyleChange();
    EXPECT_TRUE(dialog->XWeightCombo()->isEnabled());

    // A dashed pen opens with its weight closed.
    KTOptionAxes2 options = Defaults();
    KTLogPen dashed;
    dashed.Set(1.0, KTLineStyleDash, RGB(1, 2, 3));
    options.m_yAxisPen.m_value = dashed;
    auto second = OpenDialog(options);
    EXPECT_EQ(second->YStylePicker()->GetSelectedData(), KTLineStyleDash);
    // The weight rule is applied on opening too, from the style of the stored pen.
    EXPECT_FALSE(second->YWeightCombo()->isEnabled());
}

TEST_F(KTAxesDlgTest, AutomaticStepsAndBrokenScalesEnableTheirControls)
{
    auto dialog = OpenDialog(Defaults());
    for (int i = 0; i < 4; ++i) {
        // setChecked runs no handler, so OnAutoStep(i) is called by hand; the later click() goes
        // through the handler by itself.
        dialog->AutoStepCheck(i)->setChecked(false);
        dialog->OnAutoStep(i);
        EXPECT_TRUE(dialog->StepEdit(i)->isEnabled()) << i;
        dialog->AutoStepCheck(i)->click();
        EXPECT_FALSE(dialog->StepEdit(i)->isEnabled()) << i;
    }
    // Show check 6 is the broken-scale switch, as the OK test's m_allowBreakScales shows. Clearing
    // it closes the break-type picker and setting it again reopens it.
    dialog->ShowCheck(6)->click();
    EXPECT_FALSE(dialog->BreakTypePicker()->isEnabled());
    dialog->ShowCheck(6)->click();
    EXPECT_TRUE(dialog->BreakTypePicker()->isEnabled());
}

TEST_F(KTAxesDlgTest, BreakTypeOutsideItsRangeOpensAtTheMidpoint)
{
    KTOptionAxes2 options = Defaults();
    options.m_breakType.m_value = 9;
    auto dialog = OpenDialog(options);
    // A stored break type of 9 is outside the picker's range. The dialog selects 2 and writes 2
    // back into m_options on opening, before any OK.
    EXPECT_EQ(dialog->BreakTypePicker()->GetSelectedData(), 2);
    EXPECT_EQ(dialog->m_options.m_breakType.m_value, 2);
}

TEST_F(KTAxesDlgTest, OkWritesTheControlsIntoTheWorkingCopy)
{
    kttest::LocaleScope locale;
    KTOptionAxes2 options = Defaults();
    options.m_axisFont.m_value.m_logFont.lfItalic = 1;
    auto dialog = OpenDialog(options);
    // The last listed face is chosen below, so at least one face must be installed.
    ASSERT_GT(dialog->AxisFacePicker()->count(), 0);

    dialog->XMinEdit()->setText("-2pi");
    dialog->YMaxEdit()->setText("1e3");
    dialog->StepEdit(3)->setText("1/2");
    dialog->AutoStepCheck(3)->setChecked(false);
    dialog->ShowCheck(2)->setChecked(false);
    dialog->ShowCheck(6)->setChecked(false);
    dialog->BreakTypePicker()->SelectItemData(4);
    dialog->YLogCheck()->setChecked(true);
    // The radio is set without a click, so the millimetre edits may stay disabled. OK still reads
    // them and stores 25 as 2500 and 0.5 as 50 hundredths.
    dialog->RestrictionRadio(2)->setChecked(true);
    dialog->XMillimetreEdit()->setText("25");
    dialog->YMillimetreEdit()->setText("0.5");
    dialog->XStylePicker()->SelectItemData(KTLineStyleDash);
    dialog->XWeightCombo()->setCurrentText("2pt");
    dialog->XAxisColorButton()->SetColor(RGB(10, 20, 30));
    // A weight without its unit is read as points, so "1.25" gives a 1.25pt pen that keeps the
    // factory solid style and colour 0.
    dialog->YWeightCombo()->setCurrentText("1.25");
    const QString face = dialog->AxisFacePicker()->itemText(dialog->AxisFacePicker()->count() - 1);
    dialog->AxisFacePicker()->setCurrentIndex(dialog->AxisFacePicker()->count() - 1);
    // "10.6" is stored as 373, the whole hundredths below 373.94.
    dialog->AxisSizeCombo()->setCurrentText("10.6");
    dialog->AxisFontColorButton()->SetColor(RGB(200, 0, 0));
    // The OK button is clicked with the mouse, so the button's signal reaches the dialog rather
    // than a direct call to OnOK.
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const KTOptionAxes2& out = dialog->m_options;
    // Texts are stored as typed, never evaluated.
    EXPECT_EQ(out.m_xMinShowS.m_value, "-2pi");
    EXPECT_EQ(out.m_yMaxShowS.m_value, "1e3");
    EXPECT_EQ(out.m_yMajorS.m_value, "1/2");
    EXPECT_EQ(out.m_autoyMajor.m_value, 0);
    EXPECT_EQ(out.m_showxAxis.m_value, 0);
    EXPECT_EQ(out.m_allowBreakScales.m_value, 0);
    EXPECT_EQ(out.m_breakType.m_value, 4);
    EXPECT_EQ(out.m_yLogScale.m_value, 1);
    EXPECT_EQ(out.m_scaleRestriction.m_value, 2);
    EXPECT_DOUBLE_EQ(out.m_xScaleMeasurement.m_value, 2500.0);
    EXPECT_DOUBLE_EQ(out.m_yScaleMeasurement.m_value, 50.0);
    KTLogPen xPen;
    xPen.Set(2.0, KTLineStyleDash, RGB(10, 20, 30));
    EXPECT_EQ(out.m_xAxisPen.m_value, xPen);
    KTLogPen yPen;
    yPen.Set(1.25, KTLineStyleSolid, 0);
    EXPECT_EQ(out.m_yAxisPen.m_value, yPen);
    // The expected face is cut with Left(31), as the stored face name keeps at most 31 characters.
    EXPECT_EQ(out.m_axisFont.m_value.GetFaceName(), CString::FromQString(face).Left(31));
    EXPECT_EQ(out.m_axisFont.m_value.m_size, 373);
    EXPECT_EQ(out.m_axisFont.m_value.m_color, RGB(200, 0, 0));
    // Every other attribute of the font comes back to the record's defaults.
    EXPECT_EQ(out.m_axisFont.m_value.m_logFont.lfItalic, 0);
}

TEST_F(KTAxesDlgTest, OkWithoutChangesKeepsTheRecord)
{
    kttest::LocaleScope locale;
    KTOptionAxes2 options = Defaults();
    KTLogPen pen;
    // The pen and the fractional measurement are not factory values. An unchanged OK must carry
    // them through the controls and back unaltered, for example 1234.5 shown as 12.345 and read
    // back.
    pen.Set(2.75, KTLineStyleDashDot, RGB(1, 2, 3));
    options.m_xAxisPen.m_value = pen;
    options.m_scaleRestriction.m_value = 1;
    options.m_yScaleMeasurement.m_value = 1234.5;
    auto dialog = OpenDialog(options);
    // The picker shows the factory scale face by name even where it isn't installed, so an
    // untouched OK gives no substitute face.
    EXPECT_EQ(dialog->ScaleFacePicker()->currentText(), QStringLiteral("Arial"));
    dialog->OnOK();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    const KTOptionAxes2& out = dialog->m_options;
    EXPECT_EQ(out.m_xAxisPen.m_value, pen);
    EXPECT_EQ(out.m_yAxisPen.m_value, options.m_yAxisPen.m_value);
    EXPECT_EQ(out.m_scaleRestriction.m_value, 1);
    EXPECT_DOUBLE_EQ(out.m_yScaleMeasurement.m_value, 1234.5);
    EXPECT_EQ(out.m_scaleFont.m_value, options.m_scaleFont.m_value);
    EXPECT_EQ(out.m_axisFont.m_value, options.m_axisFont.m_value);
    // None of the eight range and step texts may come back empty after the trip through their
    // edits.
    for (const KTOptionString* text : {&out.m_xMinShowS, &out.m_xMaxShowS, &out.m_yMinShowS, &out.m_yMaxShowS,
                                       &out.m_xMinorS, &out.m_xMajorS, &out.m_yMinorS, &out.m_yMajorS})
        EXPECT_FALSE(text->m_value.IsEmpty());
    EXPECT_EQ(out.m_xMaxShowS.m_value, options.m_xMaxShowS.m_value);
    EXPECT_EQ(out.m_showxScale.m_value, options.m_showxScale.m_value);
    EXPECT_EQ(out.m_breakType.m_value, options.m_breakType.m_value);
}

TEST_F(KTAxesDlgTest, OkWithoutTouchingTheFontsKeepsEveryFont)
{
    kttest::LocaleScope locale;
    struct Row
    {
        const char* face;
        int size; // hundredths of a millimetre
        int weight;
        BYTE italic;
    };
    const Row rows[] = {
        {"Arial", 388, 400, 1},       // the factory axis font: not installed here, italic
        {"DejaVu Sans", 400, 700, 0}, // installed; a size between whole points, bold
        {"C059", 423, 400, 0},        // a face the font system lists with its foundry
        {"Gone Sans", 1000, 400, 1},  // installed nowhere
    };
    for (const Row& row : rows) {
        KTOptionAxes2 options = Defaults();
        // Both fonts get the same row, so the axis and scale pickers are checked alike.
        for (KTOptionKTLogFont* font : {&options.m_axisFont, &options.m_scaleFont}) {
            font->m_value.SetFaceName(row.face);
            font->m_value.m_size = row.size;
            font->m_value.m_logFont.lfWeight = row.weight;
            font->m_value.m_logFont.lfItalic = row.italic;
            font->m_value.m_color = RGB(10, 20, 30);
        }
        auto dialog = OpenDialog(options);
        // The dialog is shown and painted before OK, so the check covers the dialog as displayed
        // and not only as OnInitDialog left it.
        dialog->show();
        dialog->grab(); // the whole dialog, as the user sees it
        EXPECT_EQ(dialog->AxisFacePicker()->currentText(), QString::fromLatin1(row.face));
        EXPECT_EQ(dialog->ScaleFacePicker()->currentText(), QString::fromLatin1(row.face));
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        ASSERT_EQ(dialog->result(), QDialog::Accepted) << row.face;
        // The whole font must survive, including face, size in hundredths, weight, italic and
        // colour, whether the face is installed or not.
        EXPECT_EQ(dialog->m_options.m_axisFont.m_value, options.m_axisFont.m_value) << row.face;
        EXPECT_EQ(dialog->m_options.m_scaleFont.m_value, options.m_scaleFont.m_value) << row.face;
    }
}

TEST_F(KTAxesDlgTest, UnusableWeightsAndSizesKeepTheOldValues)
{
    KTOptionAxes2 options = Defaults();
    auto dialog = OpenDialog(options);
    // Texts too large for a number are not refused here. OK accepts, and the pen width and scale
    // size keep their old values, the size the factory 388.
    dialog->XWeightCombo()->setCurrentText("99999999999999999999pt");
    dialog->ScaleSizeCombo()->setCurrentText("99999999999999999999");
    dialog->OnOK();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(dialog->m_options.m_xAxisPen.m_value.m_width, options.m_xAxisPen.m_value.m_width);
    EXPECT_EQ(dialog->m_options.m_scaleFont.m_value.m_size, 388);
}

TEST_F(KTAxesDlgTest, RefusedMillimetresKeepTheDialogOpen)
{
    const struct
    {
        const char* typed;
        const char* message;
    } rows[] = {
        {"abc", "Please enter a number."},
        {"", "Please enter a number."},
        {"-1", "Please enter a number between 0 and 1000000000."},
        {"2e9", "Please enter a number between 0 and 1000000000."},
    };
    // A fresh dialog for each row makes its typed value the only refused one, so exactly one
    // message is expected.
    for (const auto& row : rows) {
        kttest::MessageBoxRecorder boxes;
        auto dialog = OpenDialog(Defaults());
        dialog->YMillimetreEdit()->setText(row.typed);
        dialog->OnOK();
        EXPECT_NE(dialog->result(), QDialog::Accepted) << row.typed;
        // One message for one refused value.
        ASSERT_EQ(boxes.Boxes().size(), 1u) << row.typed;
        EXPECT_EQ(boxes.Boxes()[0].text, row.message) << row.typed;
    }
    // The ends of the range pass.
    for (const char* typed : {"0", "1000000000", " 12.5 "}) {
        kttest::MessageBoxRecorder boxes;
        auto dialog = OpenDialog(Defaults());
        dialog->XMillimetreEdit()->setText(typed);
        dialog->OnOK();
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << typed;
        EXPECT_TRUE(boxes.Boxes().empty()) << typed;
    }
}

TEST_F(KTAxesDlgTest, MillimetresAreShownAndReadInTheUsersFormAndTheCForm)
{
    const struct
    {
        char decimal;
        const char* typed;
        double stored; ///< hundredths of a millimetre; 0 for a refused text
    } rows[] = {
        {',', "12,5", 1250.0},   {',', "12.5", 1250.0}, {',', " 0,25 ", 25.0},
        {',', "1,5e2", 15000.0}, {',', "1.000,5", 0.0}, {',', "12,5,", 0.0},
        {'.', "12.5", 1250.0},   {'.', "12,5", 1250.0}, {'.', "1,000.5", 0.0},
    };
    // The list separator is set opposite to the decimal mark: ';' with a comma, ',' with a point.
    for (const auto& row : rows) {
        kttest::LocaleScope locale(row.decimal, row.decimal == ',' ? ';' : ',');
        KTOptionAxes2 options = Defaults();
        options.m_scaleRestriction.m_value = 2;
        options.m_yScaleMeasurement.m_value = 750.0;
        auto dialog = OpenDialog(options);
        // 750 hundredths show as 7.5, written with the locale's decimal mark.
        EXPECT_EQ(dialog->YMillimetreEdit()->text(), row.decimal == ',' ? "7,5" : "7.5");
        // Only the first row also opens More and saves a picture of the expanded dialog under a
        // decimal comma into KT_UI_PICTURE_DIR.
        if (&row == &rows[0]) {
            dialog->OnMoreLess();
            QDir().mkpath(QStringLiteral(KT_UI_PICTURE_DIR));
            dialog->grab().save(QStringLiteral(KT_UI_PICTURE_DIR "/axes-decimal-comma.png"));
        }
        QLineEdit* edit = dialog->XMillimetreEdit();
        // Typing over the selected text replaces it key by key, as a user would.
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(row.typed));
        kttest::MessageBoxRecorder boxes;
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        // A stored value of 0 marks a refused row. A text with a grouping mark ("1.000,5",
        // "1,000.5") or a trailing comma is no number under either locale.
        if (row.stored == 0.0) {
            EXPECT_NE(dialog->result(), QDialog::Accepted) << row.typed;
            ASSERT_EQ(boxes.Boxes().size(), 1u) << row.typed;
            EXPECT_EQ(boxes.Boxes()[0].text, "Please enter a number.") << row.typed;
            continue;
        }
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << row.typed;
        EXPECT_TRUE(boxes.Boxes().empty()) << row.typed;
        EXPECT_DOUBLE_EQ(dialog->m_options.m_xScaleMeasurement.m_value, row.stored) << row.typed;
        // The y measurement was not typed, and it keeps its 750 through the trip of showing and
        // reading back.
        EXPECT_DOUBLE_EQ(dialog->m_options.m_yScaleMeasurement.m_value, 750.0) << row.typed;
    }
}

// A range or a step that is no number is refused with "Please enter a number."; a range the
// axes cannot draw with a message saying why, its ends read as numbers: in Axes Properties' four
// edits, and in Quick Entry's maxima, whose minima follow them by the automatic rule.
TEST_F(KTAxesDlgTest, RangesAndStepsThatAreNoNumbersOrCannotBeDrawnAreRefused)
{
    const char* const number = "Please enter a number.";
    const char* const reversed = "its maximum must be greater than its minimum.";
    const char* const tooFar = "its ends must lie between -100000000000 and 100000000000.";
    const struct
    {
        int edit; ///< 0..3 the ranges (x min, x max, y min, y max), 4..7 the steps, 8 and 9 Quick
                  ///< Entry's x max and y max
        const char* typed;
        const char* message; ///< nullptr when accepted; else `number` or what follows "The x axis
                             ///< cannot be drawn from ... to ...: "
    } rows[] = {
        {1, "abc", number},
        {0, "", number},
        {3, "1e3x", number},
        {2, "2e-", number},
        {1, "1,5,", number},
        {5, "x", number},
        {4, "", number},
        {7, "1/2/3", number},
        // Past the doubles, or over a zero: a number text with no value.
        {4, "1e400", number},
        {5, "3/1e-400", number},
        {6, "1/0", number},
        {1, "1e400", number},
        {1, "1e3", nullptr},
        {0, "-2.5e-4", nullptr},
        {3, " 5 ", nullptr},
        {2, "-e", nullptr},
        {1, "3e/4", nullptr},
        {5, "pi/6", nullptr},
        {4, "1e-3", nullptr},
        {6, "2.5", nullptr},
        // A comma is a decimal mark in every number field: "2,5" is stored as the steps read it.
        {6, "2,5", nullptr},
        {1, "-20", reversed},
        {1, "-10", reversed},
        {1, "1e300", tooFar},
        {0, "-100000000001", tooFar},
        {2, "9.99999999999999", "its range is too narrow."},
        {1, "100000000000", nullptr},
        {3, "0.5", nullptr},
        {1, "1.5", nullptr},
        {8, "1e300", tooFar},
        {9, "-5", reversed},
        {8, "-1e12", tooFar},
        {8, "360", nullptr},
        {9, "1e11", nullptr},
    };
    // Each row builds a fresh dialog: rows 8 and 9 go to Quick Entry, the others to Axes
    // Properties.
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.edit << " " << row.typed);
        kttest::MessageBoxRecorder boxes;
        std::unique_ptr<KTQuickEntry> entry;
        std::unique_ptr<KTAxesDlg> axes;
        QLineEdit* edit = nullptr;
        if (row.edit >= 8) {
            entry = std::make_unique<KTQuickEntry>(nullptr, nullptr);
            entry->OnInitDialog();
            edit = row.edit == 8 ? entry->XMaxEdit() : entry->YMaxEdit();
        } else {
            axes = OpenDialog(Defaults());
            QLineEdit* const ranges[] = {axes->XMinEdit(), axes->XMaxEdit(), axes->YMinEdit(),
                                         axes->YMaxEdit()};
            edit = row.edit < 4 ? ranges[row.edit] : axes->StepEdit(row.edit - 4);
            // For a step row this unchecks that step's automatic box. For a range row max(0, edit
            // - 4) is 0, so edit 1 gives max(0, -3) = 0 and unchecks the x minor box, which leaves
            // the range alone.
            axes->AutoStepCheck(std::max(0, row.edit - 4))->setChecked(false);
            // The edit is enabled by hand because setChecked runs no handler, and a disabled step
            // edit is not checked, as the last case below shows.
            edit->setEnabled(true);
        }
        edit->selectAll();
        // Select-all then Delete empties the edit, so the rows with an empty text send an empty
        // field.
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromLatin1(row.typed));
        // Both dialogs are QDialogs, so one reference serves for result() and visibility.
        QDialog& dialog = entry ? static_cast<QDialog&>(*entry) : static_cast<QDialog&>(*axes);
        QTest::mouseClick(entry ? entry->OkButton() : axes->OkButton(), Qt::LeftButton);
        // A row with a message must leave the dialog not accepted, and a row without one must
        // accept it.
        EXPECT_EQ(dialog.result() != QDialog::Accepted, row.message != nullptr);
        ASSERT_EQ(boxes.Boxes().size(), row.message ? 1u : 0u);
        if (row.edit == 6 && !row.message) {
            EXPECT_EQ(KTStepValue(axes->m_options.m_yMinorS.m_value), 2.5);
        }
        if (!row.message)
            continue;
        const std::string text = boxes.Boxes()[0].text.str();
        if (row.message == number) {
            EXPECT_EQ(text, number);
        } else {
            // Edits 0, 1 and 8 hold x ends, and 2, 3 and 9 hold y ends. The message names the
            // axis, then the ends, then the reason after ": ".
            const std::string axis = row.edit < 2 || row.edit == 8 ? "The x axis" : "The y axis";
            // rfind with position 0 only matches at the start, so this checks that the message
            // begins with the axis phrase.
            EXPECT_EQ(text.rfind(axis + " cannot be drawn from ", 0), 0u) << text;
            EXPECT_NE(text.find(std::string(": ") + row.message), std::string::npos) << text;
            EXPECT_LT(text.size(), 160u) << text; // ends read as numbers, not 300 digits
        }
        // Either the refused edit has the focus or the dialog isn't visible, as when it was opened
        // without DoModal.
        EXPECT_TRUE(edit->hasFocus() || !dialog.isVisible());
    }
    // A step the dialog fills itself (an automatic step, its edit disabled) is not checked.
    kttest::MessageBoxRecorder boxes;
    auto dialog = OpenDialog(Defaults());
    dialog->StepEdit(0)->setEnabled(false);
    // The edit is disabled before the text is set, so "automatic", no number, would be refused
    // only if disabled step edits were checked.
    dialog->StepEdit(0)->setText("automatic");
    dialog->OnOK();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(KTAxesDlgTest, SetAsDefaultWritesTheDefaultsAndTheFile)
{
    // A temporary folder holds the settings file, so the test writes only there.
    kttest::TempDir folder;
    KTOptionStore store;
    store.m_location = -1;
    store.SetPath(folder.File("KTG300.ini").string().c_str());
    KTOptionGraph3 defaults;
    auto dialog = OpenDialog(Defaults(), &defaults, &store);
    ASSERT_TRUE(dialog->SetAsDefaultButton()->isEnabled());
    dialog->XMaxEdit()->setText("25");
    dialog->ShowCheck(0)->setChecked(false);
    dialog->YWeightCombo()->setCurrentText("3pt");
    // Set As Default writes the controls into `defaults` and into the file without an OK.
    QTest::mouseClick(dialog->SetAsDefaultButton(), Qt::LeftButton);

    EXPECT_EQ(defaults.m_axes.m_xMaxShowS.m_value, "25");
    EXPECT_EQ(defaults.m_axes.m_showxScale.m_value, 0);
    // "3pt" is stored as 3 × kUnitsPerPoint.
    EXPECT_DOUBLE_EQ(defaults.m_axes.m_yAxisPen.m_value.m_width, 3.0 * KTLogPen::kUnitsPerPoint);
    // The working copy is untouched and the dialog stays open.
    EXPECT_EQ(dialog->m_options.m_xMaxShowS.m_value, "10");
    EXPECT_NE(dialog->result(), QDialog::Accepted);

    // A second store on the same path rereads the file, so these values come from disk and not
    // from the record in memory.
    KTOptionStore reread;
    reread.m_location = -1;
    reread.SetPath(folder.File("KTG300.ini").string().c_str());
    KTOptionGraph3 loaded;
    loaded.LoadSettings(reread);
    EXPECT_EQ(loaded.m_axes.m_xMaxShowS.m_value, "25");
    EXPECT_EQ(loaded.m_axes.m_showxScale.m_value, 0);
    // The settings file keeps six decimals of the width.
    EXPECT_EQ(loaded.m_axes.m_yAxisPen.m_value.m_style, defaults.m_axes.m_yAxisPen.m_value.m_style);
    EXPECT_EQ(loaded.m_axes.m_yAxisPen.m_value.m_color, defaults.m_axes.m_yAxisPen.m_value.m_color);
    EXPECT_NEAR(loaded.m_axes.m_yAxisPen.m_value.m_width, defaults.m_axes.m_yAxisPen.m_value.m_width, 1e-6);

    // After a refused value nothing is written.
    kttest::MessageBoxRecorder boxes;
    // The millimetre edit is checked although the scale is free, so "x" refuses the whole action
    // and "99" never reaches the defaults.
    dialog->XMaxEdit()->setText("99");
    dialog->XMillimetreEdit()->setText("x");
    dialog->OnSetAsDefault();
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(defaults.m_axes.m_xMaxShowS.m_value, "25");
}

TEST_F(KTAxesDlgTest, ExpandedStateIsRememberedBetweenOpenings)
{
    {
        // The block destroys the first dialog before the second opens, so only the static
        // remembered flag can carry the expanded state.
        auto dialog = OpenDialog(Defaults());
        EXPECT_FALSE(dialog->Expander().IsExpanded());
        EXPECT_EQ(dialog->MoreLessButton()->text(), "More >>");
        EXPECT_FALSE(dialog->RestrictionRadio(0)->isVisibleTo(dialog.get()));
        QTest::mouseClick(dialog->MoreLessButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog->Expander().IsExpanded());
        EXPECT_EQ(dialog->MoreLessButton()->text(), "<< Less");
        EXPECT_TRUE(dialog->RestrictionRadio(0)->isVisibleTo(dialog.get()));
        dialog->OnOK();
    }
    // The flag set by the More click outlives the dialog that set it.
    EXPECT_TRUE(KTAxesDlg::RememberedExpanded());
    auto again = OpenDialog(Defaults());
    EXPECT_TRUE(again->Expander().IsExpanded());
    EXPECT_EQ(again->MoreLessButton()->text(), "<< Less");
}

TEST_F(KTAxesDlgTest, AutomaticColourStandsForTheFactoryColour)
{
    KTOptionAxes2 options = Defaults();
    auto dialog = OpenDialog(options);
    // COLORPICK_AUTOMATIC is turned on OK into the pen option's default colour rather than stored
    // as it is.
    dialog->YAxisColorButton()->SetColor(COLORPICK_AUTOMATIC);
    dialog->OnOK();
    EXPECT_EQ(dialog->m_options.m_yAxisPen.m_value.m_color, options.m_yAxisPen.GetDefault().m_color);
}

TEST_F(KTAxesDlgTest, ModalHookAnswersDoModal)
{
    // SetModalHook returns the hook it replaces, which is put back at the end so later tests see
    // the old DoModal behaviour.
    const auto previous = KTAxesDlg::SetModalHook([](KTAxesDlg& dialog) {
        dialog.XMaxEdit()->setText("3");
        dialog.OnOK();
        return dialog.result();
    });
    KTAxesDlg dialog(nullptr, nullptr);
    dialog.m_options = Defaults();
    // DoModal calls the hook instead of showing the dialog and returns what the hook returns.
    EXPECT_EQ(dialog.DoModal(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_options.m_xMaxShowS.m_value, "3");
    KTAxesDlg::SetModalHook(previous);
}

} // namespace
