#include "app/custom_code/games/frame/system_frame_clock.h"

#include <algorithm>
#include <vector>

namespace quillon {

SystemFrameClock::SystemFrameClock() {
    elapsed_.start();
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
}

FrameClock::Id SystemFrameClock::subscribe(Tick tick) {
    const Id id = nextId_++;
    // The first frame after a pause comes a frame's time later, as it would have.
    if (!timer_.isActive() && !ticking_) lastFrame_ = nowMs();
    ticks_.emplace(id, Subscriber{std::move(tick), 0});
    schedule();
    return id;
}

void SystemFrameClock::unsubscribe(Id id) {
    ticks_.erase(id);
    schedule();
}

void SystemFrameClock::sleepUntil(Id id, long long atMs) {
    const auto it = ticks_.find(id);
    if (it == ticks_.end()) return;
    it->second.wakeAt = atMs;
    schedule();
}

void SystemFrameClock::schedule() {
    // The frame being dispatched sets the timer once it is done.
    if (ticking_) return;
    if (ticks_.empty()) {
        timer_.stop();
        return;
    }
    long long wake = ticks_.begin()->second.wakeAt;
    for (const auto& [id, s] : ticks_) wake = std::min(wake, s.wakeAt);
    const long long at = std::max(wake, lastFrame_ + kFrameMs);
    if (timer_.isActive() && at == nextFrameAt_) return;
    nextFrameAt_ = at;
    timer_.start(int(std::clamp<long long>(at - nowMs(), 0, 1 << 30)));
}

void SystemFrameClock::tick() {
    const long long now = nowMs();
    lastFrame_ = now;
    ticking_ = true;
    std::vector<Id> ids;
    // A timer may fire a millisecond before the time asked for.
    for (const auto& [id, s] : ticks_)
        if (s.wakeAt <= now + 1) ids.push_back(id);
    for (const Id id : ids) {
        const auto it = ticks_.find(id);
        if (it == ticks_.end()) continue;
        it->second.wakeAt = 0;
        const Tick t = it->second.tick;
        t(now);
    }
    ticking_ = false;
    schedule();
}

}  // namespace quillon
