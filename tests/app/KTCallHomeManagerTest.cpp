// The start-up services: the settings of section "KTCallHome", the twelve-hour and seven-day
// rules, the welcome page and the tip of the day, the versions file and the update check over a
// local server, and the notice it shows.

#include "app/KTCallHomeManager.h"

#include "app/KTBrowserDlg.h"
#include "app/KTBrowserWnd.h"
#include "app/KTFirstRunDlg.h"
#include "app/KTTipOfTheDayDlg.h"
#include "app/KTUpdateAvailableDlg.h"
#include "app/KTVersionRecord.h"
#include "foundation/KTOptionStore.h"
#include "support/KTPictureChecks.h"
#include "support/KTTestSupport.h"
#include "support/KTUrlCatcher.h"
#include "ui/KTDialogTestSupport.h"
#include "ui/KTIconButton.h"
#include "ui/KTLinkStatic.h"
#include "ui/KTResources.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QDesktopServices>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBrowser>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <fstream>

namespace {

constexpr std::uint32_t kNow = 1700000000;

// A manager on a store in a fresh folder, with its own clock.
struct Fixture
{
    kttest::TempDir folder;
    KTOptionStore store;
    KTCallHomeManager manager;
    std::uint32_t now = kNow;

    Fixture()
    {
        store.SetCompanyName("Norwyn");
        store.SetFileBaseName("KTG300");
        store.m_location = -1;
        store.SetPath(Path("KTG300.ini"));
        manager.SetOptionStore(&store);
        manager.m_clock = [this] { return now; };
        manager.m_ownMajor = 3;
        manager.m_ownMinor = 209;
        manager.m_versionsPath = Path("KTVersions.txt");
    }
    CString Path(const char* name) const { return folder.File(name).string().c_str(); }
    void WriteSettings(const std::string& text) { kttest::WriteFileBytes(folder.File("KTG300.ini"), text); }
    // The settings as the next start reads them.
    struct Settings
    {
        bool m_firstRun, m_checkForUpdates, m_showTips;
        std::int32_t m_lastTip;
        CString m_lastUpdateCheck, m_lastTipDate;
    };
    Settings Reread()
    {
        KTOptionStore again;
        again.m_location = -1;
        again.SetPath(Path("KTG300.ini"));
        again.Load();
        KTCallHomeManager other;
        other.SetOptionStore(&again);
        other.LoadOptions();
        return {other.m_firstRun, other.m_checkForUpdates, other.m_showTips,
                other.m_lastTip,  other.m_lastUpdateCheck, other.m_lastTipDate};
    }
};

template <typename Dialog> struct HookScope
{
    typename Dialog::ModalHook::Hook previous;
    explicit HookScope(typename Dialog::ModalHook::Hook hook)
        : previous(Dialog::ModalHook::Set(std::move(hook)))
    {
    }
    ~HookScope() { Dialog::ModalHook::Set(std::move(previous)); }
};

} // namespace

TEST(KTVersionRecord, ParsesFieldsAsTheTokenizerDoes)
{
    KTVersionRecord record;
    ASSERT_TRUE(record.Parse("VER;4;KT Graph;3;210;https://d.example/;https://w.example/"));
    EXPECT_EQ(record.m_product, 4);
    EXPECT_EQ(record.m_displayName, "KT Graph");
    EXPECT_EQ(record.m_major, 3);
    EXPECT_EQ(record.m_minor, 210);
    EXPECT_EQ(record.m_downloadPage, "https://d.example/");
    EXPECT_EQ(record.m_whatsNewPage, "https://w.example/");

    // The record is reused: fields after the last present keep the earlier line's values.
    ASSERT_TRUE(record.Parse("VER;5;Other"));
    EXPECT_EQ(record.m_product, 5);
    EXPECT_EQ(record.m_displayName, "Other");
    EXPECT_EQ(record.m_minor, 210);

    KTVersionRecord fresh;
    ASSERT_TRUE(fresh.Parse(";;VER;;4;Name;3;7.9;;https://only.example/"));
    EXPECT_EQ(fresh.m_product, 4);
    EXPECT_EQ(fresh.m_minor, 7);
    EXPECT_EQ(fresh.m_downloadPage, "https://only.example/");
    EXPECT_EQ(fresh.m_whatsNewPage, "");

    KTVersionRecord tagOnly;
    EXPECT_TRUE(tagOnly.Parse("VER"));
    EXPECT_EQ(tagOnly.m_product, 1) << "the empty number text reads 1";

    KTVersionRecord lower;
    EXPECT_FALSE(lower.Parse("ver;4;KT Graph;9;0"));
    EXPECT_EQ(lower.m_product, 10);
    EXPECT_FALSE(lower.Parse(""));
}

