#pragma once
// One open SQLite connection (libsqlite3), closed when the object goes.
// Statements take their values only as bound parameters: the SQL text of a
// query is always a fixed string of the caller, never built from input.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

struct sqlite3;

namespace quillon {

class SqliteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SqliteDatabase {
public:
    // Immutable: read-only, for a file that never changes while it is open
    // (a shipped asset): SQLite takes no file locks and looks for no journal.
    enum class Mode { ReadOnly, ReadWrite, Immutable };

    // Opens an existing file; never creates one. Throws SqliteError.
    static std::shared_ptr<SqliteDatabase> open(const QString& path, Mode mode = Mode::ReadWrite);

    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Runs one statement with its bound arguments (QString as text, integers,
    // reals, QByteArray as blob, null QVariant as NULL) and returns every row
    // as a map from column name to value (NULL as a null QVariant). Throws
    // SqliteError with SQLite's message on any failure.
    std::vector<QVariantMap> query(const char* sql, const QVariantList& args = {});

    // Runs one statement for many keys at once and gives each row's key
    // index and text: no map per row, and no statement run per key. The
    // statement's one parameter is the keys as a JSON array text (for
    // json_each); its rows have the key's index in the array as their first
    // column and the text as their second (NULL as the empty text). For
    // reading one column of thousands of rows. Throws like query().
    void forEachKey(const char* sql, const QStringList& keys,
                    const std::function<void(qsizetype key, const QString& text)>& row);

    // "PRAGMA user_version": the first column of the first row, 0 when there
    // is no row or no integer. Throws SqliteError when the query fails.
    int userVersion();

    void close();
    bool isOpen() const { return db_ != nullptr; }
    QString path() const { return path_; }

private:
    SqliteDatabase(sqlite3* db, QString path) : db_(db), path_(std::move(path)) {}
    sqlite3* db_ = nullptr;
    QString path_;
};

}  // namespace quillon
