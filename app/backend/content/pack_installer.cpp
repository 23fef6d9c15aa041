/*
 * Unpacks a ZIP into a new folder beside the pack folder and later renames it into place.
 * preparePack runs the steps in a fixed order: digest, opening, a check of all the entries, the
 * files, then meta.json. The helpers report failure by throwing through fail, and preparePack
 * turns that into the result's error text. swapInPack takes the prepared folder over afterwards.
 * The hidden names made by besidePack tie the steps together, since removeInstallLeftovers finds
 * abandoned folders by the same prefixes.
 */
#include "app/backend/content/pack_installer.h"

#include "app/loomwork/util/lazy_library.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUuid>

#include <nlohmann/json.hpp>
#include <zip.h>

#include <memory>
#include <stdexcept>

namespace quillon {

namespace {

constexpr zip_uint32_t kFileTypeMask = 0170000;  // S_IFMT of the entry's Unix mode
constexpr zip_uint32_t kSymbolicLink = 0120000;  // S_IFLNK

// libzip's functions, from the library opened on the first pack to install:
// most starts install none. Version-specific: the soname of libzip 1.7.
struct Zip {
    // Each pointer takes its type from the declaration in zip.h, so calls through it are checked
    // like direct ones.
    decltype(&zip_open) open = nullptr;
    decltype(&zip_discard) discard = nullptr;
    decltype(&zip_error_init_with_code) errorInit = nullptr;
    decltype(&zip_error_strerror) errorText = nullptr;
    decltype(&zip_error_fini) errorFini = nullptr;
    decltype(&zip_get_num_entries) entryCount = nullptr;
    decltype(&zip_get_name) name = nullptr;
    decltype(&zip_file_get_external_attributes) attributes = nullptr;
    decltype(&zip_stat_init) statInit = nullptr;
    decltype(&zip_stat_index) statIndex = nullptr;
    decltype(&zip_fopen_index) openEntry = nullptr;
    decltype(&zip_strerror) archiveError = nullptr;
    decltype(&zip_fread) read = nullptr;
    decltype(&zip_file_strerror) entryError = nullptr;
    decltype(&zip_fclose) close = nullptr;
    QString error;  // why the library is unusable; empty when it is
};

const Zip& zip() {
    // A local static is initialized once even when several threads arrive together. A failed load
    // is kept as well: later calls see the same error and do not try again.
    static const Zip loaded = [] {
        LazyLibrary library("libzip.so.4");
        Zip z;
        library.take("zip_open", z.open);
        library.take("zip_discard", z.discard);
        library.take("zip_error_init_with_code", z.errorInit);
        library.take("zip_error_strerror", z.errorText);
        library.take("zip_error_fini", z.errorFini);
        library.take("zip_get_num_entries", z.entryCount);
        library.take("zip_get_name", z.name);
        library.take("zip_file_get_external_attributes", z.attributes);
        library.take("zip_stat_init", z.statInit);
        library.take("zip_stat_index", z.statIndex);
        library.take("zip_fopen_index", z.openEntry);
        library.take("zip_strerror", z.archiveError);
        library.take("zip_fread", z.read);
        library.take("zip_file_strerror", z.entryError);
        library.take("zip_fclose", z.close);
        z.error = library.error();
        return z;
    }();
    return loaded;
}

// Discarding closes the archive without writing anything back. As a unique_ptr deleter it also
// runs when an exception leaves preparePack.
struct ZipCloser {
    void operator()(zip_t* archive) const { zip().discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip().close(file); }
};
using Archive = std::unique_ptr<zip_t, ZipCloser>;

[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

Archive openArchive(const QString& path) {
    const Zip& z = zip();
    // This test must come before the first call through a pointer. The later helpers skip it
    // because they need an open archive, which only this function hands out.
    if (!z.error.isEmpty()) fail(QStringLiteral("ZIP archives cannot be read here: ") + z.error);
    int code = 0;
    zip_t* archive = z.open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    // Without an archive there is only the bare code to explain the failure. The text belongs to
    // the error object, so it is copied into a QString before that object is finished.
    if (!archive) {
        zip_error_t error;
        z.errorInit(&error, code);
        const QString text = QString::fromUtf8(z.errorText(&error));
        z.errorFini(&error);
        fail(QStringLiteral("not a readable ZIP archive: ") + text);
    }
    return Archive(archive);
}

// Where the entry lands inside root; fails for a name that is absolute,
// holds a backslash or colon (separators and drive names elsewhere), or
// resolves outside root. The new folder holds no links of its own, so the
// test on the cleaned text is the whole test.
QString entryTarget(const QString& root, const QString& name, bool isFolder) {
    // Does not return, as fail throws; each check below can therefore rely on the ones before it.
    const auto refuse = [&](const char* why) {
        fail(QStringLiteral("unsafe entry \"%1\" in the archive: %2").arg(name, QLatin1String(why)));
    };
    if (name.isEmpty()) refuse("empty name");
    if (name.startsWith(QLatin1Char('/'))) refuse("absolute path");
    if (name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':'))) refuse("backslash or colon in the name");
    // With the root "/b/.x", the name "a/../c" becomes "/b/.x/c" and passes, while "../y" becomes
    // "/b/y" and is refused below.
    const QString target = QDir::cleanPath(root + QLatin1Char('/') + name);
    // A folder entry such as "./" cleans to the root itself, which already exists. A file that
    // does so has no name left and fails the next test.
    if (target == root && isFolder) return target;
    // The slash belongs to the comparison: without it the root "/b/x" would also accept "/b/xy/f".
    if (!target.startsWith(root + QLatin1Char('/'))) refuse("leads outside the pack");
    return target;
}

// A checked entry: the index finds its data in the archive again, and the target is the cleaned
// path from entryTarget, so writing never goes back to the raw name.
struct Entry {
    zip_uint64_t index;
    QString target;
    bool isFolder;
};

// Every entry checked, none written yet.
QList<Entry> checkEntries(zip_t* archive, const QString& root, qint64 maxUnpacked) {
    const Zip& z = zip();
    const zip_int64_t count = z.entryCount(archive, 0);
    QList<Entry> entries;
    quint64 declared = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        // With this flag libzip hands out the name as UTF-8 whatever encoding it guessed, which
        // the conversion below expects.
        const char* raw = z.name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!raw) fail(QStringLiteral("cannot read entry %1 of the archive").arg(i));
        const QString name = QString::fromUtf8(raw);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        // A Unix archiver stores the file mode in the upper 16 bits. Attributes of 0xA1FF0000
        // shift down to octal 0120777, and the mask leaves 0120000, a symbolic link.
        if (z.attributes(archive, zip_uint64_t(i), 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX && ((attributes >> 16) & kFileTypeMask) == kSymbolicLink)
            fail(QStringLiteral("unsafe entry \"%1\" in the archive: symbolic link").arg(name));
        // ZIP has no separate folder type here; a trailing slash in the name marks one.
        const bool isFolder = name.endsWith(QLatin1Char('/'));
        entries.append({zip_uint64_t(i), entryTarget(root, name, isFolder), isFolder});
        zip_stat_t stat;
        z.statInit(&stat);
        // An entry without a known size adds nothing to the sum; writeEntry still counts its real
        // bytes. The complement of the sum is the room left in 64 bits, so a larger size pins the
        // sum to the maximum, which is above every limit.
        if (!isFolder && z.statIndex(archive, zip_uint64_t(i), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE))
            declared = stat.size > ~declared ? ~quint64(0) : declared + stat.size;  // no wrap-around
        // Tested after each entry, so the loop ends at the first one that passes the limit. The
        // limit is known to be positive before it is cast to unsigned.
        if (maxUnpacked > 0 && declared > quint64(maxUnpacked))
            fail(QStringLiteral("the archive unpacks to more than the limit of %1 bytes").arg(maxUnpacked));
    }
    return entries;
}

