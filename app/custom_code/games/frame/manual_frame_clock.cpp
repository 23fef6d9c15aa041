#include "app/custom_code/games/frame/manual_frame_clock.h"

#include <vector>

namespace quillon {

FrameClock::Id ManualFrameClock::subscribe(Tick tick) {
    const Id id = nextId_++;
    ticks_.emplace(id, std::move(tick));
    return id;
}

void ManualFrameClock::unsubscribe(Id id) { ticks_.erase(id); }

void ManualFrameClock::step(int ms) {
    now_ += ms;
    std::vector<Id> ids;
    for (const auto& [id, tick] : ticks_) ids.push_back(id);
    for (const Id id : ids) {
        // A tick may unsubscribe others (or itself): look each one up again.
        const auto it = ticks_.find(id);
        if (it == ticks_.end()) continue;
        const Tick tick = it->second;
        tick(now_);
    }
}

void ManualFrameClock::advance(int ms, int frameMs) {
    for (int done = 0; done < ms; done += frameMs) step(frameMs);
}

}  // namespace quillon
