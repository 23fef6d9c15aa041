#pragma once
// Where delayed calls get their time from: a real scheduler on the UI thread's
// timers, or a manual one that tests step.

#include <functional>

namespace quillon {

class DelayScheduler {
public:
    using Id = int;
    virtual ~DelayScheduler() = default;
    // Runs callback once, delayMs from now, on the UI thread; answers an id for cancel().
    virtual Id schedule(int delayMs, std::function<void()> callback) = 0;
    // Forgets a pending call; unknown or finished ids are ignored.
    virtual void cancel(Id id) = 0;
};

}  // namespace quillon
