#pragma once
// How many strokes the current character has: the number of its medians,
// or, when the record has no usable medians, a small table of common
// characters (5 for any other).

#include "app/backend/schema/structs/zi_data_struct.h"
#include "app/custom_code/actions/handwriting/stroke_trace.h"

#include <QString>

namespace quillon {

int _getCurrentCharacterStrokeCount(const ZiDataStruct* currentZi, const StrokeTrace& trace = {});

// The current record's median count when it has usable medians (as above,
// tracing a decoding error again), otherwise the table's count for the
// given character.
int _estimateStrokeCount(const ZiDataStruct* currentZi, const QString& character, const StrokeTrace& trace = {});

}  // namespace quillon
