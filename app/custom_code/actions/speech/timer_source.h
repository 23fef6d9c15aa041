#pragma once
// Single-shot timers for the waits of the speech session (the connect limit,
// the close limit). Real code runs them on QTimer; tests step them by hand.

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace quillon::speech {

class TimerSource {
public:
    virtual ~TimerSource() = default;

    // Calls `onTimeout` once, on the UI thread, after `delay`, unless the
    // returned handle has been destroyed first (destroying it cancels).
    virtual std::unique_ptr<QObject> startSingleShot(std::chrono::milliseconds delay,
                                                     std::function<void()> onTimeout) = 0;
};

}  // namespace quillon::speech
