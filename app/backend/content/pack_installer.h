#pragma once
// Turns a downloaded pack ZIP into an installed pack folder without ever
// leaving a half-written or mixed pack where the readers look.
//
// preparePack tests the archive's digest, checks every entry name before
// anything is written (an absolute name, one that leads outside the pack, a
// symbolic link or one with a backslash or colon fails the whole pack), and
// unpacks the files with meta.json into a new folder beside the pack folder.
// It touches nothing else, so it may run on a worker thread. swapInPack then
// replaces the pack folder by the prepared one in two renames; when the
// second fails the old folder is put back. Files of an older version that
// the new archive lacks do not survive an update.

#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillon {

struct PackPreparation {
    QString key;                  // the pack key, for messages
    QString archivePath;          // the downloaded ZIP
    QString expectedSha256;       // from the manifest; empty: not tested
    int version = 1;              // for meta.json
    QString packDir;              // the pack folder (it need not exist)
    qint64 maxUnpackedBytes = 0;  // 0: no limit
    QDateTime extractedAt;        // for meta.json
};

struct PreparedPack {
    QString folder;      // the complete new pack folder; empty on failure
    QString error;       // empty on success
    int entryCount = 0;  // entries of the archive, files and folders
    QStringList notes;   // lines for the log (a pack installed without a digest test)
};

PreparedPack preparePack(const PackPreparation& request);

// Replaces packDir by the prepared folder; an empty text on success, else
// the error (the old pack then stays and the prepared folder is removed).
QString swapInPack(const QString& preparedFolder, const QString& packDir);

// A path hidden beside the pack folder: ".grade3" followed by the suffix.
QString besidePack(const QString& packDir, const QString& suffix);

// Removes what an interrupted install left beside packDir.
void removeInstallLeftovers(const QString& packDir);

// The SHA-256 of the device's remaining bytes as 64 lower-case hexadecimal
// digits; none when the device cannot be read to its end.
std::optional<QString> sha256Hex(QIODevice& device);

}  // namespace quillon
