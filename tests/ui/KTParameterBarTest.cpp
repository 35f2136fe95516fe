/*
 * Tests KTParameterBar, the panel that holds one parameter: a value edit and spinner, a step edit
 * whose list spinner supplies the value spinner's step, and animate and family buttons. The
 * fixture fixes the locale separators and creates the bar inside a 400x200 view; teardown clears
 * the override. Animation runs through StepValue, which moves the value by the step within
 * from..to and either restarts at from or turns at the ends. Notifications are posted events, so
 * their signals arrive only at processEvents. One check runs in a child process on a screen of
 * pixel ratio 2.
 */
#include "ui/KTParameterBar.h"

#include "platform/KTLocale.h"
#include "support/KTTestSupport.h"
#include "ui/KTImageButton.h"
#include "ui/KTSpinButtonCtrl.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Each test gets a fresh view and bar. The locale override lets values such as "0.25" be compared
// as text.
class BarTest : public ::testing::Test
{
protected:
    BarTest()
    {
        KTLocale::Override('.', ',', 1);
        view.resize(400, 200);
        bar.Create(&view);
    }
    ~BarTest() override { KTLocale::ClearOverride(); }

    // Steps the animation ticks times and records the value shown after each step.
    std::vector<std::string> Run(int ticks)
    {
        std::vector<std::string> values;
        for (int i = 0; i < ticks; ++i) {
            bar.StepValue();
            values.push_back(bar.GetCurrentValue().str());
        }
        return values;
    }

    QWidget view;
    KTParameterBar bar;
};

// Create hides the edits and spinners one by one but leaves the buttons unhidden, while the panel
// itself starts hidden.
TEST_F(BarTest, CreateLeavesTheDocumentedState)
{
    EXPECT_EQ(bar.parentWidget(), &view);
    EXPECT_TRUE(bar.isHidden());
    EXPECT_EQ(bar.size(), QSize(93, 70));
    EXPECT_EQ(bar.windowTitle(), "CC");
    EXPECT_EQ(bar.StepEdit().text(), "0.25");
    EXPECT_EQ(bar.ValueEdit().text(), "1");
    EXPECT_TRUE(bar.StepSpinner().IsListMode());
    EXPECT_EQ(bar.StepSpinner().GetCount(), 30);
    EXPECT_EQ(bar.ValueSpinner().GetStep(), "0.1");
    for (const char* name : {"valueEdit", "stepEdit", "valueSpinner", "stepSpinner"})
        EXPECT_TRUE(bar.findChild<QWidget*>(name)->isHidden()) << name;
    EXPECT_FALSE(bar.AnimateButton().isHidden());
    EXPECT_FALSE(bar.FamilyButton().isHidden());
}

// Showing the panel also shows the children that Create hid.
TEST_F(BarTest, ChildrenShowWithThePanel)
{
    view.show();
    bar.SetPosition(110, 130);
    bar.show();
    EXPECT_EQ(bar.pos(), QPoint(110, 130));
    EXPECT_TRUE(bar.ValueEdit().isVisible());
    EXPECT_TRUE(bar.StepSpinner().isVisible());
}

// The value spinner starts at a step of 0.1, not the step edit's 0.25. It takes the step edit's
// value once that edit changes: 1 becomes 1.1, the step goes to 0.5, and 1.1 + 0.5 gives 1.6.
TEST_F(BarTest, ValueStepsByTheTenthUntilTheStepEditChanges)
{
    bar.ValueSpinner().OnDeltaPos(1);
    EXPECT_EQ(bar.ValueEdit().text(), "1.1");
    bar.StepSpinner().OnDeltaPos(1); // "0.25" -> "0.5"
    EXPECT_EQ(bar.StepEdit().text(), "0.5");
    EXPECT_EQ(bar.ValueSpinner().GetStep(), "0.5");
    bar.ValueSpinner().OnDeltaPos(1);
    EXPECT_EQ(bar.ValueEdit().text(), "1.6");
}

// Without reverse, the step after reaching "to" jumps back to "from": 5 is followed by -5.
TEST_F(BarTest, AnimationRestartsAtTheStartWithoutReverse)
{
    bar.SetAnimation("-5", "5", "2.5", false, 5);
    bar.SetCurrentValue("-5");
    const std::vector<std::string> expected = {"-2.5", "0", "2.5", "5", "-5", "-2.5"};
    EXPECT_EQ(Run(6), expected);
}

