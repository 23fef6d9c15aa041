#pragma once
// The end velocity of a pan, estimated from the pointer's last reports, and
// the write pad's reading of it as a swipe between characters.
//
// Velocity: a least-squares line through the positions reported in the last
// 100 ms before the pan ended (by the events' own timestamps), in pixels per
// second. A pan whose pointer rested for more than 40 ms before it was
// released ends at rest (velocity 0), as does one with fewer than two reports.

#include <QPointF>
#include <QList>

namespace quillon {

class SwipeVelocityTracker {
public:
    void reset() { samples_.clear(); }
    void add(qint64 timestampMs, QPointF position);
    // The velocity at releaseMs (the time of the pan's end).
    QPointF velocity(qint64 releaseMs) const;

    static constexpr qint64 kHorizonMs = 100;
    static constexpr qint64 kRestMs = 40;

private:
    struct Sample {
        qint64 t;
        QPointF p;
    };
    QList<Sample> samples_;
};

enum class SwipeAction { none, next, previous };

// A pan's end velocity as a move between characters: mostly sideways (|vx| >
// 2 |vy|) and faster than 300 px/s; leftwards goes to the next character.
SwipeAction swipeActionFor(QPointF velocity);

}  // namespace quillon
