/*
 * Measures straight-line distances for collision tests and decides whether a point lies in an
 * outline filled by winding.
 */
#include "app/custom_code/games/arcade/arcade_geometry.h"

namespace quillon {

double distanceBetween(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

bool isWithin(QPointF a, QPointF b, double radius) { return distanceBetween(a, b) <= radius; }

bool isInsideOutline(const QPainterPath& outline, QPointF point) {
    if (outline.fillRule() == Qt::WindingFill) return outline.contains(point);
    // The caller's path is const, so the rule changes on a copy.
    QPainterPath winding = outline;
    winding.setFillRule(Qt::WindingFill);
    return winding.contains(point);
}

}  // namespace quillon