TEST(KTCallHomeManager, FindUpdatesKeepsNewerLinesOfThisProductInFileOrder)
{
    kttest::TempDir folder;
    const auto path = folder.File("KTVersions.txt");
    kttest::WriteFileBytes(path, "VER;4;KT Graph;3;209;https://a/\r\n"
                                 "VER;4;KT Graph;2;999;https://b/\r\n"
                                 "ver;4;KT Graph;9;0;https://c/\r\n"
                                 "VER;5;Other;9;0;https://d/\r\n"
                                 "VER;4;KT Graph;3;210;https://e/;https://e/new\r\n"
                                 "junk line\r\n"
                                 "VER;4;KT Graph;4;0;https://f/\r\n");
    const auto found = KTCallHomeManager::FindUpdates(path.string().c_str(), 4, 3, 209);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].m_minor, 210);
    EXPECT_EQ(found[0].m_whatsNewPage, "https://e/new");
    EXPECT_EQ(found[1].m_major, 4);
    EXPECT_EQ(found[1].m_downloadPage, "https://f/");
    EXPECT_TRUE(
        KTCallHomeManager::FindUpdates(folder.File("missing.txt").string().c_str(), 4, 3, 209).empty());
    // An unreadable own version compares as 0.0: any major of 1 or more is news.
    EXPECT_EQ(KTCallHomeManager::FindUpdates(path.string().c_str(), 4, 0, 0).size(), 4u);
}

TEST(KTCallHomeManager, SettingsDefaultsAndTheMidpointOfLastTip)
{
    Fixture f;
    f.manager.LoadOptions();
    EXPECT_TRUE(f.manager.m_firstRun);
    EXPECT_FALSE(f.manager.m_checkForUpdates);
    EXPECT_FALSE(f.manager.m_showTips);
    EXPECT_EQ(f.manager.m_lastTip, -1);
    EXPECT_EQ(f.manager.m_lastTipDate, "");

    Fixture g;
    g.WriteSettings("[KTCallHome]\r\nLastTip=40000\r\nShowTips=1\r\nFirstRun=0\r\n");
    g.store.Load();
    g.manager.LoadOptions();
    EXPECT_EQ(g.manager.m_lastTip, 0);
    EXPECT_TRUE(g.manager.m_showTips);
    EXPECT_FALSE(g.manager.m_firstRun);

    // Saved by an editor that starts the file with a byte-order mark and with a note of the
    // user's own: the first section is read, and written back the note stays as it stood.
    Fixture h;
    h.WriteSettings("\xEF\xBB\xBF[KTCallHome]\r\n; my note\r\nShowTips=1\r\nFirstRun=0\r\n");
    h.store.Load();
    h.manager.LoadOptions();
    EXPECT_TRUE(h.manager.m_showTips);
    EXPECT_FALSE(h.manager.m_firstRun);
    h.manager.m_lastTip = 7;
    h.manager.SaveOptions();
    ASSERT_TRUE(h.store.Save());
    const std::string written = kttest::ReadFileBytes(h.folder.File("KTG300.ini"));
    EXPECT_EQ(written.rfind("[KTCallHome]\r\n; my note\r\nShowTips=1\r\nFirstRun=0\r\n", 0), 0u) << written;
    EXPECT_EQ(written.find('\xEF'), std::string::npos) << written;
    EXPECT_EQ(h.Reread().m_lastTip, 7);
}

TEST(KTCallHomeManager, TipIsDueAfterMoreThanTwelveHours)
{
    const struct
    {
        const char* lastTipDate;
        bool due;
    } rows[] = {
        {"1699956800", false}, // exactly 43200 seconds ago
        {"1699956799", true},  // 43201
        {"", true},            // reads as 1
        {"1700040000", false}, // in the future: the clock was turned back
    };
    for (const auto& row : rows) {
        Fixture f;
        f.manager.LoadOptions();
        f.manager.m_showTips = true;
        f.manager.m_lastTipDate = row.lastTipDate;
        EXPECT_EQ(f.manager.IsTipDue(), row.due) << row.lastTipDate;
        if (row.due) {
            EXPECT_EQ(f.manager.m_lastTipDate, "1700000000");
            EXPECT_EQ(f.Reread().m_lastTipDate, "1700000000") << "saved before anything shows";
        } else {
            EXPECT_EQ(f.manager.m_lastTipDate, row.lastTipDate);
        }
    }
    Fixture off;
    off.manager.LoadOptions();
    off.manager.m_lastTipDate = "";
    EXPECT_FALSE(off.manager.IsTipDue()) << "ShowTips is off by default";
}

TEST(KTCallHomeManager, UpdateCheckIsDueAfterMoreThanSevenDays)
{
    const struct
    {
        const char* last;
        bool due;
    } rows[] = {{"1699395200", false}, {"1699395199", true}, {"", true}};
    for (const auto& row : rows) {
        Fixture f;
        f.manager.LoadOptions();
        f.manager.m_checkForUpdates = true;
        f.manager.m_lastUpdateCheck = row.last;
        EXPECT_EQ(f.manager.IsUpdateCheckDue(), row.due) << row.last;
        if (row.due) {
            EXPECT_EQ(f.Reread().m_lastUpdateCheck, "1700000000");
        }
    }
    Fixture off;
    off.manager.LoadOptions();
    EXPECT_FALSE(off.manager.IsUpdateCheckDue());
}

