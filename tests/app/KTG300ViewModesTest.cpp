/*
 * Exercises KTG300View's modes, keys, zooms, menus and dialogs against a real KTG300Doc, and
 * checks the document afterwards. Each Fixture starts a new document, writes equations into
 * function slots in order, paints the view once into an offscreen image so the axes have a layout,
 * and then clears the modified flag. Tests either call the view's handlers directly or send real
 * Qt events. They then compare the shown-range strings, the zoom history, the static beep count,
 * the modified and dirty flags, and the tangent, integral and annotation lists. Dialogs and the
 * context menu are scripted through hook scopes, so nothing waits for a user. Pixel and graph
 * conversions use the last layout, which is why several tests paint again between steps.
 */
#include "app/KTG300View.h"

#include "KTAppTestSupport.h"
#include "app/CMainFrame.h"
#include "app/KTG300Doc.h"
#include "app/KTTipWnd.h"
#include "engine/KTFunction3.h"
#include "foundation/KTNumberFormat.h"
#include "graph/KTGraph3.h"
#include "platform/KTDC.h"
#include "support/KTTestSupport.h"
#include "ui/KTDialogTestSupport.h"
#include "ui/KTAnimationDlg.h"
#include "ui/KTAnnotateEditDlg.h"
#include "ui/KTAxesDlg.h"
#include "ui/KTFamilyDlg.h"
#include "ui/KTImageButton.h"
#include "ui/KTMessagesDlg.h"
#include "ui/KTParameterBar.h"
#include "ui/KTPreferenceDlg.h"
#include "ui/KTQuickEntry.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <charconv>
#include <functional>
#include <string>

namespace {

using kttest::HookScope;

// Installs a context-menu hook for one scope and puts back the hook that was there before when the
// scope ends, so a hook set by one test never leaks into the next.
struct MenuHookScope
{
    // SetContextMenuHook returns the hook it replaces, and that hook is kept in previous so the
    // destructor can restore it.
    explicit MenuHookScope(KTG300View::ContextMenuHook hook)
        : previous(KTG300View::SetContextMenuHook(std::move(hook)))
    {
    }
    // Restoring on destruction also covers an early return from a failed ASSERT inside the scope.
    ~MenuHookScope() { KTG300View::SetContextMenuHook(std::move(previous)); }
    KTG300View::ContextMenuHook previous;
};

// A document with its view painted once into an image, so that the axes are laid out.
struct Fixture
{
    // Steps run in a fixed order: a new document, the equations in slots 0, 1, 2 and so on,
    // marking the graph dirty, building the view, one paint, and then clearing the modified flag.
    explicit Fixture(std::initializer_list<const char*> equations = {})
    {
        document.OnNewDocument();
        // Equations fill consecutive slots from 0, so Fixture({"y=x^2", "y>x"}) puts the
        // inequality in slot 1; a slot past the list stays empty.
        int slot = 0;
        for (const char* equation : equations)
            document.Graph().Data().Function(slot++).Data().m_equationText = equation;
        // The graph is marked dirty before the first paint so that this paint lays out axes and
        // functions from the new data.
        document.Graph().SetDirty();
        view = std::make_unique<KTG300View>(document);
        view->resize(600, 450);
        // Without this paint the axes have no layout, and DeviceOf, GraphToDevice and
        // DeviceToGraph would have nothing to convert with.
        Paint();
        // Cleared after the paint, so a test sees only the modifications caused by the calls it
        // makes itself.
        document.SetModifiedFlag(false);
    }

    // Draws the whole view into a throwaway 600 by 450 image, matching the size given to the view,
    // so the axes are laid out again for the current range and size; call it after changing the
    // range to get fresh conversions.
    void Paint()
    {
        QImage image(600, 450, QImage::Format_ARGB32);
        image.fill(Qt::white);
        KTDC dc(&image);
        view->OnDraw(dc);
    }

    // These are the axis options stored in the document, which hold the typed limit strings; the
    // laid-out axes are reached through Graph().Axes() instead.
    KTOptionAxes2& Axes() { return document.Graph().Data().m_options.m_axes; }
    // The shown range's ends: x min, x max, y min, y max.
    KTOptionString& End(int which)
    {
        // which must be 0 to 3, in the order x min, x max, y min, y max; ExpectRanges and the move
        // table below rely on this order.
        KTOptionString* options[] = {&Axes().m_xMinShowS, &Axes().m_xMaxShowS, &Axes().m_yMinShowS,
                                     &Axes().m_yMaxShowS};
        return *options[which];
    }
    // The stored text of a limit, exactly as the view wrote it, such as "-12.5".
    CString Range(int which) { return End(which).GetValue(); }
    // Compares the text of the limits rather than numbers, so "-10" and "-10.0" would count as
    // different.
    void ExpectRanges(const char* xMin, const char* xMax, const char* yMin, const char* yMax)
    {
        EXPECT_STREQ(Range(0), xMin);
        EXPECT_STREQ(Range(1), xMax);
        EXPECT_STREQ(Range(2), yMin);
        EXPECT_STREQ(Range(3), yMax);
    }
    // The device pixel of a graph point of the last layout.
    CPoint DeviceOf(double x, double y)
    {
        // Converted through the laid-out axes; once the range changes, the result stays stale
        // until Paint runs again.
        const QPoint pixel = kttest::ViewPixel(*view, x, y);
        return CPoint(pixel.x(), pixel.y());
    }

    // Members are destroyed in reverse order, so the view is destroyed before the document it was
    // built from.
    KTG300Doc document;
    std::unique_ptr<KTG300View> view;
};

// The expected text of tangent and integral x values: the number formatter called with 6 as its
// second argument.
CString Format6(double value)
{
    KTNumberFormat format;
    return format.Format(value, 6);
}

/// The shortest plain decimal that reads back as exactly this double, as the standard library's
/// own shortest form gives it: what a limit of the view written by a zoom or a key must be.
CString Exact(double value)
{
    // std::to_chars in fixed format with no precision writes the shortest digits that read back as
    // the same double, so -10 / 5.505 gives exactly the digit string that a matching zoom must
    // store.
    char text[128];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    std::string s(text, r.ptr);
    // A negative zero is written as "-0", so it is changed to "0" to match a limit the view writes
    // as "0".
    if (s == "-0")
        s = "0";
    return CString(s.c_str());
}

} // namespace

// The table fits 1500 / (speed + 1) truncated toward zero: speed 2 gives 500, speed 5 gives 250
// and speed 10 gives 1500 / 11 = 136.
TEST(KTG300ViewModes, AnimationPeriodBySpeed)
{
    const struct
    {
        int speed;
        int period;
    } rows[] = {{0, 1500}, {1, 750}, {2, 500}, {5, 250}, {9, 150}, {10, 136}};
    for (const auto& row : rows)
        EXPECT_EQ(KTG300View::AnimationPeriod(row.speed), row.period) << row.speed;
}

