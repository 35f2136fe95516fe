// The Preferences and Messages dialogs: they open on the application's defaults, OK writes the
// document's options and the defaults and saves the settings file, Cancel writes nothing.

#include "ui/KTMessagesDlg.h"
#include "ui/KTPreferenceDlg.h"

#include "foundation/KTOptionStore.h"
#include "graph/KTOptionGraph3.h"
#include "support/KTTestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Looks up a control by id and casts it to QLineEdit, which gives null for a control of another
// kind. It must only be passed a KTPreferenceDlg or a KTMessagesDlg.
QLineEdit* Edit(const QDialog& dialog, int id)
{
    // qobject_cast gives null for a dialog that is not a Preferences dialog, so the lookup falls
    // through to the Messages form.
    if (auto* preferences = qobject_cast<const KTPreferenceDlg*>(&dialog))
        return qobject_cast<QLineEdit*>(preferences->Control(id));
    // static_cast checks nothing, so any dialog that reaches here is taken to be a KTMessagesDlg.
    return qobject_cast<QLineEdit*>(static_cast<const KTMessagesDlg&>(dialog).Control(id));
}

// An option store whose settings file is KTG300.ini in a temporary folder. Tests can then check
// whether OK wrote the file and read it back. The folder is declared first, so it exists before
// the store is set up and outlives it.
struct StoreInTemp
{
    kttest::TempDir folder;
    KTOptionStore store;
    StoreInTemp()
    {
        // As in every store in these tests, m_location is set to -1 before SetPath, and the tests
        // then find the file in this folder.
        store.m_location = -1;
        store.SetPath(folder.File("KTG300.ini").string().c_str());
    }
    // Loads a fresh options object through a second store on the same file. The values checked
    // therefore come from what was written to disk, not from the first store's memory.
    KTOptionGraph3 Reread()
    {
        KTOptionStore again;
        again.m_location = -1;
        again.SetPath(folder.File("KTG300.ini").string().c_str());
        KTOptionGraph3 options;
        options.LoadSettings(again);
        return options;
    }
};

} // namespace

// Stored values are hundredths. HundredthsText divides by 100 and drops trailing zeros, so 150
// shows as "1.5" and 1000 as "10". ToHundredths multiplies by 100 and truncates toward zero. For
// example, 0.29 gives 28 because 0.29 * 100 falls just below 29 as a double, and -0.015 gives -1
// rather than -2.
TEST(KTPreferenceDlg, HundredthsAreShownAsDecimalsAndTypedValuesTruncate)
{
    // The default scope gives the point form that the expected texts use.
    kttest::LocaleScope locale;
    const struct
    {
        int stored;
        const char* shown;
    } shown[] = {{150, "1.5"}, {0, "0"}, {29, "0.29"}, {1000, "10"}, {5, "0.05"}};
    for (const auto& row : shown)
        EXPECT_EQ(KTPreferenceDlg::HundredthsText(row.stored), row.shown) << row.stored;
    const struct
    {
        double typed;
        int stored;
    } typed[] = {{0.29, 28}, {1.5, 150}, {0.1, 10}, {2.999, 299}, {-0.015, -1}, {20, 2000}};
    for (const auto& row : typed)
        EXPECT_EQ(KTPreferenceDlg::ToHundredths(row.typed), row.stored) << row.typed;
}