TEST_F(BarTest, AnimationTurnsAtBothEndsInReverse)
{
    bar.SetAnimation("-5", "5", "2.5", true, 5);
    bar.SetCurrentValue("-5");
    const std::vector<std::string> expected = {"-2.5", "0", "2.5", "5", "2.5", "0", "-2.5", "-5", "-2.5"};
    EXPECT_EQ(Run(9), expected);
}

// In reverse, an overshoot is clamped and turns the direction. 0.9 + 0.3 is clamped to 1, then 1 -
// 0.3 gives 0.7, and 0.1 - 0.3 is clamped to 0 before the steps go up again.
TEST_F(BarTest, OvershootingStepsClampAndTurn)
{
    bar.SetAnimation("0", "1", "0.3", true, 5);
    bar.SetCurrentValue("0");
    const std::vector<std::string> expected = {"0.3", "0.6", "0.9", "1", "0.7", "0.4", "0.1", "0", "0.3"};
    EXPECT_EQ(Run(9), expected);
}

// When from is above to, the stored step is negated, so 3 counts down to 0 and then restarts at 3.
TEST_F(BarTest, DownwardRangeRunsWithANegatedStep)
{
    bar.SetAnimation("3", "0", "1", false, 5);
    EXPECT_EQ(bar.GetStep(), "-1");
    bar.SetCurrentValue("3");
    const std::vector<std::string> expected = {"2", "1", "0", "3"};
    EXPECT_EQ(Run(4), expected);
}

// A step written as an expression is evaluated for the returned value. The edit shows "pi/4", and
// the step edit keeps the user's 0.25.
TEST_F(BarTest, StepValueShowsTheValueKeepsTheUsersStepAndReturnsTheValue)
{
    bar.SetAnimation("0", "10", "pi/4", false, 5);
    bar.SetCurrentValue("0");
    const double value = bar.StepValue();
    EXPECT_NEAR(value, 0.785398163, 1e-9);
    EXPECT_EQ(bar.ValueEdit().text(), "pi/4");
    // The user's step of the value spinner stays, and the spinner keeps stepping by it.
    EXPECT_EQ(bar.StepEdit().text(), "0.25");
    bar.StepSpinner().OnDeltaPos(1);
    bar.StepValue();
    EXPECT_EQ(bar.StepEdit().text(), "0.5");
    EXPECT_EQ(bar.ValueSpinner().GetStep(), "0.5");
}

// A value that does not read as a number restarts at "from" and clears a backward direction that
// was set.
TEST_F(BarTest, ValueThatIsNotANumberStartsAgainAtTheStart)
{
    bar.SetAnimation("-2", "2", "1", true, 5);
    bar.SetCurrentValue("x?");
    EXPECT_EQ(bar.StepValue(), -2.0);
    EXPECT_FALSE(bar.IsBackward());
    bar.SetBackward(true);
    bar.SetCurrentValue("2x");
    EXPECT_EQ(bar.StepValue(), -2.0);
    EXPECT_FALSE(bar.IsBackward());
}

// The stored step takes the sign of the direction from "from" to "to". Speed is clamped to 0..10.
// Every call clears backward and starts animating with the animating background.
TEST_F(BarTest, SetAnimationNormalisesStepSpeedAndState)
{
    struct Row
    {
        const char* from;
        const char* to;
        const char* step;
        int speed;
        const char* storedStep;
        int storedSpeed;
    };
    const Row rows[] = {
        {"-5", "5", "-2.5", 3, "2.5", 3},    {"5", "-5", "2.5", 0, "-2.5", 0},
        {"5", "-5", "-2.5", 10, "-2.5", 10}, {"0", "1", "0.1", -4, "0.1", 0},
        {"0", "1", "0.1", 99, "0.1", 10},
    };
    for (const Row& row : rows) {
        bar.SetBackward(true);
        bar.SetAnimation(row.from, row.to, row.step, true, row.speed);
        EXPECT_EQ(bar.GetStep(), row.storedStep) << row.from << ".." << row.to;
        EXPECT_EQ(bar.GetSpeed(), row.storedSpeed);
        EXPECT_FALSE(bar.IsBackward());
        EXPECT_TRUE(bar.IsAnimating());
        EXPECT_EQ(bar.GetBackground(), KTParameterBar::kAnimatingBackground);
    }
    // SetAnimation leaves the current value as it is.
    bar.ValueEdit().setText("7");
    bar.SetAnimation("0", "1", "1", false, 1);
    EXPECT_EQ(bar.GetCurrentValue(), "7");
    bar.SetAnimating(false);
    EXPECT_EQ(bar.GetBackground(), 0xC8FFFFu);
    bar.SetFamilyRange("1", "3", "0.5");
    EXPECT_EQ(bar.GetFrom(), "1");
    EXPECT_EQ(bar.GetTo(), "3");
    EXPECT_EQ(bar.GetStep(), "0.5");
}

