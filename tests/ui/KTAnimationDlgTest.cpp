/*
 * Drives the animation dialog through its modal hook. Each test sets the public members, and the
 * HookScope lambda stands in for the user: it reads or changes the controls and returns the value
 * DoModal reports. The members are copied into the controls when the dialog opens. They are
 * written back on OK and left as they were on Cancel.
 */
#include "ui/KTAnimationDlg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>

#include "support/KTTestSupport.h"
#include "ui/KTDialogTestSupport.h"

#include <gtest/gtest.h>

using HookScope = kttest::HookScope<KTAnimationDlg>;

TEST(KTAnimationDlg, ConstructionDefaultsShowInTheControls)
{
    // A fresh dialog holds zero for reverse and both speeds, but its range texts get their
    // defaults from the constructor.
    KTAnimationDlg dialog;
    EXPECT_EQ(dialog.m_reverse, 0);
    EXPECT_EQ(dialog.m_speed, 0);
    EXPECT_EQ(dialog.m_speedToShow, 0);
    CString from, to, step;
    // The edits are read inside the hook, while DoModal has them filled. Returning Rejected ends
    // the run without copying anything back.
    HookScope scope([&](KTAnimationDlg& d) {
        from = CString::FromQString(d.FromEdit().text());
        to = CString::FromQString(d.ToEdit().text());
        step = CString::FromQString(d.StepEdit().text());
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(dialog.DoModal(), QDialog::Rejected);
    EXPECT_STREQ(from, "-10");
    EXPECT_STREQ(to, "10");
    EXPECT_STREQ(step, "0.25");
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Animation"));
}

TEST(KTAnimationDlg, SliderOffersElevenPositions)
{
    KTAnimationDlg dialog;
    EXPECT_EQ(dialog.SpeedSlider().minimum(), 0);
    EXPECT_EQ(dialog.SpeedSlider().maximum(), 10);
    // The speed to show is held to the slider.
    const struct
    {
        int shown;
        int expected;
    } rows[] = {{0, 0}, {5, 5}, {10, 10}, {11, 10}, {-3, 0}};
    // Each row runs OnInitDialog again, so the slider is set afresh from m_speedToShow: 11 is held
    // to the maximum 10 and -3 to the minimum 0.
    for (const auto& row : rows) {
        dialog.m_speedToShow = row.shown;
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.SpeedSlider().value(), row.expected) << row.shown;
    }
}

TEST(KTAnimationDlg, OkTakesTheControlsAsTyped)
{
    KTAnimationDlg dialog;
    dialog.m_from = "-5";
    dialog.m_to = "5";
    dialog.m_step = "1";
    dialog.m_speedToShow = 7;
    dialog.m_reverse = 1;
    HookScope scope([](KTAnimationDlg& d) -> int {
        EXPECT_TRUE(d.ReverseCheck().isChecked());
        EXPECT_EQ(d.SpeedSlider().value(), 7);
        EXPECT_EQ(d.FromEdit().text(), QStringLiteral("-5"));
        d.FromEdit().setText(QStringLiteral("pi/2"));
        d.StepEdit().setText(QStringLiteral("0,5"));
        d.SpeedSlider().setValue(3);
        d.ReverseCheck().setChecked(false);
        // A text that is no number is refused with the framework's message; the dialog stays.
        for (const char* refused : {"abc", "", "1e3x", "2 5"}) {
            kttest::MessageBoxRecorder boxes;
            d.ToEdit().setText(QString::fromLatin1(refused));
            // A refused OnOK leaves result() unaccepted and the dialog open, so the same hook can
            // go on to the next text and finally to a valid one.
            d.OnOK();
            EXPECT_NE(d.result(), QDialog::Accepted) << refused;
            EXPECT_EQ(boxes.Boxes().size(), 1u) << refused;
            if (!boxes.Boxes().empty()) {
                EXPECT_EQ(boxes.Boxes()[0].text, "Please enter a number.");
            }
        }
        kttest::MessageBoxRecorder none;
        // The surrounding blanks don't make " 1e3 " refused.
        d.ToEdit().setText(QStringLiteral(" 1e3 "));
        d.OnOK();
        EXPECT_TRUE(none.Boxes().empty());
        // Returning result() makes DoModal report Accepted only if this last OnOK took the values.
        return d.result();
    });
    EXPECT_EQ(dialog.DoModal(), QDialog::Accepted);
    // Numbers pass as typed, without the blanks around them.
    EXPECT_STREQ(dialog.m_from, "pi/2");
    EXPECT_STREQ(dialog.m_to, "1e3");
    EXPECT_STREQ(dialog.m_step, "0,5");
    // m_speed takes the slider's value on OK, while m_speedToShow is only the position the dialog
    // opened on.
    EXPECT_EQ(dialog.m_speed, 3);
    EXPECT_EQ(dialog.m_reverse, 0);
}

TEST(KTAnimationDlg, CancelLeavesTheMembers)
{
    KTAnimationDlg dialog;
    dialog.m_speedToShow = 4;
    HookScope scope([](KTAnimationDlg& d) {
        d.FromEdit().setText(QStringLiteral("99"));
        d.SpeedSlider().setValue(9);
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(dialog.DoModal(), QDialog::Rejected);
    // The hook rejected, so m_from keeps its constructor default "-10" and m_speed stays 0,
    // whatever the controls showed.
    EXPECT_STREQ(dialog.m_from, "-10");
    EXPECT_EQ(dialog.m_speed, 0);
}
