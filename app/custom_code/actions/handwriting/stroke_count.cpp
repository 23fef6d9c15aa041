/*
 * Finds a character's stroke count by decoding its medians and, when that yields nothing, by
 * looking the character up in a fixed table. Both public functions try the medians first, and the
 * first hands over to the second, so a text that fails to decode is decoded twice.
 */
#include "app/custom_code/actions/handwriting/stroke_count.h"

#include "app/custom_code/actions/handwriting/median_list.h"

#include <QHash>

#include <optional>

namespace quillon {

namespace {

std::optional<int> medianCount(const ZiDataStruct* zi, const StrokeTrace& trace) {
    if (!zi || zi->medians().isEmpty()) return std::nullopt;
    try {
        // Zero is an answer too: medians of "[]" give 0, and the callers return it without turning
        // to the table.
        return static_cast<int>(MedianList::decode(zi->medians()).size());
    } catch (const std::exception& e) {
        trace.line(QStringLiteral("Error parsing medians for stroke count: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

// The table is built once, on the first call. A null record leads to a lookup of an empty string,
// which has no row and gives 5.
int tableCount(const QString& character) {
    static const QHash<QString, int> table = [] {
        QHash<QString, int> t;
        const struct {
            const char* zi;
            int count;
        } rows[] = {{"一", 1}, {"二", 2}, {"三", 3}, {"十", 2}, {"木", 4}, {"人", 2}, {"大", 3}, {"小", 3},
                    {"中", 4}, {"国", 8}, {"学", 8}, {"习", 3}, {"好", 6}, {"日", 4}, {"月", 4}, {"雨", 8}};
        for (const auto& r : rows) t.insert(QString::fromUtf8(r.zi), r.count);
        return t;
    }();
    return table.value(character, 5);
}

}  // namespace

int _getCurrentCharacterStrokeCount(const ZiDataStruct* currentZi, const StrokeTrace& trace) {
    if (auto n = medianCount(currentZi, trace)) return *n;
    return _estimateStrokeCount(currentZi, currentZi ? currentZi->zi() : QString(), trace);
}

int _estimateStrokeCount(const ZiDataStruct* currentZi, const QString& character, const StrokeTrace& trace) {
    if (auto n = medianCount(currentZi, trace)) return *n;
    return tableCount(character);
}

}  // namespace quillon