// The document holds 300 for the origin radius, but the dialog shows the defaults' 150 as "1.5".
// The key zoom ratio was not set, so the dialog shows a fresh options object's value, "1.3333333".
TEST(KTPreferenceDlg, OpensOnTheDefaultsNotOnTheDocument)
{
    KTOptionGraph3 defaults;
    KTOptionGraph3 document;
    defaults.m_axes.m_showOriginRadius.m_value = 150;
    document.m_axes.m_showOriginRadius.m_value = 300;
    // Tick style 3 is shown by the IdTickBelowRight radio button, and OK stores 4 for
    // IdTickBelowLeft.
    defaults.m_axes.m_tickStyle.m_value = 3;
    defaults.m_frDivisions.m_value = 250;
    defaults.m_axes.m_showOrigin.m_value = 1;
    // The arguments are document, defaults and store. A null store here means nothing is saved.
    KTPreferenceDlg dialog(&document, &defaults, nullptr);
    // OnInitDialog is called directly to fill the controls without running the dialog.
    dialog.OnInitDialog();
    EXPECT_EQ(Edit(dialog, KTPreferenceDlg::IdShowOriginRadius)->text(), "1.5");
    EXPECT_EQ(Edit(dialog, KTPreferenceDlg::IdFRDivisions)->text(), "250");
    EXPECT_EQ(Edit(dialog, KTPreferenceDlg::IdKeyZoomRatio)->text(), "1.3333333");
    EXPECT_TRUE(qobject_cast<QRadioButton*>(dialog.Control(KTPreferenceDlg::IdTickBelowRight))->isChecked());
    EXPECT_TRUE(qobject_cast<QCheckBox*>(dialog.Control(KTPreferenceDlg::IdShowOrigin))->isChecked());
    EXPECT_EQ(dialog.windowTitle(), "Preferences");
}

// An out-of-range default shows the midpoint of its range and is written back to the defaults
// before any OK. Break width: (10 + 1000) / 2 = 505, shown as "5.05". Divisions: (50 + 500) / 2 =
// 275. Zoom ratio: (1.01 + 10) / 2 = 5.505.
TEST(KTPreferenceDlg, OutOfRangeDefaultsShowTheMidpointAndAreMendedAtOnce)
{
    KTOptionGraph3 defaults;
    defaults.m_axes.m_breakWidth.m_value = 5000;   // range 10..1000
    defaults.m_frDivisions.m_value = 20;           // range 50..500
    defaults.m_axes.m_keyZoomRatio.m_value = 50.0; // range 1.01..10
    // A null document opens the dialog with no document to write.
    KTPreferenceDlg dialog(nullptr, &defaults, nullptr);
    dialog.OnInitDialog();
    EXPECT_EQ(Edit(dialog, KTPreferenceDlg::IdBreakWidth)->text(), "5.05");
    EXPECT_EQ(defaults.m_axes.m_breakWidth.m_value, 505);
    EXPECT_EQ(Edit(dialog, KTPreferenceDlg::IdFRDivisions)->text(), "275");
    EXPECT_EQ(defaults.m_frDivisions.m_value, 275);
    EXPECT_DOUBLE_EQ(defaults.m_axes.m_keyZoomRatio.m_value, 5.505);
}

