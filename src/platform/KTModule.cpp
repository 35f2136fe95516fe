/*
 * Loads modules from the module folder by their full path and records, by file name, the absolute
 * file each came from. That record is shared across threads under one mutex, which both the writer
 * and the lookup take. A module that is missing or fails to load leaves no record.
 */
#include "platform/KTModule.h"

#include "platform/KTLogging.h"
#include "platform/KTProgramFolders.h"

#include <QFileInfo>
#include <QLibrary>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {

std::mutex& LoadedMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, QString>& Loaded()
{
    static std::map<std::string, QString> loaded;
    return loaded;
}

} // namespace

QLibrary* KTModule::Load(const char* fileName)
{
    const QString place = KTProgramFolders::ModuleFolder() + QLatin1Char('/') + QLatin1String(fileName);
    if (!QFileInfo::exists(place)) {
        qCWarning(KTLogPlatform, "the module %s is missing", qUtf8Printable(place));
        return nullptr;
    }
    // The unique_ptr deletes the QLibrary if load fails; only a loaded library is released to the
    // caller.
    auto library = std::make_unique<QLibrary>(place);
    if (!library->load()) {
        qCWarning(KTLogPlatform, "the module %s does not load: %s", qUtf8Printable(place),
                  qUtf8Printable(library->errorString()));
        return nullptr;
    }
    const std::lock_guard<std::mutex> lock(LoadedMutex());
    // Loading the same name again overwrites the entry with the path found this time.
    Loaded()[fileName] = QFileInfo(place).absoluteFilePath();
    return library.release();
}

QString KTModule::LoadedFile(const char* fileName)
{
    const std::lock_guard<std::mutex> lock(LoadedMutex());
    const auto it = Loaded().find(fileName);
    return it == Loaded().end() ? QString() : it->second;
}
