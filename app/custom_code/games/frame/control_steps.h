#pragma once
// A game control's one-shot steps ("after 700 ms, go to the next
// character"): each runs once on the context's delay scheduler, and only
// while the control it belongs to still exists. The steps die with their
// owner: destroying the ControlSteps (a member of the control) cancels every
// pending one, and a step whose control is gone by the time it falls due
// does nothing. A control cancels its pending steps itself where a new game
// or round makes them stale.

#include "app/loomwork/controls/delay_scheduler.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <set>

namespace quillon {

class ControlSteps {
public:
    using Id = DelayScheduler::Id;

    // No scheduler: steps never run (a control built without a game context).
    ControlSteps(DelayScheduler* scheduler, QObject* control);
    ~ControlSteps();
    ControlSteps(const ControlSteps&) = delete;
    ControlSteps& operator=(const ControlSteps&) = delete;

    // Runs step once after ms, if the control still exists then; answers its id (0 when it cannot run).
    Id after(int ms, std::function<void()> step);
    // Forgets a pending step; unknown or finished ids are ignored.
    void cancel(Id id);
    void cancelAll();
    int pendingCount() const { return int(pending_->size()); }
    bool isPending(Id id) const { return id != 0 && pending_->count(id) > 0; }

private:
    DelayScheduler* scheduler_;
    QPointer<QObject> control_;
    // Shared with the scheduled calls, so a call that outlives this object finds its step gone.
    std::shared_ptr<std::set<Id>> pending_ = std::make_shared<std::set<Id>>();
};

}  // namespace quillon