TEST(KTCallHomeManager, FirstStartShowsTheWelcomePageAndNoTip)
{
    Fixture f;
    f.WriteSettings("[KTCallHome]\r\nShowTips=1\r\n");
    f.store.Load();
    int welcomes = 0;
    int tips = 0;
    HookScope<KTFirstRunDlg> welcome([&](KTFirstRunDlg& dialog) {
        ++welcomes;
        EXPECT_EQ(dialog.WelcomeLabel()->text(), "Welcome to KT Graph");
        EXPECT_TRUE(dialog.CheckBox()->isEnabled());
        EXPECT_FALSE(dialog.CheckBox()->isChecked());
        dialog.CheckBox()->setChecked(true);
        dialog.OnOK();
        return dialog.result();
    });
    HookScope<KTTipOfTheDayDlg> tip([&](KTTipOfTheDayDlg&) {
        ++tips;
        return 0;
    });
    f.manager.RunFirstRunOrTip();
    EXPECT_EQ(welcomes, 1);
    EXPECT_EQ(tips, 0);
    const auto reread = f.Reread();
    EXPECT_FALSE(reread.m_firstRun);
    EXPECT_TRUE(reread.m_checkForUpdates);

    // The next start shows the tip instead (LastTipDate empty reads 1: due at once).
    Fixture g;
    g.WriteSettings("[KTCallHome]\r\nFirstRun=0\r\nShowTips=1\r\n");
    g.store.Load();
    g.manager.RunFirstRunOrTip();
    EXPECT_EQ(welcomes, 1);
    EXPECT_EQ(tips, 1);
}

TEST(KTCallHomeManager, WelcomeClosedWithoutOkKeepsTheCheckState)
{
    Fixture f;
    HookScope<KTFirstRunDlg> welcome([](KTFirstRunDlg& dialog) {
        dialog.CheckBox()->setChecked(true);
        dialog.reject();
        return dialog.result();
    });
    f.manager.RunFirstRunOrTip();
    EXPECT_FALSE(f.Reread().m_checkForUpdates);
    EXPECT_FALSE(f.Reread().m_firstRun);
}

TEST(KTCallHomeManager, TipNumbersComeFromTheFileName)
{
    const struct
    {
        const char* name;
        int number;
    } rows[] = {{"tip001.html", 1}, {"tip120.html", 120}, {"more/tip007.html", 7}, {"a/b/tip999.html", 999}};
    for (const auto& row : rows)
        EXPECT_EQ(KTCallHomeManager::TipNumber(row.name), row.number) << row.name;
}

TEST(KTTipOfTheDayDlg, NextAndPreviousWrapAround)
{
    std::vector<CString> tips;
    for (int i = 1; i <= 20; ++i) {
        CString name;
        name.Format("tip%03d.html", i);
        tips.push_back(name);
    }
    KTTipOfTheDayDlg dialog(&tips, "/nowhere/");
    dialog.m_currentTip = -1;
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.m_currentTip, 1);
    EXPECT_EQ(dialog.m_address, "/nowhere/TipOfTheDay/tip001.html");
    dialog.ShowPreviousTip();
    EXPECT_EQ(dialog.m_currentTip, 20);
    dialog.ShowNextTip();
    EXPECT_EQ(dialog.m_currentTip, 1);
    for (int i = 0; i < 5; ++i)
        dialog.ShowNextTip();
    EXPECT_EQ(dialog.m_currentTip, 6);

    // A list that starts at tip 0 wraps backwards from the second file.
    std::vector<CString> fromZero = {"tip000.html", "tip001.html", "tip002.html"};
    KTTipOfTheDayDlg zero(&fromZero, "/nowhere/");
    zero.m_currentTip = 0;
    zero.ShowPreviousTip();
    EXPECT_EQ(zero.m_currentTip, 2);

    std::vector<CString> none;
    KTTipOfTheDayDlg empty(&none, "/nowhere/");
    empty.m_currentTip = 7;
    empty.OnInitDialog();
    empty.ShowPreviousTip();
    EXPECT_EQ(empty.m_currentTip, 7);
    EXPECT_EQ(empty.m_address, "");
}

TEST(KTCallHomeManager, TipDialogStoresTheCheckBoxAndTheTipWhateverCloses)
{
    Fixture f;
    const auto tipFolder = f.folder.File("TipOfTheDay");
    std::filesystem::create_directories(tipFolder / "more");
    for (const char* name : {"tip001.html", "tip002.html", "more/tip003.html"})
        kttest::WriteFileBytes(tipFolder / name,
                               "<html><head><title>Tip</title></head><body>Tip</body></html>");
    f.manager.m_programFolder = f.folder.Folder();
    f.manager.CountTips();
    ASSERT_EQ(f.manager.m_tipFiles.size(), 3u);
    EXPECT_EQ(f.manager.m_tipFiles[2], "more/tip003.html");
    f.manager.LoadOptions();
    f.manager.m_showTips = true;
    f.manager.m_lastTip = 1;
    HookScope<KTTipOfTheDayDlg> tip([](KTTipOfTheDayDlg& dialog) {
        EXPECT_EQ(dialog.m_currentTip, 2);
        EXPECT_TRUE(dialog.Browser()->ShownHere()) << "a tip file is shown in the dialog";
        dialog.NextButton()->click();
        dialog.ShowTipsCheck()->click(); // untick
        dialog.reject();
        return dialog.result();
    });
    f.manager.ShowTipOfTheDay();
    const auto reread = f.Reread();
    EXPECT_FALSE(reread.m_showTips);
    EXPECT_EQ(reread.m_lastTip, 3);
}

