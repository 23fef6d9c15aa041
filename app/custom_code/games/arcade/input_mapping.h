#pragma once
// Turning raw input into what arcade games steer by: the four directions of
// the keyboard (WASD and the arrows), the vector of the keys held, the
// direction of a swipe or pad offset, pads that belong to one pointer at a
// time, and the deflection of an on-screen stick.

#include <QPointF>
#include <QSizeF>

#include <array>
#include <optional>
#include <set>

namespace quillon {

// In this fixed order wherever directions are listed or tried.
enum class Direction { up, down, left, right };
inline constexpr std::array<Direction, 4> kDirections = {Direction::up, Direction::down, Direction::left,
                                                         Direction::right};

// The change of row and column of one step in the direction (up: row - 1).
int rowStepOf(Direction direction);
int columnStepOf(Direction direction);
Direction reverseOf(Direction direction);

// W, A, S, D (with or without shift) and the four arrow keys; none for any other key.
std::optional<Direction> directionOfKey(int key);

// The keys held down, and the movement they ask for.
class HeldKeys {
public:
    // Answers whether the key was not held before.
    bool press(int key);
    void release(int key);
    void clear() { keys_.clear(); }
    bool isHeld(int key) const { return keys_.count(key) > 0; }
    bool isEmpty() const { return keys_.empty(); }

    // x -1 for A or Left, +1 for D or Right; y -1 for W or Up, +1 for S or
    // Down; divided by its length, so a diagonal is as fast as a straight
    // line, and (0, 0) when opposite keys cancel.
    QPointF moveVector() const;

private:
    std::set<int> keys_;
};

// The direction of an offset (a swipe, a drag's movement, a finger on a
// pad): horizontal when |dx| > |dy|, else vertical (ties are vertical),
// right or down for positive values and left or up otherwise. None when
// |dx| and |dy| are both below minDistance; with no minimum even (0, 0) has
// a direction (up).
std::optional<Direction> directionOfOffset(QPointF offset, double minDistance = 0);

// Directions from a stream of drags that only count every so often: an
// offset taken sooner than minIntervalMs after the last counted one is
// dropped; a counted one restarts the interval even when it gives no
// direction (below minDistance). The first offset always counts.
class DirectionGate {
public:
    explicit DirectionGate(int minIntervalMs = 0, double minDistance = 0)
        : minIntervalMs_(minIntervalMs), minDistance_(minDistance) {}
    std::optional<Direction> take(QPointF offset, long long nowMs);
    void reset() { lastMs_.reset(); }

private:
    int minIntervalMs_;
    double minDistance_;
    std::optional<long long> lastMs_;
};

// An on-screen pad (move pad, aim pad, joystick) belongs to the first
// pointer that goes down on it until that pointer lifts or is cancelled;
// every other pointer is ignored meanwhile.
class PadOwner {
public:
    // Takes the pad for the pointer when it is free; answers whether the
    // pointer owns it now.
    bool claim(int pointerId);
    bool owns(int pointerId) const { return owner_ == pointerId; }
    // Frees the pad when the pointer owns it; answers whether it did.
    bool release(int pointerId);
    void reset() { owner_.reset(); }
    std::optional<int> owner() const { return owner_; }

private:
    std::optional<int> owner_;
};

// The deflection of a stick on a pad of padSize for a pointer at local (pad
// coordinates): the offset from the pad's centre, shortened to the stick's
// radius (radiusShare of the pad's smaller side), divided by that radius.
// Length at most 1; (0, 0) when shorter than deadZone or the pad is empty.
QPointF stickDeflection(QPointF local, QSizeF padSize, double radiusShare = 0.33, double deadZone = 0);

}  // namespace quillon
