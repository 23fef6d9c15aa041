/*
 * Cuts one stroke out of a character record by decoding its outline and median lists and writing
 * the chosen entry of each back as a list of one. Bad input throws inside the function and ends in
 * its own catch, which logs; a missing list or an index past the end returns none quietly.
 */
#include "app/custom_code/actions/stroke_order/single_stroke_zi_data.h"

#include "common/json/json_nesting.h"

#include <QDebug>

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace quillon {

std::optional<ZiDataStruct> createSingleStrokeZiData(const ZiDataStruct& source, int strokeIndex) {
    using nlohmann::json;
    try {
        if (strokeIndex < 0) throw std::out_of_range("negative stroke index " + std::to_string(strokeIndex));
        std::optional<json> strokes, medians;
        if (!source.strokes().isEmpty()) strokes = parseJsonCapped<json>(source.strokes().toStdString());
        if (!source.medians().isEmpty()) medians = parseJsonCapped<json>(source.medians().toStdString());
        // Checked before the test for a missing list, so a text of the wrong kind is logged even
        // when the other text is empty.
        if ((strokes && !strokes->is_array()) || (medians && !medians->is_array()))
            throw std::invalid_argument("strokes and medians must be JSON arrays");
        if (!strokes || !medians) return std::nullopt;
        const auto index = std::size_t(strokeIndex);
        if (index >= strokes->size() || index >= medians->size()) return std::nullopt;
        // The entry keeps its list around it: index 1 of medians [[[1,2]],[[3,4],[5,6]]] gives
        // [[[3,4],[5,6]]]. The radical indices are emptied because they count strokes of the
        // source: an old index 0 would otherwise mark the lone stroke, whichever one was chosen.
        return ZiDataStruct({
            .zi = source.zi(),
            .strokes = QString::fromStdString(json::array({(*strokes)[index]}).dump()),
            .radical = source.radical(),
            .medians = QString::fromStdString(json::array({(*medians)[index]}).dump()),
            .pinyin = source.pinyin(),
            .translation = source.translation(),
            .radicalStrokes = QStringLiteral("[]"),
        });
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("Error creating single stroke ZiData: ") + QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

}  // namespace quillon
