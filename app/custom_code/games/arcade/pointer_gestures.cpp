/*
 * Follows one pointer at a time through feed and reports it as a tap or a drag. pointer_ is set by
 * a primary press and cleared by that same pointer's up or cancel; until then events of other
 * pointers are dropped. Movement is measured from origin_ until the slop is passed, and from last_
 * after that.
 */
#include "app/custom_code/games/arcade/pointer_gestures.h"

#include <cmath>

namespace quillon {

void PointerGestures::send(DragPhase phase, QPointF position, QPointF delta) {
    if (!onDrag) return;
    ArcadeDrag drag;
    drag.phase = phase;
    drag.position = position;
    drag.delta = delta;
    drag.origin = origin_;
    drag.pointerId = *pointer_;
    drag.kind = kind_;
    onDrag(drag);
}

void PointerGestures::feed(const ArcadePointer& pointer) {
    switch (pointer.phase) {
        case PointerPhase::down:
            if (pointer_ || !pointer.primaryHeld) return;
            pointer_ = pointer.id;
            kind_ = pointer.kind;
            origin_ = last_ = pointer.position;
            dragging_ = false;
            return;
        case PointerPhase::move: {
            if (pointer_ != pointer.id) return;
            if (!dragging_) {
                const QPointF moved = pointer.position - origin_;
                if (std::hypot(moved.x(), moved.y()) <= kDragSlop) return;
                dragging_ = true;
                // last_ is still the press point here, so the update that follows in the same call
                // includes the slop: a first move from (0, 0) to (10, 0) has a delta of (10, 0).
                send(DragPhase::start, origin_, QPointF());
            }
            const QPointF delta = pointer.position - last_;
            last_ = pointer.position;
            send(DragPhase::update, pointer.position, delta);
            return;
        }
        case PointerPhase::up:
        case PointerPhase::cancel: {
            if (pointer_ != pointer.id) return;
            const bool wasDragging = dragging_;
            // send reads *pointer_, so the closing drag event has to go out before pointer_ is
            // reset.
            if (wasDragging) send(pointer.phase == PointerPhase::up ? DragPhase::end : DragPhase::cancel, pointer.position, QPointF());
            else if (pointer.phase == PointerPhase::up && onTap) {
                ArcadeTap tap;
                tap.position = origin_;
                tap.pointerId = pointer.id;
                tap.kind = kind_;
                // Cleared before onTap runs, so the callback finds no gesture under way and can
                // feed a new press.
                pointer_.reset();
                dragging_ = false;
                onTap(tap);
                return;
            }
            pointer_.reset();
            dragging_ = false;
            return;
        }
        case PointerPhase::hover: return;
    }
}

}  // namespace quillon
