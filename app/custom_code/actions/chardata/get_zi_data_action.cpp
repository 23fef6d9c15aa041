/*
 * Builds one character's record in two steps: getZiDataAction awaits the stroke and translation
 * queries in turn, and makeZiData fills the record from the first row of each.
 */
#include "app/custom_code/actions/chardata/get_zi_data_action.h"

namespace quillon {

// zi is taken by value so the coroutine owns it across suspensions; database is a reference and
// must outlive the task.
QCoro::Task<ZiDataStruct> getZiDataAction(QString zi, SQLiteManager& database) {
    if (zi.isEmpty()) co_return ZiDataStruct({.zi = zi});

    const auto strokes = co_await database.getStroke(zi);
    const auto words = co_await database.getTranslation(zi);
    // The row lists are locals of this coroutine, so the pointers stay valid for the whole call.
    co_return makeZiData(zi, strokes.empty() ? nullptr : &strokes.front(), words.empty() ? nullptr : &words.front());
}

ZiDataStruct makeZiData(const QString& zi, const GetStrokeRow* strokes, const GetTranslationRow* words) {
    ZiDataStruct record({.zi = zi, .isAnimationEnabled = false});
    if (strokes) {
        record.setStrokes(strokes->strokes());
        // These columns may be empty; setting only present values keeps the field absent in the
        // record.
        if (auto v = strokes->radical()) record.setRadical(*v);
        if (auto v = strokes->medians()) record.setMedians(*v);
        if (auto v = strokes->strokeNames()) record.setStrokeNames(*v);
        if (auto v = strokes->radStrokes()) record.setRadicalStrokes(*v);
    }
    if (words) {
        record.setPinyin(words->pinYin());
        record.setTranslation(words->translation());
    }
    return record;
}

}  // namespace quillon