TEST(KTBrowserDlg, APageTitledCloseNowBeepsAndStaysOpen)
{
    kttest::TempDir folder;
    const auto page = folder.File("close.html");
    kttest::WriteFileBytes(page, "<html><head><title>Close Now</title></head><body>Bye</body></html>");
    KTBrowserDlg dialog(page.string().c_str());
    dialog.setResult(-1);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.CloseRequests(), 1);
    EXPECT_EQ(dialog.result(), -1);
    EXPECT_EQ(dialog.windowTitle(), "Norwyn Software");
}

TEST(KTUpdateAvailableDlg, LabelsOfBothTemplates)
{
    KTUpdateAvailableDlg minor(KTUpdateAvailableDlg::MinorTemplate, "KT Graph", 3, 210, "https://d/", "", 3,
                               5);
    minor.OnInitDialog();
    EXPECT_EQ(minor.windowTitle(), "Update Available");
    EXPECT_EQ(minor.VersionLabel()->text(), "Current Version 3.005   -  New Version  3.210");
    EXPECT_EQ(minor.NoticeLabel()->text(), "A new version of KT Graph is available for download.");
    EXPECT_EQ(minor.CloseFirstLabel()->text(), "Close KT Graph BEFORE installing downloaded updates.");
    EXPECT_EQ(minor.DownloadButton()->text(), "Download KT Graph");
    EXPECT_FALSE(minor.WhatsNewButton()->isEnabled()) << "no what's-new page";

    KTUpdateAvailableDlg major(KTUpdateAvailableDlg::MajorTemplate, "50% Off", 4, 0, "https://d/",
                               "https://w/", 3, 209);
    major.OnInitDialog();
    EXPECT_EQ(major.NoticeLabel()->text(), "A MAJOR version upgrade of 50% Off is available for download.");
    EXPECT_TRUE(major.WhatsNewButton()->isEnabled());
}

TEST(KTUpdateAvailableDlg, TheVersionsStandOnOneLine)
{
    const struct
    {
        int templateId;
        const char* name;
        int major, minor;
    } rows[] = {{KTUpdateAvailableDlg::MinorTemplate, "KT Graph 3", 3, 210},
                {KTUpdateAvailableDlg::MajorTemplate, "KT Graph 3", 4, 0},
                {KTUpdateAvailableDlg::MinorTemplate, "A much longer program name", 3, 999}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        KTUpdateAvailableDlg dialog(row.templateId, row.name, row.major, row.minor, "https://d/",
                                    "https://w/", 3, 209);
        dialog.OnInitDialog();
        dialog.show();
        const QImage shown = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const KTLinkStatic* label = dialog.VersionLabel();
        const QRect area(label->mapTo(&dialog, QPoint(0, 0)), label->size());
        // The label's blue ink, as the user sees it.
        QRect ink;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb pixel = shown.pixel(x, y);
                if (qBlue(pixel) > 128 && qRed(pixel) < 128 && qGreen(pixel) < 128)
                    ink |= QRect(x, y, 1, 1);
            }
        const QFontMetrics metrics(label->font());
        ASSERT_FALSE(ink.isNull());
        EXPECT_LE(ink.height(), metrics.height()) << "one line";
        EXPECT_GE(ink.width(), metrics.horizontalAdvance(label->text()) - 4) << "the whole line";
        EXPECT_LE(area.right(), dialog.width());
    }
}

namespace {

// Serves one fixed body to every request on 127.0.0.1.
class VersionsServer : public QTcpServer
{
public:
    explicit VersionsServer(QByteArray body, int status = 200) : m_body(std::move(body)), m_status(status)
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    ++requests;
                    const QByteArray reason = m_status == 200 ? "OK" : "Not Found";
                    socket->write("HTTP/1.1 " + QByteArray::number(m_status) + " " + reason +
                                  "\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                                  QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    CString Address() const
    {
        return CString::FromQString(QStringLiteral("http://127.0.0.1:%1/KTVersions.php").arg(serverPort()));
    }
    int requests = 0;

private:
    QByteArray m_body;
    int m_status;
};

} // namespace

TEST(KTCallHomeManager, UpdateCheckDownloadsOnAWorkerAndShowsEachNotice)
{
    VersionsServer server("VER;4;KT Graph;3;210;https://download.example/\r\n"
                          "VER;4;KT Graph;4;0;https://download.example/major;https://new.example/\r\n"
                          "VER;4;KT Graph;3;209;https://same.example/\r\n");
    ASSERT_TRUE(server.isListening());
    Fixture f;
    f.manager.m_versionsAddress = server.Address();
    std::vector<std::pair<int, QString>> shown;
    HookScope<KTUpdateAvailableDlg> notice([&](KTUpdateAvailableDlg& dialog) {
        shown.emplace_back(dialog.TemplateId(), dialog.VersionLabel()->text());
        return 1;
    });
    QSignalSpy finished(&f.manager, &KTCallHomeManager::updateCheckFinished);
    f.manager.StartUpdateWorker();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(finished[0][0].toInt(), 2);
    EXPECT_EQ(server.requests, 1);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].first, 202);
    EXPECT_EQ(shown[0].second, "Current Version 3.209   -  New Version  3.210");
    EXPECT_EQ(shown[1].first, 204);
    EXPECT_TRUE(std::filesystem::exists(f.folder.File("KTVersions.txt"))) << "the file stays";
}

