#pragma once
// The word database of the process: opened once, then answering the stroke
// and translation lookups. It is only read: the shipped file is opened in
// place, read-only.
//
// initialize() runs the opening at most once per manager: every call,
// while it runs and after it has finished, awaits that one run and shares its
// outcome; a failed run stays failed and is never retried. Lookups before a
// successful initialisation fail with SqliteError.

#include "app/backend/sqlite/read_queries.h"
#include "app/backend/sqlite/sqlite_database.h"
#include "app/backend/sqlite/sqlite_row.h"
#include "app/backend/sqlite/word_database_install.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

namespace quillon {

class SQLiteManager {
public:
    // The process's manager, with the default locations (made on first use).
    static SQLiteManager& instance();

    explicit SQLiteManager(WordDatabaseLocations locations);
    SQLiteManager(const SQLiteManager&) = delete;
    SQLiteManager& operator=(const SQLiteManager&) = delete;

    QCoro::Task<void> initialize();

    // Rows whose ID equals the key exactly (none, or in practice one).
    QCoro::Task<std::vector<GetStrokeRow>> getStroke(QString key);
    QCoro::Task<std::vector<GetTranslationRow>> getTranslation(QString key);
    // Many keys in one transaction (performGetWordRows).
    QCoro::Task<WordRows> getWordRows(QStringList strokeKeys, QStringList wordKeys, QStringList pinyinKeys = {});

    // The open database, or null before a successful initialisation.
    SqliteDatabase* database() const { return _database.get(); }

private:
    QCoro::Task<void> _doInitialize();

    WordDatabaseLocations _locations;
    std::shared_ptr<SqliteDatabase> _database;
    std::optional<QCoro::Task<void>> _initialization;
};

}  // namespace quillon