// Writes one file entry; `written` counts every byte of the archive so far,
// as the declared sizes of a forged archive need not be true.
void writeEntry(zip_t* archive, const Entry& entry, qint64 maxUnpacked, qint64& written) {
    // An archive need not list a folder ahead of the files in it, so each file makes its own; an
    // existing folder counts as success.
    if (!QDir().mkpath(QFileInfo(entry.target).path()))
        fail(QStringLiteral("cannot create the folder of ") + entry.target);
    const Zip& z = zip();
    std::unique_ptr<zip_file_t, ZipFileCloser> in(z.openEntry(archive, entry.index, 0));
    if (!in)
        fail(QStringLiteral("cannot open %1 in the archive: %2")
                 .arg(entry.target, QString::fromUtf8(z.archiveError(archive))));
    // Two names can clean to the same target, such as "a" and "./a"; the later entry then replaces
    // the earlier one.
    QFile out(entry.target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("cannot write %1: %2").arg(entry.target, out.errorString()));
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const zip_int64_t n = z.read(in.get(), buffer.data(), zip_uint64_t(buffer.size()));
        if (n < 0)
            fail(QStringLiteral("cannot unpack %1: %2")
                     .arg(entry.target, QString::fromUtf8(z.entryError(in.get()))));
        if (n == 0) break;
        // Counted before the write, so the piece that passes the limit never reaches the disk.
        // With a limit of 100000 and full reads, 65536 bytes are written and the second read, at
        // 131072, fails.
        written += n;
        if (maxUnpacked > 0 && written > maxUnpacked)
            fail(QStringLiteral("the archive unpacks to more than the limit of %1 bytes").arg(maxUnpacked));
        if (out.write(buffer.constData(), n) != n)
            fail(QStringLiteral("cannot write %1: %2").arg(entry.target, out.errorString()));
    }
    // QFile buffers, so a full disk may show only here; the destructor could not report it.
    if (!out.flush()) fail(QStringLiteral("cannot write %1: %2").arg(entry.target, out.errorString()));
}

