// The scaffolding the modal dialogs share: the per-class hook that answers DoModal, initialisation
// on DoModal and on the first show, guarded painting, the typeset preview and the options base.

#include "ui/KTDialog.h"
#include "ui/KTOptionsDlg.h"

#include "foundation/KTOptionStore.h"
#include "graph/KTOptionGraph3.h"
#include "platform/CString.h"
#include "support/KTTestSupport.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

// Initialises once, as the dialogs that also initialise on show do.
class OnceDialog : public KTDialog<OnceDialog>
{
public:
    // Counts every request in m_initCalls but fills only on the first one. The base asks on
    // DoModal and again on the show that DoModal brings, so without the m_initialised guard one
    // modal run would fill twice.
    bool OnInitDialog()
    {
        ++m_initCalls;
        if (m_initialised)
            return true;
        m_initialised = true;
        ++m_fills;
        return true;
    }
    // m_initCalls counts every request and m_fills counts only those that got past the guard. The
    // first test expects 2 and 1 from a single DoModal.
    int m_initCalls = 0;
    int m_fills = 0;
    bool m_initialised = false;
};

// Refills on every DoModal and never on show.
class RefillDialog : public KTDialog<RefillDialog, KTDialogInit::OnModal>
{
public:
    // Counts each fill. With KTDialogInit::OnModal the tests see one fill per DoModal and none
    // from a plain show().
    void OnInitDialog() { ++m_fills; }
    int m_fills = 0;
};

// A minimal options dialog whose OnOK can refuse to accept, so the test can tell "OnOK ran" apart
// from "the options were written".
class TestOptionsDlg : public KTOptionsDlg<TestOptionsDlg>
{
public:
    TestOptionsDlg(KTOptionGraph3* document, KTOptionGraph3* defaults, KTOptionStore* store)
        : KTOptionsDlg(document, defaults, store, nullptr)
    {
    }
    bool OnInitDialog() { return true; }
    // Applies and closes only when m_pass is set. Otherwise the dialog stays open with nothing
    // written, as a dialog rejecting bad input would.
    void OnOK()
    {
        ++m_okCalls;
        if (m_pass)
            ApplyAndAccept();
    }
    // The text written lands in the y-axis message, so the tests can check whether document and
    // defaults received it.
    void WriteInto(KTOptionGraph3& options) const override { options.m_msgyAxis.m_value = m_text; }

    bool m_pass = true;
    int m_okCalls = 0;
    CString m_text = "ordinate";
};

// True only when every pixel is exactly white. An image with no pixels skips both loops and counts
// as blank.
bool IsBlank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

} // namespace

