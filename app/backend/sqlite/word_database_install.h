#pragma once
// Opening the shipped word database.
//
// The app only ever reads the word database, so the shipped file is opened
// where it lies, read-only and as immutable (SQLite takes no locks and looks
// for no journal beside it): nothing is copied on a first start. Earlier
// versions of the app installed a copy ("vrkdb.db") into the databases
// folder; once the shipped file has opened and answered, such a copy, its
// journal files and a left-over version probe are removed. When the shipped
// file cannot be opened or read, nothing is removed.

#include "app/backend/sqlite/sqlite_database.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>

namespace quillon {

struct WordDatabaseLocations {
    QString databasesFolder;  // where older versions kept their copy
    QString assetFile;        // the shipped database file

    // The app's databases folder (<app data>/databases) and the asset
    // "assets/sqlite_db_files/vrkword.db".
    static WordDatabaseLocations defaults();

    QString installedPath() const;  // <databases>/vrkdb.db, an older version's copy
    QString probePath() const;      // <databases>/__asset_version_probe__.db, an older version's probe
};

// Opens the shipped file read-only on a worker thread, checks that it holds
// the word tables, then clears away an older version's copy. Throws
// SqliteError when the file cannot be opened or read.
QCoro::Task<std::shared_ptr<SqliteDatabase>> initializeDatabaseFromDbFile(WordDatabaseLocations locations);

}  // namespace quillon