// Typed decimals become hundredths. "0.29" truncates to 28, "2.5" becomes 250 and "0.5" becomes
// 50. The end-circle and discontinuity sizes go into every function of both the document and the
// defaults.
TEST(KTPreferenceDlg, OkWritesDocumentDefaultsAndTheSettingsFile)
{
    StoreInTemp settings;
    KTOptionGraph3 defaults;
    KTOptionGraph3 document;
    KTPreferenceDlg dialog(&document, &defaults, &settings.store);
    dialog.OnInitDialog();
    Edit(dialog, KTPreferenceDlg::IdShowOriginRadius)->setText("0.29");
    Edit(dialog, KTPreferenceDlg::IdEndCircleSize)->setText("2.5");
    Edit(dialog, KTPreferenceDlg::IdPointDiscontinuitySize)->setText("0.5");
    Edit(dialog, KTPreferenceDlg::IdFRDivisions)->setText("400");
    Edit(dialog, KTPreferenceDlg::IdKeyZoomRatio)->setText("2");
    Edit(dialog, KTPreferenceDlg::IdPointSize)->setText("4"); // not checked: 400 is beyond 0..100
    qobject_cast<QRadioButton*>(dialog.Control(KTPreferenceDlg::IdTickBelowLeft))->setChecked(true);
    qobject_cast<QCheckBox*>(dialog.Control(KTPreferenceDlg::IdRightClickOnAxes))->setChecked(false);
    // The recorder captures message boxes instead of showing them, so an empty list means every
    // field passed.
    kttest::MessageBoxRecorder boxes;
    dialog.accept();
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // OK writes the same values into both objects.
    for (KTOptionGraph3* options : {&document, &defaults}) {
        EXPECT_EQ(options->m_axes.m_showOriginRadius.m_value, 28);
        EXPECT_EQ(options->m_axes.m_tickStyle.m_value, 4);
        EXPECT_EQ(options->m_frDivisions.m_value, 400);
        EXPECT_DOUBLE_EQ(options->m_axes.m_keyZoomRatio.m_value, 2.0);
        EXPECT_EQ(options->m_rightClickOnAxes.m_value, 0);
        EXPECT_EQ(options->m_annotation.m_pointSize.m_value, 50);
        for (const KTOptionFunction3& function : options->m_functions) {
            EXPECT_EQ(function.m_endCircleSize.m_value, 250);
            EXPECT_EQ(function.m_pointDiscontinuitySize.m_value, 50);
        }
    }
    // The values read from disk match those in memory, which shows that OK saved the settings
    // file.
    const KTOptionGraph3 reread = settings.Reread();
    EXPECT_EQ(reread.m_axes.m_showOriginRadius.m_value, 28);
    EXPECT_EQ(reread.m_frDivisions.m_value, 400);
    EXPECT_EQ(reread.m_functions[7].m_endCircleSize.m_value, 250);
}

// Each row uses fresh options and a fresh store. The rows check the ranges in the units the user
// types, integer-only fields, text that is not a number, and "nan" and "inf".
TEST(KTPreferenceDlg, AnInvalidFieldKeepsTheDialogOpenAndWritesNothing)
{
    kttest::LocaleScope locale;
    const struct
    {
        int id;
        const char* typed;
        const char* message;
    } rows[] = {
        {KTPreferenceDlg::IdShowOriginRadius, "21", "Please enter a number between 0 and 20."},
        {KTPreferenceDlg::IdBreakWidth, "0.05", "Please enter a number between 0.1 and 10."},
        {KTPreferenceDlg::IdAxesArrowSize, "5.5", "Please enter a number between 0.1 and 5."},
        {KTPreferenceDlg::IdKeyZoomRatio, "1", "Please enter a number between 1.01 and 10."},
        {KTPreferenceDlg::IdFRDivisions, "501", "Please enter an integer between 50 and 500."},
        {KTPreferenceDlg::IdFRDivisions, "60.5", "Please enter an integer."},
        {KTPreferenceDlg::IdBorderGap, "abc", "Please enter a number."},
        {KTPreferenceDlg::IdAnchorGap, "1,5.5", "Please enter a number."},
        {KTPreferenceDlg::IdKeyZoomRatio, "nan", "Please enter a number."},
        {KTPreferenceDlg::IdPointSize, "inf", "Please enter a number."},
    };
    for (const auto& row : rows) {
        StoreInTemp settings;
        KTOptionGraph3 defaults;
        KTOptionGraph3 document;
        KTPreferenceDlg dialog(&document, &defaults, &settings.store);
        dialog.OnInitDialog();
        // -1 is neither Accepted nor Rejected. A result still at -1 after accept() therefore shows
        // the dialog did not close.
        dialog.setResult(-1);
        // The valid radius typed before the bad field must not be written either: OK writes either
        // all fields or none.
        Edit(dialog, KTPreferenceDlg::IdShowOriginRadius)->setText("3"); // valid, before the bad one
        Edit(dialog, row.id)->setText(row.typed);
        if (row.id == KTPreferenceDlg::IdShowOriginRadius)
            Edit(dialog, row.id)->setText(row.typed);
        kttest::MessageBoxRecorder boxes;
        dialog.accept();
        // Each failing OK shows exactly one message.
        ASSERT_EQ(boxes.Boxes().size(), 1u) << row.typed;
        EXPECT_EQ(boxes.Boxes()[0].text, row.message);
        EXPECT_EQ(dialog.result(), -1) << "the dialog stays open";
        // 150 is a fresh options object's radius, so neither object was changed.
        EXPECT_EQ(defaults.m_axes.m_showOriginRadius.m_value, 150);
        EXPECT_EQ(document.m_axes.m_showOriginRadius.m_value, 150);
        // A failed OK creates no settings file.
        EXPECT_FALSE(std::filesystem::exists(settings.folder.File("KTG300.ini")));
    }
}