TEST(KTCallHomeManager, AFailedDownloadReadsTheEarlierFile)
{
    // The download's module loads with the first download, not before (ctest runs each test in a
    // process of its own).
    auto mapped = [] {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) ? maps.readAll().count(KTCallHomeManager::NetworkModuleName)
                                              : -1;
    };
    const bool first = mapped() == 0;
    VersionsServer server("not found", 404);
    Fixture f;
    kttest::WriteFileBytes(f.folder.File("KTVersions.txt"), "VER;4;KT Graph;3;300;https://d/\r\n");
    EXPECT_FALSE(KTCallHomeManager::Download(server.Address(), f.Path("KTVersions.txt"), 5000));
    const auto found =
        KTCallHomeManager::CheckForUpdate(server.Address(), f.Path("KTVersions.txt"), 4, 3, 209);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].m_minor, 300);
    EXPECT_EQ(kttest::ReadFileBytes(f.folder.File("KTVersions.txt")), "VER;4;KT Graph;3;300;https://d/\r\n");

    // A local file serves as the versions page as well.
    kttest::WriteFileBytes(f.folder.File("source.txt"), "VER;4;KT Graph;5;1;https://d/\r\n");
    const CString local = CString::FromQString(
        QUrl::fromLocalFile(QString::fromStdString(f.folder.File("source.txt").string())).toString());
    EXPECT_TRUE(KTCallHomeManager::Download(local, f.Path("copy.txt")));
    EXPECT_EQ(KTCallHomeManager::FindUpdates(f.Path("copy.txt"), 4, 3, 209).size(), 1u);
    EXPECT_TRUE(!first || mapped() > 0) << "the module is loaded once a download ran";
}

TEST(KTCallHomeManager, ToggleSwitchesTheCheckAndStartsItWhenDue)
{
    VersionsServer server("VER;4;KT Graph;3;100;https://d/\r\n");
    Fixture f;
    f.manager.m_versionsAddress = server.Address();
    QSignalSpy finished(&f.manager, &KTCallHomeManager::updateCheckFinished);
    f.manager.ToggleCheckForUpdates();
    EXPECT_TRUE(f.manager.m_checkForUpdates);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(finished[0][0].toInt(), 0);
    EXPECT_EQ(f.Reread().m_lastUpdateCheck, "1700000000");
    f.manager.ToggleCheckForUpdates();
    EXPECT_FALSE(f.Reread().m_checkForUpdates);

    KTCallHomeManager storeless;
    storeless.ToggleCheckForUpdates();
    EXPECT_FALSE(storeless.m_checkForUpdates) << "nothing without a settings store";
}

TEST(KTVersionRecord, OnlyWebAddressesAreWebPages)
{
    const struct
    {
        const char* address;
        bool page;
    } rows[] = {
        {"https://www.norwyn.com/download.php", true},
        {"http://www.norwyn.com/whatsnew.php?from=3.209#new", true},
        {"https://d/", true},
        {"https://www.norwyn.com:8443/kt3/setup%20v3.210.exe", true},
        {"HTTP://www.norwyn.com/", false},
        {"Https://www.norwyn.com/", false},
        {"file:///etc/passwd", false},
        {"file://localhost/home/teacher/.bashrc", false},
        {"/etc/passwd", false},
        {"download.php", false},
        {"../bin/setup.sh", false},
        {"www.norwyn.com/download.php", false},
        {"javascript:alert(1)", false},
        {"ftp://ftp.norwyn.com/kt3.exe", false},
        {"mailto:sales@norwyn.com", false},
        {"", false},
        {" https://www.norwyn.com/", false},
        {"https://www.norwyn.com/ ", false},
        {"https://www.norwyn.com/new page", false},
        {"https://www.norwyn.com/\t", false},
        {"https://www.norwyn.com@evil.example/", false},
        {"https://user:secret@www.norwyn.com/", false},
        {"https:///download.php", false},
        {"https://", false},
        {"http//www.norwyn.com", false},
        {"https://[::1", false},
        {"https://otps://only.example/", false},
        {"https://WWW.NORWYN.COM/", false},
        {"http://127.0.0.1:8080/kt3", true},
        {"\x01\x7f\xff garbage", false},
        {"https://www.norwyn.com/caf\xe9", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.address);
        const QUrl page = KTVersionRecord::WebPage(row.address);
        EXPECT_EQ(page.isValid(), row.page);
        if (page.isValid()) {
            // The page opened is the address as the file gives it.
            EXPECT_EQ(page.toString(QUrl::FullyEncoded), QString::fromLatin1(row.address));
            EXPECT_TRUE(page.scheme() == QLatin1String("http") || page.scheme() == QLatin1String("https"));
        }
    }
}

