#pragma once
// Names a stroke from its median alone, for records whose stored stroke
// names are missing or unknown: the median is cut at its corners and each
// piece named by its direction with the stroke-name words (heng, shu, pie,
// na, dian, ti, zhe, wan, gou, xie).

#include "app/backend/schema/structs/zi_data_struct.h"
#include "app/custom_code/actions/handwriting/stroke_geometry.h"
#include "app/custom_code/actions/handwriting/stroke_trace.h"

#include <QString>
#include <QStringList>

namespace quillon {

// The words of one stroke's normalised median points ((x / 1024, 1 - y /
// 1024), y down; shape alone matters here, not position).
QStringList _analyzeStrokeSegments(const StrokePoints& points);

// The full name ("heng zhe gou") of stroke k of the record, from its median:
// "heng" without a record, medians or that stroke and on any decoding error
// (traced), "dian" for a median of fewer than two points.
QString _getFullStrokeNameAlgorithmic(const ZiDataStruct* currentZi, int strokeIndex, const StrokeTrace& trace = {});

}  // namespace quillon
