/*
 * Turns keys, offsets and pointer positions into steering values. Keys map to directions, whose
 * row and column steps HeldKeys sums into a vector of length 1 or 0. directionOfOffset reduces an
 * offset to its dominant axis, and DirectionGate puts a time limit in front of it. PadOwner and
 * stickDeflection work apart from these: one remembers which pointer holds a pad, the other scales
 * a position on a pad.
 */
#include "app/custom_code/games/arcade/input_mapping.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace quillon {

int rowStepOf(Direction direction) {
    switch (direction) {
        case Direction::up: return -1;
        case Direction::down: return 1;
        default: return 0;
    }
}

int columnStepOf(Direction direction) {
    switch (direction) {
        case Direction::left: return -1;
        case Direction::right: return 1;
        default: return 0;
    }
}

Direction reverseOf(Direction direction) {
    switch (direction) {
        case Direction::up: return Direction::down;
        case Direction::down: return Direction::up;
        case Direction::left: return Direction::right;
        case Direction::right: break;
    }
    return Direction::left;
}

std::optional<Direction> directionOfKey(int key) {
    switch (key) {
        case Qt::Key_W:
        case Qt::Key_Up: return Direction::up;
        case Qt::Key_S:
        case Qt::Key_Down: return Direction::down;
        case Qt::Key_A:
        case Qt::Key_Left: return Direction::left;
        case Qt::Key_D:
        case Qt::Key_Right: return Direction::right;
        default: return std::nullopt;
    }
}

// insert reports false for a key already in the set, so a repeated press without a release answers
// false.
bool HeldKeys::press(int key) { return keys_.insert(key).second; }

void HeldKeys::release(int key) { keys_.erase(key); }

QPointF HeldKeys::moveVector() const {
    double x = 0;
    double y = 0;
    for (const int key : keys_) {
        const std::optional<Direction> d = directionOfKey(key);
        if (!d) continue;
        x += columnStepOf(*d);
        y += rowStepOf(*d);
    }
    // W and Up together count once.
    x = std::clamp(x, -1.0, 1.0);
    y = std::clamp(y, -1.0, 1.0);
    const double length = std::hypot(x, y);
    if (length <= 0.001) return {0, 0};
    // W with D sums to (1, -1), of length about 1.414, and gives about (0.707, -0.707).
    return {x / length, y / length};
}

std::optional<Direction> directionOfOffset(QPointF offset, double minDistance) {
    const double dx = offset.x();
    const double dy = offset.y();
    if (!std::isfinite(dx) || !std::isfinite(dy)) return std::nullopt;
    // Each axis is tested by itself, not the length: with a minimum of 10, (12, 3) gives right,
    // while (9, 9) gives none although it is over 12 long.
    if (std::abs(dx) < minDistance && std::abs(dy) < minDistance) return std::nullopt;
    if (std::abs(dx) > std::abs(dy)) return dx > 0 ? Direction::right : Direction::left;
    return dy > 0 ? Direction::down : Direction::up;
}

std::optional<Direction> DirectionGate::take(QPointF offset, long long nowMs) {
    if (lastMs_ && nowMs - *lastMs_ < minIntervalMs_) return std::nullopt;
    lastMs_ = nowMs;
    return directionOfOffset(offset, minDistance_);
}

bool PadOwner::claim(int pointerId) {
    if (!owner_) owner_ = pointerId;
    return *owner_ == pointerId;
}

bool PadOwner::release(int pointerId) {
    // An empty owner_ equals no id, so releasing a free pad answers false.
    if (owner_ != pointerId) return false;
    owner_.reset();
    return true;
}

QPointF stickDeflection(QPointF local, QSizeF padSize, double radiusShare, double deadZone) {
    const double radius = radiusShare * std::min(padSize.width(), padSize.height());
    if (!(radius > 0)) return {0, 0};
    QPointF offset = local - QPointF(padSize.width() / 2, padSize.height() / 2);
    const double length = std::hypot(offset.x(), offset.y());
    if (!std::isfinite(length)) return {0, 0};
    // On a 100 by 200 pad with a share of 0.33 the radius is 33; a pointer 66 to the right of the
    // centre is pulled in to 33 and gives (1, 0).
    if (length > radius) offset *= radius / length;
    const QPointF deflection = offset / radius;
    if (std::hypot(deflection.x(), deflection.y()) < deadZone) return {0, 0};
    return deflection;
}

}  // namespace quillon