// Starting from the default -10 to 10 on both axes, each arrow key shifts one axis by an eighth of
// its width, 20 / 8 = 2.5, so Left gives -12.5 to 7.5 and Up raises y to -7.5 to 12.5.
TEST(KTG300ViewModes, KeysMoveAndCentreTheRange)
{
    const struct
    {
        int key;
        const char* xMin;
        const char* xMax;
        const char* yMin;
        const char* yMax;
    } rows[] = {
        {Qt::Key_Left, "-12.5", "7.5", "-10", "10"},
        {Qt::Key_Right, "-7.5", "12.5", "-10", "10"},
        {Qt::Key_Up, "-10", "10", "-7.5", "12.5"},
        {Qt::Key_Down, "-10", "10", "-12.5", "7.5"},
    };
    // A fresh fixture for each key, so every move starts from the default range with the modified
    // flag clear.
    for (const auto& row : rows) {
        Fixture f;
        f.view->OnKeyDown(row.key);
        f.ExpectRanges(row.xMin, row.xMax, row.yMin, row.yMax);
        EXPECT_TRUE(f.document.IsModified());
        EXPECT_TRUE(f.document.Graph().IsDirty());
    }
    // Home keeps the size and centres the origin.
    Fixture f;
    // A 4-wide x range and an 8-high y range, both off-centre, so Home has to keep each size while
    // moving its centre to 0: -2 to 2 and -4 to 4.
    f.Axes().m_xMinShowS.SetValue("2");
    f.Axes().m_xMaxShowS.SetValue("6");
    f.Axes().m_yMinShowS.SetValue("-1");
    f.Axes().m_yMaxShowS.SetValue("7");
    f.view->OnKeyDown(Qt::Key_Home);
    f.ExpectRanges("-2", "2", "-4", "4");
    // Other keys change nothing.
    Fixture g;
    // An unhandled key leaves both the limits and the modified flag as they were.
    g.view->OnKeyDown(Qt::Key_A);
    g.ExpectRanges("-10", "10", "-10", "10");
    EXPECT_FALSE(g.document.IsModified());
}

TEST(KTG300ViewModes, KeyZoomUsesTheRatioAboutTheCentre)
{
    Fixture f;
    // With a key zoom ratio of 2, Page Down divides each limit about the centre (0, 0): -10 / 2 =
    // -5.
    f.Axes().m_keyZoomRatio.m_value = 2.0;
    f.view->OnKeyDown(Qt::Key_PageDown);
    f.ExpectRanges("-5", "5", "-5", "5");
    // One zoom adds four entries to the history; the rectangle test below reaches eight after two
    // zooms.
    EXPECT_EQ(f.view->ZoomHistory().size(), 4u);
    f.view->OnKeyDown(Qt::Key_PageUp);
    // Page Up multiplies by the ratio rather than going back through the history.
    f.ExpectRanges("-10", "10", "-10", "10");
    // A ratio outside its range is read as the midpoint (1.01 + 10) / 2.
    Fixture g;
    // 50 lies outside the accepted ratio range, so the view uses 5.505 instead, and each limit
    // becomes plus or minus 10 / 5.505.
    g.Axes().m_keyZoomRatio.m_value = 50.0;
    // Called with true and no rubber band set, this zooms about the centre by the key ratio.
    g.view->ZoomToRect(true);
    g.ExpectRanges(Exact(-10 / 5.505), Exact(10 / 5.505), Exact(-10 / 5.505), Exact(10 / 5.505));
}

TEST(KTG300ViewModes, ClickZoomHalvesTheRangeAboutThePoint)
{
    Fixture f;
    // The device point is converted back to graph units, because pixel rounding moves it slightly
    // off (2, -4) and the zoom centres on the rounded point.
    const CPoint logical = f.document.Graph().Axes().GraphToDevice(2.0, -4.0, 0, 0);
    const KTPoint p = f.document.Graph().Axes().DeviceToGraph(logical, 0);
    // An empty band, both corners on one pixel, counts as a click: each new limit is p + (old - p)
    // * 0.5, halving the range about p.
    f.view->SetRubberBand(CRect(logical.x, logical.y, logical.x, logical.y));
    f.view->ZoomToRect(false);
    f.ExpectRanges(Exact(p.m_x + (-10 - p.m_x) * 0.5), Exact(p.m_x + (10 - p.m_x) * 0.5),
                   Exact(p.m_y + (-10 - p.m_y) * 0.5), Exact(p.m_y + (10 - p.m_y) * 0.5));
    // The width drops from 20 to about 10, whatever the rounding of the point.
    EXPECT_NEAR(KTNumberFormat().ToDouble(f.Range(1)) - KTNumberFormat().ToDouble(f.Range(0)), 10.0, 1e-3);
}

TEST(KTG300ViewModes, RectangleZoomAndZoomOutRestoreInReverseOrder)
{
    Fixture f;
    KTAxes& axes = f.document.Graph().Axes();
    // In device coordinates y grows downward, so b, the graph point (5, 5), is the band's top-left
    // corner and a is its bottom-right.
    const CPoint a = axes.GraphToDevice(-5.0, -5.0, 0, 0);
    const CPoint b = axes.GraphToDevice(5.0, 5.0, 0, 0);
    f.view->SetRubberBand(CRect(b.x, b.y, a.x, a.y));
    f.view->ZoomToRect(false);
    // The expected limits are the band's corners read back through the same layout, not the exact
    // values -5 and 5.
    const KTPoint pa = axes.DeviceToGraph(a, 0), pb = axes.DeviceToGraph(b, 0);
    f.ExpectRanges(Exact(pa.m_x), Exact(pb.m_x), Exact(pa.m_y), Exact(pb.m_y));
    // Saved as text, so the undo step below can be checked for string equality.
    const CString first[] = {f.Range(0), f.Range(1), f.Range(2), f.Range(3)};
    // The second zoom must use the new range's layout, or it would be computed from the old one.
    f.Paint();
    f.view->ZoomToRect(true);
    EXPECT_EQ(f.view->ZoomHistory().size(), 8u);
    // Each ZoomOut(false) undoes the most recent zoom first: the key zoom, then the rectangle
    // zoom, and then the history is empty.
    f.view->ZoomOut(false);
    f.ExpectRanges(first[0], first[1], first[2], first[3]);
    f.view->ZoomOut(false);
    f.ExpectRanges("-10", "10", "-10", "10");
    EXPECT_TRUE(f.view->ZoomHistory().empty());
    // With no history left a zoom out doubles every limit.
    f.view->ZoomOut(false);
    f.ExpectRanges("-20", "20", "-20", "20");
}

