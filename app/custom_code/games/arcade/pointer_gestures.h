#pragma once
// How ArcadeView tells a tap from a drag: the first primary pointer that
// goes down runs the gesture until it lifts. Moving it past the slop makes
// it a drag (start at the press, then updates with their movement, then an
// end, or a cancel when the pointer is cancelled); lifting it sooner is a
// tap. Other pointers, and ups of pointers that never went down, change
// nothing. Widget-free, so its rules run without a window.

#include "app/custom_code/games/arcade/arcade_input.h"

#include <functional>
#include <optional>

namespace quillon {

class PointerGestures {
public:
    static constexpr double kDragSlop = 8;

    std::function<void(const ArcadeTap&)> onTap;
    std::function<void(const ArcadeDrag&)> onDrag;

    void feed(const ArcadePointer& pointer);
    bool isDragging() const { return dragging_; }
    std::optional<int> pointer() const { return pointer_; }

private:
    void send(DragPhase phase, QPointF position, QPointF delta);

    std::optional<int> pointer_;
    PointerKind kind_ = PointerKind::mouse;
    QPointF origin_;
    QPointF last_;
    bool dragging_ = false;
};

}  // namespace quillon
