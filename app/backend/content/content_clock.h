#pragma once
// The time the content packs depend on: the present UTC time (meta.json's
// "extracted_at", the deadlines of waits) and single-shot timers (the poll of
// a waiting caller, the manifest's and the downloads' time limits). The app
// uses SystemContentClock; tests step a manual clock instead of waiting.

#include "app/backend/timers/timer_source.h"

#include <QDateTime>

#include <QCoro/QCoroTask>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>

namespace quillon {

class ContentClock : public TimerSource {
public:
    virtual QDateTime nowUtc() const = 0;
};

// Completes after `delay` of the clock's time.
QCoro::Task<void> sleepFor(ContentClock& clock, std::chrono::milliseconds delay);

}  // namespace quillon