// The valueChanged signal carries the index held when the edit changed (3), not the index at
// delivery (4). While notifications are suppressed, neither edits nor StepValue post anything.
TEST_F(BarTest, ValueChangesArePostedWithThePanelIndex)
{
    // Delivers what Create posted before the spy starts watching.
    QApplication::processEvents(); // what Create posted
    bar.SetIndex(3);
    QSignalSpy changes(&bar, &KTParameterBar::valueChanged);
    bar.ValueEdit().setText("2");
    EXPECT_EQ(changes.count(), 0); // posted, not sent
    bar.SetIndex(4);
    QApplication::processEvents();
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 3);

    bar.SetNotificationsSuppressed(true);
    bar.ValueEdit().setText("3");
    bar.StepValue();
    QApplication::processEvents();
    EXPECT_EQ(changes.count(), 1);
}

// Each click posts one request carrying the panel index, and none arrives before the events are
// processed.
TEST_F(BarTest, ButtonsPostAnimateAndFamily)
{
    bar.SetIndex(2);
    QApplication::processEvents();
    QSignalSpy animate(&bar, &KTParameterBar::animateRequested);
    QSignalSpy family(&bar, &KTParameterBar::familyRequested);
    view.show();
    bar.show();
    QTest::mouseClick(&bar.AnimateButton(), Qt::LeftButton);
    QTest::mouseClick(&bar.FamilyButton(), Qt::LeftButton);
    QTest::mouseClick(&bar.FamilyButton(), Qt::LeftButton);
    EXPECT_EQ(animate.count() + family.count(), 0);
    QApplication::processEvents();
    ASSERT_EQ(animate.count(), 1);
    ASSERT_EQ(family.count(), 2);
    EXPECT_EQ(animate.at(0).at(0).toInt(), 2);
}

// The point at (edge+50, edge+41) lies between the step row and the buttons, so it shows the
// panel's background. The ink count looks for dark pixels in the top-left area where the name is
// written.
TEST_F(BarTest, PanelPaintsItsBackgroundAndLabels)
{
    bar.SetName("m");
    const QImage rest = bar.grab().toImage();
    const int edge = bar.frameWidth();
    // Between the step row and the buttons the panel shows its own background.
    EXPECT_EQ(rest.pixelColor(edge + 50, edge + 41), QColor(255, 255, 200));
    int ink = 0;
    for (int y = edge + 2; y < edge + 14; ++y) {
        for (int x = edge + 2; x < edge + 28; ++x)
            ink += rest.pixelColor(x, y).lightness() < 100;
    }
    EXPECT_GT(ink, 10) << "the name and \" = \" are written";

    bar.SetAnimating(true);
    const QImage animating = bar.grab().toImage();
    EXPECT_EQ(animating.pixelColor(edge + 50, edge + 41), QColor(200, 255, 200));
}

// The list holds 30 entries. An index past the end shows the last entry, and index 0 shows the
// first.
TEST(StepList, ShownEntryBeyondTheEndIsTheLast)
{
    KTSpinButtonCtrl spin;
    QLineEdit edit;
    spin.SetBuddy(&edit);
    KTParameterBar::FillStepList(spin, 99);
    EXPECT_EQ(edit.text(), "50000");
    KTParameterBar::FillStepList(spin, 0);
    EXPECT_EQ(edit.text(), "0.00001");
    EXPECT_EQ(spin.GetCount(), 30);
}

} // namespace

