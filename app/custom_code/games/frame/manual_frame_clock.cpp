/*
 * Keeps subscribers in a map ordered by id and sends them frames by hand: step() moves the time
 * first, then picks those awake, then calls them in the order they subscribed.
 */
#include "app/custom_code/games/frame/manual_frame_clock.h"

#include <vector>

namespace quillon {

FrameClock::Id ManualFrameClock::subscribe(Tick tick) {
    const Id id = nextId_++;
    ticks_.emplace(id, Subscriber{std::move(tick), 0});
    return id;
}

void ManualFrameClock::unsubscribe(Id id) { ticks_.erase(id); }

void ManualFrameClock::sleepUntil(Id id, long long atMs) {
    if (const auto it = ticks_.find(id); it != ticks_.end()) it->second.wakeAt = atMs;
}

int ManualFrameClock::awakeAt(long long atMs) const {
    int n = 0;
    for (const auto& [id, s] : ticks_) n += s.wakeAt <= atMs ? 1 : 0;
    return n;
}

void ManualFrameClock::step(int ms) {
    now_ += ms;
    std::vector<Id> ids;
    for (const auto& [id, s] : ticks_)
        if (s.wakeAt <= now_) ids.push_back(id);
    for (const Id id : ids) {
        // A tick may unsubscribe others (or itself): look each one up again.
        const auto it = ticks_.find(id);
        if (it == ticks_.end()) continue;
        // Cleared before the call, so that a sleepUntil() made inside the tick still holds
        // afterwards.
        it->second.wakeAt = 0;
        // Copied, since a tick that unsubscribes itself destroys the stored one while running.
        const Tick tick = it->second.tick;
        ++heard_;
        tick(now_);
    }
}

void ManualFrameClock::advance(int ms, int frameMs) {
    // Whole frames only: advance(40, 16) makes three steps and moves the time by 48.
    for (int done = 0; done < ms; done += frameMs) step(frameMs);
}

}  // namespace quillon
