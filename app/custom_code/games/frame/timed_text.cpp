/*
 * Keeps at most one pending expiry, because show() and clear() cancel the old step first.
 */
#include "app/custom_code/games/frame/timed_text.h"

namespace quillon {

TimedText::TimedText(ControlSteps& steps, std::function<void()> changed)
    : steps_(steps), changed_(std::move(changed)) {}

void TimedText::show(QString text, int ms) {
    text_ = std::move(text);
    steps_.cancel(step_);
    step_ = steps_.after(ms, [this] {
        // Zeroed before changed_ runs, so a callback that calls show() keeps the id of its new
        // step.
        step_ = 0;
        text_.reset();
        if (changed_) changed_();
    });
}

void TimedText::clear() {
    steps_.cancel(step_);
    step_ = 0;
    text_.reset();
}

}  // namespace quillon
