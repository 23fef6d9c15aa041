#pragma once
// A character record's stroke data as the stroke-order view reads it.
//
// Outlines and medians share one space 1024 units wide, x to the right and y
// up; the view draws a data point (x, y) at (x, 924 - y) of its 1024 x 1024
// drawing, whose y runs down.
//
// Each of the three texts is read on its own and an empty text gives none:
// strokes is a JSON array of path-data texts (a single JSON text counts as
// one outline), medians a JSON array with one array of [x, y] integer points
// per stroke, radicalStrokes a JSON array of 0-based stroke indices. Text
// that does not decode, holds values of another kind, or an outline whose
// path data has an error, gives none for that field, and a line
// ("Error parsing strokes: ", "Error parsing medians: ", "Error parsing
// radical strokes: " and the reason) goes to the log.

#include "app/backend/schema/structs/zi_data_struct.h"

#include <QList>
#include <QPoint>
#include <QStringList>

#include <optional>

namespace quillon {

struct HanZiStrokeData {
    std::optional<QStringList> strokes;
    std::optional<QList<QList<QPoint>>> medians;
    std::optional<QList<int>> radicalStrokes;

    static HanZiStrokeData parse(const ZiDataStruct& record);

    // n: the number of outlines (0 when there are none).
    int strokeCount() const { return strokes ? int(strokes->size()) : 0; }
    // L: the number of median points of a stroke; 1 when the stroke has no median.
    int medianLength(int stroke) const;
    bool isRadicalStroke(int stroke) const { return radicalStrokes && radicalStrokes->contains(stroke); }
};

// Whether two records hold different stroke data (zi, strokes, medians or
// radicalStrokes; an absent field reads as empty text).
bool strokeDataDiffers(const ZiDataStruct& a, const ZiDataStruct& b);

}  // namespace quillon
