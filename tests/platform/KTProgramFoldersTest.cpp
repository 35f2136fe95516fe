// Where the program looks for its modules and its data: an installed program in the installed
// folders, found from the program file's own place; a program of the build tree (this test) in its
// own folder only. scripts/install-check.sh checks an installed program.

#include "platform/KTProgramFolders.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(KTProgramFolders, AProgramOfTheBuildTreeLooksOnlyInItsOwnFolder)
{
    const QString program = KTProgramFolders::ProgramFolder();
    EXPECT_TRUE(QFileInfo(program + QStringLiteral("/platform_tests")).exists()) << program.toStdString();
    // The layout of the install rules: bin/ beside lib.../ktgraph3 and share/ktgraph3.
    EXPECT_TRUE(KTProgramFolders::InstalledModuleFolder().startsWith(QStringLiteral("../")));
    EXPECT_TRUE(KTProgramFolders::InstalledModuleFolder().endsWith(QStringLiteral("/ktgraph3")));
    EXPECT_EQ(KTProgramFolders::InstalledDataFolder(), QStringLiteral("../share/ktgraph3"));
    // A program of the build tree has no installed module folder: its modules and data lie beside it.
    EXPECT_FALSE(QFileInfo::exists(
        QDir::cleanPath(program + QLatin1Char('/') + KTProgramFolders::InstalledModuleFolder())));
    EXPECT_FALSE(KTProgramFolders::IsInstalled());
    EXPECT_EQ(KTProgramFolders::ModuleFolder(), program);
    EXPECT_EQ(KTProgramFolders::DataFolder(), program + QLatin1Char('/'));
}
