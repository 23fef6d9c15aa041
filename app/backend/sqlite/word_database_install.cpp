/*
 * Opens the shipped word database on a pool thread and hands the connection back to the awaiting
 * coroutine. The worker first proves the file by querying its schema and only then deletes the
 * copies left in the databases folder, so a failed opening leaves them in place. Exceptions become
 * text inside the worker, and the coroutine throws that text again as SqliteError.
 */
#include "app/backend/sqlite/word_database_install.h"

#include "app/backend/sqlite/asset_files.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

namespace quillon {

namespace {

const QString kInstalledName = QStringLiteral("vrkdb.db");
const QString kProbeName = QStringLiteral("__asset_version_probe__.db");

// A database file and the journal files SQLite may have kept beside it.
void removeDatabaseFile(const QString& path) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        const QString file = path + QLatin1String(suffix);
        // A file that cannot be removed is only logged, since the shipped database has already
        // opened; the next opening tries it again.
        if (QFileInfo::exists(file) && !QFile::remove(file))
            qDebug().noquote() << "Could not remove an older copy of the word database:" << file;
    }
}

struct Opened {
    std::shared_ptr<SqliteDatabase> database;
    QString error;  // empty when opened
};

// Runs on a worker thread.
Opened openShipped(const WordDatabaseLocations& locations) {
    Opened result;
    try {
        result.database = SqliteDatabase::open(locations.assetFile, SqliteDatabase::Mode::Immutable);
        // Opening reads nothing yet: reading the schema here makes a file
        // that is no word database (damaged, empty) fail the opening rather
        // than every later lookup.
        const auto tables = result.database->query(
            "SELECT count(*) AS n FROM sqlite_master WHERE type = 'table' AND name IN ('HanZiStroke', 'HanZiWord')");
        // n is 2 only when both tables exist: a file with HanZiStroke alone gives 1 and is
        // rejected.
        if (tables.empty() || tables.front().value(QStringLiteral("n")).toInt() != 2)
            throw SqliteError("the word database has no HanZiStroke and HanZiWord tables (" +
                              locations.assetFile.toStdString() + ")");
    } catch (const std::exception& e) {
        // The null pointer is the mark of failure that the awaiting coroutine tests, so a
        // connection that opened but failed the table check must be dropped too.
        result.database.reset();
        result.error = QString::fromUtf8(e.what());
        return result;
    }
    // Without a folder the two names would resolve against the current working directory, so the
    // removal is skipped.
    if (!locations.databasesFolder.isEmpty()) {
        removeDatabaseFile(locations.installedPath());
        removeDatabaseFile(locations.probePath());
    }
    return result;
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

QCoro::Task<std::shared_ptr<SqliteDatabase>> initializeDatabaseFromDbFile(WordDatabaseLocations locations) {
    // QtConcurrent::run copies the locations, so the worker does not depend on this coroutine's
    // frame.
    QFuture<Opened> opening = QtConcurrent::run(openShipped, locations);
    Opened opened = co_await opening;
    if (!opened.database) throw SqliteError(opened.error.toStdString());
    co_return opened.database;
}

}  // namespace quillon