TEST(KTG300ViewModes, TooNarrowZoomAndTooFarZoomOutBeep)
{
    Fixture f;
    const CPoint a = f.document.Graph().Axes().GraphToDevice(1.0, 1.0, 0, 0);
    f.view->SetRubberBand(CRect(a.x, a.y, a.x + 1, a.y + 3000)); // one unit wide: 1e-10 is not reached
    const int beeps = KTG300View::BeepCount();
    // A band one logical unit wide is about 0.001 graph units: shrink the axes so it is tiny.
    f.Axes().m_xMinShowS.SetValue("0");
    // A width of 1e-8 graph units makes the one-pixel-wide band far too narrow, so the zoom is
    // refused with a beep, the limits stay as they were and no history is pushed.
    f.Axes().m_xMaxShowS.SetValue("0.00000001");
    // Marked dirty and painted again, so the band is measured against the tiny range rather than
    // against -10 to 10.
    f.document.Graph().SetDirty();
    f.Paint();
    f.view->ZoomToRect(false);
    EXPECT_EQ(KTG300View::BeepCount(), beeps + 1);
    EXPECT_STREQ(f.Range(0), "0");
    EXPECT_TRUE(f.view->ZoomHistory().empty());

    // Doubled about its middle (4e10 - 5) the view would reach 1.2e11.
    Fixture g;
    // Only x max is raised, so the refusal is caused by the x axis alone; y stays at -10 to 10 in
    // the expected limits.
    g.Axes().m_xMaxShowS.SetValue("80000000000");
    const int before = KTG300View::BeepCount();
    g.view->ZoomOut(false);
    EXPECT_EQ(KTG300View::BeepCount(), before + 1);
    g.ExpectRanges("-10", "80000000000", "-10", "10");

    // Moved by the keys past 1e11 the view would be drawn as another range (from 1e12 on as
    // 0..1): it stays, with a beep, and the document is unchanged; a move that stays within
    // the ends is made.
    const struct
    {
        // The four limits set before the key is sent, in End's order.
        const char* range[4];
        Qt::Key key;
        const char* expected[4]; ///< nullptr: unchanged, with a beep
    } moves[] = {
        {{"-10", "95000000000", "-10", "10"}, Qt::Key_Right, {}},
        {{"-95000000000", "10", "-10", "10"}, Qt::Key_Left, {}},
        {{"-10", "10", "-10", "95000000000"}, Qt::Key_Up, {}},
        {{"-10", "10", "-95000000000", "10"}, Qt::Key_Down, {}},
        {{"0", "80000000000", "-10", "10"}, Qt::Key_Right, {"10000000000", "90000000000", "-10", "10"}},
    };
    // Rows 1 to 4 each span about 9.5e10, and an eighth of that, about 1.19e10, carries an end
    // past 1e11, so the move is refused. The last row moves 0 to 8e10 right by 8e10 / 8 = 1e10,
    // giving 1e10 to 9e10, which is accepted.
    for (const auto& move : moves) {
        Fixture m;
        for (int i = 0; i < 4; ++i)
            m.End(i).SetValue(move.range[i]);
        m.document.Graph().SetDirty();
        // The new range must be laid out and the modified flag cleared, so that only the key press
        // can set it.
        m.Paint();
        m.document.SetModifiedFlag(false);
        const int beeps = KTG300View::BeepCount();
        // A real key event sent through Qt, rather than a direct OnKeyDown call, so the widget's
        // own key handling is covered too.
        QTest::keyClick(m.view.get(), move.key);
        const bool refused = move.expected[0] == nullptr;
        // A refused move must leave the very strings that were set; an accepted one must give the
        // listed strings.
        const char* const* wanted = refused ? move.range : move.expected;
        m.ExpectRanges(wanted[0], wanted[1], wanted[2], wanted[3]);
        EXPECT_EQ(KTG300View::BeepCount(), beeps + (refused ? 1 : 0)) << move.range[1];
        EXPECT_EQ(m.document.IsModified(), !refused) << move.range[1];
    }
}

TEST(KTG300ViewModes, IntegralModePressAlwaysBeeps)
{
    Fixture f({"y=x^2"});
    f.view->OnIntegralMode();
    EXPECT_EQ(f.view->GetMode(), KTViewIntegral);
    const int beeps = KTG300View::BeepCount();
    // A plain press on the view in integral mode always beeps; integrals are only added through
    // the tip-window messages used in the integral-mode test below.
    f.view->OnLButtonDown(CPoint(300, 200), false);
    EXPECT_EQ(KTG300View::BeepCount(), beeps + 1);
    f.view->OnLButtonUp(CPoint(300, 200), false);
    // The release that follows the refused press adds nothing either.
    EXPECT_EQ(f.document.Graph().Data().m_integrals.GetCount(), 0);
}

TEST(KTG300ViewModes, DraggingAnAxisPansTheRange)
{
    Fixture f;
    // The origin lies on both axes, which is what lets the press start a pan.
    const CPoint start = f.DeviceOf(0.0, 0.0);
    const CPoint end = f.DeviceOf(2.0, 1.0);
    f.view->OnLButtonDown(start, false);
    f.view->OnMouseMoveAt(end);
    f.view->OnLButtonUp(end, false);
    KTAxes& axes = f.document.Graph().Axes();
    // The shift is measured between the graph points of the two pixels after DeviceToLogical, so
    // the expected limits take in rounding exactly; each limit moves by minus that shift.
    const KTVector moved = axes.DeviceToGraph(f.view->DeviceToLogical(end), 0)
                               .Difference(axes.DeviceToGraph(f.view->DeviceToLogical(start), 0));
    f.ExpectRanges(Exact(-10 - moved.m_dx), Exact(10 - moved.m_dx), Exact(-10 - moved.m_dy),
                   Exact(10 - moved.m_dy));
    // The shift is only about 2 because the pixels are rounded.
    EXPECT_NEAR(moved.m_dx, 2.0, 0.1);
    EXPECT_TRUE(f.document.IsModified());
    // A press away from both axes does not pan.
    Fixture g;
    // A point on neither axis, so the drag must leave the range at its defaults.
    const CPoint away = g.DeviceOf(3.3, 4.4);
    g.view->OnLButtonDown(away, false);
    g.view->OnMouseMoveAt(g.DeviceOf(5.0, 5.0));
    g.view->OnLButtonUp(g.DeviceOf(5.0, 5.0), false);
    g.ExpectRanges("-10", "10", "-10", "10");
}

