#pragma once
// The real delay scheduler: one single-shot QTimer per pending call.

#include "app/loomwork/controls/delay_scheduler.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class QTimer;

namespace quillon {

class QtDelayScheduler : public QObject, public DelayScheduler {
    Q_OBJECT
public:
    explicit QtDelayScheduler(QObject* parent = nullptr) : QObject(parent) {}
    // Drops what is still pending (a coroutine waiting on it resumes) while
    // the scheduler is whole.
    ~QtDelayScheduler() override;
    Id schedule(int delayMs, std::function<void()> callback) override;
    void cancel(Id id) override;

private:
    QHash<Id, QPointer<QTimer>> timers_;
    Id nextId_ = 1;
    bool closing_ = false;
};

}  // namespace quillon
