/*
 * Builds small SQLite word databases for the tests and reads back the marker that tells one copy
 * from another. A build starts from a fresh file, creates the tables, fills them through prepared
 * statements, and writes the user version last before closing. Reading the marker opens the file
 * read-only and answers with an empty string when the file, the table or the row is not there.
 * Failures to create the file or its tables are thrown as exceptions.
 */
#include "tests/chardata/chardata_fixtures.h"

#include <sqlite3.h>

#include <QFile>
#include <QMutex>
#include <QtGlobal>

#include <stdexcept>

namespace quillon::test {

namespace {

// SQLite allocates the message, so it is copied into a string and released before the throw leaves
// the function.
void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string text = error ? error : "sqlite error";
        sqlite3_free(error);
        throw std::runtime_error(text);
    }
}

// No value becomes SQL NULL while an empty string stays an empty text, a difference the lookup
// tests depend on. Parameter numbers start at 1.
void bindText(sqlite3_stmt* s, int i, const std::optional<QString>& v) {
    if (!v) {
        sqlite3_bind_null(s, i);
        return;
    }
    const QByteArray utf8 = v->toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy. It is needed because utf8 is gone when this
    // function returns, before the statement is stepped.
    sqlite3_bind_text(s, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

}  // namespace

void makeWordDatabase(const QString& path, int userVersion, const std::vector<StrokeFixtureRow>& strokes,
                      const std::vector<WordFixtureRow>& words, const QString& marker) {
    // CREATE TABLE would fail on a file left by an earlier call, so a second build at the same
    // path starts afresh.
    QFile::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) throw std::runtime_error("cannot create fixture");
    exec(db,
         "CREATE TABLE HanZiStroke (ID TEXT PRIMARY KEY, Strokes TEXT, radical TEXT, Medians TEXT, StrokeNames TEXT, "
         "RadStrokes TEXT);"
         "CREATE TABLE HanZiWord (ID TEXT PRIMARY KEY, PinYin TEXT, Translation TEXT);"
         "CREATE TABLE FixtureMarker (name TEXT);");
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO HanZiStroke VALUES (?, ?, ?, ?, ?, ?)", -1, &s, nullptr);
    for (const auto& r : strokes) {
        bindText(s, 1, r.id);
        bindText(s, 2, r.strokes);
        bindText(s, 3, r.radical);
        bindText(s, 4, r.medians);
        bindText(s, 5, r.strokeNames);
        bindText(s, 6, r.radStrokes);
        sqlite3_step(s);
        // A stepped statement must be reset before new values can be bound for the next row.
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_prepare_v2(db, "INSERT INTO HanZiWord VALUES (?, ?, ?)", -1, &s, nullptr);
    for (const auto& r : words) {
        bindText(s, 1, r.id);
        bindText(s, 2, r.pinyin);
        bindText(s, 3, r.translation);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_prepare_v2(db, "INSERT INTO FixtureMarker VALUES (?)", -1, &s, nullptr);
    bindText(s, 1, marker);
    sqlite3_step(s);
    sqlite3_finalize(s);
    exec(db, ("PRAGMA user_version = " + std::to_string(userVersion)).c_str());
    sqlite3_close(db);
}

QString databaseMarker(const QString& path) {
    sqlite3* db = nullptr;
    QString marker;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name FROM FixtureMarker", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            marker = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        // The statement stays null when preparing fails, and finalizing null does nothing.
        sqlite3_finalize(s);
    }
    // Closed on the failure path too, because sqlite3_open_v2 usually hands out a handle even when
    // opening fails.
    sqlite3_close(db);
    return marker;
}

}  // namespace quillon::test
