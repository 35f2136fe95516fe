/*
 * Reads and writes graph files that are either flat bytes or a compound storage. Reading takes the
 * raw bytes as the contents unless they start with the compound signature; in that case it hands
 * them to a read function from a separately loaded module. Writing always builds compound bytes
 * with that module's build function and then writes them whole. The two functions are looked up
 * once per process under one mutex and cached, failures included. UseStorage can install them in
 * advance, and then the module is never loaded.
 */
#include "app/KTCompoundFile.h"

#include "app/KTCompoundStorage.h"
#include "platform/KTModule.h"
#include "platform/KTSaveFile.h"

#include <QFile>
#include <QLibrary>

#include <algorithm>
#include <mutex>

namespace {

// The eight leading bytes that mark a compound file; HasSignature compares them with the start of
// the file.
constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Process-wide state shared by LoadStorage, UseStorage and IsStorageLoaded; every access takes the
// mutex first.
struct Storage
{
    std::mutex mutex;
    // Set before the first attempt, so a failed load is never retried and its failure text stays
    // for the life of the process.
    bool tried = false;
    KTCompoundFile::StorageRead read = nullptr;
    KTCompoundFile::StorageBuild build = nullptr;
    /// Why the module could not be loaded, when it could not.
    QString failure;
};

// A function-local static, built on first call, so any caller in any thread gets the same object.
Storage& TheStorage()
{
    static Storage storage;
    return storage;
}

// The storage's functions, loading the module the first time; null read and build (with the
// reason in failure) when the module cannot be loaded or is of another build.
void LoadStorage(KTCompoundFile::StorageRead& read, KTCompoundFile::StorageBuild& build, QString* failure)
{
    Storage& storage = TheStorage();
    const std::lock_guard<std::mutex> lock(storage.mutex);
    // Only the first caller resolves the module; every later one just copies the cached result
    // below.
    if (!storage.tried) {
        storage.tried = true;
        if (QLibrary* library = KTModule::Load(KTCompoundFile::StorageModuleName)) {
            using InterfaceFunction = int (*)();
            auto version =
                reinterpret_cast<InterfaceFunction>(library->resolve("KTCompoundStorageInterface"));
            // The module must report the same interface number this program was built with;
            // otherwise read and build stay null.
            if (version && version() == KTCompoundStorage::Interface) {
                storage.read =
                    reinterpret_cast<KTCompoundFile::StorageRead>(library->resolve("KTCompoundStorageRead"));
                storage.build = reinterpret_cast<KTCompoundFile::StorageBuild>(
                    library->resolve("KTCompoundStorageBuild"));
            }
            // Both functions or neither: if one symbol is missing, the other is cleared too, so
            // callers never get a read without a build.
            if (!storage.read || !storage.build) {
                storage.read = nullptr;
                storage.build = nullptr;
                storage.failure =
                    QStringLiteral("%1 belongs to another version of the program.").arg(library->fileName());
            }
        } else {
            storage.failure = QStringLiteral("%1 is missing or cannot be loaded.")
                                  .arg(QLatin1String(KTCompoundFile::StorageModuleName));
        }
    }
    read = storage.read;
    build = storage.build;
    if (failure)
        *failure = storage.failure;
}

} // namespace

// Marks the storage as tried, so LoadStorage never loads the module afterwards. Passing a null
// read makes ParseContents fail with CannotOpen and an empty reason.
void KTCompoundFile::UseStorage(StorageRead read, StorageBuild build)
{
    Storage& storage = TheStorage();
    const std::lock_guard<std::mutex> lock(storage.mutex);
    storage.tried = true;
    storage.read = read;
    storage.build = build;
    storage.failure.clear();
}

// Does not load anything: it stays false until LoadStorage or UseStorage has run, and it looks
// only at read.
bool KTCompoundFile::IsStorageLoaded()
{
    Storage& storage = TheStorage();
    const std::lock_guard<std::mutex> lock(storage.mutex);
    return storage.read != nullptr;
}