TEST(KTUpdateAvailableDlg, ButtonsOpenWebPagesOnlyAndSayWhenAnAddressIsNone)
{
    KTUrlCatcher catcher({"http", "https", "file", "ftp", "javascript", "mailto"});
    const struct
    {
        const char* download;
        const char* whatsNew;
    } rows[] = {
        {"https://www.norwyn.com/download.php", "http://www.norwyn.com/new.php"},
        {"file:///etc/passwd", "javascript:alert(1)"},
        {"/home/teacher/setup.sh", "ftp://ftp.norwyn.com/kt3.exe"},
        {"HTTP://WWW.NORWYN.COM/", "https://www.norwyn.com/\x01\x02new"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.download);
        KTUpdateAvailableDlg dialog(KTUpdateAvailableDlg::MinorTemplate, "KT Graph", 3, 210, row.download,
                                    row.whatsNew, 3, 209);
        dialog.OnInitDialog();
        dialog.show();
        EXPECT_FALSE(dialog.RefusalLabel()->isVisible());
        for (const auto& [button, address] : {std::pair{dialog.DownloadButton(), row.download},
                                              std::pair{dialog.WhatsNewButton(), row.whatsNew}}) {
            SCOPED_TRACE(address);
            catcher.urls.clear();
            button->click();
            const bool page = KTVersionRecord::WebPage(address).isValid();
            ASSERT_EQ(catcher.urls.size(), page ? 1 : 0) << "a web page is opened, nothing else";
            if (page) {
                EXPECT_EQ(catcher.urls.front(), QUrl(QString::fromLatin1(address)));
            }
            EXPECT_EQ(dialog.RefusalLabel()->isVisible(), !page);
            EXPECT_EQ(dialog.RefusalLabel()->text(),
                      page ? QString() : KTUpdateAvailableDlg::NotAWebPageText(address).ToQString());
            EXPECT_TRUE(dialog.isVisible()) << "the notice stays open";
            // Every text is shown whole, the refusal's lines too.
            for (QLabel* label : dialog.findChildren<QLabel*>()) {
                if (label->isVisible() && label->wordWrap()) {
                    EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                        << label->text().toStdString();
                }
            }
        }
    }

    // What the notice says: the address as the file has it, cut short and with nothing
    // unprintable, never read as markup.
    const struct
    {
        const char* address;
        const char* text;
    } texts[] = {
        {"file:///etc/passwd", "The address \"file:///etc/passwd\" is not a web page; it was not opened."},
        {"<b>x</b>\x01", "The address \"<b>x</b>?\" is not a web page; it was not opened."},
        {"javascript:aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
         "The address \"javascript:aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...\" is not a web page; "
         "it "
         "was not opened."},
    };
    for (const auto& row : texts)
        EXPECT_EQ(KTUpdateAvailableDlg::NotAWebPageText(row.address), row.text);
    KTUpdateAvailableDlg marked(KTUpdateAvailableDlg::MinorTemplate, "KT Graph", 3, 210, "<b>x</b>", "", 3,
                                209);
    marked.OnInitDialog();
    marked.DownloadButton()->click();
    EXPECT_EQ(marked.RefusalLabel()->textFormat(), Qt::PlainText);
}

TEST(KTFirstRunDlg, SignUpButtonsOpenTheBrowserDialogOnTheMiniPages)
{
    const KTUrlCatcher catcher({"https"});
    std::vector<CString> opened;
    HookScope<KTBrowserDlg> browser([&](KTBrowserDlg& dialog) {
        opened.push_back(dialog.m_address);
        return 1;
    });
    KTFirstRunDlg dialog("KT Graph");
    dialog.m_checkState = true;
    dialog.m_checkEnabled = false;
    dialog.OnInitDialog();
    EXPECT_TRUE(dialog.CheckBox()->isChecked());
    EXPECT_FALSE(dialog.CheckBox()->isEnabled());
    EXPECT_EQ(dialog.windowTitle(), "Norwyn Software");
    const std::pair<KTIconButton*, const char*> pictures[] = {{dialog.NewsletterButton(), "newsletter"},
                                                              {dialog.TutorialsButton(), "tutorials"}};
    for (const auto& [button, picture] : pictures) {
        EXPECT_EQ(button->CurrentImage(),
                  KTResources::Icon(QString::fromLatin1(picture)).pixmap(32, 32).toImage());
    }
    for (KTIconButton* button : {dialog.NewsletterButton(), dialog.TutorialsButton()}) {
        EXPECT_EQ(button->GetSound(KTIconButton::HoverSound),
                  KTIconButton::StandardSound(KTIconButton::HoverSound));
        EXPECT_EQ(button->GetSound(KTIconButton::ClickSound),
                  KTIconButton::StandardSound(KTIconButton::ClickSound));
    }
    dialog.NewsletterButton()->click();
    dialog.TutorialsButton()->click();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], "https://www.norwyn.com/newslettermini.php");
    EXPECT_EQ(opened[1], "https://www.norwyn.com/emailtutesmini.php");
    // The pages are not on this computer: the user's browser gets them.
    EXPECT_EQ(catcher.urls.size(), 2);
}