// Each spinner is split into an upper and a lower half, and the dark pixels of every row in a half
// are counted. The grab is of the view, so the check sees the arrows as they appear in the window.
TEST_F(BarTest, SpinArrowsAreSolidTrianglesPointingTheirWay)
{
    bar.SetName("a");
    view.show();
    bar.SetPosition(20, 30);
    bar.show();
    // The window the panel sits in, as the user sees it.
    const QImage shown = view.grab().toImage();
    for (KTSpinButtonCtrl* spin : {&bar.ValueSpinner(), &bar.StepSpinner()}) {
        ASSERT_TRUE(spin->isVisible());
        const QRect area(spin->mapTo(&view, QPoint(0, 0)), spin->size());
        // The integer halving gives an odd extra row to the lower half.
        const int half = area.height() / 2;
        // The dark pixels of each row of each half: an up arrow widens downwards, a down arrow
        // narrows, and each is at least five pixels wide at its base.
        for (int which = 0; which < 2; ++which) {
            const QRect part(area.left(), area.top() + which * half, area.width(),
                             which ? area.height() - half : half);
            std::vector<int> runs;
            for (int y = part.top(); y <= part.bottom(); ++y) {
                int dark = 0;
                for (int x = part.left(); x <= part.right(); ++x)
                    dark += shown.pixelColor(x, y).lightness() < 80;
                if (dark > 0)
                    runs.push_back(dark);
            }
            ASSERT_GE(runs.size(), 3u) << (which ? "down" : "up");
            // The up half is sorted ascending and the down half descending, through reverse
            // iterators. Matching the unsorted runs proves the rows were already in that order.
            const std::vector<int> sorted = [&] {
                std::vector<int> copy = runs;
                if (which == 0)
                    std::sort(copy.begin(), copy.end());
                else
                    std::sort(copy.rbegin(), copy.rend());
                return copy;
            }();
            EXPECT_EQ(runs, sorted) << (which ? "down" : "up");
            EXPECT_EQ(which == 0 ? runs.front() : runs.back(), 1) << "a pointed tip";
            EXPECT_GE(which == 0 ? runs.back() : runs.front(), 5) << "a base to see";
        }
    }
}

namespace {

// This environment variable marks the child run. The child test skips itself when it is absent.
constexpr char kChildRatio[] = "KT_PANEL_RATIO_CHILD";

} // namespace

// The check below runs in a child run of this program on a screen of pixel ratio 2.
TEST(KTParameterBarScreen, ButtonsAreSharpOnAScreenOfPixelRatioTwo)
{
    // This starts the program again, limited to KTParameterBarChild.*, on a 1024x768 screen of
    // ratio 2. The child's output is shown if the run fails.
    QString output;
    EXPECT_TRUE(kttest::RunChildOnScreen("KTParameterBarChild.*", QSize(1024, 768), 2, kChildRatio,
                                         QStringLiteral("2"), output))
        << output.toStdString();
}

// Each button shows its picture pixel for pixel: drawn for the screen's two pixels a point,
// not half as many stretched over it.
TEST(KTParameterBarChild, ButtonsShowTheirPicturesPixelForPixel)
{
    if (qgetenv(kChildRatio).isEmpty())
        GTEST_SKIP() << "runs in the child started by ButtonsAreSharpOnAScreenOfPixelRatioTwo";
    QWidget view;
    view.resize(400, 200);
    KTParameterBar bar;
    bar.Create(&view);
    bar.show();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Makes sure the child really is on a screen of ratio 2.
    ASSERT_EQ(view.devicePixelRatioF(), 2.0);
    QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A ratio of 1 makes the grab and the button pictures plain pixel grids, so they can be copied
    // and compared pixel by pixel.
    shown.setDevicePixelRatio(1);
    shown.save(kttest::PictureFolder("pictures") + QStringLiteral("/parameter-bar-2x.png"));
    for (KTImageButton* button : {&bar.AnimateButton(), &bar.FamilyButton()}) {
        QImage picture = button->GetNormalImage().toImage().convertToFormat(QImage::Format_RGB32);
        picture.setDevicePixelRatio(1);
        // A picture drawn for this screen has twice the button's size in each dimension.
        ASSERT_EQ(picture.size(), button->size() * 2) << button->objectName().toStdString();
        // The button's position in the view is doubled into device pixels to cut out the area
        // where it is shown.
        EXPECT_EQ(shown.copy(QRect(button->mapTo(&view, QPoint()) * 2, button->size() * 2)), picture)
            << button->objectName().toStdString();
    }
}