TEST(KTPreferenceDlg, EveryDecimalFieldReadsTheUsersSeparatorAndTheCForm)
{
    // Each decimal field with a value inside its range; the stored value is the typed one times
    // 100 (exact for these quarters), or the ratio itself.
    const struct
    {
        int id;
        const char* comma;
        const char* point;
        // The lambdas capture nothing, so they convert to this plain function pointer.
        int (*stored)(const KTOptionGraph3&);
    } rows[] = {
        {KTPreferenceDlg::IdShowOriginRadius, "2,5", "2.5",
         [](const KTOptionGraph3& o) { return o.m_axes.m_showOriginRadius.m_value; }},
        {KTPreferenceDlg::IdBreakWidth, "0,25", "0.25",
         [](const KTOptionGraph3& o) { return o.m_axes.m_breakWidth.m_value; }},
        {KTPreferenceDlg::IdBreakHeight, "0,75", "0.75",
         [](const KTOptionGraph3& o) { return o.m_axes.m_breakHeight.m_value; }},
        {KTPreferenceDlg::IdAxisPipSize, "1,25", "1.25",
         [](const KTOptionGraph3& o) { return o.m_axes.m_axisPipSize.m_value; }},
        {KTPreferenceDlg::IdAxesArrowSize, "0,5", "0.5",
         [](const KTOptionGraph3& o) { return o.m_axes.m_arrowSize.m_value; }},
        {KTPreferenceDlg::IdKeyZoomRatio, "1,25", "1.25",
         [](const KTOptionGraph3& o) { return static_cast<int>(o.m_axes.m_keyZoomRatio.m_value * 100); }},
        {KTPreferenceDlg::IdEndCircleSize, "0,75", "0.75",
         [](const KTOptionGraph3& o) { return o.m_functions[9].m_endCircleSize.m_value; }},
        {KTPreferenceDlg::IdPointDiscontinuitySize, "0,25", "0.25",
         [](const KTOptionGraph3& o) { return o.m_functions[0].m_pointDiscontinuitySize.m_value; }},
        {KTPreferenceDlg::IdAnchorGap, "1,5", "1.5",
         [](const KTOptionGraph3& o) { return o.m_annotation.m_anchorGap.m_value; }},
        {KTPreferenceDlg::IdRectCornerOffset, "0,5", "0.5",
         [](const KTOptionGraph3& o) { return o.m_annotation.m_rectCornerOffset.m_value; }},
        {KTPreferenceDlg::IdAnnotationArrowSize, "2,25", "2.25",
         [](const KTOptionGraph3& o) { return o.m_annotation.m_arrowSize.m_value; }},
        {KTPreferenceDlg::IdPointSize, "0,75", "0.75",
         [](const KTOptionGraph3& o) { return o.m_annotation.m_pointSize.m_value; }},
        {KTPreferenceDlg::IdBorderGap, "1,75", "1.75",
         [](const KTOptionGraph3& o) { return o.m_annotation.m_borderGap.m_value; }},
    };
    // All rows run first under a comma locale, then under a point locale.
    for (char decimal : {',', '.'}) {
        kttest::LocaleScope locale(decimal, decimal == ',' ? ';' : ',');
        for (const auto& row : rows) {
            // The user's own form, then the C form, which every locale reads.
            for (const char* typed : {decimal == ',' ? row.comma : row.point, row.point}) {
                KTOptionGraph3 defaults;
                KTOptionGraph3 document;
                KTPreferenceDlg dialog(&document, &defaults, nullptr);
                dialog.OnInitDialog();
                // The sentinel makes the Accepted check below prove that accept() closed the
                // dialog.
                dialog.setResult(-1);
                Edit(dialog, row.id)->setText(QString::fromLatin1(typed));
                kttest::MessageBoxRecorder boxes;
                dialog.accept();
                EXPECT_TRUE(boxes.Boxes().empty()) << typed;
                EXPECT_EQ(dialog.result(), QDialog::Accepted) << typed;
                const double value = std::stod(row.point);
                EXPECT_EQ(row.stored(document), static_cast<int>(value * 100)) << typed;
                EXPECT_EQ(row.stored(defaults), static_cast<int>(value * 100)) << typed;
            }
        }
    }
    // The dialog shows its numbers in the user's form, and its range messages too.
    kttest::LocaleScope comma(',', ';');
    KTOptionGraph3 defaults;
    KTPreferenceDlg dialog(nullptr, &defaults, nullptr);
    dialog.OnInitDialog();
    // A fresh radius of 150 is shown as "1,5" under the comma locale.
    EXPECT_EQ(Edit(dialog, KTPreferenceDlg::IdShowOriginRadius)->text(), "1,5");
    // Saves a picture of the dialog in the comma form. No assertion rests on the image.
    QDir().mkpath(QStringLiteral(KT_UI_PICTURE_DIR));
    dialog.grab().save(QStringLiteral(KT_UI_PICTURE_DIR "/preferences-decimal-comma.png"));
    // "0,05" is 5 hundredths, below the minimum of 10. The message gives the range in the comma
    // form.
    Edit(dialog, KTPreferenceDlg::IdBreakWidth)->setText("0,05");
    kttest::MessageBoxRecorder boxes;
    dialog.accept();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Please enter a number between 0,1 and 10.");
    // Grouped thousands are no decimal.
    Edit(dialog, KTPreferenceDlg::IdBreakWidth)->setText("1.000,5");
    // The dialog stayed open after the first failure, so it can be accepted again. The recorder
    // keeps both boxes.
    dialog.accept();
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[1].text, "Please enter a number.");
}

