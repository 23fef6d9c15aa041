#include "app/custom_code/actions/chardata/get_zi_data_action.h"

namespace quillon {

QCoro::Task<ZiDataStruct> getZiDataAction(QString zi, SQLiteManager& database) {
    if (zi.isEmpty()) co_return ZiDataStruct({.zi = zi});

    const auto strokes = co_await database.getStroke(zi);
    const auto words = co_await database.getTranslation(zi);

    ZiDataStruct record({.zi = zi, .isAnimationEnabled = false});
    if (!strokes.empty()) {
        const GetStrokeRow& row = strokes.front();
        record.setStrokes(row.strokes());
        if (auto v = row.radical()) record.setRadical(*v);
        if (auto v = row.medians()) record.setMedians(*v);
        if (auto v = row.strokeNames()) record.setStrokeNames(*v);
        if (auto v = row.radStrokes()) record.setRadicalStrokes(*v);
    }
    if (!words.empty()) {
        record.setPinyin(words.front().pinYin());
        record.setTranslation(words.front().translation());
    }
    co_return record;
}

}  // namespace quillon
