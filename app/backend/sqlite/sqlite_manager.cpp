#include "app/backend/sqlite/sqlite_manager.h"

#include <sqlite3.h>

namespace quillon {

SQLiteManager& SQLiteManager::instance() {
    // The default locations are resolved when the initialisation runs, after
    // the entry point has set the asset folder.
    static SQLiteManager manager(WordDatabaseLocations{});
    return manager;
}

SQLiteManager::SQLiteManager(WordDatabaseLocations locations) : _locations(std::move(locations)) {}

QCoro::Task<void> SQLiteManager::initialize() {
    if (!_initialization) _initialization.emplace(_doInitialize());
    co_await *_initialization;
}

QCoro::Task<void> SQLiteManager::_doInitialize() {
    if (sqlite3_initialize() != SQLITE_OK) throw SqliteError("the SQLite library could not be initialised");
    if (_locations.databasesFolder.isEmpty() && _locations.assetFile.isEmpty())
        _locations = WordDatabaseLocations::defaults();
    _database = co_await initializeDatabaseFromDbFile(_locations);
    // A lesson's build reads a few thousand keys spread over the whole index;
    // with SQLite's default 2 MiB page cache most of them go back to the file.
    _database->query("PRAGMA cache_size = -8192");
}

QCoro::Task<std::vector<GetStrokeRow>> SQLiteManager::getStroke(QString key) {
    co_return performGetStroke(_database.get(), key);
}

QCoro::Task<std::vector<GetTranslationRow>> SQLiteManager::getTranslation(QString key) {
    co_return performGetTranslation(_database.get(), key);
}

QCoro::Task<WordRows> SQLiteManager::getWordRows(QStringList strokeKeys, QStringList wordKeys,
                                                 QStringList pinyinKeys) {
    co_return performGetWordRows(_database.get(), strokeKeys, wordKeys, pinyinKeys);
}

}  // namespace quillon
