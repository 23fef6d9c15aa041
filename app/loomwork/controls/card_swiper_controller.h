#pragma once
// Lets the owner of a swipeable card stack swipe its top card from code.

#include <QObject>

namespace quillon {

enum class CardSwipeDirection { left, right, up, down };

class CardSwiperController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Swipes in the stack's direction for swipes from code (right).
    void swipe() { emit swipeRequested(CardSwipeDirection::right); }
    void swipeLeft() { emit swipeRequested(CardSwipeDirection::left); }
    void swipeRight() { emit swipeRequested(CardSwipeDirection::right); }
    void swipeUp() { emit swipeRequested(CardSwipeDirection::up); }
    void swipeDown() { emit swipeRequested(CardSwipeDirection::down); }

signals:
    void swipeRequested(CardSwipeDirection direction);
};

}  // namespace quillon
