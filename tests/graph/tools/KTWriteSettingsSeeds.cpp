// Writes the settings-file fuzzer's seeds into tests/data/graph/settings/ of the repository whose
// folder is the one argument: files the program writes, and files a person or another program may
// have left in their place. scripts/write-samples.sh runs it.

#include "KTOptionGraph3TestSupport.h"
#include "platform/KTLocale.h"
#include "support/KTTestSupport.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s REPOSITORY-FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "tests/data/graph/settings";
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    KTLocale::UseCNumericLocale();
    std::filesystem::create_directories(folder);
    KTOptionGraph3 factory;
    factory.SetDefaults();
    const std::string defaults = kttest::SettingsText(factory, true);
    kttest::WriteFileBytes(folder / "factory-defaults.ini", defaults);
    kttest::WriteFileBytes(folder / "changed.ini",
                           kttest::SettingsText(kttest::ChangedGraphOptions(), false));
    kttest::WriteFileBytes(folder / "cut-in-a-line.ini", defaults.substr(0, defaults.size() / 2 + 7));
    kttest::WriteFileBytes(folder / "empty.ini", "");
    kttest::WriteFileBytes(folder / "odd-lines.ini",
                           "no equals sign\n[Axes]\r\nxMaxShowS=\r\nxMaxShowS=1e400\n[Axes\n=no key\n"
                           "[]\nShowGrid=-7\r\r\n[Axes]x]\nAxisFont=1,2,3\nAngleSystem=99999999999999\n"
                           "[Integral]\nBrush=,,,\n[Derivative]\nPen=1;2;3;4\n\n\r\n[Graph]\nAutoScale=yes");
    return 0;
}