TEST(KTG300ViewModes, ExplicitEquationsCarryIntegralsAndTangents)
{
    // The slots hold an explicit equation, an inequality, a circle and another explicit equation;
    // slot 4 stays empty.
    Fixture f({"y=x^2", "y>x", "x^2+y^2=4", "y=sin(x)"});
    EXPECT_TRUE(f.view->CanCarryTools(0));
    EXPECT_FALSE(f.view->CanCarryTools(1));
    EXPECT_TRUE(f.view->CanCarryTools(3));
    EXPECT_FALSE(f.view->CanCarryTools(4)); // empty
    // A negative index is refused, the same as an empty slot.
    EXPECT_FALSE(f.view->CanCarryTools(-2));
    // The test does not fix whether the circle in slot 2 can carry tools, so the expected count is
    // 2 plus 1 if it can.
    EXPECT_EQ(f.view->CountActiveItems(), 2 + (f.view->CanCarryTools(2) ? 1 : 0));
    Fixture empty;
    EXPECT_EQ(empty.view->CountActiveItems(), 0);
}

TEST(KTG300ViewModes, CurveCommandsToggleTheFunctionUnderTheCursor)
{
    Fixture f({"y=x^2"});
    KTFunctionData3& data = f.document.Graph().Data().Function(0).Data();
    KTOptionFunction3& options = data.m_options;
    // Nothing under the cursor: nothing changes.
    f.view->OnFirstDerivative();
    // With no function under the cursor, the command changes neither the function nor the modified
    // flag.
    EXPECT_EQ(data.m_showFirstDerivative, 0);
    EXPECT_FALSE(f.document.IsModified());

    // Curve commands act on the function set here, slot 0.
    f.view->SetFunctionUnderCursor(0);
    f.view->OnFirstDerivative();
    f.view->OnSecondDerivative();
    EXPECT_EQ(data.m_showFirstDerivative, 1);
    EXPECT_EQ(data.m_showSecondDerivative, 1);
    EXPECT_TRUE(f.document.IsModified());
    EXPECT_TRUE(f.document.Graph().IsDirty());

    // Each toggle is checked against the value it had before, so the test holds whichever default
    // the option has.
    const BYTE arrows = options.m_showFunctionArrows.m_value;
    f.view->OnArrows();
    EXPECT_EQ(options.m_showFunctionArrows.m_value, arrows ? 0 : 1);
    const BYTE asymptotes = options.m_vAsym.m_value;
    f.view->OnVerticalAsymptotes();
    EXPECT_EQ(options.m_vAsym.m_value, asymptotes ? 0 : 1);

    // Domain marks: both on unless both were on; the second mark alone toggles ShowHigh.
    const struct
    {
        BYTE low, high, lowAfter, highAfter;
    } rows[] = {{0, 0, 1, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 0, 0}};
    // The rows run one after another on the same function, each setting both marks before the
    // command.
    for (const auto& row : rows) {
        options.m_showLow.m_value = row.low;
        options.m_showHigh.m_value = row.high;
        f.view->OnDomainMarks();
        EXPECT_EQ(options.m_showLow.m_value, row.lowAfter);
        EXPECT_EQ(options.m_showHigh.m_value, row.highAfter);
    }
    // The last row leaves both marks off; the second-mark command then turns only the high mark
    // on.
    f.view->OnSecondDomainMark();
    EXPECT_EQ(options.m_showLow.m_value, 0);
    EXPECT_EQ(options.m_showHigh.m_value, 1);
}

TEST(KTG300ViewModes, CurveContextMenuIsCheckedFromTheFunction)
{
    Fixture f({"y=x^2"});
    KTFunctionData3& data = f.document.Graph().Data().Function(0).Data();
    data.m_showSecondDerivative = 1;
    data.m_options.m_showLow.m_value = 1;
    data.m_options.m_showHigh.m_value = 1;
    data.m_options.m_vAsym.m_value = 0;
    data.m_options.m_showFunctionArrows.m_value = 0;
    QStringList checked;
    // The hook records the checked items of the menu the view built and then triggers its first
    // item instead of showing the menu.
    MenuHookScope scope([&](QMenu& menu, const QPoint&) {
        for (QAction* action : menu.actions())
            if (action->isChecked())
                checked << action->text();
        menu.actions().at(0)->trigger(); // "&1st Derivative"
    });
    // A right-button release on the tip for function 0 opens the curve menu for that function.
    f.view->OnTipMessage(WM_TIP_RBUTTONUP, 0);
    // Exactly these two items are checked: Domain Marks counts as on when both marks are on, and
    // asymptotes and arrows, both set to 0 above, are off.
    EXPECT_EQ(checked, (QStringList{QStringLiteral("&2nd Derivative"), QStringLiteral("Domain Marks")}));
    // Triggering the first item turned the first derivative on, and the function stays the one
    // under the cursor.
    EXPECT_EQ(data.m_showFirstDerivative, 1);
    EXPECT_EQ(f.view->GetFunctionUnderCursor(), 0);
}

TEST(KTG300ViewModes, CurveMenuOpensAtTheMouse)
{
    // A real right click on the tip over the curve, in views placed at different spots of the
    // screen: the menu's corner is where the mouse is.
    for (const QPoint place : {QPoint(0, 0), QPoint(300, 200), QPoint(700, 40)}) {
        Fixture f({"y=x"});
        // The view is shown at a different screen spot each time, so a menu position computed in
        // the wrong coordinates would fail for at least one spot.
        f.view->move(place);
        f.view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.view.get()));
        QApplication::processEvents();
        const CPoint onCurve = f.DeviceOf(1.0, 1.0);
        const QPoint mouse(onCurve.x, onCurve.y);
        QTest::mouseMove(f.view.get(), mouse);
        KTTipWnd& tip = f.view->TipWindow();
        // The tip appears after the mouse rests on the curve; the right click has to land on the
        // tip, so the test waits up to 2000 ms for it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return tip.IsTipVisible(); }, 2000)) << place.x();
        QPoint opened(-1, -1);
        MenuHookScope scope([&](QMenu&, const QPoint& position) { opened = position; });
        // The mouse point is mapped into the tip's own coordinates, so the click lands at the same
        // screen spot.
        QTest::mouseClick(&tip, Qt::RightButton, {}, tip.mapFrom(f.view.get(), mouse));
        const QPoint expected = f.view->mapToGlobal(mouse);
        // The hook's position must lie within 2 pixels of the mouse in global coordinates.
        EXPECT_LE((opened - expected).manhattanLength(), 2)
            << place.x() << ": " << opened.x() << "," << opened.y() << " for " << expected.x() << ","
            << expected.y();
        EXPECT_EQ(f.view->GetFunctionUnderCursor(), 0);
    }
}

