#pragma once
// The arcade kit's input, as ArcadeView hands it to a game: keys, pointers,
// taps and drags in the view's own coordinates (pixels from its top left).

#include <QPointF>
#include <QString>

namespace quillon {

// Holding a key gives one down, then repeats, then one up.
enum class KeyPhase { down, repeat, up };

struct ArcadeKey {
    KeyPhase phase = KeyPhase::down;
    // The logical key (a Qt::Key): letters are Qt::Key_A .. Qt::Key_Z with
    // or without shift.
    int key = 0;
    QString text;
};

// What a game answers to a key: handled keys go no further.
enum class KeyResult { ignored, handled };

enum class PointerKind { mouse, touch, pen };

// hover: a mouse moving with no button held.
enum class PointerPhase { down, move, up, cancel, hover };

// The pointer ids of the mouse and the pen; touch points keep their own ids (0 and up).
inline constexpr int kMousePointerId = -1;
inline constexpr int kPenPointerId = -2;

struct ArcadePointer {
    PointerPhase phase = PointerPhase::down;
    int id = kMousePointerId;
    PointerKind kind = PointerKind::mouse;
    QPointF position;
    // A touching finger or pen, or a mouse with its primary (left) button held.
    bool primaryHeld = false;
};

// A press of the primary pointer let go before it moved far enough to be a drag.
struct ArcadeTap {
    QPointF position;
    int pointerId = kMousePointerId;
    PointerKind kind = PointerKind::mouse;
};

enum class DragPhase { start, update, end, cancel };

// A press of the primary pointer that moved past the view's drag slop.
struct ArcadeDrag {
    DragPhase phase = DragPhase::start;
    QPointF position;
    // The movement since the previous event of the drag (none at start and end).
    QPointF delta;
    // Where the press began.
    QPointF origin;
    int pointerId = kMousePointerId;
    PointerKind kind = PointerKind::mouse;
};

}  // namespace quillon
