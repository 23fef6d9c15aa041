#pragma once
// The word database of the process: opened once, then answering the stroke
// and translation lookups. It is only read: the shipped file is opened in
// place, read-only.
//
// initialize() runs the opening at most once per manager: every call,
// while it runs and after it has finished, awaits that one run and shares its
// outcome; a failed run stays failed and is never retried. Lookups before a
// successful initialisation fail with SqliteError.
//
// Long reads may run on the manager's reading thread instead
// (readInBackground), on a connection of its own to the same file, so that
// the UI thread goes on meanwhile.

#include "app/backend/sqlite/read_queries.h"
#include "app/backend/sqlite/sqlite_database.h"
#include "app/backend/sqlite/sqlite_row.h"
#include "app/backend/sqlite/word_database_install.h"

#include <QFuture>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>

#include <memory>
#include <optional>
#include <vector>

class QThreadPool;

namespace quillon {

class SQLiteManager {
public:
    // The process's manager, with the default locations (made on first use).
    static SQLiteManager& instance();

    explicit SQLiteManager(WordDatabaseLocations locations);
    ~SQLiteManager();
    SQLiteManager(const SQLiteManager&) = delete;
    SQLiteManager& operator=(const SQLiteManager&) = delete;

    QCoro::Task<void> initialize();

    // Rows whose ID equals the key exactly (none, or in practice one).
    QCoro::Task<std::vector<GetStrokeRow>> getStroke(QString key);
    QCoro::Task<std::vector<GetTranslationRow>> getTranslation(QString key);
    // Many keys in one transaction (performGetWordRows).
    QCoro::Task<WordRows> getWordRows(QStringList strokeKeys, QStringList wordKeys, QStringList pinyinKeys = {});

    // Runs `read` on the reading thread, one read at a time, on the reading
    // connection (opened read-only there on first use, on the file the
    // manager opened). The future gives the empty text once `read` has run,
    // else the error that ended it (no open database, the connection not
    // opened, or what `read` threw). Whatever `read` captures must be safe to
    // use from that thread.
    QFuture<QString> readInBackground(std::function<void(SqliteDatabase&)> read);

    // The open database, or null before a successful initialisation.
    SqliteDatabase* database() const { return _database.get(); }

private:
    QCoro::Task<void> _doInitialize();

    WordDatabaseLocations _locations;
    std::shared_ptr<SqliteDatabase> _database;
    std::optional<QCoro::Task<void>> _initialization;
    struct Reader;
    std::shared_ptr<Reader> _reader;  // touched by the reading thread only, but for its path
    // Last, so that it is gone (its one thread ended) before what it reads.
    std::unique_ptr<QThreadPool> _readingThread;
};

}  // namespace quillon