// Both ends of each range are accepted, and spaces around " 10 " do not make it invalid. 0.1 is
// stored as 10 and 10 as 1000.
TEST(KTPreferenceDlg, RangeEndsAreAccepted)
{
    KTOptionGraph3 defaults;
    KTPreferenceDlg dialog(nullptr, &defaults, nullptr);
    dialog.OnInitDialog();
    Edit(dialog, KTPreferenceDlg::IdBreakWidth)->setText("0.1");
    Edit(dialog, KTPreferenceDlg::IdBreakHeight)->setText(" 10 ");
    Edit(dialog, KTPreferenceDlg::IdFRDivisions)->setText("50");
    kttest::MessageBoxRecorder boxes;
    dialog.accept();
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(defaults.m_axes.m_breakWidth.m_value, 10);
    EXPECT_EQ(defaults.m_axes.m_breakHeight.m_value, 1000);
    EXPECT_EQ(defaults.m_frDivisions.m_value, 50);
}

// Cancel writes neither object and creates no file, even with a changed field.
TEST(KTPreferenceDlg, CancelWritesNothing)
{
    StoreInTemp settings;
    KTOptionGraph3 defaults;
    KTOptionGraph3 document;
    KTPreferenceDlg dialog(&document, &defaults, &settings.store);
    dialog.OnInitDialog();
    Edit(dialog, KTPreferenceDlg::IdShowOriginRadius)->setText("3");
    dialog.reject();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(defaults.m_axes.m_showOriginRadius.m_value, 150);
    EXPECT_EQ(document.m_axes.m_showOriginRadius.m_value, 150);
    EXPECT_FALSE(std::filesystem::exists(settings.folder.File("KTG300.ini")));
}

