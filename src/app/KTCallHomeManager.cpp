/*
 * Handles the first-run dialog, the tip of the day and the periodic check for newer versions,
 * keeping their six settings in an option store that must be given with SetOptionStore. The
 * settings are read once into members, which then serve as the working state, and all six are
 * written back after each change. OnStartup shows either the first-run dialog or a tip if one is
 * due, then starts an update check if its interval has passed. The check runs on a thread of its
 * own: it downloads a versions file, reads the records newer than this program, and posts them
 * back to the main thread, where a notice is shown for each.
 */
#include "app/KTCallHomeManager.h"

#include "app/KTFirstRunDlg.h"
#include "app/KTTipOfTheDayDlg.h"
#include "app/KTUpdateAvailableDlg.h"
#include "foundation/CDiskObject.h"
#include "foundation/KTConfigFile.h"
#include "foundation/KTFileVersion.h"
#include "foundation/KTNumberFormat.h"
#include "foundation/KTOptionBool.h"
#include "foundation/KTOptionInt.h"
#include "foundation/KTOptionStore.h"
#include "foundation/KTOptionString.h"
#include "foundation/KTTextReader.h"
#include "platform/KTModule.h"
#include "platform/KTProgramFolders.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLibrary>
#include <QPointer>
#include <QThread>

#include <cmath>
#include <mutex>

namespace {

// The six settings, defined for the moment of reading or writing.
struct CallHomeOptions
{
    KTOptionBool firstRun;
    KTOptionBool checkForUpdates;
    KTOptionString lastUpdateCheck;
    KTOptionBool showTips;
    KTOptionInt lastTip;
    KTOptionString lastTipDate;

    // A fresh object is built for each read or write, so every load and save names the same
    // section and keys.
    CallHomeOptions()
    {
        const CString section = KTCallHomeManager::Section;
        firstRun.Set(section, "FirstRun", 0, 1);
        checkForUpdates.Set(section, "CheckForUpdates", 0, 0);
        lastUpdateCheck.Set(section, "LastUpdateCheck", 0, "", -1);
        showTips.Set(section, "ShowTips", 0, 0);
        lastTip.Set(section, "LastTip", 0, -1, -32768, 32767);
        lastTipDate.Set(section, "LastTipDate", 0, "", -1);
    }
};

// Seconds are stored as number text; TimeOf reads them back.
CString TimeText(std::int32_t seconds)
{
    return KTNumberFormat().Format(static_cast<double>(seconds));
}

} // namespace

// Update workers hold only a weak pointer to m_alive, so its release with the manager tells late
// results to do nothing.
KTCallHomeManager::KTCallHomeManager() : m_alive(std::make_shared<int>(0))
{
    m_versionsAddress = CString(WebSite) + "KTVersions.php";
    m_versionsPath = KTConfigFile::DataFolder("Norwyn", false) + "KTVersions.txt";
    KTFileVersion version;
    // If the module's version cannot be read, the own major and minor keep the values they were
    // initialised with.
    if (version.ReadModule(KTFileVersion::ProgramModule())) {
        m_ownMajor = version.ProductMajor();
        m_ownMinor = version.ProductMinor();
    }
}

KTCallHomeManager::~KTCallHomeManager() = default;

// A null store is ignored and any earlier store stays in use.
void KTCallHomeManager::SetOptionStore(KTOptionStore* store)
{
    if (store)
        m_store = store;
}

// m_clock, when set, supplies the time instead of the system clock. The unsigned seconds are
// reinterpreted as signed, so callers subtract in unsigned arithmetic to keep differences right
// across the wrap.
std::int32_t KTCallHomeManager::Now() const
{
    const std::uint32_t seconds =
        m_clock ? m_clock() : static_cast<std::uint32_t>(QDateTime::currentSecsSinceEpoch());
    return static_cast<std::int32_t>(seconds);
}

// Accepts anything from -2^31 to 2^32-1 after truncation; NaN and out-of-range values give 0.
// Values above 2^31-1 wrap, for example 3000000000 becomes -1294967296, matching what Now
// produces.
std::int32_t KTCallHomeManager::TimeOf(const CString& text)
{
    const double value = std::trunc(KTNumberText().ToDouble(text)); // "" reads 1
    if (!(value >= -2147483648.0 && value <= 4294967295.0))
        return 0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(value)));
}

