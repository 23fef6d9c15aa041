#pragma once
// The two lookups of the word database on a given open connection. The key
// is matched exactly against ID and passed only as a bound argument.

#include "app/backend/sqlite/sqlite_database.h"
#include "app/backend/sqlite/sqlite_row.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <vector>

namespace quillon {

// Runs the query with its bound arguments; each row map becomes a Row.
// Throws SqliteError (also when db is null: no open database).
template <typename Row>
std::vector<Row> _readQuery(SqliteDatabase* db, const char* sql, const QVariantList& args) {
    if (!db) throw SqliteError("the word database is not open");
    std::vector<Row> rows;
    for (auto& map : db->query(sql, args)) rows.emplace_back(std::move(map));
    return rows;
}

std::vector<GetStrokeRow> performGetStroke(SqliteDatabase* db, const QString& key);
std::vector<GetTranslationRow> performGetTranslation(SqliteDatabase* db, const QString& key);

// The rows of many keys at once: each key's first HanZiStroke and HanZiWord
// row, keys without a row left out; the same rows the single lookups give.
struct WordRows {
    QHash<QString, GetStrokeRow> strokes;
    QHash<QString, GetTranslationRow> words;
    // HanZiWord's PinYin alone (NULL as the empty text), for the keys whose
    // reading is all that is wanted: a lesson's pinyin seed is thousands of them.
    QHash<QString, QString> pinyin;
};

// HanZiWord's PinYin of each key that has a row (NULL as the empty text), in
// one statement. Throws SqliteError (also when db is null).
QHash<QString, QString> performGetReadings(SqliteDatabase* db, const QStringList& keys);

// Reads all of them in one transaction, a few hundred keys to a query (the
// readings key by key on one statement). Throws SqliteError (also when db is
// null).
WordRows performGetWordRows(SqliteDatabase* db, const QStringList& strokeKeys, const QStringList& wordKeys,
                            const QStringList& pinyinKeys = {});

}  // namespace quillon
