// The application's own commands: their enable rules, the help documents, the default-
// configuration file, the about boxes and the update-check switch.

#include "app/KTG300App.h"

#include "KTAppTestSupport.h"
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/KTAboutDlg.h"
#include "app/KTBrowserWnd.h"
#include "app/KTCommandIds.h"
#include "app/KTG300Doc.h"
#include "foundation/KTOptionStore.h"
#include "platform/KTMessageBox.h"
#include "support/KTTestSupport.h"
#include "support/KTUrlCatcher.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using kttest::ClearSettings;

namespace {

// Every InitInstance in this file uses this one set of start options, with each of its three flags
// off.
const KTG300App::StartOptions kLocal{false, false, false};

// Lets the app fill a fresh store as it places the default-configuration file and returns that
// path, so tests check the same file the commands write and import.
QString DefaultConfigurationPath()
{
    KTOptionStore store;
    KTG300App::DefaultConfigurationStore(store);
    return store.GetPath().ToQString();
}

} // namespace

TEST(KTG300AppCommands, EnableRules)
{
    ClearSettings();
    KTG300App app;
    ASSERT_TRUE(app.InitInstance({}, kLocal));
    CMainFrame& frame = *app.GetMainWnd();
    using namespace KTCommand;
    // After a plain start, with m_bEmbedded still 0, both close-all commands are disabled.
    EXPECT_FALSE(frame.Action(CloseAllUpdate)->isEnabled());
    EXPECT_FALSE(frame.Action(CloseAll)->isEnabled());
    for (int id :
         {ToolsWriteDefaultConfig, ToolsResetAllOptions, HelpReadHelpFile, HelpReadManual, HelpReadQuickref,
          HelpNewsletter, HelpEmailTutorials, HelpCheckForUpdates, AppAbout, HelpAboutMaker})
        EXPECT_TRUE(frame.Action(id)->isEnabled()) << id;
    // The update-check switch is checkable and starts unchecked after ClearSettings.
    EXPECT_TRUE(frame.Action(HelpCheckForUpdates)->isCheckable());
    EXPECT_FALSE(frame.Action(HelpCheckForUpdates)->isChecked());

    // UpdateCommandUI recomputes the enable states, so each change to the app is followed by that
    // call before the actions are read.
    app.m_defaultOptions.m_allowPreferenceChanges.m_value = 0;
    app.UpdateCommandUI(frame);
    EXPECT_FALSE(frame.Action(ToolsWriteDefaultConfig)->isEnabled());
    EXPECT_FALSE(frame.Action(ToolsResetAllOptions)->isEnabled());
    // Setting m_bEmbedded to 1 is what enables the close-all pair.
    app.m_bEmbedded = 1;
    app.UpdateCommandUI(frame);
    EXPECT_TRUE(frame.Action(CloseAllUpdate)->isEnabled());
    EXPECT_TRUE(frame.Action(CloseAll)->isEnabled());
}

TEST(KTG300AppCommands, MissingHelpDocumentsAreReported)
{
    ClearSettings();
    KTG300App app;
    // No InitInstance is needed: each help command reports by a message box, and the recorder
    // captures it.
    kttest::MessageBoxRecorder boxes;
    app.OnHelpFile();
    app.OnManual();
    app.OnQuickrefCard();
    // There is one box per command, in call order, so box i goes with what[i].
    ASSERT_EQ(boxes.Boxes().size(), 3u);
    // Each message says plainly that the program has none, naming no file or folder.
    const char* what[] = {"help file", "manual", "quick reference card"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(boxes.Boxes()[i].caption, "File Error");
        EXPECT_EQ(boxes.Boxes()[i].text,
                  CString("There is no ") + what[i] +
                      " to open: KT Graph 3 is shipped without a help file and manuals.");
    }
    // The reader text is compared word for word, including its two line breaks.
    EXPECT_EQ(
        KTG300App::ReaderMissingText(),
        "Adobe Acrobat is required to read these documents.  Acrobat is a commonly used format and you will "
        "find it to be generally useful.  Our CD contains version 4.0 of the reader.  A later version may be "
        "available from the Adobe web site at www.adobe.com\n\nWe strongly recommend that you install the "
        "reader.");
}

TEST(KTG300AppCommands, SignUpPagesOpenOnTheMakersSite)
{
    // Collects the https URLs the commands try to open, so no browser is started; one URL per
    // command, in call order.
    const KTUrlCatcher catcher({"https"});
    KTG300App app;
    app.OnNewsletter();
    app.OnEmailTutorials();
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls[0].toString(), QStringLiteral("https://www.norwyn.com/newsletter.php"));
    EXPECT_EQ(catcher.urls[1].toString(), QStringLiteral("https://www.norwyn.com/emailtutes.php"));
}

