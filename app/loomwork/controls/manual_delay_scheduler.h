#pragma once
// A delay scheduler whose time moves only when advance() is called; due calls
// run in the order of their due times (ties in scheduling order).

#include "app/loomwork/controls/delay_scheduler.h"

#include <map>
#include <utility>

namespace quillon {

class ManualDelayScheduler : public DelayScheduler {
public:
    ManualDelayScheduler() = default;
    ManualDelayScheduler(const ManualDelayScheduler&) = delete;
    ManualDelayScheduler& operator=(const ManualDelayScheduler&) = delete;
    // Drops what is still pending (a coroutine waiting on it resumes).
    ~ManualDelayScheduler() override;
    Id schedule(int delayMs, std::function<void()> callback) override;
    void cancel(Id id) override;

    // Moves time forward, running every call that falls due on the way.
    void advance(int ms);
    long long nowMs() const { return now_; }
    int pendingCount() const { return int(pending_.size()); }

private:
    struct Pending {
        long long due;
        std::function<void()> callback;
    };
    std::map<Id, Pending> pending_;
    long long now_ = 0;
    Id nextId_ = 1;
    bool closing_ = false;
};

}  // namespace quillon