namespace {

/// Each sign-up button of the shown welcome page has its caption whole beside its picture.
void ExpectCaptionsWholeBesidePictures(KTFirstRunDlg& dialog)
{
    for (KTIconButton* button : {dialog.NewsletterButton(), dialog.TutorialsButton()}) {
        const QString caption = button->text();
        const QFontMetrics metrics = button->fontMetrics();
        const QSize image = button->CurrentImage().deviceIndependentSize().toSize();
        ASSERT_FALSE(image.isEmpty());
        // The paint keeps 3 pixels a side and shifts a pressed button by one; the caption has
        // the rest beside the picture.
        const int textWidth = button->width() - 2 * 3 - 1 - image.width();
        const int textHeight = button->height() - 2 * 3 - 1;
        const QRect needed =
            metrics.boundingRect(QRect(0, 0, textWidth, 10000), Qt::AlignCenter | Qt::TextWordWrap, caption);
        const int lines = static_cast<int>(caption.count(QLatin1Char('\n'))) + 1;
        EXPECT_LE(needed.width(), textWidth) << caption.toStdString();
        // No line breaks but those of the caption, and every line whole, top to bottom.
        EXPECT_EQ(needed.height(), lines * metrics.lineSpacing()) << caption.toStdString();
        EXPECT_LE(needed.height(), textHeight) << caption.toStdString();
        EXPECT_LE(image.height(), textHeight) << caption.toStdString();
        EXPECT_TRUE(dialog.rect().contains(button->geometry())) << caption.toStdString();
    }
}

} // namespace

TEST(KTFirstRunDlg, SignUpCaptionsShowWholeBesideTheirPictures)
{
    KTFirstRunDlg dialog("KT Graph 3");
    dialog.OnInitDialog();
    dialog.show();
    QApplication::processEvents();
    ExpectCaptionsWholeBesidePictures(dialog);
}

// The welcome page's and the update notice's coloured lines keep their red and blue and read
// on their bands under the light scheme and under a dark palette and a dark style sheet.
TEST(KTFirstRunDlg, ColouredLinesReadUnderEveryScheme)
{
    for (kttest::Scheme scheme :
         {kttest::Scheme::Light, kttest::Scheme::DarkPalette, kttest::Scheme::DarkStyleSheet}) {
        const kttest::SchemeScope scope(scheme);
        KTFirstRunDlg welcome("KT Graph");
        welcome.OnInitDialog();
        KTUpdateAvailableDlg notice(KTUpdateAvailableDlg::MajorTemplate, "KT Graph", 3, 210, "", "", 3, 209);
        notice.OnInitDialog();
        for (QDialog* dialog : {static_cast<QDialog*>(&welcome), static_cast<QDialog*>(&notice)}) {
            SCOPED_TRACE(dialog->windowTitle().toStdString() + " " + kttest::SchemeName(scheme));
            dialog->show();
            QApplication::processEvents();
            const QImage shown = dialog->grab().toImage();
            shown.save(kttest::PictureFolder("pictures") +
                       QStringLiteral("/scheme-%1-%2.png")
                           .arg(QString::fromLatin1(kttest::SchemeName(scheme)), dialog->objectName()));
            for (const KTLinkStatic* label : dialog->findChildren<KTLinkStatic*>()) {
                const QRect area(label->mapTo(dialog, QPoint()), label->size());
                const double contrast = kttest::InkContrast(shown, area);
                EXPECT_GE(contrast, KTTextContrast) << label->text().toStdString();
                RecordProperty(dialog->objectName().toStdString() + "/" + label->text().toStdString() + "/" +
                                   kttest::SchemeName(scheme),
                               QString::number(contrast, 'f', 2).toStdString());
            }
            dialog->hide();
        }
    }
}

namespace {

constexpr char kChildScreen[] = "KT_START_DIALOGS_SCREEN_CHILD";

} // namespace

// The check below runs in a child run of this program on a small screen of pixel ratio 2.
TEST(KTFirstRunDlg, StartDialogsShowEveryLineOnASmallScreenOfPixelRatioTwo)
{
    QString output;
    EXPECT_TRUE(kttest::RunChildOnScreen("KTFirstRunDlgChild.*", QSize(800, 480), 2, kChildScreen,
                                         QStringLiteral("1"), output))
        << output.toStdString();
}

// On 800 x 480 points a new window is made at most 320 high, less than the welcome page's
// lines need: each dialog grows to show every wrapped line whole.
TEST(KTFirstRunDlgChild, WrappedLinesAreShownWhole)
{
    if (qgetenv(kChildScreen).isEmpty())
        GTEST_SKIP() << "runs in the child started by StartDialogsShowEveryLineOnASmallScreenOfPixelRatioTwo";
    KTFirstRunDlg welcome("KT Graph");
    welcome.OnInitDialog();
    KTUpdateAvailableDlg notice(KTUpdateAvailableDlg::MajorTemplate, "KT Graph", 3, 210, "", "", 3, 209);
    notice.OnInitDialog();
    for (QDialog* dialog : {static_cast<QDialog*>(&welcome), static_cast<QDialog*>(&notice)}) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QApplication::processEvents();
        dialog->grab().save(kttest::PictureFolder("pictures") + QStringLiteral("/small-screen-2x-") +
                            dialog->objectName() + QStringLiteral(".png"));
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            if (label->isVisible() && label->wordWrap()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                    << label->text().toStdString();
            }
        dialog->hide();
    }
    welcome.show();
    ExpectCaptionsWholeBesidePictures(welcome);
}

namespace {

bool g_browserTakes = false;
bool FakeBrowser(const QUrl&)
{
    return g_browserTakes;
}

/// The text the page window shows, and whether its box holds ink, as the dialog is grabbed.
struct ShownPage
{
    QString text;
    bool ink = false;
};

ShownPage Look(QDialog& dialog, KTBrowserWnd& browser)
{
    dialog.show();
    const QImage shown = dialog.grab().toImage();
    const QWidget* view = browser.View()->viewport();
    const QRect box(view->mapTo(&dialog, QPoint(0, 0)), view->size());
    return {browser.View()->toPlainText(), kttest::InkIn(shown, box, qRgb(255, 255, 255)).pixels > 40};
}

} // namespace

