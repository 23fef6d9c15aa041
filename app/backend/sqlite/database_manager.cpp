#include "app/backend/sqlite/database_manager.h"

#include "app/backend/sqlite/sqlite_manager.h"

namespace quillon {

QCoro::Task<void> DatabaseManager::initialize() { co_await SQLiteManager::instance().initialize(); }

}  // namespace quillon