TEST(KTDialog, HookAnswersDoModalAfterInitialisationWithTheDialogShown)
{
    OnceDialog dialog;
    bool visibleInHook = false;
    int fillsInHook = -1;
    // The hook records what the dialog looked like while it was being answered: shown and already
    // filled once. Its return value becomes DoModal's result.
    const auto previous = OnceDialog::SetModalHook([&](OnceDialog& shown) {
        visibleInHook = shown.isVisible();
        fillsInHook = shown.m_fills;
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(dialog.DoModal(), QDialog::Accepted);
    EXPECT_TRUE(visibleInHook);
    EXPECT_EQ(fillsInHook, 1);
    EXPECT_FALSE(dialog.isVisible());
    // DoModal and the show it brings both ask; the guard fills once.
    EXPECT_EQ(dialog.m_initCalls, 2);
    EXPECT_EQ(dialog.m_fills, 1);
    // Hooks are set on the class, so the previous one is put back or later tests would be answered
    // by this one.
    OnceDialog::SetModalHook(previous);
}

TEST(KTDialog, SetModalHookReturnsThePreviousHookAndHooksBelongToOneClass)
{
    const auto first = OnceDialog::SetModalHook([](OnceDialog&) { return int(QDialog::Rejected); });
    // Setting RefillDialog's hook leaves OnceDialog's in place, as the two different results below
    // show.
    const auto other = RefillDialog::SetModalHook([](RefillDialog&) { return int(QDialog::Accepted); });
    {
        OnceDialog once;
        RefillDialog refill;
        EXPECT_EQ(once.DoModal(), QDialog::Rejected);
        EXPECT_EQ(refill.DoModal(), QDialog::Accepted);
    }
    // SetModalHook hands back the hook it replaces, here the rejecting one set on the first line
    // of this test.
    const auto replaced = OnceDialog::SetModalHook(first);
    ASSERT_TRUE(replaced);
    OnceDialog probe;
    EXPECT_EQ(replaced(probe), QDialog::Rejected);
    RefillDialog::SetModalHook(other);
}

TEST(KTDialog, InitialisationOnShowFollowsTheDialogsChoice)
{
    OnceDialog once;
    once.show();
    EXPECT_EQ(once.m_fills, 1);
    once.hide();
    // A second show after hide does not refill, because OnceDialog's guard has already run.
    once.show();
    EXPECT_EQ(once.m_fills, 1);

    RefillDialog refill;
    refill.show();
    // The OnModal choice means showing alone triggers no fill.
    EXPECT_EQ(refill.m_fills, 0);
    refill.hide();
    // The hook answers both DoModal calls with Rejected, and each call still refills: 2 fills for
    // 2 runs.
    const auto previous = RefillDialog::SetModalHook([](RefillDialog&) { return int(QDialog::Rejected); });
    refill.DoModal();
    refill.DoModal();
    EXPECT_EQ(refill.m_fills, 2);
    RefillDialog::SetModalHook(previous);
}

// Lifts PaintGuarded into public reach so the test can call it directly.
struct GuardProbe : OnceDialog
{
    using OnceDialog::PaintGuarded;
};

TEST(KTDialog, PaintGuardedKeepsAFailureInsideThePaint)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    bool ran = false;
    const kttest::LogRecorder log;
    // The painter draws a black square and then throws. The square must survive, the exception
    // must not escape, and its message must be logged under "ktgraph3.ui".
    EXPECT_NO_THROW(GuardProbe::PaintGuarded(&image, [&](QPainter& painter) {
        painter.fillRect(0, 0, 10, 10, Qt::black);
        ran = true;
        throw std::runtime_error("drawing failed");
    }));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(IsBlank(image));
    EXPECT_TRUE(log.Holds("ktgraph3.ui", "drawing failed"));
}

TEST(KTDialog, TypesetPreviewDrawsTextAndNothingForAnEmptyOne)
{
    QWidget preview;
    preview.resize(300, 80);
    QImage image(preview.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // An empty text must leave the white image untouched.
        KTPaintTypesetPreview(painter, preview, CString());
    }
    EXPECT_TRUE(IsBlank(image));
    {
        QPainter painter(&image);
        KTPaintTypesetPreview(painter, preview, "y=x^2");
    }
    EXPECT_FALSE(IsBlank(image));
}

// A preview is typeset as large as its frame lets it, up to 7 mm: the text stays within the
// frame and, unless at its largest, takes most of it across or down.
TEST(KTDialog, TypesetPreviewFitsItsFrame)
{
    const char* texts[] = {"y=x^2", "y=sqrt(x+4)", "int(0,pi/2) sin(x) dx", "d/dx x^3 at x = 2",
                           "y=x+x^2+x^3+x^4+x^5+x^6+x^7+x^8+x^9"};
    // Frames that are wide and short, or narrow and tall, force the fit to be limited by height or
    // by width in turn.
    const QSize frames[] = {{300, 80}, {120, 40}, {600, 200}, {60, 300}, {500, 24}};
    QWidget preview;
    for (const char* text : texts) {
        for (const QSize frame : frames) {
            SCOPED_TRACE(std::string(text) + " in " + std::to_string(frame.width()) + "x" +
                         std::to_string(frame.height()));
            preview.resize(frame);
            QImage image(frame, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            const int size = KTFitTypesetPreview(painter, text, frame);
            ASSERT_GE(size, 1);
            ASSERT_LE(size, KTPreviewFontSize);
            KTPaintTypesetPreview(painter, preview, text, size);
            painter.end();
            // The bounding box of every pixel darker than grey 160. It starts as a null rect, so
            // the first dark pixel becomes the whole box.
            QRect ink;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) < 160)
                        ink |= QRect(x, y, 1, 1);
            // Nothing cut off: the typeset extent takes nine tenths, a radical's slant a pixel more.
            EXPECT_LT(ink.right(), frame.width() - 1);
            EXPECT_LT(ink.bottom(), frame.height() - 1);
            // Below the largest size the text must fill at least three fifths of one direction.
            // For 300x80 that means ink reaching column 180 or row 48.
            if (size < KTPreviewFontSize) {
                EXPECT_TRUE(ink.right() >= 0.6 * frame.width() || ink.bottom() >= 0.6 * frame.height());
            }
        }
    }
}

