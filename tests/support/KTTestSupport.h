#pragma once
// Helpers shared by every test executable.

#include "platform/CString.h"

#include <QImage>
#include <QSize>
#include <QtGlobal>
#include <QString>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace kttest {

struct RecordedMessageBox
{
    CString caption;
    CString text;
    unsigned type;
};

/// Records every message box shown while it lives, answering with the given result.
class MessageBoxRecorder
{
public:
    explicit MessageBoxRecorder(int answer = 1);
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    const std::vector<RecordedMessageBox>& Boxes() const { return m_boxes; }

private:
    std::vector<RecordedMessageBox> m_boxes;
};

/// Records every warning and worse logged while it lives, each as "category: text"; the messages
/// go nowhere else meanwhile. One at a time.
class LogRecorder
{
public:
    LogRecorder();
    ~LogRecorder();
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    const std::vector<QString>& Messages() const { return m_messages; }
    /// True when a message of the category ("ktgraph3.app") holds `text`.
    bool Holds(const char* category, const char* text) const;

private:
    std::vector<QString> m_messages;
    QtMessageHandler m_previous = nullptr;
};

/// Pins the user's separators and country while it lives; the system's come back afterwards.
class LocaleScope
{
public:
    /// Point decimals, "," between list items, an English-speaking country (1).
    LocaleScope() : LocaleScope('.', ',', 1) {}
    /// The separators with a country that writes numbers so: 49 for decimal commas, else 1.
    LocaleScope(char decimal, char list) : LocaleScope(decimal, list, decimal == ',' ? 49 : 1) {}
    LocaleScope(char decimal, char list, int country);
    ~LocaleScope();
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;
};

/// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    /// The folder as a text ending in "/".
    CString Folder() const;
    std::filesystem::path File(const char* name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

/// Lets the event loop deliver what is queued, five rounds deep (a posted event or a zero timer
/// that posts another), after first waiting `waitMs` on it for timers due later.
void Settle(int waitMs = 0);

/// Folder of the test data files (tests/data).
std::filesystem::path DataDir();

/// A folder of the name beside the test executable, made when missing, for pictures that a
/// person looks at.
QString PictureFolder(const char* name);
/// A white RGB image of the size and resolution (7874 dots per metre are 200 per inch).
QImage WhiteImage(int width, int height, int dotsPerMetre);
/// How many pixels have the colour, alpha aside.
int CountPixelsOfColour(const QImage& image, QRgb colour);

/// Runs the tests of this program that `filter` names (a "...Child" suite, which ctest leaves
/// out) in a child run on an offscreen screen of the size (in points, as windows are laid out)
/// and pixel ratio, with the environment
/// variable set to `value` so that the child knows it is one. True when they ran and passed;
/// `output` gets what the child printed.
bool RunChildOnScreen(const char* filter, QSize size, double ratio, const char* variable,
                      const QString& value, QString& output);

/// Distance from (px, py) to the segment from (ax, ay) to (bx, by).
inline double DistanceToSegment(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax;
    const double dy = by - ay;
    const double length2 = dx * dx + dy * dy;
    const double s = length2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(ax + s * dx - px, ay + s * dy - py);
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFileBytes(const std::filesystem::path& path);
/// The rows of a table of tab-separated cells (the tables that the scripts beside them fill),
/// comment lines (starting "#") and empty ones left out.
std::vector<std::vector<std::string>> ReadTableRows(const std::filesystem::path& path);

} // namespace kttest
