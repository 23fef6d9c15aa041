/*
 * Measures and reshapes point lists: boxes, lengths, angles, even resampling and turns. The
 * functions keep no state, and the angle comparisons go through foldedDifference so that
 * directions on either side of the jump at pi count as close. The turn test and _getDirectionAt
 * pick points by their place in the list, not by distance along the path, so the spacing of the
 * points affects what they see.
 */
#include "app/custom_code/actions/handwriting/stroke_geometry.h"

#include <algorithm>
#include <numbers>

namespace quillon {

StrokeBox StrokeBox::of(const StrokePoints& points) {
    StrokeBox box;
    if (points.isEmpty()) return box;
    // Starting from the first point matters: growing from the zero defaults would stretch the box
    // to the origin.
    box.minX = box.maxX = points.front().x();
    box.minY = box.maxY = points.front().y();
    for (const QPointF& p : points) {
        box.minX = std::min(box.minX, p.x());
        box.maxX = std::max(box.maxX, p.x());
        box.minY = std::min(box.minY, p.y());
        box.maxY = std::max(box.maxY, p.y());
    }
    return box;
}

// Meant for angles from vectorAngle, which differ by at most 2 pi: 3.0 and -3.0 are 6.0 apart,
// which folds to about 0.283.
double foldedDifference(double a, double b) {
    const double d = std::abs(a - b);
    return d > std::numbers::pi ? 2 * std::numbers::pi - d : d;
}

double pathLength(const StrokePoints& points) {
    double length = 0;
    for (qsizetype i = 1; i < points.size(); ++i) length += vectorLength(points[i] - points[i - 1]);
    return length;
}

StrokePoints resampleEvenly(const StrokePoints& points, double spacing) {
    // The negated test also catches a NaN spacing, which `spacing <= 0` would let through.
    if (!(spacing > 0)) return points;
    StrokePoints out;
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (i > 0) {
            const QPointF a = points[i - 1];
            const QPointF b = points[i];
            // Rounding up keeps each gap within the spacing: a distance of 10 at spacing 3 gives 4
            // steps of 2.5, so three points are added. Coincident points give 0 steps and add
            // none.
            const int steps = static_cast<int>(std::ceil(vectorLength(b - a) / spacing));
            for (int s = 1; s < steps; ++s) out.append(a + (b - a) * (static_cast<double>(s) / steps));
        }
        out.append(points[i]);
    }
    return out;
}

bool _hasSignificantTurns(const StrokePoints& points) {
    const auto n = static_cast<int>(points.size());
    if (n < 5) return false;
    const int sections = std::min(8, n);
    const int back = n / sections;
    double previous = 0;
    bool havePrevious = false;
    for (int i = 1; i < sections; ++i) {
        const int j = roundHalfAway(static_cast<double>(i) / sections * (n - 1));
        const int h = std::max(0, j - back);
        if (j <= h) continue;
        const QPointF v = points[j] - points[h];
        // Too short a vector has no dependable angle; it is skipped and the next one is compared
        // with the last angle kept.
        if (vectorLength(v) <= 0.01) continue;
        const double angle = vectorAngle(v);
        if (havePrevious && foldedDifference(previous, angle) > std::numbers::pi / 3) return true;
        previous = angle;
        havePrevious = true;
    }
    return false;
}

QPointF _getDirectionAt(const StrokePoints& points, double t) {
    const auto n = static_cast<int>(points.size());
    // With n = 10 and t = 0.5, j is round(4.5) = 5 and back is 2, so the vector runs from point 3
    // to point 5.
    const int j = std::clamp(roundHalfAway(t * (n - 1)), 1, n - 1);
    const int back = std::max(1, n / 5);
    return points[j] - points[std::max(0, j - back)];
}

double _angleDifference(QPointF a, QPointF b) {
    if (vectorLength(a) < 0.001 || vectorLength(b) < 0.001) return 0;
    return foldedDifference(vectorAngle(a), vectorAngle(b));
}

}  // namespace quillon
