#pragma once
// Plane geometry shared by stroke judging and stroke naming. Points are
// QPointF in a frame whose y grows downwards, so a stroke drawn downwards has
// a positive angle.

#include <QList>
#include <QPointF>

#include <cmath>

namespace quillon {

using StrokePoints = QList<QPointF>;

// The smallest axis-aligned box around a point list (all zero for none).
struct StrokeBox {
    double minX = 0, maxX = 0, minY = 0, maxY = 0;

    static StrokeBox of(const StrokePoints& points);
    double width() const { return maxX - minX; }
    double height() const { return maxY - minY; }
    double centreX() const { return (minX + maxX) / 2; }
    double centreY() const { return (minY + maxY) / 2; }
};

inline double vectorLength(QPointF v) { return std::hypot(v.x(), v.y()); }
// atan2(dy, dx), radians in (-pi, pi].
inline double vectorAngle(QPointF v) { return std::atan2(v.y(), v.x()); }

// |a - b|, replaced by 2 pi - |a - b| above pi, so it lies in [0, pi].
double foldedDifference(double a, double b);

// The sum of the distances between consecutive points.
double pathLength(const StrokePoints& points);

// The polyline through the points with evenly spaced points added in
// between, at most `spacing` apart; every given point stays one of them.
StrokePoints resampleEvenly(const StrokePoints& points, double spacing);

// Nearest integer, halves away from zero.
inline int roundHalfAway(double v) { return static_cast<int>(std::round(v)); }

// Whether the points turn by more than 60 degrees between two of at most
// eight evenly spread sections; never for fewer than five points.
bool _hasSignificantTurns(const StrokePoints& points);

// The direction of the points near the fraction t of their index range: the
// vector from a point a fifth of the list (at least one) back to the point at
// round(t * (n - 1)), clamped to 1 ... n - 1. Needs two points or more.
QPointF _getDirectionAt(const StrokePoints& points, double t);

// The folded difference of the angles of two vectors; 0 when either is
// shorter than 0.001.
double _angleDifference(QPointF a, QPointF b);

}  // namespace quillon
