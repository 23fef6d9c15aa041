#pragma once
// Entry point of the word database for the start-up sequence: opens the
// shipped database in place, read-only, for the life of the process.

#include <qcoro/qcorotask.h>

namespace quillon {

class SQLiteManager;

class DatabaseManager {
public:
    // Awaits the one initialisation of the manager. Throws std::exception
    // when the database cannot be opened; the caller logs it and
    // carries on without a word database.
    static QCoro::Task<void> initialize(SQLiteManager& manager);
};

}  // namespace quillon