TEST(KTG300ViewModes, AnimationRunsFromTheDialogUntilTheNextRelease)
{
    Fixture f({"y=a*x"});
    f.Paint();
    const int index = 1; // "a"
    // The parameter panel whose animation is started, holding the value of a.
    KTParameterBar& panel = f.view->Panel(index);
    HookScope<KTAnimationDlg> scope([](KTAnimationDlg& d) {
        // The dialog opens on the panel's default range, -5 to 5 in steps of 1; the hook then
        // enters a range that runs downward, at speed 2.
        EXPECT_EQ(d.FromEdit().text(), QStringLiteral("-5"));
        EXPECT_EQ(d.ToEdit().text(), QStringLiteral("5"));
        EXPECT_EQ(d.StepEdit().text(), QStringLiteral("1"));
        d.FromEdit().setText(QStringLiteral("0"));
        d.ToEdit().setText(QStringLiteral("-2"));
        d.StepEdit().setText(QStringLiteral("0.5"));
        d.SpeedSlider().setValue(2);
        return int(QDialog::Accepted);
    });
    // The value starts at 0, and processEvents lets the edit's change reach the panel before the
    // animation starts.
    panel.ValueEdit().setText(QStringLiteral("0"));
    QApplication::processEvents();
    f.view->OnParamAnimate(index);
    EXPECT_TRUE(f.view->IsAnimationRunning());
    EXPECT_EQ(f.view->CurrentPanel(), index);
    // Speed 2 gives 500 ms, the same as AnimationPeriod(2) in the table above.
    EXPECT_EQ(f.view->AnimationInterval(), 500);
    EXPECT_STREQ(panel.GetFrom(), "0");
    EXPECT_STREQ(panel.GetTo(), "-2");
    EXPECT_STREQ(panel.GetStep(), "-0.5"); // negated: to lies below from
    EXPECT_TRUE(panel.IsAnimating());

    // Cleared so that the timer tick alone must set the modified flag.
    f.document.SetModifiedFlag(false);
    // One tick moves the value by the step, 0 + -0.5 = -0.5, writes it into the function's
    // constant A and marks the graph dirty.
    f.view->OnAnimationTimer();
    EXPECT_EQ(panel.ValueEdit().text(), QStringLiteral("-0.5"));
    EXPECT_DOUBLE_EQ(f.document.Graph().Data().Function(0).Data().m_constants.Current(KTConstantA), -0.5);
    EXPECT_TRUE(f.document.Graph().IsDirty());
    EXPECT_TRUE(f.document.IsModified());

    // Any left-button release ends the animation and returns the panel to its normal background.
    f.view->OnLButtonUp(CPoint(10, 10), false);
    EXPECT_FALSE(f.view->IsAnimationRunning());
    EXPECT_FALSE(panel.IsAnimating());
    EXPECT_EQ(panel.GetBackground(), KTParameterBar::kBackground);
}

TEST(KTG300ViewModes, CancelledAnimationDialogStartsNothing)
{
    Fixture f({"y=a*x"});
    HookScope<KTAnimationDlg> scope([](KTAnimationDlg&) { return int(QDialog::Rejected); });
    // A rejected dialog starts nothing and leaves the panel's range at its defaults, yet panel 1
    // still becomes the current panel.
    f.view->OnParamAnimate(1);
    EXPECT_FALSE(f.view->IsAnimationRunning());
    EXPECT_STREQ(f.view->Panel(1).GetFrom(), "-5");
    // A panel index outside 0-4 is ignored.
    f.view->OnParamAnimate(7);
    // Index 7 is ignored, so the current panel stays 1.
    EXPECT_EQ(f.view->CurrentPanel(), 1);
}

// The running animation's own button stops it and opens nothing; the panel's Step, the step of
// its value spinner, stays what the user set while the animation runs.
TEST(KTG300ViewModes, TheAnimateButtonStopsItsRunningAnimation)
{
    // This test uses real clicks, so the view must be shown and exposed before the panels' buttons
    // receive mouse events.
    Fixture f({"y=a*x+b"});
    f.view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.view.get()));
    const int index = 1;
    KTParameterBar& panel = f.view->Panel(index);
    // A step of 0.25 typed into the panel, which the animation must not overwrite.
    panel.StepEdit().setText(QStringLiteral("0.25"));
    int opened = 0;
    HookScope<KTAnimationDlg> scope([&opened](KTAnimationDlg&) {
        ++opened;
        return int(QDialog::Accepted);
    });
    QWidget* button = &panel.AnimateButton();
    // The first click opens the dialog once, and accepting it starts the animation; the wait
    // covers event delivery.
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.view->IsAnimationRunning(); }, 2000));
    EXPECT_EQ(opened, 1);
    // Three ticks, after which the panel's step edit must still read 0.25.
    for (int tick = 0; tick < 3; ++tick)
        f.view->OnAnimationTimer();
    EXPECT_EQ(panel.StepEdit().text(), QStringLiteral("0.25"));

    // A click on the running panel's own button stops the animation without opening the dialog;
    // the short wait lets the click be handled.
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_FALSE(f.view->IsAnimationRunning());
    EXPECT_FALSE(panel.IsAnimating());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(panel.StepEdit().text(), QStringLiteral("0.25"));

    // Stopped, the button asks again.
    QTest::mouseClick(button, Qt::LeftButton);
    // Clicked again while stopped, the button opens the dialog a second time and the animation
    // runs again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened == 2; }, 2000));
    EXPECT_TRUE(f.view->IsAnimationRunning());
    // Another panel's button stops this animation and asks for its own.
    QTest::mouseClick(&f.view->Panel(2).AnimateButton(), Qt::LeftButton);
    // The click on panel 2's button stops panel 1's animation and opens the dialog for panel 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened == 3; }, 2000));
    EXPECT_EQ(f.view->CurrentPanel(), 2);
    EXPECT_FALSE(panel.IsAnimating());
}

TEST(KTG300ViewModes, FamilyDialogSetsTheRangeAndTheFamilyFlag)
{
    Fixture f({"y=a*x"});
    // The hook types the range into the edits and calls UpdateData(true) before accepting.
    HookScope<KTFamilyDlg> scope([](KTFamilyDlg& d) {
        d.FromEdit()->setText(QStringLiteral("-2"));
        d.ToEdit()->setText(QStringLiteral("2"));
        d.StepEdit()->setText(QStringLiteral("1"));
        d.UpdateData(true);
        return int(QDialog::Accepted);
    });
    f.view->OnParamFamily(1);
    // Accepting turns on the family display for the document, marks the graph dirty and sets the
    // modified flag.
    EXPECT_EQ(f.document.Graph().Data().m_family, 1);
    EXPECT_TRUE(f.document.Graph().IsDirty());
    EXPECT_TRUE(f.document.IsModified());
    EXPECT_STREQ(f.view->Panel(1).GetFrom(), "-2");
    EXPECT_STREQ(f.view->Panel(1).GetTo(), "2");
    // The next release ends the family display and takes the panels' values again.
    f.view->OnLButtonUp(CPoint(5, 5), false);
    EXPECT_EQ(f.document.Graph().Data().m_family, 0);
}

