/*
 * Gives tests scoped hooks into global state: a message box handler, the Qt message handler and
 * the locale override. Each is installed in a constructor and undone in its destructor, so these
 * objects should be created and destroyed in nested order within one test. It also provides
 * self-removing temporary folders and event-loop settling. Other helpers run a filtered child of
 * this test executable on an offscreen screen, and read and write files as raw bytes or as
 * tab-separated tables.
 */
#include "support/KTTestSupport.h"

#include "platform/KTLocale.h"
#include "platform/KTMessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace kttest {

MessageBoxRecorder::MessageBoxRecorder(int answer)
{
    // The handler captures this, so every box shown must come while the recorder lives; each is
    // stored and then answered with the fixed answer.
    KTSetMessageBoxHandler([this, answer](const CString& caption, const CString& text, unsigned type) {
        m_boxes.push_back({caption, text, type});
        return answer;
    });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    // Replaces the handler that points at this object before the object goes away.
    KTSetMessageBoxHandler({});
}

namespace {

// qInstallMessageHandler takes a plain function pointer, so the lambda cannot capture the recorder
// and reaches it through this static instead; this is why only one recorder may exist at a time.
LogRecorder*& CurrentRecorder()
{
    static LogRecorder* recorder = nullptr;
    return recorder;
}

} // namespace

LogRecorder::LogRecorder()
{
    CurrentRecorder() = this;
    m_previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            // Debug and info messages are dropped here rather than passed to the previous handler.
            if (type == QtDebugMsg || type == QtInfoMsg)
                return;
            const QString category = context.category ? QString::fromLatin1(context.category) : QString();
            CurrentRecorder()->m_messages.push_back(category + QStringLiteral(": ") + text);
        });
}

LogRecorder::~LogRecorder()
{
    // The previous handler comes back before the pointer is cleared, so no message can reach a
    // null recorder.
    qInstallMessageHandler(m_previous);
    CurrentRecorder() = nullptr;
}

bool LogRecorder::Holds(const char* category, const char* text) const
{
    // For category "ktgraph3.app" the prefix is "ktgraph3.app: ", and `text` may match anywhere in
    // the message, including inside the prefix.
    const QString prefix = QString::fromLatin1(category) + QStringLiteral(": ");
    for (const QString& message : m_messages)
        if (message.startsWith(prefix) && message.contains(QString::fromLatin1(text)))
            return true;
    return false;
}

LocaleScope::LocaleScope(char decimal, char list, int country)
{
    KTLocale::Override(decimal, list, country);
}

LocaleScope::~LocaleScope()
{
    KTLocale::ClearOverride();
}

TempDir::TempDir()
{
    std::random_device rd;
    // create_directory returns false when the name already exists, so the loop draws another
    // number; other failures throw instead of looping.
    for (;;) {
        auto candidate = std::filesystem::temp_directory_path() / ("kt3test-" + std::to_string(rd()));
        if (std::filesystem::create_directory(candidate)) {
            m_path = candidate;
            break;
        }
    }
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

CString TempDir::Folder() const
{
    return CString(m_path.string() + "/");
}

void Settle(int waitMs)
{
    if (waitMs > 0)
        QTest::qWait(waitMs);
    // Each round delivers what the previous round posted, so chains up to five events deep get
    // through.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

std::filesystem::path DataDir()
{
    const char* dir = std::getenv("KT_TEST_DATA");
    // The environment variable takes precedence over the folder fixed at build time.
    return dir ? std::filesystem::path(dir) : std::filesystem::path(KT_TEST_DATA_DIR);
}

QString PictureFolder(const char* name)
{
    const QString folder = QCoreApplication::applicationDirPath() + "/" + name;
    QDir().mkpath(folder);
    return folder;
}

bool RunChildOnScreen(const char* filter, QSize size, double ratio, const char* variable,
                      const QString& value, QString& output)
{
    const TempDir folder;
    const QString config = QString::fromStdString((folder.Path() / "screen.json").string());
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Width and height are in logical points at 96 DPI, and dpr sets the device pixel ratio, so
    // size 800x600 with ratio 2 renders 1600x1200 pixels.
    file.write(
        QStringLiteral("{\"screens\": [{\"name\": \"s\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": "
                       "%2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": %3}]}")
            .arg(size.width())
            .arg(size.height())
            .arg(ratio)
            .toUtf8());
    file.close();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    environment.insert(QString::fromLatin1(variable), value);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + QString::fromLatin1(filter)});
    // Waits up to 60 seconds; output is still collected after a timeout, so the caller can see how
    // far the child got.
    const bool finished = child.waitForFinished(60000);
    output = QString::fromLocal8Bit(child.readAll());
    // Passing requires exit code 0, the PASSED banner, and neither a SKIPPED nor a FAILED line, so
    // a skipped child counts as a failure.
    return finished && child.exitCode() == 0 && output.contains(QStringLiteral("[  PASSED  ]")) &&
           !output.contains(QStringLiteral("[  SKIPPED ]")) &&
           !output.contains(QStringLiteral("[  FAILED  ]"));
}

QImage WhiteImage(int width, int height, int dotsPerMetre)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    return image;
}

int CountPixelsOfColour(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                ++count;
    return count;
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::vector<std::string>> ReadTableRows(const std::filesystem::path& path)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(ReadFileBytes(path));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string>& fields = rows.emplace_back();
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');)
            fields.push_back(cell);
        // getline yields no field after a trailing tab, so "a\tb\t" would give only {"a","b"}
        // without this step, and {"a","b",""} with it.
        if (!line.empty() && line.back() == '\t')
            fields.emplace_back(); // a last field left empty
    }
    return rows;
}

} // namespace kttest