bool KTCompoundFile::HasSignature(const std::vector<std::uint8_t>& fileBytes)
{
    // The size test comes first so std::equal never reads past a short vector; a 5-byte file is
    // simply not compound.
    return fileBytes.size() >= sizeof kSignature &&
           std::equal(std::begin(kSignature), std::end(kSignature), fileBytes.begin());
}

KTCompoundFile::ReadResult KTCompoundFile::ParseContents(const std::vector<std::uint8_t>& fileBytes)
{
    ReadResult result;
    // Any file without the signature, an empty one included, is accepted as flat, with its bytes
    // as the contents unchanged.
    if (!HasSignature(fileBytes)) {
        result.ok = true;
        result.kind = Kind::Flat;
        result.contents = fileBytes;
        return result;
    }
    // The kind is set before loading, so even a failure below reports the file as compound.
    result.kind = Kind::Compound;
    StorageRead read = nullptr;
    StorageBuild build = nullptr;
    QString failure;
    LoadStorage(read, build, &failure);
    if (!read) {
        // Not the file's fault: the program is missing a part of itself.
        result.failure = Failure::CannotOpen;
        result.error =
            QStringLiteral("The program's reader of compound files cannot be loaded: %1").arg(failure);
        return result;
    }
    // The module's read fills ok, failure, error and the contents in place.
    read(fileBytes, result);
    return result;
}

KTCompoundFile::ReadResult KTCompoundFile::ReadContents(const QString& path)
{
    // CannotOpen is the default for every early exit; only the size check below switches it to
    // Damaged.
    ReadResult failed;
    failed.failure = Failure::CannotOpen;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        failed.error = QStringLiteral("The file cannot be opened.");
        failed.detail = file.errorString();
        return failed;
    }
    // Checked before readAll, so an oversized file is never pulled into memory; the limit allows
    // MaxContentsSize plus 1 MiB (1,048,576 bytes).
    if (static_cast<std::uint64_t>(file.size()) > MaxContentsSize + 1024u * 1024u) {
        failed.failure = Failure::Damaged;
        failed.error = QStringLiteral("It is too large to be a graph.");
        return failed;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        failed.error = QStringLiteral("The file cannot be read.");
        failed.detail = file.errorString();
        return failed;
    }
    return ParseContents(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

bool KTCompoundFile::BuildCompoundFile(const std::vector<std::uint8_t>& contents,
                                       std::vector<std::uint8_t>& out,
                                       const std::vector<std::uint8_t>* constantRanges,
                                       const std::vector<std::uint8_t>* separators)
{
    // out is cleared at the start and on any failure, so a caller never sees partial bytes.
    out.clear();
    StorageRead read = nullptr;
    StorageBuild build = nullptr;
    LoadStorage(read, build, nullptr);
    if (!build || !build(contents, constantRanges, separators, out)) {
        out.clear();
        return false;
    }
    return true;
}

bool KTCompoundFile::WriteContents(const QString& path, const std::vector<std::uint8_t>& contents,
                                   QString& error, const std::vector<std::uint8_t>* constantRanges,
                                   const std::vector<std::uint8_t>* separators)
{
    std::vector<std::uint8_t> bytes;
    if (!BuildCompoundFile(contents, bytes, constantRanges, separators)) {
        error = QStringLiteral("The compound file could not be built.");
        StorageRead read = nullptr;
        StorageBuild build = nullptr;
        QString failure;
        // This call only fetches the reason, because the outcome is already cached. The reason is
        // empty when the module loaded but build itself failed, and then the generic message
        // stays.
        LoadStorage(read, build, &failure);
        if (!failure.isEmpty())
            error =
                QStringLiteral("The program's writer of compound files cannot be loaded: %1").arg(failure);
        return false;
    }
    const KTSaveResult saved = KTWriteWholeFile(path, bytes.data(), bytes.size());
    // error is touched only on failure; on success the caller's string is left as it was.
    if (!saved.Ok())
        error = saved.cause;
    return saved.Ok();
}
