/*
 * Builds test records from the shipped word database by joining a character's stroke row with its
 * word row. All lookups go through one shared connection. The records can be used directly or
 * placed in the global app state as a lesson.
 */
#include "tests/games/stroke_race_characters.h"

#include "app/app_state/lw_app_state.h"
#include "app/backend/schema/structs/zi_card_struct.h"
#include "app/backend/sqlite/read_queries.h"
#include "app/backend/sqlite/sqlite_database.h"
#include "tests/support/test_helpers.h"

#include <QDir>

#include <memory>

namespace quillon::test {

namespace {

// Opened on the first call and kept for the whole run, so the reference stays valid between tests.
SqliteDatabase& database() {
    static const std::shared_ptr<SqliteDatabase> db = SqliteDatabase::open(
        QDir(sourceDir()).filePath(QStringLiteral("assets/app_assets/assets/sqlite_db_files/vrkword.db")),
        SqliteDatabase::Mode::Immutable);
    return *db;
}

}  // namespace

// A character without a stroke row keeps empty strokes and medians instead of failing.
ZiDataStruct shippedCharacter(const QString& zi) {
    const std::vector<GetStrokeRow> strokes = performGetStroke(&database(), zi);
    const std::vector<GetTranslationRow> words = performGetTranslation(&database(), zi);
    ZiDataStruct record({.zi = zi});
    if (!strokes.empty()) {
        record.setStrokes(strokes[0].strokes());
        record.setMedians(strokes[0].medians().value_or(QString()));
    }
    // The first reading of the word row ("da4" of "da4 dai4").
    if (!words.empty()) record.setPinyin(words[0].pinYin().section(QLatin1Char(' '), 0, 0));
    return record;
}

QList<ZiDataStruct> shippedCharacters(const QString& text) {
    QList<ZiDataStruct> out;
    // Steps by UTF-16 unit, so each character must fit in one.
    for (qsizetype i = 0; i < text.size(); ++i) out.append(shippedCharacter(text.mid(i, 1)));
    return out;
}

void putLesson(const QList<ZiDataStruct>& characters) {
    // Clears what an earlier test left in the shared state.
    LWAppState::resetForTests();
    QList<ZiCardStruct> cards;
    for (const ZiDataStruct& c : characters) cards.append(ZiCardStruct({.word = c.zi(), .ziData = QList<ZiDataStruct>{c}}));
    LWAppState::instance().setZiCardList(std::move(cards));
}

}  // namespace quillon::test
