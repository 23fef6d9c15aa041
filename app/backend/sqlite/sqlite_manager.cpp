#include "app/backend/sqlite/sqlite_manager.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <sqlite3.h>

namespace quillon {

SQLiteManager& SQLiteManager::instance() {
    // The default locations are resolved when the initialisation runs, after
    // the entry point has set the asset folder.
    static SQLiteManager manager(WordDatabaseLocations{});
    return manager;
}

struct SQLiteManager::Reader {
    QString path;
    std::shared_ptr<SqliteDatabase> connection;
};

SQLiteManager::SQLiteManager(WordDatabaseLocations locations) : _locations(std::move(locations)) {}

SQLiteManager::~SQLiteManager() = default;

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

QFuture<QString> SQLiteManager::readInBackground(std::function<void(SqliteDatabase&)> read) {
    if (!_database || !_database->isOpen()) return QtFuture::makeReadyFuture(QStringLiteral("the word database is not open"));
    if (!_readingThread) {
        _readingThread = std::make_unique<QThreadPool>();
        _readingThread->setMaxThreadCount(1);  // one connection, used by one read at a time
        _readingThread->setExpiryTimeout(-1);
        _reader = std::make_shared<Reader>();
        _reader->path = _database->path();
    }
    std::shared_ptr<Reader> reader = _reader;
    return QtConcurrent::run(_readingThread.get(), [reader, read = std::move(read)]() -> QString {
        try {
            if (!reader->connection) {
                // Opened as the UI thread's connection is: the shipped file never changes.
                reader->connection = SqliteDatabase::open(reader->path, SqliteDatabase::Mode::Immutable);
                reader->connection->query("PRAGMA cache_size = -8192");
            }
            read(*reader->connection);
            return QString();
        } catch (const std::exception& e) {
            const QString error = QString::fromUtf8(e.what());
            return error.isEmpty() ? QStringLiteral("a read of the word database failed") : error;
        }
    });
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
