/*
 * Finds the shipped assets and the word database under the source folder fixed at build time, so a
 * benchmark gets the same data whatever directory it is started from. The character lookup opens
 * the database by its own path and does not need the assets root to be set first.
 */
#include "benchmarks/support/shipped_data.h"

#include "app/backend/sqlite/read_queries.h"
#include "app/backend/sqlite/sqlite_database.h"
#include "app/loomwork/util/assets.h"

namespace quillon::bench {

void useShippedAssets() { setAssetsRoot(QStringLiteral(QUILLON_SOURCE_DIR "/assets/app_assets")); }

QString shippedWordDatabase() {
    return QStringLiteral(QUILLON_SOURCE_DIR "/assets/app_assets/assets/sqlite_db_files/vrkword.db");
}

QList<ZiDataStruct> shippedCharacters(const QString& characters, const QString& pinyin) {
    const auto db = SqliteDatabase::open(shippedWordDatabase(), SqliteDatabase::Mode::Immutable);
    QList<ZiDataStruct> out;
    for (const QChar c : characters) {
        ZiDataStruct z({.zi = QString(c), .pinyin = pinyin});
        const std::vector<GetStrokeRow> rows = performGetStroke(db.get(), QString(c));
        // A character without a row still joins the list with its text and pinyin alone, so
        // positions keep matching the text.
        if (!rows.empty()) {
            z.setStrokes(rows[0].strokes());
            if (rows[0].medians()) z.setMedians(*rows[0].medians());
            if (rows[0].strokeNames()) z.setStrokeNames(*rows[0].strokeNames());
            if (rows[0].radical()) z.setRadical(*rows[0].radical());
        }
        out << z;
    }
    return out;
}

}  // namespace quillon::bench