// A click on a curve in tangent mode adds its tangent there, and a second on the same function
// is refused with a beep without Ctrl or Shift; where the slope is no number, at a corner or a
// vertical tangent, nothing is added and a message says why.
TEST(KTG300ViewModes, TangentModeAddsATangentWhereTheCurveWasClickedOrSaysWhyNot)
{
    const struct
    {
        const char* function;
        KTPoint spot;
        const char* message; ///< nullptr where the tangent is added
    } rows[] = {
        {"y=x^2", KTPoint(1.5, 2.25), nullptr},
        {"y=abs(x)", KTPoint(0, 0), "No tangent at x = 0: the slopes from the left and the right differ"},
        {"y=abs(x-1)+x/2", KTPoint(1, 0.5),
         "No tangent at x = 1: the slopes from the left and the right differ"},
        {"y=x^(1/3)", KTPoint(0, 0), "No slope at x = 0: the tangent there is vertical"},
    };
    // Each row gets its own fixture, function and message recorder; SCOPED_TRACE names the
    // function in any failure.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.function);
        Fixture f({row.function});
        f.view->OnDerivativeMode();
        const kttest::MessageBoxRecorder boxes;
        const KTDerivativeList& tangents = f.document.Graph().Data().m_derivatives;
        // A press and a release through the tip window, for function 0 at the shared tip spot.
        const auto click = [&f] {
            f.view->OnTipMessage(WM_TIP_LBUTTONDOWN, 0);
            f.view->OnTipMessage(WM_TIP_LBUTTONUP, 0);
        };
        const int beeps = KTG300View::BeepCount();
        // The spot the tip reports as the click point on the curve.
        KTTipWnd::SharedSpot().m_point = row.spot;
        click();
        // The first click never beeps, even where a message box explains why no tangent was added.
        EXPECT_EQ(KTG300View::BeepCount(), beeps);
        // Rows with a message add no tangent and show exactly one box, with the caption Tangent
        // Line and the row's text.
        if (row.message) {
            EXPECT_EQ(tangents.GetCount(), 0);
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_EQ(boxes.Boxes()[0].caption, CString("Tangent Line"));
            EXPECT_EQ(boxes.Boxes()[0].text, CString(row.message));
            continue;
        }
        EXPECT_TRUE(boxes.Boxes().empty());
        ASSERT_EQ(tangents.GetCount(), 1);
        // The stored x is the clicked spot snapped with SnapPoint(spot, 5) and written by Format6.
        const KTPoint snapped = f.document.Graph().Axes().SnapPoint(row.spot, 5);
        EXPECT_STREQ(tangents.GetAt(0).m_xText, Format6(snapped.m_x));
        EXPECT_EQ(tangents.GetAt(0).m_function, 0);
        EXPECT_TRUE(f.document.IsModified());
        // A second click on the same function with no modifier key adds nothing and beeps once.
        click();
        EXPECT_EQ(tangents.GetCount(), 1);
        EXPECT_EQ(KTG300View::BeepCount(), beeps + 1);
    }
}

TEST(KTG300ViewModes, IntegralModeRunsFromTheCurvePressToTheRelease)
{
    Fixture f({"y=x^2", "y>x"});
    f.view->OnIntegralMode();
    // The tip spot at the press gives the lower end, and the spot at the release gives the upper
    // end, on y=x^2.
    KTTipWnd::SharedSpot().m_point = KTPoint(-1.0, 1.0);
    f.view->OnTipMessage(WM_TIP_LBUTTONDOWN, 0);
    KTTipWnd::SharedSpot().m_point = KTPoint(2.0, 4.0);
    f.view->OnTipMessage(WM_TIP_LBUTTONUP, 0);
    KTIntegralList& integrals = f.document.Graph().Data().m_integrals;
    ASSERT_EQ(integrals.GetCount(), 1);
    KTAxes& axes = f.document.Graph().Axes();
    // Both ends are stored as snapped x values in Format6 text.
    EXPECT_STREQ(integrals.GetAt(0).m_lowerText, Format6(axes.SnapPoint(KTPoint(-1.0, 1.0), 5).m_x));
    EXPECT_STREQ(integrals.GetAt(0).m_upperText, Format6(axes.SnapPoint(KTPoint(2.0, 4.0), 5).m_x));
    EXPECT_EQ(integrals.GetAt(0).m_first, 0);
    // An inequality carries no integral: the press beeps and nothing is added.
    const int beeps = KTG300View::BeepCount();
    // The press on function 1, the inequality y>x, beeps, and the release adds no integral.
    f.view->OnTipMessage(WM_TIP_LBUTTONDOWN, 1);
    f.view->OnTipMessage(WM_TIP_LBUTTONUP, 1);
    EXPECT_EQ(KTG300View::BeepCount(), beeps + 1);
    EXPECT_EQ(integrals.GetCount(), 1);
}

TEST(KTG300ViewModes, AnnotationModeClickPlacesAnAnnotationAndDeleteRemovesIt)
{
    Fixture f;
    f.view->OnAnnotationMode();
    // A press and a release on one pixel, with no movement in between, place an annotation without
    // an anchor.
    const CPoint at = f.DeviceOf(2.0, 3.0);
    f.view->OnLButtonDown(at, false);
    f.view->OnLButtonUp(at, false);
    KTGAnnotationList& annotations = f.document.m_annotations;
    ASSERT_EQ(annotations.GetCount(), 1);
    const KTGAnnotation& placed = annotations.GetAt(0);
    // The first row of the new annotation is the document's right-click message, and the new
    // annotation is selected.
    EXPECT_STREQ(placed.m_text.LineText(0), f.document.Graph().Data().m_options.m_msgRightClick.GetValue());
    EXPECT_EQ(placed.m_selected, 1);
    EXPECT_EQ(placed.m_anchorType, 0); // no drag: no anchor
    EXPECT_TRUE(f.document.IsModified());

    // A drag gives the new annotation an anchor where the button rose.
    const CPoint from = f.DeviceOf(-5.0, -5.0), to = f.DeviceOf(-2.0, -6.0);
    f.view->OnLButtonDown(from, false);
    f.view->OnMouseMoveAt(to);
    f.view->OnLButtonUp(to, false);
    ASSERT_EQ(annotations.GetCount(), 2);
    // The anchor is the release pixel converted with DeviceToLogical.
    EXPECT_EQ(annotations.GetAt(1).m_anchor, f.view->DeviceToLogical(to));

    // Delete removes one annotation and leaves no annotation index selected (-1).
    f.view->OnKeyDown(Qt::Key_Delete);
    EXPECT_EQ(annotations.GetCount(), 1);
    EXPECT_EQ(f.document.m_annotationIndex, -1);
}

