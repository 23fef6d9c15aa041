#pragma once
// A text a game control shows for a while (a banner, a toast): showing it
// again replaces it and restarts its time; when the time is up it clears
// itself and tells the control. It runs on the control's one-shot steps, so
// it dies with the control, and a control that cancels all its steps keeps
// the text where it is (a frozen board keeps its last toast).

#include "app/custom_code/games/frame/control_steps.h"

#include <QString>

#include <functional>
#include <optional>

namespace quillon {

class TimedText {
public:
    // `changed` runs when the text clears itself (the control repaints).
    TimedText(ControlSteps& steps, std::function<void()> changed);

    void show(QString text, int ms);
    // At once, its pending clearing dropped.
    void clear();
    const std::optional<QString>& text() const { return text_; }
    explicit operator bool() const { return text_.has_value(); }

private:
    ControlSteps& steps_;
    std::function<void()> changed_;
    std::optional<QString> text_;
    ControlSteps::Id step_ = 0;
};

}  // namespace quillon
