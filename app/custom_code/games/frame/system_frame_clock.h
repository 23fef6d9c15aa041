#pragma once
// The app's frame clock: a UI-thread timer that runs only while someone
// listens. Frames come at most every 16 ms; while every subscriber sleeps
// (sleepUntil), the timer is set for the first one that wakes.

#include "app/custom_code/games/frame/frame_clock.h"

#include <QElapsedTimer>
#include <QTimer>

#include <map>

namespace quillon {

class SystemFrameClock : public FrameClock {
public:
    static constexpr int kFrameMs = 16;

    SystemFrameClock();
    long long nowMs() const override { return elapsed_.elapsed(); }
    Id subscribe(Tick tick) override;
    void unsubscribe(Id id) override;
    void sleepUntil(Id id, long long atMs) override;

    // When the next frame comes, in the clock's time; -1 while nobody listens.
    long long nextFrameAtMs() const { return timer_.isActive() ? nextFrameAt_ : -1; }

private:
    struct Subscriber {
        Tick tick;
        long long wakeAt = 0;
    };
    void tick();
    // Sets the timer for the next frame anyone needs.
    void schedule();
    QTimer timer_;
    QElapsedTimer elapsed_;
    std::map<Id, Subscriber> ticks_;
    Id nextId_ = 1;
    long long lastFrame_ = -kFrameMs;
    long long nextFrameAt_ = 0;
    bool ticking_ = false;
};

}  // namespace quillon
