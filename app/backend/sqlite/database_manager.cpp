#include "app/backend/sqlite/database_manager.h"

namespace quillon {

QCoro::Task<void> DatabaseManager::initialize() {
    co_return;
}

}  // namespace quillon