// With no web browser to start, the sign-up commands say so and name the page.
TEST(KTG300AppCommands, SignUpPagesWithoutABrowserAreReported)
{
    // An opener that always answers false stands for a system with no browser. The previous opener
    // is restored before the first ASSERT, so a failure cannot leave the fake in place for later
    // tests.
    const KTBrowserWnd::Opener previous = KTBrowserWnd::SetOpener([](const QUrl&) { return false; });
    KTG300App app;
    kttest::MessageBoxRecorder boxes;
    app.OnNewsletter();
    app.OnEmailTutorials();
    KTBrowserWnd::SetOpener(previous);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "KT Graph 3");
    EXPECT_EQ(boxes.Boxes()[0].text,
              "No web browser could be started to open the page\nhttps://www.norwyn.com/newsletter.php");
    EXPECT_EQ(boxes.Boxes()[1].text,
              "No web browser could be started to open the page\nhttps://www.norwyn.com/emailtutes.php");
}

// A message box stands in the middle of the main window, wherever that is on the screen, and in
// the middle of a dialog the user is answering; never in the middle of the screen by default.
TEST(KTG300AppCommands, MessageBoxesAreCentredOnTheirWindow)
{
    ClearSettings();
    KTG300App app;
    ASSERT_TRUE(app.InitInstance({}, kLocal));
    CMainFrame* frame = app.GetMainWnd();
    // Not shown yet (a document of the command line that cannot be opened is told before the
    // window comes), the main window has no place on the screen to stand in the middle of.
    frame->hide();
    // While the frame is hidden it is not offered as the owner of a box.
    EXPECT_NE(app.MessageBoxOwner(), frame);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    // Several frame positions, so centring is checked against more than one place.
    const QRect places[] = {QRect(20, 20, 560, 420), QRect(180, 120, 600, 450), QRect(0, 0, 500, 400)};
    for (const QRect& place : places) {
        frame->setGeometry(place);
        // Lets the new geometry take effect before the owner and frame geometry are read.
        QApplication::processEvents();
        ASSERT_EQ(app.MessageBoxOwner(), frame);
        QRect shown;
        QImage picture;
        // ShowMessageBox returns only when the box is answered. A 10 ms timer therefore watches
        // for the visible modal box, records its frame geometry and a picture, then accepts it, so
        // the call returns IDOK.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            shown = box->frameGeometry();
            picture = box->grab().toImage();
            box->accept();
        });
        poll.start(10);
        EXPECT_EQ(app.ShowMessageBox("File Error", KTG300App::MissingDocumentText("help file"), MB_OK), IDOK);
        poll.stop();
        // An empty rectangle means the timer never saw the box.
        ASSERT_FALSE(shown.isEmpty());
        const QPoint centre = frame->frameGeometry().center();
        // Allows 2 pixels for rounding: a frame centred at (300,230) passes with the box centred
        // at (301,231), a Manhattan length of 2.
        EXPECT_LE((shown.center() - centre).manhattanLength(), 2)
            << place.x() << "," << place.y() << ": " << shown.center().x() << "," << shown.center().y();
        // When KT_TEST_IMAGES names a folder, the picture is saved there; each position overwrites
        // the same file.
        const QByteArray folder = qgetenv("KT_TEST_IMAGES");
        if (!folder.isEmpty())
            picture.save(QString::fromLocal8Bit(folder) + QStringLiteral("/messagebox.png"));
    }

    // Over a dialog the user is answering, in the middle of the dialog.
    QDialog dialog(frame);
    // Offset by 30 and 40 from the frame so the dialog's middle differs from the frame's.
    dialog.setGeometry(frame->geometry().left() + 30, frame->geometry().top() + 40, 420, 300);
    QWidget* owner = nullptr;
    // exec blocks, so the owner is read 50 ms in, from inside the dialog's event loop, and the
    // dialog is then accepted to end exec.
    QTimer::singleShot(50, &dialog, [&] {
        owner = app.MessageBoxOwner();
        dialog.accept();
    });
    dialog.exec();
    EXPECT_EQ(owner, &dialog);
}

TEST(KTG300AppCommands, DefaultConfigurationFileIsWrittenAndImportedOnce)
{
    ClearSettings();
    const QString path = DefaultConfigurationPath();
    // The file is removed first, so its existence after the write shows this command made it.
    QFile::remove(path);
    KTG300App app;
    ASSERT_TRUE(app.InitInstance({}, kLocal));
    // A non-default running value tells the factory values written by Reset apart from the options
    // in memory.
    app.m_defaultOptions.m_axes.m_xMaxShowS.m_value = "42";
    kttest::MessageBoxRecorder boxes;
    app.OnWriteDefaultConfiguration();
    ASSERT_TRUE(QFile::exists(path));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "KT Graph 3");
    EXPECT_EQ(boxes.Boxes()[0].text,
              CString("A default configuration file has been written to\n") + CString::FromQString(path) +
                  "\n\nRead the installation instructions for details\non how to use this "
                  "feature.");

    // Reset writes the factory defaults into the same file; the running options stay.
    app.OnResetAllOptions();
    // This is index 1 because the same recorder also holds the box from the write command.
    EXPECT_EQ(boxes.Boxes()[1].text, "All options have been reset to factory defaults.\n\nKT Graph must be "
                                     "restarted to load new options.");
    EXPECT_EQ(app.m_defaultOptions.m_axes.m_xMaxShowS.m_value, "42");
    KTOptionStore file;
    KTG300App::DefaultConfigurationStore(file);
    ASSERT_TRUE(file.Load());
    KTOptionGraph3 written;
    // Seeded with "7", so LoadSettings must overwrite it from the file for it to equal the factory
    // value.
    written.m_axes.m_xMaxShowS.m_value = "7";
    written.LoadSettings(file);
    EXPECT_EQ(written.m_axes.m_xMaxShowS.m_value, KTOptionGraph3().m_axes.m_xMaxShowS.m_value);

    // The next start imports it and removes it.
    KTG300App next;
    // The import succeeds once and deletes the file; the second call finds nothing and returns
    // false.
    EXPECT_TRUE(next.ImportDefaultConfiguration());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(next.ImportDefaultConfiguration());
}

