#pragma once
// Single-shot timers for the waits and time limits of the speech session and
// the content packs. Real code runs them on QTimer; tests step them by hand.

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace quillon {

class TimerSource {
public:
    virtual ~TimerSource() = default;

    // Calls `onTimeout` once, on the UI thread, after `delay`, unless the
    // returned handle has been destroyed first (destroying it cancels).
    virtual std::unique_ptr<QObject> startSingleShot(std::chrono::milliseconds delay,
                                                     std::function<void()> onTimeout) = 0;
};

}  // namespace quillon
