#pragma once
// The pen positions of a stroke traced exactly over the model as the write
// pad draws it: the median's points mapped to surface pixels, with evenly
// spaced positions in between as a pointer reports them. Used to try the
// judging on real strokes (tests, the benchmark, the stroke_judge tool).

#include "app/custom_code/actions/handwriting/stroke_geometry.h"
#include "app/custom_code/actions/handwriting/writing_surface.h"

#include <QList>

namespace quillon {

// Positions at most `spacing` surface pixels apart, from the median's first
// point to its last, in writing order; every median point is one of them.
StrokePoints traceModelStroke(const QList<QList<int>>& median, const WritingSurface& surface, double spacing = 3);

}  // namespace quillon
