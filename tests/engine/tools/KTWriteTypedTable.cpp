// Writes the texts of the table of typed functions and their values into
// tests/data/engine/typed-values.tsv of the repository whose folder is the one argument, with an
// empty value column; typed-values.py beside the table fills in the values. scripts/write-samples.sh
// runs both.

#include "platform/KTLocale.h"
#include "support/KTTestSupport.h"
#include "support/KTTypedValueTable.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s REPOSITORY-FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "tests/data/engine";
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    KTLocale::UseCNumericLocale();
    std::filesystem::create_directories(folder);
    kttest::WriteFileBytes(folder / "typed-values.tsv", kttest::TypedValueTableWithoutValues());
    return 0;
}