TEST(KTG300ViewModes, ANewAnnotationsPlaceholderShowsAsAnEmptyRowInEveryLanguage)
{
    // The view writes the placeholder of the user's language; the editor opened on the new
    // annotation shows its first row empty, so what the user types replaces it.
    for (int country : {1, 44, 46, 39, 358, 31, 32}) {
        // Each country code is set with '.' as the decimal point and ',' as the separator, so the
        // placeholder is the one written for that locale.
        const kttest::LocaleScope locale('.', ',', country);
        Fixture f;
        f.view->OnAnnotationMode();
        const CPoint at = f.DeviceOf(1.0, 2.0);
        f.view->OnLButtonDown(at, false);
        f.view->OnLButtonUp(at, false);
        ASSERT_EQ(f.document.m_annotations.GetCount(), 1) << country;
        const CString placeholder = f.document.m_annotations.GetAt(0).m_text.LineText(0);
        // The view does write a placeholder, but the editor has to show it as an empty row.
        EXPECT_FALSE(placeholder.IsEmpty()) << country;
        QString shown = QStringLiteral("not opened");
        HookScope<KTAnnotateEditDlg> scope([&](KTAnnotateEditDlg& d) {
            shown = d.TextEdit()->toPlainText();
            // What the user types goes where the caret stands: the start of the first row.
            d.TextEdit()->textCursor().insertText(QStringLiteral("Vertex"));
            d.OkButton()->click();
            return d.result();
        });
        ASSERT_TRUE(f.view->EditAnnotationAt(0)) << country;
        EXPECT_TRUE(shown.trimmed().isEmpty()) << country << " " << shown.toStdString();
        const KTTipInfo& text = f.document.m_annotations.GetAt(0).m_text;
        // A single line with just the typed word shows that the placeholder was replaced, not kept
        // next to the new text.
        ASSERT_EQ(text.GetLineCount(), 1) << country;
        EXPECT_EQ(text.LineText(0), CString("Vertex")) << country;
    }
}

TEST(KTG300ViewModes, AnnotationsKeepTheirGraphPointsWhenTheGraphIsLaidOutAnew)
{
    Fixture f;
    f.view->OnAnnotationMode();
    // A drag in annotation mode places an annotation anchored at to; the paint that follows lays
    // it out.
    const CPoint from = f.DeviceOf(-5.0, -5.0), to = f.DeviceOf(0.0, -9.0);
    f.view->OnLButtonDown(from, false);
    f.view->OnMouseMoveAt(to);
    f.view->OnLButtonUp(to, false);
    f.Paint();
    // The anchor dragged elsewhere in select mode.
    f.view->OnSelectMode();
    const CPoint dragged = f.DeviceOf(3.0, -1.0);
    // The press lands on the anchor, so the drag in select mode moves the anchor rather than the
    // box.
    f.view->OnLButtonDown(to, false);
    f.view->OnMouseMoveAt(dragged);
    f.view->OnLButtonUp(dragged, false);
    f.Paint();
    KTGAnnotation& note = f.document.m_annotations.GetAt(0);
    EXPECT_EQ(note.m_anchor, f.view->DeviceToLogical(dragged));
    EXPECT_NEAR(note.m_anchorPosition.m_x, 3.0, 0.1);
    EXPECT_NEAR(note.m_anchorPosition.m_y, -1.0, 0.1);
    // The graph positions of the box and the anchor, which every later layout must keep.
    const KTPoint box = note.m_textPosition;
    const KTPoint spot = note.m_anchorPosition;

    const struct
    {
        const char* change;
        std::function<void()> apply;
    } rows[] = {
        {"a smaller window", [&] { f.view->resize(420, 300); }},
        {"the range moved right", [&] { f.view->OnKeyDown(Qt::Key_Right); }},
        {"zoomed in", [&] { f.view->OnKeyDown(Qt::Key_PageDown); }},
    };
    // The changes are applied one after another to the same fixture, so each builds on the
    // previous one.
    for (const auto& row : rows) {
        row.apply();
        // After each relayout, the box corner and the anchor pixel must equal the stored graph
        // points mapped through the new axes, and the stored points must not change.
        f.Paint();
        KTAxes& axes = f.document.Graph().Axes();
        EXPECT_EQ(CPoint(note.m_textRect.left, note.m_textRect.top), axes.GraphToDevice(box, 0, 0))
            << row.change;
        EXPECT_EQ(note.m_anchor, axes.GraphToDevice(spot, 0, 0)) << row.change;
        EXPECT_EQ(note.m_textPosition, box) << row.change;
        EXPECT_EQ(note.m_anchorPosition, spot) << row.change;
    }
}

TEST(KTG300ViewModes, ZoomModeRightClickZoomsOut)
{
    Fixture f;
    f.view->OnZoomMode();
    EXPECT_EQ(f.view->GetMode(), KTViewZoom);
    // With no history, a right-button release in zoom mode doubles every limit: -10 to 10 becomes
    // -20 to 20.
    f.view->OnRButtonUp(CPoint(100, 100));
    f.ExpectRanges("-20", "20", "-20", "20");
    // A click without a drag in zoom mode halves the range about the point.
    const CPoint at = f.DeviceOf(0.0, 0.0);
    f.Paint();
    f.view->OnLButtonDown(at, false);
    f.view->OnLButtonUp(at, false);
    // 40 halved by the click gives 20.
    EXPECT_NEAR(KTNumberFormat().ToDouble(f.Range(1)) - KTNumberFormat().ToDouble(f.Range(0)), 20.0, 0.01);
}

TEST(KTG300ViewModes, CommandsAreEnabledAndCheckedByTheViewsState)
{
    CMainFrame frame(nullptr);
    Fixture f({"y=x^2"});
    // UpdateCommandUI sets the enabled and checked states of the frame's actions from the view
    // given.
    KTG300View::UpdateCommandUI(frame, f.view.get());
    // The five mode command ids; for one explicit equation, all five are enabled and 32787 starts
    // checked.
    const int modes[] = {32787, 32791, 32785, 32786, 32801};
    for (int id : modes)
        EXPECT_TRUE(frame.Action(id)->isEnabled()) << id;
    EXPECT_TRUE(frame.Action(32787)->isChecked());
    f.view->OnZoomMode();
    KTG300View::UpdateCommandUI(frame, f.view.get());
    // After OnZoomMode, only 32786 is checked.
    for (int id : modes)
        EXPECT_EQ(frame.Action(id)->isChecked(), id == 32786) << id;

    // No function that can carry an integral or a tangent: those two modes are disabled; a
    // fixed scale (restriction 2) disables zooming.
    Fixture g({"y>x"});
    // A scale restriction of 2 disables 32786, and the lone inequality disables 32791 and 32801,
    // while 32787 stays enabled.
    g.Axes().m_scaleRestriction.m_value = 2;
    KTG300View::UpdateCommandUI(frame, g.view.get());
    EXPECT_FALSE(frame.Action(32791)->isEnabled());
    EXPECT_FALSE(frame.Action(32801)->isEnabled());
    EXPECT_FALSE(frame.Action(32786)->isEnabled());
    EXPECT_TRUE(frame.Action(32787)->isEnabled());
    // With no view, every mode command is disabled.
    KTG300View::UpdateCommandUI(frame, nullptr);
    for (int id : modes)
        EXPECT_FALSE(frame.Action(id)->isEnabled()) << id;
}