void writeMeta(const QString& folder, const PackPreparation& request) {
    nlohmann::ordered_json meta;
    meta["version"] = request.version;
    meta["sha256"] = request.expectedSha256.toStdString();
    meta["extracted_at"] = request.extractedAt.toUTC().toString(Qt::ISODateWithMs).toStdString();
    const QByteArray text = QByteArray::fromStdString(meta.dump());
    // Written after the entries, so it replaces a meta.json file that came out of the archive. The
    // name appears only at commit, with the complete text behind it.
    QSaveFile file(folder + QStringLiteral("/meta.json"));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        fail(QStringLiteral("cannot write meta.json: ") + file.errorString());
}

void testDigest(const PackPreparation& request, PreparedPack& result) {
    // A missing digest is no failure: the pack goes on, and the note is returned for the caller to
    // log.
    if (request.expectedSha256.isEmpty()) {
        result.notes.append(
            QStringLiteral("BookContentManager: ⚠️ no SHA-256 for %1 in the manifest; installed untested")
                .arg(request.key));
        return;
    }
    QFile file(request.archivePath);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("SHA-256 of %1 cannot be computed: %2").arg(request.key, file.errorString()));
    const std::optional<QString> digest = sha256Hex(file);
    if (!digest) fail(QStringLiteral("SHA-256 of %1 cannot be computed: %2").arg(request.key, file.errorString()));
    // Servers write hexadecimal digits in either case.
    if (digest->compare(request.expectedSha256, Qt::CaseInsensitive) != 0)
        fail(QStringLiteral("SHA-256 mismatch for %1: expected %2, got %3")
                 .arg(request.key, request.expectedSha256, *digest));
}

}  // namespace

// For "/books/p/3" and ".old-1" this gives "/books/p/.3.old-1". The shared parent folder keeps the
// later renames within one folder.
QString besidePack(const QString& packDir, const QString& suffix) {
    const QFileInfo info(packDir);
    return info.path() + QStringLiteral("/.") + info.fileName() + suffix;
}