// SetModalHook makes DoModal call the given function instead of running the dialog. It returns the
// hook it replaced.
TEST(KTPreferenceDlg, ModalHookAnswersDoModal)
{
    KTOptionGraph3 defaults;
    const auto previous = KTPreferenceDlg::SetModalHook([](KTPreferenceDlg& dialog) {
        Edit(dialog, KTPreferenceDlg::IdBorderGap)->setText("1");
        dialog.accept();
        // The hook's return value is what DoModal returns.
        return dialog.result();
    });
    KTPreferenceDlg dialog(nullptr, &defaults, nullptr);
    EXPECT_EQ(dialog.DoModal(), QDialog::Accepted);
    // "1" in the border-gap field is stored as 100 hundredths.
    EXPECT_EQ(defaults.m_annotation.m_borderGap.m_value, 100);
    // Puts the earlier hook back so later tests see DoModal as before.
    KTPreferenceDlg::SetModalHook(previous);
}

// The Messages dialog is filled from the defaults, not from the document, whose name for a local
// maximum differs. Control 1021 holds that name and 1060 the right-click message. Combo 1115
// offers 0 to 10 decimals, with the index equal to the count.
TEST(KTMessagesDlg, OpensOnTheDefaultsAndOkGivesTheDocumentTheSameTexts)
{
    StoreInTemp settings;
    KTOptionGraph3 defaults;
    KTOptionGraph3 document;
    defaults.m_poi.m_name[KTPOILocalMax].m_value = "Peak";
    document.m_poi.m_name[KTPOILocalMax].m_value = "Something else";
    defaults.m_msgRightClick.m_value = "Right";
    KTMessagesDlg dialog(&document, &defaults, &settings.store);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.windowTitle(), "Messages");
    EXPECT_EQ(Edit(dialog, 1021)->text(), "Peak");
    EXPECT_EQ(Edit(dialog, 1060)->text(), "Right");
    auto* areaDecimals = qobject_cast<QComboBox*>(dialog.Control(1115));
    ASSERT_NE(areaDecimals, nullptr);
    EXPECT_EQ(areaDecimals->count(), 11);
    EXPECT_EQ(areaDecimals->itemText(10), "10");
    EXPECT_EQ(areaDecimals->currentIndex(), 4);

    // An emptied name is kept as an empty text, as the check on KTPOIyInt below shows.
    Edit(dialog, 1094)->setText("");
    Edit(dialog, 1062)->setText("plus arm");
    // Index 10 of combo 1114 is stored as 10 decimals for KTPOIVAsym.
    qobject_cast<QComboBox*>(dialog.Control(1114))->setCurrentIndex(10);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // OK gives both objects the same texts, so the document's "Something else" is replaced by
    // "Peak".
    for (KTOptionGraph3* options : {&document, &defaults}) {
        EXPECT_EQ(options->m_poi.m_name[KTPOILocalMax].m_value, "Peak");
        EXPECT_EQ(options->m_poi.m_name[KTPOIyInt].m_value, "");
        EXPECT_EQ(options->m_poi.m_decimals[KTPOIVAsym].m_value, 10);
        EXPECT_EQ(options->m_msgPositiveArm.m_value, "plus arm");
        EXPECT_EQ(options->m_msgRightClick.m_value, "Right");
    }
    const KTOptionGraph3 reread = settings.Reread();
    EXPECT_EQ(reread.m_poi.m_decimals[KTPOIVAsym].m_value, 10);
    EXPECT_EQ(reread.m_msgPositiveArm.m_value, "plus arm");
}

