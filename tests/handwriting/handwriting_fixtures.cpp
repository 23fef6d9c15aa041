/*
 * Reads the shipped word database and turns its stroke rows into records for the handwriting
 * tests. Both loaders share one read-only connection, and medianOf takes a single stroke out of a
 * record they return. The shifting helper needs no database and works on pen points alone.
 */
#include "tests/handwriting/handwriting_fixtures.h"

#include "app/backend/sqlite/read_queries.h"
#include "app/backend/sqlite/sqlite_database.h"
#include "app/custom_code/actions/handwriting/median_list.h"
#include "tests/support/test_helpers.h"

#include <gtest/gtest.h>

#include <QDir>

namespace quillon::test {

namespace {

SqliteDatabase* shippedDatabase() {
    // Opened on the first call and kept for the rest of the run; callers borrow the pointer and
    // must not delete it.
    static const auto db = SqliteDatabase::open(
        QDir(sourceDir()).filePath(QStringLiteral("assets/app_assets/assets/sqlite_db_files/vrkword.db")),
        SqliteDatabase::Mode::ReadOnly);
    return db.get();
}

}  // namespace

QList<ZiDataStruct> allShippedCharacters() {
    QList<ZiDataStruct> out;
    for (const GetStrokeRow& row :
         _readQuery<GetStrokeRow>(shippedDatabase(), "SELECT * FROM HanZiStroke ORDER BY ID", {})) {
        const QString zi = row.data.value(QStringLiteral("ID")).toString();
        // Rows without medians or with an empty ID are skipped, and stroke names stay unset,
        // unlike in shippedCharacter.
        if (row.medians() && !zi.isEmpty()) out.append(ZiDataStruct({.zi = zi, .medians = *row.medians()}));
    }
    return out;
}

ZiDataStruct shippedCharacter(const QString& zi) {
    const auto rows = performGetStroke(shippedDatabase(), zi);
    if (rows.empty() || !rows[0].medians()) {
        // ADD_FAILURE marks the test failed but does not stop it, so the caller carries on with a
        // record holding only zi.
        ADD_FAILURE() << zi.toStdString() << " is not in the shipped database";
        return ZiDataStruct({.zi = zi});
    }
    return ZiDataStruct({.zi = zi, .medians = *rows[0].medians(), .strokeNames = rows[0].strokeNames()});
}

QList<QList<int>> medianOf(const ZiDataStruct& zi, int strokeIndex) {
    // Decodes the whole medians text on each call; to walk many strokes, decode once and reuse the
    // list.
    return MedianList::decode(zi.medians()).stroke(strokeIndex);
}

StrokePoints shifted(const StrokePoints& points, double dx, double dy) {
    StrokePoints out;
    for (const QPointF& p : points) out.append(p + QPointF(dx, dy));
    return out;
}

}  // namespace quillon::test
