/*
 * Turns a median into a dense pen path; points with fewer than two numbers are dropped and the
 * filling bridges them.
 */
#include "app/custom_code/actions/handwriting/model_trace.h"

namespace quillon {

StrokePoints traceModelStroke(const QList<QList<int>>& median, const WritingSurface& surface, double spacing) {
    StrokePoints corners;
    for (const QList<int>& p : median)
        if (p.size() >= 2) corners.append(surface.modelToSurface(p[0], p[1]));
    return resampleEvenly(corners, spacing);
}

}  // namespace quillon
