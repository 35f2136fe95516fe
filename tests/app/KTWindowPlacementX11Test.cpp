// The main window's place in a real X session with a window manager (run under xvfb-run, with
// openbox): a document opened at start-up, before the window is shown and decorated, is
// saved with the rectangle it was opened with, start after start.

#include "KTAppTestSupport.h"
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/KTCommandIds.h"
#include "app/KTG300App.h"
#include "app/KTG300Doc.h"
#include "app/KTG300View.h"
#include "support/KTTestSupport.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

TEST(KTWindowPlacementX11, StartsOpeningAndSavingADocumentKeepItsRectangle)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty())
        GTEST_SKIP() << "needs a window manager (openbox) to decorate the windows";
    QProcess manager;
    manager.start(openbox, {});
    ASSERT_TRUE(manager.waitForStarted(5000));
    QTest::qWait(500);

    kttest::TempDir dir;
    const auto path = dir.File("placed.kt3");
    std::filesystem::copy_file(kttest::ExamplesDir() / "parabola-and-line.kt3", path);
    // Each start opens the document from its command line, as the desktop does, and saves it.
    std::vector<std::string> saved;
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        kttest::ClearSettings();
        KTG300App app;
        ASSERT_TRUE(app.InitInstance({kttest::ToQ(path)}, {false, false}));
        CMainFrame* frame = app.GetMainWnd();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        // Until the window manager has decorated the window and the program has answered.
        const bool decorated =
            QTest::qWaitFor([&] { return frame->frameGeometry().size() != frame->geometry().size(); }, 3000);
        QTest::qWait(300);
        EXPECT_TRUE(decorated) << "no decorations to test with";
        EXPECT_EQ(frame->frameGeometry(), QRect(60, 60, 840, 640));
        frame->ActiveChild()->View().repaint();
        frame->Action(KTCommand::FileSave)->trigger();
        saved.push_back(kttest::ReadFileBytes(path));
        kttest::DiscardChanges(*frame);
    }
    EXPECT_TRUE(saved[1] == saved[0]);
    EXPECT_TRUE(saved[2] == saved[0]);
    manager.terminate();
    manager.waitForFinished(5000);
}