// Without a store nothing is read and m_loaded stays false, so the members keep their initial
// values and later calls try again.
void KTCallHomeManager::LoadOptions()
{
    if (!m_store)
        return;
    CallHomeOptions options;
    options.firstRun.ReadProfile(*m_store);
    options.checkForUpdates.ReadProfile(*m_store);
    options.lastUpdateCheck.ReadProfile(*m_store);
    options.showTips.ReadProfile(*m_store);
    options.lastTip.ReadProfile(*m_store);
    options.lastTipDate.ReadProfile(*m_store);
    m_firstRun = options.firstRun.m_value != 0;
    m_checkForUpdates = options.checkForUpdates.m_value != 0;
    m_lastUpdateCheck = options.lastUpdateCheck.m_value;
    m_showTips = options.showTips.m_value != 0;
    m_lastTip = options.lastTip.GetValue();
    m_lastTipDate = options.lastTipDate.m_value;
    m_loaded = true;
}

// All six values are written, then the store is saved once.
void KTCallHomeManager::SaveOptions()
{
    if (!m_store)
        return;
    CallHomeOptions options;
    options.firstRun.m_value = m_firstRun ? 1 : 0;
    options.checkForUpdates.m_value = m_checkForUpdates ? 1 : 0;
    options.lastUpdateCheck.m_value = m_lastUpdateCheck;
    options.showTips.m_value = m_showTips ? 1 : 0;
    options.lastTip.m_value = m_lastTip;
    options.lastTipDate.m_value = m_lastTipDate;
    options.firstRun.WriteProfile(*m_store, false);
    options.checkForUpdates.WriteProfile(*m_store, false);
    options.lastUpdateCheck.WriteProfile(*m_store, false);
    options.showTips.WriteProfile(*m_store, false);
    options.lastTip.WriteProfile(*m_store, false);
    options.lastTipDate.WriteProfile(*m_store, false);
    m_store->Save();
}

void KTCallHomeManager::ReadProgramFolder()
{
    // The tip pages lie beside a program of the build tree and in the data folder of an
    // installed one.
    m_programFolder = CString::FromQString(KTProgramFolders::DataFolder());
}

// For example, "sub/tip012.html" gives the name "tip012.html", whose characters 4 to 6 read "012",
// giving 12. Anything unreadable or out of range gives 0.
int KTCallHomeManager::TipNumber(const CString& relativeName)
{
    // Counted in the file's own name: a tip in a sub-folder would otherwise be numbered by the
    // letters of its folder.
    const CString name = relativeName.Mid(relativeName.ReverseFind('/') + 1);
    const double value = KTNumberText().ToDouble(name.Mid(3, 3));
    if (!(value > -1000000.0 && value < 1000000.0))
        return 0;
    return static_cast<int>(value);
}

// Adds every tip*.html under TipOfTheDay/ as a relative name to m_tipFiles; the caller clears the
// list first.
void KTCallHomeManager::CountTips()
{
    CDiskObject disk;
    disk.EnumerateAllFilesRelative("tip*.html", m_programFolder + "TipOfTheDay/", m_tipFiles, 0);
}

void KTCallHomeManager::OnStartup()
{
    RunFirstRunOrTip();
    if (IsUpdateCheckDue())
        StartUpdateWorker();
}

void KTCallHomeManager::RunFirstRunOrTip()
{
    ReadProgramFolder();
    m_tipFiles.clear();
    CountTips();
    if (!m_loaded)
        LoadOptions();
    // On the first run only the dialog shows, with no tip. The user's choice about update checks
    // is saved together with the cleared first-run flag.
    if (m_firstRun) {
        KTFirstRunDlg dialog("KT Graph");
        dialog.m_checkState = m_checkForUpdates;
        dialog.m_checkEnabled = true;
        dialog.DoModal();
        m_checkForUpdates = dialog.m_checkState;
        m_firstRun = false;
        SaveOptions();
        return;
    }
    if (IsTipDue())
        ShowTipOfTheDay();
}

// This is not a pure query: when a tip is due, the current time is stored and saved at once, so a
// second call within TipInterval returns false. A clock that has gone backwards gives a negative
// elapsed time, which means not due.
bool KTCallHomeManager::IsTipDue()
{
    if (!m_loaded)
        LoadOptions();
    if (!m_showTips)
        return false;
    const std::int32_t now = Now();
    const std::int32_t elapsed = static_cast<std::int32_t>(static_cast<std::uint32_t>(now) -
                                                           static_cast<std::uint32_t>(TimeOf(m_lastTipDate)));
    if (elapsed <= TipInterval)
        return false;
    m_lastTipDate = TimeText(now);
    SaveOptions();
    return true;
}

// The check time is recorded before the worker runs, so a download that fails still waits a full
// UpdateInterval before the next try.
bool KTCallHomeManager::IsUpdateCheckDue()
{
    if (!m_loaded)
        LoadOptions();
    if (!m_checkForUpdates)
        return false;
    const std::int32_t now = Now();
    const std::int32_t elapsed = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(TimeOf(m_lastUpdateCheck)));
    if (elapsed <= UpdateInterval)
        return false;
    m_lastUpdateCheck = TimeText(now);
    SaveOptions();
    return true;
}