TEST(KTG300ViewModes, CancellingPreferencesOrMessagesLeavesTheDocumentUnmodified)
{
    Fixture f;
    int opened = 0;
    HookScope<KTPreferenceDlg> preferences([&](KTPreferenceDlg&) {
        ++opened;
        return int(QDialog::Rejected);
    });
    HookScope<KTMessagesDlg> messages([&](KTMessagesDlg&) {
        ++opened;
        return int(QDialog::Rejected);
    });
    // Each hook rejects its dialog; rejecting leaves the modified flag clear, and each dialog
    // opens once.
    f.view->OnPreferences();
    EXPECT_FALSE(f.document.IsModified());
    f.view->OnMessages();
    EXPECT_FALSE(f.document.IsModified());
    EXPECT_EQ(opened, 2);

    CMainFrame frame(nullptr);
    // With preference changes allowed, both commands, 32812 and 32839, are enabled exactly when
    // PreferencesAllowed says so.
    f.document.Graph().Data().m_options.m_allowPreferenceChanges.m_value = 1;
    KTG300View::UpdateCommandUI(frame, f.view.get());
    EXPECT_EQ(frame.Action(32812)->isEnabled(), f.view->PreferencesAllowed());
    EXPECT_EQ(frame.Action(32839)->isEnabled(), f.view->PreferencesAllowed());
}

TEST(KTG300ViewModes, ALimitWithoutAFiniteValueTakesTheRangeOnTheScreen)
{
    Fixture f;
    // The x max of the laid-out axes, read before the typed limit becomes one without a finite
    // value.
    const double shownMax = f.document.Graph().Axes().m_xAxis.m_max;
    // "1/0" has no finite value, so the move starts from the range on the screen: the typed x min,
    // -10, and the laid-out x max.
    f.Axes().m_xMaxShowS.SetValue("1/0");
    f.view->OnKeyDown(Qt::Key_Right);
    // The move is an eighth of the screen width, and it is added to both ends.
    const double dx = (shownMax + 10) / 8;
    f.ExpectRanges(Exact(-10 + dx), Exact(shownMax + dx), "-10", "10");
}

TEST(KTG300ViewModes, RightClickOnAnAxisOpensTheAxesDialogWhenAllowed)
{
    Fixture f;
    // Right clicks on the axes open the axes dialog only when this option is on.
    f.document.Graph().Data().m_options.m_rightClickOnAxes.m_value = 1;
    int opened = 0;
    HookScope<KTAxesDlg> scope([&](KTAxesDlg& d) {
        ++opened;
        d.m_options.m_xMaxShowS.SetValue("7");
        return int(QDialog::Accepted);
    });
    // The origin lies on both axes; the dialog's change to x max is applied, and the graph is
    // marked dirty and the document modified.
    f.view->OnRButtonUp(f.DeviceOf(0.0, 0.0));
    EXPECT_EQ(opened, 1);
    EXPECT_STREQ(f.Range(1), "7");
    EXPECT_TRUE(f.document.IsModified());
    EXPECT_TRUE(f.document.Graph().IsDirty());
}

// Axes Properties, opened on a drawn graph, shows in each automatic step's (disabled) edit the
// step the graph labels with; a step that is not automatic shows what was typed.
TEST(KTG300ViewModes, AxesDialogShowsTheAutomaticStepsInUse)
{
    const struct
    {
        const char* xMin;
        const char* xMax;
        const char* minor;
        const char* major; ///< the eighth of the range rounded up the 1-2-5 (or pi) steps
    } rows[] = {
        {"-10", "10", "1", "5"},
        {"-1", "1", "0.1", "0.5"},
        {"-40", "40", "5", "20"},
        {"-2pi", "2pi", "pi/3", "pi"},
    };
    for (const auto& row : rows) {
        Fixture f;
        KTOptionAxes2& axes = f.Axes();
        axes.m_xMinShowS.SetValue(row.xMin);
        axes.m_xMaxShowS.SetValue(row.xMax);
        // The y major step is fixed at 3 and not automatic, so its edit must show 3 and stay
        // enabled.
        axes.m_yMajorS.SetValue("3");
        axes.m_autoyMajor.m_value = false;
        f.document.Graph().SetDirty();
        f.Paint();
        f.document.Graph().Data().m_options.m_rightClickOnAxes.m_value = 1;
        // Checks the layout's own x major label first, so a failure in the dialog points at the
        // dialog and not at the layout.
        ASSERT_STREQ(f.document.Graph().Axes().m_xAxis.m_majorText, row.major) << row.xMax;
        int shown = 0;
        HookScope<KTAxesDlg> scope([&](KTAxesDlg& d) {
            ++shown;
            // Step edits 0 to 3 hold x minor, x major, y minor and y major; the automatic x major
            // edit shows the step in use and is disabled.
            EXPECT_EQ(d.StepEdit(0)->text().toStdString(), row.minor) << row.xMax;
            EXPECT_EQ(d.StepEdit(1)->text().toStdString(), row.major) << row.xMax;
            EXPECT_FALSE(d.StepEdit(1)->isEnabled());
            EXPECT_EQ(d.StepEdit(2)->text().toStdString(), "1") << row.xMax;
            EXPECT_EQ(d.StepEdit(3)->text().toStdString(), "3") << row.xMax;
            EXPECT_TRUE(d.StepEdit(3)->isEnabled());
            return int(QDialog::Rejected);
        });
        // Opened by a right click on an axis, and by the Functions command's "Axes" button.
        f.view->OnRButtonUp(f.DeviceOf(0.0, 0.0));
        // The second way in: the quick entry dialog's Axes button opens the same dialog, and the
        // quick entry is then rejected.
        HookScope<KTQuickEntry> quick([](KTQuickEntry& d) {
            d.AxesButton()->click();
            return int(QDialog::Rejected);
        });
        f.document.EditFunctions(f.view.get());
        // Each way of opening must show the same automatic steps, so the hook runs exactly twice.
        EXPECT_EQ(shown, 2) << row.xMax;
    }
}
