/*
 * Each arming cancels the step before it and schedules one delayed step tagged with the current
 * generation; when that comes due, onDue runs the callback and, for a periodic timer, schedules
 * the next.
 */
#include "app/custom_code/games/arcade/game_timer.h"

#include <algorithm>

namespace quillon {

GameTimer::GameTimer(DelayScheduler* scheduler, QObject* owner) : steps_(scheduler, owner) {}

// onDue holds its own copy of this flag, so when a callback destroys the timer, onDue sees it
// before reading a member again.
GameTimer::~GameTimer() { *alive_ = false; }

void GameTimer::once(int ms, std::function<void()> fire) {
    cancel();
    if (!fire) return;
    fire_ = std::make_shared<std::function<void()>>(std::move(fire));
    periodMs_ = 0;
    arm(std::max(0, ms));
}

void GameTimer::every(int ms, std::function<void()> fire) {
    cancel();
    if (!fire) return;
    fire_ = std::make_shared<std::function<void()>>(std::move(fire));
    periodMs_ = std::max(1, ms);
    arm(periodMs_);
}

void GameTimer::cancel() {
    ++generation_;
    if (pending_ != 0) steps_.cancel(pending_);
    pending_ = 0;
    periodMs_ = 0;
}

void GameTimer::arm(int ms) {
    const int generation = generation_;
    pending_ = steps_.after(ms, [this, generation] { onDue(generation); });
}

void GameTimer::onDue(int generation) {
    pending_ = 0;
    // The local copy keeps the callback alive while it runs, even if it re-arms the timer and so
    // replaces fire_.
    const std::shared_ptr<std::function<void()>> fire = fire_;
    const std::shared_ptr<bool> alive = alive_;
    const bool periodic = periodMs_ > 0;
    if (!periodic) fire_.reset();
    (*fire)();
    // fire may have destroyed, cancelled or re-armed the timer: then it is not armed again here.
    if (!*alive || !periodic || generation != generation_ || pending_ != 0) return;
    arm(periodMs_);
}

}  // namespace quillon