// Decimals outside 0..10 show index 5, the midpoint. The defaults themselves are mended at once,
// so 40 becomes 5 before any button is pressed.
TEST(KTMessagesDlg, OutOfRangeDecimalsShowTheMidpointAndCancelWritesNothing)
{
    StoreInTemp settings;
    KTOptionGraph3 defaults;
    KTOptionGraph3 document;
    defaults.m_poi.m_decimals[KTPOIxInt].m_value = 40;
    defaults.m_dpArea.m_value = -3;
    KTMessagesDlg dialog(&document, &defaults, &settings.store);
    dialog.OnInitDialog();
    EXPECT_EQ(qobject_cast<QComboBox*>(dialog.Control(1096))->currentIndex(), 5);
    EXPECT_EQ(qobject_cast<QComboBox*>(dialog.Control(1115))->currentIndex(), 5);
    EXPECT_EQ(defaults.m_poi.m_decimals[KTPOIxInt].m_value, 5);
    // Edit 1019 is the name whose value is checked below for KTPOIxInt.
    Edit(dialog, 1019)->setText("changed");
    dialog.reject();
    EXPECT_NE(defaults.m_poi.m_name[KTPOIxInt].m_value, "changed");
    EXPECT_NE(document.m_poi.m_name[KTPOIxInt].m_value, "changed");
    EXPECT_FALSE(std::filesystem::exists(settings.folder.File("KTG300.ini")));
}

// This runs twice on the same defaults: first with the texts a fresh options object holds, then
// with one name made longer than any of them.
TEST(KTMessagesDlg, EditsShowTheirTextsFromTheStartAndTheDefaultsWhole)
{
    KTOptionGraph3 defaults; // the texts the program starts with
    const CString longer = "A message much longer than any of the texts the program starts with";
    // The defaults object is declared outside the loop, so the longer text stays set for the
    // second pass.
    for (const bool typedLonger : {false, true}) {
        if (typedLonger)
            defaults.m_poi.m_name[KTPOIHInflect].m_value = longer;
        KTMessagesDlg dialog(nullptr, &defaults, nullptr);
        dialog.OnInitDialog();
        // Showing the dialog before grabbing it lets the layout settle the edits' widths before
        // they are measured.
        dialog.show();
        const QImage shown = dialog.grab().toImage(); // laid out as the user sees it
        EXPECT_FALSE(shown.isNull());
        std::vector<int> ids(KTMessagesDlg::TextIds.begin(), KTMessagesDlg::TextIds.end());
        ids.insert(ids.end(), KTMessagesDlg::PlainTextIds.begin(), KTMessagesDlg::PlainTextIds.end());
        // The two id lists together must cover 19 edits.
        ASSERT_EQ(ids.size(), 19u);
        int widest = 0;
        for (int id : ids) {
            QLineEdit* edit = Edit(dialog, id);
            ASSERT_NE(edit, nullptr) << id;
            // Cursor position 0 keeps each text's start in view.
            EXPECT_EQ(edit->cursorPosition(), 0) << id;
            const QMargins margins = edit->textMargins();
            // Two pixels each side between the frame and the text, as the edit keeps them.
            const int room = edit->contentsRect().width() - margins.left() - margins.right() - 4;
            const int needed = edit->fontMetrics().horizontalAdvance(edit->text());
            // Only the over-long text is allowed to be cut off. Every other text must fit its
            // edit.
            if (edit->text() != longer.ToQString()) {
                EXPECT_GE(room, needed) << id << " " << edit->text().toStdString();
            }
            widest = std::max(widest, needed);
            // Every edit has the width of the first, so one shared width serves them all.
            EXPECT_EQ(edit->width(), Edit(dialog, ids.front())->width()) << id;
        }
        // The longest default, "Point of Horizontal Inflection", sets the width.
        EXPECT_EQ(Edit(dialog, 1020)->text(),
                  typedLonger ? longer.ToQString() : QStringLiteral("Point of Horizontal Inflection"));
        // At least one edit had text to measure, so the width checks were not vacuous.
        EXPECT_GT(widest, 0);
    }
}
