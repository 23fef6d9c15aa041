#include "app/backend/sqlite/word_database_install.h"

#include "app/backend/sqlite/asset_files.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace quillon {

namespace {

const QString kInstalledName = QStringLiteral("vrkdb.db");
const QString kProbeName = QStringLiteral("__asset_version_probe__.db");

// Copies the bytes of in to out inside the kernel (no trip through our
// memory; a reflink where the file system has them). Answers false when the
// kernel cannot do it for these files, before anything was written.
bool copyInKernel(QFile& in, QSaveFile& out, QString* error) {
    const int from = in.handle(), to = out.handle();
    if (from < 0 || to < 0) return false;
    qint64 left = in.size();
    bool first = true;
    while (left > 0) {
        const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, size_t(std::min<qint64>(left, 1 << 30)), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && first && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))
            return false;
        if (n <= 0) {
            *error = n < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : QStringLiteral("the file ended early");
            return true;
        }
        first = false;
        left -= n;
    }
    return true;
}

// Copies a file whole into place (temporary file, flushed to disk, renamed).
// Runs on a worker thread; answers an error text, empty on success.
QString copyWhole(const QString& from, const QString& to) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) return QStringLiteral("cannot read %1: %2").arg(from, in.errorString());
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly)) return QStringLiteral("cannot write %1: %2").arg(to, out.errorString());
    QString kernelError;
    if (copyInKernel(in, out, &kernelError)) {
        if (!kernelError.isEmpty()) {
            out.cancelWriting();
            return QStringLiteral("cannot copy %1 to %2: %3").arg(from, to, kernelError);
        }
    } else {
        QByteArray chunk;
        while (!(chunk = in.read(1 << 20)).isEmpty()) {
            if (out.write(chunk) != chunk.size()) {
                out.cancelWriting();
                return QStringLiteral("cannot write %1: %2").arg(to, out.errorString());
            }
        }
        if (in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            return QStringLiteral("cannot read %1: %2").arg(from, in.errorString());
        }
    }
    if (!out.commit()) return QStringLiteral("cannot write %1: %2").arg(to, out.errorString());
    return {};
}

QCoro::Task<QString> copyWholeInBackground(QString from, QString to) {
    co_return co_await QtConcurrent::run(copyWhole, from, to);
}

// A database file and the journal files SQLite may keep beside it: a stale
// journal beside a new copy would be rolled back into it.
void removeDatabaseFile(const QString& path) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
}

// The user_version of a database file opened read-only; 0 when it cannot be read.
int readDatabaseVersion(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        qDebug().noquote() << "Could not read the shipped word database:" << path;
        return 0;
    }
    try {
        auto db = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadOnly);
        const int version = db->userVersion();
        db->close();
        return version;
    } catch (const std::exception& e) {
        qDebug().noquote() << "Could not read the shipped word database version:" << e.what();
        return 0;
    }
}

}  // namespace

WordDatabaseLocations WordDatabaseLocations::defaults() {
    WordDatabaseLocations l;
    l.databasesFolder = QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
                            .filePath(QStringLiteral("databases"));
    l.assetFile = AssetFiles::path(QStringLiteral("assets/sqlite_db_files/vrkword.db"));
    return l;
}

QString WordDatabaseLocations::installedPath() const { return QDir(databasesFolder).filePath(kInstalledName); }
QString WordDatabaseLocations::probePath() const { return QDir(databasesFolder).filePath(kProbeName); }

QCoro::Task<int> _readAssetDatabaseVersion(WordDatabaseLocations locations) {
    // The shipped database is a plain file beside the program, so its version
    // is read from it in place (read-only). Copying the whole file to a probe
    // first cost a full copy of the database on every start; a probe left by
    // an earlier run is still cleared away.
    QDir().mkpath(locations.databasesFolder);
    removeDatabaseFile(locations.probePath());
    QFuture<int> reading = QtConcurrent::run(readDatabaseVersion, locations.assetFile);
    const int version = co_await reading;
    co_return version;
}

QCoro::Task<std::shared_ptr<SqliteDatabase>> initializeDatabaseFromDbFile(WordDatabaseLocations locations) {
    const int target = co_await _readAssetDatabaseVersion(locations);
    const QString installed = locations.installedPath();
    bool shouldCopy = !QFileInfo::exists(installed);

    if (!shouldCopy && target > 0) {
        try {
            auto db = SqliteDatabase::open(installed);
            const int current = db->userVersion();
            db->close();
            shouldCopy = current != target;
            qDebug().noquote() << QStringLiteral("DB Version Check: current=%1, target=%2, shouldCopy=%3")
                                      .arg(current)
                                      .arg(target)
                                      .arg(shouldCopy ? QStringLiteral("true") : QStringLiteral("false"));
        } catch (const std::exception& e) {
            // The installed file is only a copy of the shipped one: a copy
            // that cannot be read is replaced rather than left to fail every
            // start.
            qDebug().noquote() << "DB Version Check failed, replacing the installed copy:" << e.what();
            shouldCopy = true;
        }
    }

    if (shouldCopy) {
        QDir().mkpath(QFileInfo(installed).absolutePath());
        removeDatabaseFile(installed);
        const QString error = co_await copyWholeInBackground(locations.assetFile, installed);
        if (!error.isEmpty()) throw AssetError(error.toStdString());
    }
    co_return SqliteDatabase::open(installed);
}

}  // namespace quillon