std::optional<QString> sha256Hex(QIODevice& device) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The device is read piece by piece, so a large ZIP is not held in memory. A read that stops
    // early gives none instead of the digest of a part.
    if (!hash.addData(&device) || !device.atEnd()) return std::nullopt;
    return QString::fromLatin1(hash.result().toHex());
}

PreparedPack preparePack(const PackPreparation& request) {
    PreparedPack result;
    try {
        // Comes first, so an archive with the wrong digest is never opened by libzip.
        testDigest(request, result);
        const Archive archive = openArchive(request.archivePath);
        // QTemporaryDir does not create missing parents. A failure here shows up in the isValid
        // test below.
        QDir().mkpath(QFileInfo(request.packDir).path());
        // The X's become random characters. Until auto-remove is switched off, any exception
        // deletes the folder with all it holds.
        QTemporaryDir folder(besidePack(request.packDir, QStringLiteral(".incoming-XXXXXX")));
        if (!folder.isValid()) fail(QStringLiteral("cannot create a folder beside ") + request.packDir);
        // entryTarget compares cleaned paths as text, so the root must be cleaned too.
        const QString root = QDir::cleanPath(folder.path());
        const QList<Entry> entries = checkEntries(archive.get(), root, request.maxUnpackedBytes);
        qint64 written = 0;
        // Folder entries count in entryCount but are not created, so an empty folder of the
        // archive does not appear in the pack.
        for (const Entry& entry : entries)
            if (!entry.isFolder) writeEntry(archive.get(), entry, request.maxUnpackedBytes, written);
        writeMeta(root, request);
        // Switched off only once everything is written. From here the folder belongs to the
        // caller, who passes it to swapInPack.
        folder.setAutoRemove(false);
        result.folder = root;
        result.entryCount = int(entries.size());
    } catch (const std::exception& e) {
        result.error = QString::fromUtf8(e.what());
    }
    return result;
}

QString swapInPack(const QString& preparedFolder, const QString& packDir) {
    // The random part keeps the name clear of what an earlier swap left behind.
    const QString old = besidePack(packDir, QStringLiteral(".old-") + QUuid::createUuid().toString(QUuid::Id128));
    const bool hadPack = QFileInfo::exists(packDir);
    QString error;
    // The old pack must move first, as its name has to be free for the new one. If this rename
    // fails, packDir is untouched and there is nothing to put back; on a first install it is
    // skipped.
    if (hadPack && !QDir().rename(packDir, old)) {
        error = QStringLiteral("cannot move the installed pack aside");
    } else if (!QDir().rename(preparedFolder, packDir)) {
        error = QStringLiteral("cannot move the new pack into place");
        if (hadPack) QDir().rename(old, packDir);
    }
    if (!error.isEmpty()) {
        // The prepared folder is gone after a failure, so another attempt must start with
        // preparePack.
        QDir(preparedFolder).removeRecursively();
        return error;
    }
    // Deleted only when the new pack is in place. What cannot be deleted does not fail the swap
    // and is left for removeInstallLeftovers.
    if (hadPack) QDir(old).removeRecursively();
    return {};
}

// Must not run during an install of the same pack, because the folder being filled matches the
// patterns as well.
void removeInstallLeftovers(const QString& packDir) {
    const QFileInfo info(packDir);
    const QDir parent(info.path());
    const QString prefix = QStringLiteral(".") + info.fileName();
    const QStringList patterns{prefix + QStringLiteral(".incoming-*"), prefix + QStringLiteral(".old-*"),
                               prefix + QStringLiteral(".download-*")};
    for (const QFileInfo& left :
         parent.entryInfoList(patterns, QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        // isDir follows links, so a link to a folder is sorted out here and only the link itself
        // is removed, not what it points to.
        if (left.isDir() && !left.isSymLink())
            QDir(left.filePath()).removeRecursively();
        else
            QFile::remove(left.filePath());
    }
}

}  // namespace quillon
