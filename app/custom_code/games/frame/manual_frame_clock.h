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

    // One frame: time moves by ms and every subscriber hears it once.
    void step(int ms = 16);
    // Steps frames of frameMs until ms have passed.
    void advance(int ms, int frameMs = 16);
    int subscriberCount() const { return int(ticks_.size()); }

private:
    std::map<Id, Tick> ticks_;
    long long now_ = 0;
    Id nextId_ = 1;
};

}  // namespace quillon
