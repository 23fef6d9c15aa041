#pragma once
// The one-stroke character record: a record holding a single stroke of
// another, so that a stroke-order view can animate that stroke alone.

#include "app/backend/schema/structs/zi_data_struct.h"

#include <optional>

namespace quillon {

// zi, radical, pinyin and translation copied (absent fields as empty text),
// strokes and medians each a JSON array of the chosen entry alone,
// radicalStrokes "[]", nothing else set. None when either list is missing
// or the index is not below both counts; texts that are not JSON arrays and
// negative indices log "Error creating single stroke ZiData: " and the
// reason, and give none.
std::optional<ZiDataStruct> createSingleStrokeZiData(const ZiDataStruct& source, int strokeIndex);

}  // namespace quillon
