#pragma once
// A card with two faces turned from code: toggleCard() turns it over in the
// set turn time, about the vertical axis (horizontal flip) or the horizontal
// one. While it turns, the card paints pictures of its faces in perspective;
// at rest the face on top is the live widget. It starts on the front and, by
// default, touching it does not turn it.

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace quillon {

class FlipCard : public QWidget {
    Q_OBJECT
public:
    FlipCard(QWidget* front, QWidget* back, Qt::Orientation direction = Qt::Horizontal, int turnTimeMs = 400,
             bool flipOnTouch = false, QWidget* parent = nullptr);

    // Turns to the other face; during a turn, turns back towards the face it left.
    void toggleCard();
    // The face shown at rest (the face being turned to, during a turn).
    bool isFront() const { return front_side_target_; }
    bool isTurning() const;
    int turnTimeMs() const { return turnTimeMs_; }
    // The turn so far: 0 shows the front, 180 the back.
    double angle() const { return angle_; }

    QWidget* front() const { return front_; }
    QWidget* back() const { return back_; }
    QVariantAnimation* turnAnimation() const { return animation_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void flipDone(bool isFront);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showRestingFace();

    QPointer<QWidget> front_;
    QPointer<QWidget> back_;
    Qt::Orientation direction_;
    int turnTimeMs_;
    bool flipOnTouch_;
    bool front_side_target_ = true;
    double angle_ = 0;
    QPixmap frontPicture_;
    QPixmap backPicture_;
    QVariantAnimation* animation_;
};

}  // namespace quillon
