#pragma once
// Collision tests of the arcade games: distances between centres, the first
// thing in list order within reach of a point (a bolt's target, a bolt's
// power-up), the nearest one (earlier wins ties), and whether a point lies
// inside a drawn outline.

#include <QPainterPath>
#include <QPointF>

#include <cmath>
#include <cstddef>
#include <optional>

namespace quillon {

double distanceBetween(QPointF a, QPointF b);
// Distance at most radius (touching counts).
bool isWithin(QPointF a, QPointF b, double radius);

// The index of the first item for which eligible(item) holds and whose
// position(item) lies within radius(item) of point; none when there is no such item.
template <class List, class Eligible, class Position, class Radius>
std::optional<std::size_t> firstWithin(const List& items, QPointF point, Eligible eligible, Position position,
                                       Radius radius) {
    std::size_t index = 0;
    for (const auto& item : items) {
        if (eligible(item) && isWithin(position(item), point, radius(item))) return index;
        ++index;
    }
    return std::nullopt;
}

// The index of the eligible item nearest to point, nearer than limit; on
// equal distances the earlier one.
template <class List, class Eligible, class Position>
std::optional<std::size_t> nearestTo(const List& items, QPointF point, Eligible eligible, Position position,
                                     double limit = INFINITY) {
    std::optional<std::size_t> best;
    double bestDistance = limit;
    std::size_t index = 0;
    for (const auto& item : items) {
        if (eligible(item)) {
            const double d = distanceBetween(position(item), point);
            if (d < bestDistance) {
                bestDistance = d;
                best = index;
            }
        }
        ++index;
    }
    return best;
}

// Whether point lies inside outline filled with the winding rule, whatever
// fill rule the path was built with (our drawings fill by winding).
bool isInsideOutline(const QPainterPath& outline, QPointF point);

}  // namespace quillon