TEST(KTBrowserDlg, APageIsShownOpenedElsewhereOrReportedAsTheFailureItIs)
{
    kttest::TempDir folder;
    const auto page = folder.File("page.html");
    kttest::WriteFileBytes(page, "<html><head><title>Page</title></head><body><h3>Graphs</h3>"
                                 "<p>Lines and curves.</p></body></html>");
    const std::string missing = folder.File("gone.html").string();
    const std::string pageUrl =
        QUrl::fromLocalFile(QString::fromStdString(page.string())).toString().toStdString();
    const std::string missingUrl =
        QUrl::fromLocalFile(QString::fromStdString(missing)).toString().toStdString();
    using Outcome = KTBrowserWnd::Outcome;
    const struct
    {
        std::string address;
        bool browserTakes;
        Outcome outcome;
        const char* says;
    } rows[] = {
        {page.string(), false, Outcome::Shown, "Lines and curves."},
        {pageUrl, false, Outcome::Shown, "Lines and curves."},
        {missing, true, Outcome::Failed, "could not be found"},
        {missingUrl, true, Outcome::Failed, "could not be found"},
        {"https://www.norwyn.com/newslettermini.php", true, Outcome::Opened,
         "has been opened in your web browser"},
        {"https://www.norwyn.com/newslettermini.php", false, Outcome::Failed, "could not be opened"},
    };
    const KTBrowserWnd::Opener previous = KTBrowserWnd::SetOpener(FakeBrowser);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.address + (row.browserTakes ? " (a browser takes it)" : ""));
        g_browserTakes = row.browserTakes;
        KTBrowserDlg dialog(row.address.c_str());
        dialog.OnInitDialog();
        ASSERT_NE(dialog.Browser(), nullptr);
        EXPECT_EQ(dialog.Browser()->LastOutcome(), row.outcome);
        EXPECT_EQ(dialog.Browser()->ShownHere(), row.outcome == Outcome::Shown);
        const ShownPage shown = Look(dialog, *dialog.Browser());
        EXPECT_TRUE(shown.text.contains(QLatin1String(row.says))) << shown.text.toStdString();
        // Only an address a browser took is called opened.
        EXPECT_EQ(shown.text.contains(QLatin1String("opened in")), row.outcome == Outcome::Opened);
        EXPECT_TRUE(shown.ink) << "the page's box is empty";
        // The page keeps the room the dialog has for it.
        EXPECT_GE(dialog.Browser()->width(), 480);
        EXPECT_GE(dialog.Browser()->height(), 360);
    }
    KTBrowserWnd::SetOpener(previous);
}

TEST(KTTipOfTheDayDlg, ShowsEachPageTheProgramBringsAndSaysSoWhenThereIsNone)
{
    // The pages in the program's own folder, as the manager finds them.
    KTCallHomeManager manager;
    manager.m_programFolder = KT_RES_DIR "/";
    manager.CountTips();
    ASSERT_GE(manager.m_tipFiles.size(), 5u);
    KTTipOfTheDayDlg dialog(&manager.m_tipFiles, manager.m_programFolder);
    dialog.OnInitDialog();
    for (std::size_t i = 0; i < manager.m_tipFiles.size(); ++i) {
        SCOPED_TRACE(manager.m_tipFiles[i].ToQString().toStdString());
        EXPECT_EQ(dialog.m_currentTip, static_cast<int>(i + 1));
        EXPECT_TRUE(dialog.Browser()->ShownHere());
        const ShownPage shown = Look(dialog, *dialog.Browser());
        // A heading and its text; the title is the heading.
        EXPECT_GT(shown.text.size(), 60) << shown.text.toStdString();
        EXPECT_TRUE(shown.text.startsWith(dialog.Browser()->View()->documentTitle()))
            << shown.text.toStdString();
        EXPECT_TRUE(shown.ink);
        EXPECT_GE(dialog.Browser()->width(), 420);
        EXPECT_GE(dialog.Browser()->height(), 280);
        dialog.NextButton()->click();
    }
    EXPECT_EQ(dialog.m_currentTip, 1) << "Next after the last page shows the first";

    // Pages named but missing, and no pages at all: each says what is wrong.
    const std::vector<CString> named{"tip001.html"};
    KTTipOfTheDayDlg missing(&named, "/nowhere/");
    missing.OnInitDialog();
    EXPECT_EQ(missing.Browser()->LastOutcome(), KTBrowserWnd::Outcome::Failed);
    EXPECT_EQ(Look(missing, *missing.Browser()).text,
              QStringLiteral("The page /nowhere/TipOfTheDay/tip001.html could not be found."));
    const std::vector<CString> none;
    KTTipOfTheDayDlg empty(&none, "/nowhere/");
    empty.OnInitDialog();
    const ShownPage nothing = Look(empty, *empty.Browser());
    EXPECT_EQ(nothing.text, QStringLiteral("No tips were found in the folder /nowhere/TipOfTheDay."));
    EXPECT_TRUE(nothing.ink);
}
