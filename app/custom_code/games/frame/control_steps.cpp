/*
 * Keeps the ids of steps still waiting on the scheduler. An id leaves the set when its step falls
 * due or is cancelled, and a call that no longer finds its id does nothing.
 */
#include "app/custom_code/games/frame/control_steps.h"

namespace quillon {

ControlSteps::ControlSteps(DelayScheduler* scheduler, QObject* control) : scheduler_(scheduler), control_(control) {}

ControlSteps::~ControlSteps() { cancelAll(); }

ControlSteps::Id ControlSteps::after(int ms, std::function<void()> step) {
    if (!scheduler_ || !step) return 0;
    // The id is known only once schedule() returns, so the callback reads it through this shared
    // box.
    auto id = std::make_shared<Id>(0);
    const std::weak_ptr<std::set<Id>> pending = pending_;
    const QPointer<QObject> control = control_;
    *id = scheduler_->schedule(ms, [id, pending, control, step = std::move(step)] {
        const auto live = pending.lock();
        if (!live || live->erase(*id) == 0) return;  // cancelled, or its owner is gone
        if (!control) return;
        step();
    });
    pending_->insert(*id);
    return *id;
}

void ControlSteps::cancel(Id id) {
    if (pending_->erase(id) > 0 && scheduler_) scheduler_->cancel(id);
}

void ControlSteps::cancelAll() {
    // Copied so that the set is already empty while the scheduler is being called.
    const std::set<Id> ids = *pending_;
    pending_->clear();
    if (scheduler_)
        for (const Id id : ids) scheduler_->cancel(id);
}

}  // namespace quillon
