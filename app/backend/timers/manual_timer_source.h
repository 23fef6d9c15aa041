#pragma once
// TimerSource whose time moves only when advance() is called, so tests check
// time limits without waiting for them.

#include "app/backend/timers/timer_source.h"

#include <QPointer>
#include <QList>

namespace quillon {

class ManualTimerSource : public TimerSource {
public:
    std::unique_ptr<QObject> startSingleShot(std::chrono::milliseconds delay, std::function<void()> onTimeout) override;

    // Moves time forward and fires, in due order, every live timer that falls due.
    void advance(std::chrono::milliseconds step);
    std::chrono::milliseconds now() const { return now_; }
    // Timers started and neither fired nor cancelled.
    int pendingCount() const;

private:
    struct Entry {
        std::chrono::milliseconds due;
        QPointer<QObject> handle;
        std::function<void()> onTimeout;
    };
    QList<Entry> entries_;
    std::chrono::milliseconds now_{0};
};

}  // namespace quillon