void KTCallHomeManager::ShowTipOfTheDay()
{
    KTTipOfTheDayDlg dialog(&m_tipFiles, m_programFolder);
    dialog.m_showTips = m_showTips ? 1 : 0;
    dialog.m_currentTip = m_lastTip;
    dialog.DoModal();
    m_showTips = dialog.m_showTips != 0;
    m_lastTip = dialog.m_currentTip;
    SaveOptions();
}

void KTCallHomeManager::ToggleCheckForUpdates()
{
    if (!m_store)
        return;
    if (!m_loaded)
        LoadOptions();
    // Turning the checks on starts one at once if the interval has passed since the last one.
    m_checkForUpdates = !m_checkForUpdates;
    SaveOptions();
    if (IsUpdateCheckDue())
        StartUpdateWorker();
}

void KTCallHomeManager::UpdateCheckForUpdatesUI(QAction* action)
{
    if (!m_store || !action)
        return;
    if (!m_loaded)
        LoadOptions();
    action->setCheckable(true);
    action->setChecked(m_checkForUpdates);
}

// The result is queued to the application object, so the lambda runs on the main thread, where a
// deleted manager is detected by either the expired weak pointer or the cleared QPointer.
void KTCallHomeManager::StartUpdateWorker()
{
    // The worker gets copies of all it needs: it never touches the manager, which may be gone
    // before it ends. Its findings come back to this thread, where the manager is looked up.
    const CString address = m_versionsAddress;
    const CString path = m_versionsPath;
    const std::int32_t product = m_product;
    const std::int32_t major = m_ownMajor;
    const std::int32_t minor = m_ownMinor;
    const std::weak_ptr<int> alive = m_alive;
    QPointer<KTCallHomeManager> self(this);
    QThread* worker = QThread::create([=] {
        std::vector<KTVersionRecord> found = CheckForUpdate(address, path, product, major, minor);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [alive, self, found = std::move(found)] {
                if (alive.expired() || !self)
                    return;
                for (const KTVersionRecord& record : found)
                    self->ShowUpdateNotice(record);
                emit self->updateCheckFinished(static_cast<int>(found.size()));
            },
            Qt::QueuedConnection);
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

bool KTCallHomeManager::Download(const CString& address, const CString& path, int timeoutMs)
{
    // The network code is a module of its own (KTDownloadModule.cpp), loaded with the first
    // download: a start of the program downloads nothing.
    using GetFunction = bool (*)(const QString&, const QString&, int);
    // This pointer is shared by every call and thread, and call_once loads the module only once
    // even if workers race. If loading or resolving fails, get stays null and every later Download
    // returns false without another attempt.
    static GetFunction get = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        if (QLibrary* library = KTModule::Load(NetworkModuleName))
            get = reinterpret_cast<GetFunction>(library->resolve("KTDownloadModuleGet"));
    });
    return get && get(address.ToQString(), path.ToQString(), timeoutMs);
}

// Lines that fail to parse or belong to another product are skipped. A record counts as newer when
// its major is higher, or its major is equal and its minor is higher: against 3.2, both 3.3 and
// 4.0 are found, while 3.2 and 2.9 are not.
std::vector<KTVersionRecord> KTCallHomeManager::FindUpdates(const CString& path, std::int32_t product,
                                                            std::int32_t ownMajor, std::int32_t ownMinor)
{
    std::vector<KTVersionRecord> found;
    KTTextReader reader(path);
    KTVersionRecord record;
    CString line;
    while (reader.ReadLine(line)) {
        if (!record.Parse(line) || record.m_product != product)
            continue;
        if ((record.m_major == ownMajor && record.m_minor > ownMinor) || record.m_major > ownMajor)
            found.push_back(record);
    }
    reader.Close();
    return found;
}

std::vector<KTVersionRecord> KTCallHomeManager::CheckForUpdate(const CString& address, const CString& path,
                                                               std::int32_t product, std::int32_t ownMajor,
                                                               std::int32_t ownMinor)
{
    Download(address, path); // a failure leaves an earlier file, or none, to be read
    return FindUpdates(path, product, ownMajor, ownMinor);
}

void KTCallHomeManager::ShowUpdateNotice(const KTVersionRecord& record)
{
    // A record with a higher major version gets the major template; any other record gets the
    // minor one.
    const int dialogId = record.m_major > m_ownMajor ? KTUpdateAvailableDlg::MajorTemplate
                                                     : KTUpdateAvailableDlg::MinorTemplate;
    KTUpdateAvailableDlg dialog(dialogId, record.m_displayName, record.m_major, record.m_minor,
                                record.m_downloadPage, record.m_whatsNewPage, m_ownMajor, m_ownMinor);
    dialog.DoModal();
}