TEST(KTG300AppCommands, AConfigurationFileThatCannotBeWrittenIsReportedAsAFailure)
{
    ClearSettings();
    const QString path = DefaultConfigurationPath();
    QFile::remove(path);
    // Where the file would go stands something that no write can replace (as a folder that is
    // not the user's to write, whoever runs the test).
    ASSERT_TRUE(QDir().mkdir(path));
    KTG300App app;
    ASSERT_TRUE(app.InitInstance({}, kLocal));
    // Pointers to member functions let both commands run against the same blocked path, each with
    // its own recorder.
    const struct
    {
        void (KTG300App::*command)();
        const char* name;
    } commands[] = {{&KTG300App::OnWriteDefaultConfiguration, "Write Default Configuration File"},
                    {&KTG300App::OnResetAllOptions, "Reset All Options"}};
    for (const auto& command : commands) {
        kttest::MessageBoxRecorder boxes;
        (app.*command.command)();
        ASSERT_EQ(boxes.Boxes().size(), 1u) << command.name;
        EXPECT_EQ(boxes.Boxes()[0].caption, "File Save Error") << command.name;
        EXPECT_EQ(boxes.Boxes()[0].text, CString("Unable to write file ") + CString::FromQString(path) +
                                             ".\r\n\r\nAdministrator privileges are probably needed to save "
                                             "this file.  Please contact your IT staff.")
            << command.name;
        // Neither command removes what stands at the path.
        EXPECT_TRUE(QFileInfo(path).isDir()) << command.name;
    }
    QDir().rmdir(path);
    // With the folder gone nothing is at the path, so the import returns false.
    EXPECT_FALSE(app.ImportDefaultConfiguration());
}

TEST(KTG300AppCommands, AboutBoxShowsTheProgramsVersion)
{
    // The middle number is padded to three digits (5 becomes "005", 209 stays "209"); the last is
    // not padded.
    EXPECT_EQ(KTAboutDlg::VersionLine(3, 209, 2), "KT Graph V3.209.2");
    EXPECT_EQ(KTAboutDlg::VersionLine(3, 5, 0), "KT Graph V3.005.0");
    int shown = 0;
    // Set returns the hook it replaces, which is restored after the command. This hook answers 1
    // instead of showing the dialog, after checking its title and version label.
    const auto previous = KTAboutDlg::ModalHook::Set([&](KTAboutDlg& dialog) {
        ++shown;
        EXPECT_EQ(dialog.windowTitle(), "About KT Graph");
        EXPECT_EQ(dialog.VersionLabel()->text(), "KT Graph V3.209.2");
        return 1;
    });
    KTG300App app;
    app.OnAppAbout();
    KTAboutDlg::ModalHook::Set(previous);
    EXPECT_EQ(shown, 1);
}

TEST(KTG300AppCommands, CloseWithoutUpdateDiscardsAndEnds)
{
    ClearSettings();
    KTG300App app;
    ASSERT_TRUE(app.InitInstance({}, kLocal));
    // A start with no arguments has exactly one child window.
    ASSERT_EQ(app.GetMainWnd()->Children().size(), 1);
    app.GetMainWnd()->Children().front()->Document().SetModifiedFlag(true);
    kttest::MessageBoxRecorder boxes;
    app.OnCloseWithoutUpdate();
    // Even with a modified document, no box is asked, and the main window ends hidden.
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_FALSE(app.GetMainWnd()->isVisible());
}

TEST(KTG300AppCommands, CloseAndUpdateAsksToSaveAModifiedDocument)
{
    ClearSettings();
    KTG300App app;
    ASSERT_TRUE(app.InitInstance({}, kLocal));
    app.GetMainWnd()->Children().front()->Document().SetModifiedFlag(true);
    // Cancel on the single save question must keep the main window visible.
    kttest::MessageBoxRecorder boxes(IDCANCEL);
    app.OnCloseAllAndExit();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_TRUE(app.GetMainWnd()->isVisible()) << "cancel keeps the program running";
}
