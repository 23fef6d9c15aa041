#pragma once
// The time the content packs depend on: the present UTC time (meta.json's
// "extracted_at", the deadlines of waits) and single-shot timers (the poll of
// a waiting caller, the manifest's and the downloads' time limits). The app
// uses SystemContentClock; tests step a manual clock instead of waiting.

#include <QDateTime>
#include <QObject>

#include <QCoro/QCoroTask>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>

namespace quillon {

class ContentClock {
public:
    virtual ~ContentClock() = default;

    virtual QDateTime nowUtc() const = 0;
    // Calls `onTimeout` once, on the UI thread, after `delay`, unless the
    // returned handle has been destroyed first (destroying it cancels).
    virtual std::unique_ptr<QObject> startSingleShot(std::chrono::milliseconds delay,
                                                     std::function<void()> onTimeout) = 0;
};

// Completes after `delay` of the clock's time.
QCoro::Task<void> sleepFor(ContentClock& clock, std::chrono::milliseconds delay);

}  // namespace quillon
