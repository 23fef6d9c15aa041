#pragma once
// The flash cards' stack: the front card is a live widget that follows a
// drag, tilts, and flies out left, right, up or down (200 ms) once released
// beyond 50 pixels, else springs back; the cards behind peek out above it,
// scaled and offset. Programmatic swipes and an undo of the last swipe. While
// a card moves, the stack paints a picture of it, so a frame stays cheap; the
// cards behind are drawn once for a size and count (made while the stack
// rests), so a frame copies them.

#include "app/custom_code/actions/flip_cards/flip_card_deck.h"

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

class QTimer;
class QVariantAnimation;

namespace quillon {

struct SwiperSettings {
    int visible = 3;
    QPointF backOffset{0, -20};
    double backScale = 0.85;
    double maxTiltDegrees = 30;
    double threshold = 50;
    int flyOutMs = 200;
    int padding = 8;
    QColor backFill = QColor(255, 252, 245, 235);
    QColor backEdge = QColor(121, 85, 72, 60);
};

class CardStackSwiper : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget*(QWidget* parent, int index)>;
    using Swiped = std::function<void(int index, SwipeDirection direction)>;

    CardStackSwiper(int count, SwiperSettings settings, Builder builder, Swiped onSwiped, int first = 0,
                    QWidget* parent = nullptr);

    int topIndex() const { return top_; }
    QWidget* topCard() const { return card_; }
    void swipe(SwipeDirection direction);
    void undo();
    bool isAnimating() const;
    // One step of a swipe's fly-out, as the animation runs it (the benchmark drives it).
    void setFlyOut(double t);
    QRect cardRect() const;
    // The front card changed: its picture is taken again once the stack rests.
    void markTopStale();
    static constexpr int kPrepareDelayMs = 120;
    // Whether the front card is its live widget (else its picture stands in for it).
    bool isRevealed() const { return card_ && card_->isVisible(); }
    void reveal();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showTop();
    void finish();
    void prepare();
    void takePicture();
    bool handleMouse(QEvent* event);
    const QPixmap& cardsBehind(const QRect& front, int behind);

    int count_;
    SwiperSettings s_;
    Builder builder_;
    Swiped onSwiped_;
    int top_ = 0;
    QPointer<QWidget> card_;
    QPointer<QWidget> next_;  // the card after the front one, built ahead while the stack rests
    QPixmap picture_;
    QPixmap topPicture_;
    QPixmap nextPicture_;
    QPixmap behind_;  // the cards behind the front one, the stack's size at its top left
    int behindCount_ = -1;
    bool topFresh_ = false;
    QTimer* prepare_ = nullptr;
    QPointF offset_;
    QPointF flyFrom_;
    SwipeDirection flying_ = SwipeDirection::right;
    bool dragging_ = false;
    bool pressed_ = false;
    QPointF pressPos_;
    QVariantAnimation* animation_;
};

}  // namespace quillon
