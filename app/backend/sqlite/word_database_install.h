#pragma once
// Installing the shipped word database into the databases folder.
//
// The shipped file's SQLite user version is the target version. The installed
// copy ("vrkdb.db") is written when there is none, and replaced when its user
// version differs from a known (non-zero) target in either direction, or when
// it cannot be read at all. A shipped version that cannot be read counts as 0
// and leaves an installed copy in place. Copies are written whole to a
// temporary file and renamed into place, so an interrupted copy never leaves
// a partial database behind.

#include "app/backend/sqlite/sqlite_database.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>

namespace quillon {

struct WordDatabaseLocations {
    QString databasesFolder;  // where the installed copy lives
    QString assetFile;        // the shipped database file

    // The app's databases folder (<app data>/databases) and the asset
    // "assets/sqlite_db_files/vrkword.db".
    static WordDatabaseLocations defaults();

    QString installedPath() const;  // <databases>/vrkdb.db
    QString probePath() const;      // <databases>/__asset_version_probe__.db
};

// The user version of the shipped file, read from a temporary copy in the
// databases folder that is deleted afterwards; 0 when it cannot be read.
QCoro::Task<int> _readAssetDatabaseVersion(WordDatabaseLocations locations);

// Applies the install rule and opens the installed copy read-write. Throws
// std::exception (SqliteError, AssetError) when the copy cannot be written or
// opened.
QCoro::Task<std::shared_ptr<SqliteDatabase>> initializeDatabaseFromDbFile(WordDatabaseLocations locations);

}  // namespace quillon