TEST(KTOptionsDlg, ApplyOptionsWritesEachTargetThatExists)
{
    kttest::TempDir folder;
    const std::filesystem::path file = folder.File("KTG300.ini");
    auto makeStore = [&](KTOptionStore& store) {
        // SetPath points the store at the temporary file, so each case can test whether anything
        // was saved there.
        store.m_location = -1;
        store.SetPath(file.string().c_str());
    };
    auto write = [](KTOptionGraph3& options) { options.m_msgyAxis.m_value = "ordinate"; };

    // No defaults: the document alone is written and nothing is saved.
    {
        KTOptionGraph3 document;
        KTOptionStore store;
        makeStore(store);
        KTApplyOptions(&document, nullptr, &store, write);
        EXPECT_EQ(document.m_msgyAxis.m_value, "ordinate");
        // The file's absence shows the document alone never reaches the store.
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    // No document and no store: the defaults are written in memory only.
    {
        KTOptionGraph3 defaults;
        KTApplyOptions(nullptr, &defaults, nullptr, write);
        EXPECT_EQ(defaults.m_msgyAxis.m_value, "ordinate");
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    // Defaults and a store: the saved file reads back as written.
    {
        KTOptionGraph3 defaults;
        KTOptionStore store;
        makeStore(store);
        KTApplyOptions(nullptr, &defaults, &store, write);
        // A fresh store on the same path, read into a new graph, proves the value was saved to the
        // file and not merely held in memory.
        KTOptionStore again;
        makeStore(again);
        KTOptionGraph3 reread;
        reread.LoadSettings(again);
        EXPECT_EQ(reread.m_msgyAxis.m_value, "ordinate");
    }
}

TEST(KTOptionsDlg, AcceptingGoesThroughOnOKWhichMayKeepTheDialogOpen)
{
    KTOptionGraph3 document;
    KTOptionGraph3 defaults;
    // No store is given, so accepting writes the document and defaults in memory only.
    TestOptionsDlg dialog(&document, &defaults, nullptr);
    dialog.show();
    dialog.m_pass = false;
    // accept() runs through OnOK. With m_pass false nothing is applied and the dialog stays
    // visible.
    dialog.accept();
    EXPECT_EQ(dialog.m_okCalls, 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(document.m_msgyAxis.m_value, "ordinate");

    dialog.m_pass = true;
    dialog.accept();
    EXPECT_EQ(dialog.m_okCalls, 2);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(document.m_msgyAxis.m_value, "ordinate");
    // A passing OnOK writes both targets the dialog was given.
    EXPECT_EQ(defaults.m_msgyAxis.m_value, "ordinate");

    // Cancel does not ask OnOK and writes nothing.
    TestOptionsDlg cancelled(&document, &defaults, nullptr);
    // A different text, so any write made by cancelling would show up in the document.
    cancelled.m_text = "other";
    cancelled.show();
    cancelled.reject();
    EXPECT_EQ(cancelled.m_okCalls, 0);
    EXPECT_EQ(document.m_msgyAxis.m_value, "ordinate");
}
