#include "app/custom_code/games/frame/system_frame_clock.h"

#include <vector>

namespace quillon {

SystemFrameClock::SystemFrameClock() {
    elapsed_.start();
    timer_.setInterval(16);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
}

FrameClock::Id SystemFrameClock::subscribe(Tick tick) {
    const Id id = nextId_++;
    ticks_.emplace(id, std::move(tick));
    if (!timer_.isActive()) timer_.start();
    return id;
}

void SystemFrameClock::unsubscribe(Id id) {
    ticks_.erase(id);
    if (ticks_.empty()) timer_.stop();
}

void SystemFrameClock::tick() {
    const long long now = nowMs();
    std::vector<Id> ids;
    for (const auto& [id, t] : ticks_) ids.push_back(id);
    for (const Id id : ids) {
        const auto it = ticks_.find(id);
        if (it == ticks_.end()) continue;
        const Tick t = it->second;
        t(now);
    }
}

}  // namespace quillon
