#pragma once
// A stack of swipeable cards: the top card follows a drag and tilts (at most
// 30 degrees); a drag of at least 50 pixels (horizontal first, then vertical)
// swipes it off in 200 ms, a shorter one springs back. Behind the top card up
// to cardDisplayCount - 1 cards show, scaled by `scale` and offset by (0, 40)
// per depth. A finished swipe reports onSwipe with the card's index, then the
// callback of its direction with the same index. Without `loop` the stack is
// empty after the last card; with it, it starts over at card 0.

#include "app/loomwork/controls/card_swiper_controller.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace quillon {

class LoomworkSwipeableStack : public QWidget {
    Q_OBJECT
public:
    using ItemBuilder = std::function<QWidget*(QWidget* parent, int index)>;
    using IndexCallback = std::function<void(int index)>;

    struct Callbacks {
        IndexCallback onSwipe;
        IndexCallback onLeftSwipe;
        IndexCallback onRightSwipe;
        IndexCallback onUpSwipe;
        IndexCallback onDownSwipe;
    };

    static constexpr int kAnimationMs = 200;
    static constexpr double kMaxAngle = 30;
    static constexpr double kThreshold = 50;
    static constexpr double kBackCardOffsetY = 40;
    static constexpr int kHorizontalPadding = 20;
    static constexpr int kVerticalPadding = 25;

    LoomworkSwipeableStack(ItemBuilder itemBuilder, CardSwiperController* controller, int itemCount,
                           Callbacks callbacks, bool loop = false, int cardDisplayCount = 3, double scale = 0.9,
                           QWidget* parent = nullptr);

    // The index of the card on top; none when the stack is used up.
    std::optional<int> topIndex() const;
    // The live widget of the card on top, if any.
    QWidget* topCard() const;
    // The indices of the cards shown, top first.
    QList<int> shownIndices() const;
    bool isAnimating() const;
    // The card area inside the padding.
    QRect cardRect() const;

    // Drag steps in the stack's coordinates (mouse input runs through these).
    void beginDrag(const QPointF& pos);
    void moveDrag(const QPointF& pos);
    void endDrag();

    // The tilt, in degrees, of a card dragged by dx.
    double tiltFor(double dx) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* cardAt(int index);
    void layoutCards();
    void startSwipe(CardSwipeDirection direction);
    void finishSwipe(CardSwipeDirection direction);
    void springBack();
    void takeTopPicture();
    void watch(QWidget* widget);
    int wrap(int index) const;

    ItemBuilder itemBuilder_;
    QPointer<CardSwiperController> controller_;
    int itemCount_;
    Callbacks callbacks_;
    bool loop_;
    int cardDisplayCount_;
    double scale_;

    int position_ = 0;  // swipes so far; the top card is position_ (wrapped when looping)
    QHash<int, QPointer<QWidget>> cards_;
    QHash<int, QPixmap> pictures_;

    bool pressed_ = false;
    bool dragging_ = false;
    QPointF pressPos_;
    QPointF offset_;  // the top card's displacement
    QPixmap topPicture_;
    QVariantAnimation* animation_;
};

}  // namespace quillon
