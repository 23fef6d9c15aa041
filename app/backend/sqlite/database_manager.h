#pragma once
// Entry point of the word database for the start-up sequence: installs the
// shipped database into the databases folder (when missing or of another
// version) and opens it for the life of the process.

#include <qcoro/qcorotask.h>

namespace quillon {

class SQLiteManager;

class DatabaseManager {
public:
    // Awaits the one initialisation of the manager. Throws std::exception
    // when the database cannot be installed or opened; the caller logs it and
    // carries on without a word database.
    static QCoro::Task<void> initialize(SQLiteManager& manager);
};

}  // namespace quillon
