#pragma once
// Documents built in code for the program's tests, and the older file layout written byte by
// byte as the older program wrote it.

#include "app/KTG300Doc.h"

#include <QString>
#include <QTemporaryDir>

class CMainFrame;
class KTG300View;

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kttest {

/// Fills a document with functions, options, a tangent, an integral and annotations; `variant`
/// chooses among a few different contents.
void FillDocument(KTG300Doc& document, int variant);

/// The bytes of an older-layout document.
class LegacyFileWriter
{
public:
    void Int(std::int32_t value);
    void Double(double value);
    void Byte(std::uint8_t value);
    /// The text's bytes and a terminator byte (a byte of value 30 or less).
    void Text(const std::string& text, std::uint8_t terminator = 0);
    void Bytes(std::size_t count, std::uint8_t value = 0);
    const std::vector<std::uint8_t>& Data() const { return m_data; }

private:
    std::vector<std::uint8_t> m_data;
};

struct LegacyFunction
{
    std::string equation;
    std::string domain;
    std::int32_t flags[5] = {0, 0, 0, 0, 0}; ///< VAsym, HAsym, arrows, ShowLow, ShowHigh
    std::int32_t firstDerivative = 0;
};

struct LegacyDocument
{
    std::int32_t rect[4] = {10, 20, 700, 500};
    bool marked = true;
    std::string xMax = "8", yMax = "6", xMin = "-8", yMin = "-6";
    double steps[4] = {2.0, 1.5, 0.5, 0.25}; ///< xMajor, yMajor, xMinor, yMinor
    std::int32_t angleSystem = 1;
    std::string xNotate = "time", yNotate = "speed";
    std::int32_t flags[8] = {1, 0, 1, 1, 0, 1, 0, 1};
    std::string faceName = "Courier New";
    std::int32_t fontHeight = -20;
    std::string lower = "0", upper = "2";
    std::int32_t integralSecond = -2, integralFirst = 0;
    std::int32_t tangentFunction = 1;
    std::string tangentX = "1.5";
    LegacyFunction functions[10];
};

/// The older program's file of the description.
std::vector<std::uint8_t> WriteLegacyFile(const LegacyDocument& document);

QString ToQ(const std::filesystem::path& path);

/// The example documents shipped with the program.
std::filesystem::path ExamplesDir();

/// Forgets the program's settings and the user's configuration file: the next application starts
/// as at its first start.
void ClearSettings();

/// Marks every document of the main window unchanged, so that closing it asks nothing.
void DiscardChanges(const CMainFrame& frame);

/// A file of the bytes, replacing what was there.
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

/// The size of the view the example documents are made and opened at.
constexpr int kExampleWidth = 820;
constexpr int kExampleHeight = 560;

/// Paints the view once into a white image of its size, so that its axes are laid out.
void PaintView(KTG300View& view);

/// The view's device pixel of a graph point, by the last layout.
QPoint ViewPixel(const KTG300View& view, double x, double y);

struct ForeignFile
{
    std::string name;
    std::vector<std::uint8_t> bytes;
};

/// Files a user may give the ".kt3" name that are no graphs: a picture, a note, noise, nothing.
std::vector<ForeignFile> ForeignFiles();

/// Every per-user folder (settings, recent files, desktop entries, the instance socket) inside a
/// fresh temporary home while it lives, so that nothing run touches the user's own files. Made
/// before the application object.
class TemporaryHome
{
public:
    TemporaryHome();
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    bool IsValid() const { return m_home.isValid(); }

private:
    QTemporaryDir m_home;
};

} // namespace kttest
