/*
 * Derives the program's folders from the path of the running executable, read through the
 * /proc/self/exe link, so the working directory plays no part. The installed layout is recognised
 * by the module folder existing at its relative place. Module and data lookups then resolve
 * against that layout or fall back to the executable's own folder.
 */
#include "platform/KTProgramFolders.h"

#include <QDir>
#include <QFileInfo>

// The build gives the layout it installs; a build without install rules has none.
#ifndef KT_INSTALL_MODULE_DIR
#define KT_INSTALL_MODULE_DIR "../lib/ktgraph3"
#endif
#ifndef KT_INSTALL_DATA_DIR
#define KT_INSTALL_DATA_DIR "../share/ktgraph3"
#endif

QString KTProgramFolders::ProgramFolder()
{
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).path();
}

QString KTProgramFolders::InstalledModuleFolder()
{
    return QStringLiteral(KT_INSTALL_MODULE_DIR);
}

QString KTProgramFolders::InstalledDataFolder()
{
    return QStringLiteral(KT_INSTALL_DATA_DIR);
}

namespace {

QString Below(const QString& folder, const QString& relative)
{
    // cleanPath folds the relative step, e.g. "/usr/bin" with "../lib/ktgraph3" gives
    // "/usr/lib/ktgraph3".
    return QDir::cleanPath(folder + QLatin1Char('/') + relative);
}

} // namespace

bool KTProgramFolders::IsInstalled()
{
    return QFileInfo(Below(ProgramFolder(), InstalledModuleFolder())).isDir();
}

QString KTProgramFolders::ModuleFolder()
{
    const QString program = ProgramFolder();
    return IsInstalled() ? Below(program, InstalledModuleFolder()) : program;
}

QString KTProgramFolders::DataFolder()
{
    const QString program = ProgramFolder();
    return (IsInstalled() ? Below(program, InstalledDataFolder()) : program) + QLatin1Char('/');
}
