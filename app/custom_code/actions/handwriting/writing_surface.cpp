/*
 * Converts points between data units, surface pixels and drawing units.
 */
#include "app/custom_code/actions/handwriting/writing_surface.h"

namespace quillon {

// A side of 30 leaves a scale of 1/1024, so the division in surfaceToUnits stays defined.
WritingSurface::WritingSurface(double boxSide) : boxSide_(boxSide > 30 ? boxSide : 30) {}

QPointF WritingSurface::modelToSurface(double x, double y) const {
    const double k = scale();
    return {1 + k * x, 1 + k * (924 - y)};
}

QPointF WritingSurface::surfaceToUnits(QPointF p) const {
    // Equals D - 2, the drawn square in pixels: 571 for a box of 600.
    const double unit = scale() * 1024;
    return {(p.x() - 1) / unit, (p.y() - 1) / unit};
}

}  // namespace quillon
