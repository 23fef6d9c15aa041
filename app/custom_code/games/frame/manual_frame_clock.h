#pragma once
// A frame clock whose time moves only when a test steps it.

#include "app/custom_code/games/frame/frame_clock.h"

#include <map>

namespace quillon {

class ManualFrameClock : public FrameClock {
public:
    long long nowMs() const override { return now_; }
    Id subscribe(Tick tick) override;
    void unsubscribe(Id id) override;
    void sleepUntil(Id id, long long atMs) override;

    // One frame: time moves by ms and every subscriber that is awake hears it once.
    void step(int ms = 16);
    // Steps frames of frameMs until ms have passed.
    void advance(int ms, int frameMs = 16);
    int subscriberCount() const { return int(ticks_.size()); }
    // How many of the subscribers would hear a frame at the time given.
    int awakeAt(long long atMs) const;
    // How many ticks the subscribers have heard so far, all together.
    int ticksHeard() const { return heard_; }

private:
    struct Subscriber {
        Tick tick;
        long long wakeAt = 0;
    };
    std::map<Id, Subscriber> ticks_;
    long long now_ = 0;
    Id nextId_ = 1;
    int heard_ = 0;
};

}  // namespace quillon
