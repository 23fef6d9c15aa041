#pragma once
// A flash card's two faces, turned about the vertical axis in 800 ms. While
// it turns it paints pictures of its faces, squeezed by the cosine of the
// angle and shaded, so a frame costs one picture; the pictures are taken
// ahead of time while the card is at rest (and taken again when a face has
// changed since), so starting a turn does not have to draw the faces.

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QTimer;
class QVariantAnimation;

namespace quillon {

class CardFlipView : public QWidget {
    Q_OBJECT
public:
    CardFlipView(QWidget* front, QWidget* back, int turnMs = 800, QWidget* parent = nullptr);

    void toggleCard();
    // Shows the other face at once, without turning.
    void showSide(bool front);
    bool isFront() const { return frontTarget_; }
    bool isTurning() const;
    double angle() const { return angle_; }
    QVariantAnimation* turnAnimation() const { return animation_; }
    QWidget* front() const { return front_; }
    QWidget* back() const { return back_; }
    // Takes the pictures a turn will need, when they are not fresh.
    void preparePictures();
    // A face changed: its picture is taken again shortly.
    void markStale(bool front);
    static constexpr int kRefreshDelayMs = 120;

signals:
    // The card came to rest on a face after a turn.
    void turned(bool front);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QWidget* w);
    void rest();

    QPointer<QWidget> front_;
    QPointer<QWidget> back_;
    bool frontTarget_ = true;
    double angle_ = 0;
    QPixmap frontPicture_;
    QPixmap backPicture_;
    bool frontFresh_ = false;
    bool backFresh_ = false;
    bool grabbing_ = false;
    QVariantAnimation* animation_;
    QTimer* refresh_ = nullptr;
};

}  // namespace quillon
