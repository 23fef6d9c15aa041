/*
 * Awaits the given manager's own initialisation, so the manager must live until the task ends.
 */
#include "app/backend/sqlite/database_manager.h"

#include "app/backend/sqlite/sqlite_manager.h"

namespace quillon {

QCoro::Task<void> DatabaseManager::initialize(SQLiteManager& manager) { co_await manager.initialize(); }

}  // namespace quillon
