/*
 * Looks up strokes, words and readings by ID on a connection the caller supplies. The single
 * lookups go through _readQuery, while performGetWordRows collects many keys in one transaction,
 * with readRows for whole rows and performGetReadings for the PinYin column alone.
 */
#include "app/backend/sqlite/read_queries.h"

#include <QSet>

namespace quillon {

std::vector<GetStrokeRow> performGetStroke(SqliteDatabase* db, const QString& key) {
    return _readQuery<GetStrokeRow>(db, "SELECT * FROM HanZiStroke WHERE ID = ?", {key});
}

std::vector<GetTranslationRow> performGetTranslation(SqliteDatabase* db, const QString& key) {
    return _readQuery<GetTranslationRow>(db, "SELECT * FROM HanZiWord WHERE ID = ?", {key});
}

namespace {

// Keys per query: well below SQLite's limit on bound parameters.
constexpr qsizetype kKeysPerQuery = 400;

template <typename Row>
void readRows(SqliteDatabase* db, const char* table, const QStringList& keys, QHash<QString, Row>& rows) {
    // Repeated keys are dropped first, so none takes a second placeholder or is fetched again in a
    // later chunk.
    QStringList unique;
    QSet<QString> seen;
    for (const QString& key : keys)
        if (!seen.contains(key)) {
            seen.insert(key);
            unique.append(key);
        }
    // 950 distinct keys make three queries, of 400, 400 and 150 keys; an empty list makes none.
    for (qsizetype at = 0; at < unique.size(); at += kKeysPerQuery) {
        const QStringList chunk = unique.mid(at, kKeysPerQuery);
        // Only the number of placeholders varies; the keys are bound values.
        QString marks = QStringLiteral("?");
        // Starts at 1 because the first mark is already there; a chunk of three keys gives
        // "?,?,?".
        for (qsizetype i = 1; i < chunk.size(); ++i) marks += QStringLiteral(",?");
        const QByteArray sql =
            QStringLiteral("SELECT * FROM %1 WHERE ID IN (%2)").arg(QLatin1String(table), marks).toUtf8();
        QVariantList args;
        for (const QString& key : chunk) args.append(key);
        for (auto& map : db->query(sql.constData(), args)) {
            // The ID is copied out before the map is moved into the Row on the next line. The
            // contains test keeps the first row returned for an ID and drops later ones.
            const QString id = map.value(QStringLiteral("ID")).toString();
            if (!rows.contains(id)) rows.insert(id, Row(std::move(map)));
        }
    }
}

}  // namespace

QHash<QString, QString> performGetReadings(SqliteDatabase* db, const QStringList& keys) {
    if (!db) throw SqliteError("the word database is not open");
    QHash<QString, QString> readings;
    readings.reserve(keys.size());
    // One statement for all the readings; CROSS JOIN keeps the keys the
    // outer loop, so that each is one lookup by the table's key.
    db->forEachKey("SELECT k.key, w.PinYin FROM json_each(?) AS k CROSS JOIN HanZiWord AS w ON w.ID = k.value", keys,
                   [&](qsizetype key, const QString& text) { readings.insert(keys.at(key), text); });
    return readings;
}

WordRows performGetWordRows(SqliteDatabase* db, const QStringList& strokeKeys, const QStringList& wordKeys,
                            const QStringList& pinyinKeys) {
    if (!db) throw SqliteError("the word database is not open");
    WordRows rows;
    if (strokeKeys.isEmpty() && wordKeys.isEmpty() && pinyinKeys.isEmpty()) return rows;
    // The shared transaction lets the three reads see the same state of the database. BEGIN stands
    // outside the try, so a failure to start it causes no rollback.
    db->query("BEGIN");
    try {
        readRows(db, "HanZiStroke", strokeKeys, rows.strokes);
        readRows(db, "HanZiWord", wordKeys, rows.words);
        rows.pinyin = performGetReadings(db, pinyinKeys);
        db->query("COMMIT");
    } catch (...) {
        // A failing rollback is swallowed so that the rethrow below passes on the error that
        // caused it.
        try {
            db->query("ROLLBACK");
        } catch (const SqliteError&) {}
        throw;
    }
    return rows;
}

}  // namespace quillon
