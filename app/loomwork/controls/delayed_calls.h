#pragma once
// Delayed calls keyed by name: debounce(name, ms, fn) runs fn ms after the
// last debounce under that name; a newer call under the same name replaces
// the pending one. Names are shared by everyone using the same helper, so two
// views using one name share one pending call.

#include "app/loomwork/controls/delay_scheduler.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

namespace quillon {

class DelayedCalls {
public:
    // The app's helper, on the real timers.
    static DelayedCalls& instance();

    explicit DelayedCalls(std::shared_ptr<DelayScheduler> scheduler);

    void debounce(const QString& name, int delayMs, std::function<void()> callback);
    void cancel(const QString& name);
    void cancelAll();
    bool isPending(const QString& name) const { return pending_.contains(name); }
    int pendingCount() const { return int(pending_.size()); }

private:
    std::shared_ptr<DelayScheduler> scheduler_;
    QHash<QString, DelayScheduler::Id> pending_;
};

}  // namespace quillon
