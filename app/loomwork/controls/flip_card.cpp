/*
 * Turns a card of two widgets over by animating pictures of them. toggleCard() grabs both faces,
 * hides the live widgets and runs angle_ towards 0 or 180, while paintEvent() draws the picture
 * that faces the viewer. When the animation ends, showRestingFace() brings the live widget back
 * and flipDone is emitted. front_side_target_ changes as a turn starts, so it names the
 * destination while angle_ is still on its way.
 */
#include "app/loomwork/controls/flip_card.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace quillon {

// Either face may be null and is then skipped throughout. A negative turn time becomes 0, which
// makes toggleCard() switch faces at once.
FlipCard::FlipCard(QWidget* front, QWidget* back, Qt::Orientation direction, int turnTimeMs, bool flipOnTouch,
                   QWidget* parent)
    : QWidget(parent),
      front_(front),
      back_(back),
      direction_(direction),
      turnTimeMs_(std::max(0, turnTimeMs)),
      flipOnTouch_(flipOnTouch),
      animation_(new QVariantAnimation(this)) {
    for (QWidget* face : {front, back}) {
        if (!face) continue;
        face->setParent(this);
        face->setGeometry(rect());
    }
    // Linear easing keeps the speed constant, which fits the way toggleCard() shortens a reversed
    // turn in proportion to the angle left.
    animation_->setEasingCurve(QEasingCurve::Linear);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        angle_ = v.toDouble();
        update();
    });
    // Qt emits finished only when the animation reaches its end, not when toggleCard() stops it
    // midway, so a reversed turn reports flipDone once, for the face it ends on.
    connect(animation_, &QVariantAnimation::finished, this, [this] {
        angle_ = front_side_target_ ? 0 : 180;
        showRestingFace();
        emit flipDone(front_side_target_);
    });
    showRestingFace();
}

bool FlipCard::isTurning() const { return animation_->state() != QAbstractAnimation::Stopped; }

void FlipCard::toggleCard() {
    const bool turning = isTurning();
    if (!turning) {
        // Pictures of both faces, taken at rest, stand in for them while turning.
        for (QWidget* face : {front_.data(), back_.data()})
            if (face) face->setGeometry(rect());
        frontPicture_ = front_ ? front_->grab() : QPixmap();
        backPicture_ = back_ ? back_->grab() : QPixmap();
    }
    animation_->stop();
    front_side_target_ = !front_side_target_;
    const double target = front_side_target_ ? 0 : 180;
    // With a 400 ms turn reversed at 45 degrees, the target is 0, remaining is 0.25 and the way
    // back takes 100 ms.
    const double remaining = std::abs(target - angle_) / 180.0;
    // Child widgets paint over their parent, so a visible face would cover the turning picture.
    if (front_) front_->hide();
    if (back_) back_->hide();
    animation_->setStartValue(angle_);
    animation_->setEndValue(target);
    animation_->setDuration(int(std::lround(turnTimeMs_ * remaining)));
    // With no time to run, the animation is not started and flipDone is emitted before
    // toggleCard() returns.
    if (animation_->duration() == 0) {
        angle_ = target;
        showRestingFace();
        emit flipDone(front_side_target_);
        return;
    }
    animation_->start();
}

void FlipCard::showRestingFace() {
    if (front_) {
        front_->setGeometry(rect());
        front_->setVisible(front_side_target_);
    }
    if (back_) {
        back_->setGeometry(rect());
        back_->setVisible(!front_side_target_);
    }
    update();
}

QSize FlipCard::sizeHint() const {
    QSize s;
    for (QWidget* face : {front_.data(), back_.data()})
        if (face) s = s.expandedTo(face->sizeHint());
    return s;
}

QSize FlipCard::minimumSizeHint() const {
    QSize s;
    for (QWidget* face : {front_.data(), back_.data()})
        if (face) s = s.expandedTo(face->minimumSizeHint());
    return s;
}

void FlipCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (QWidget* face : {front_.data(), back_.data()})
        if (face) face->setGeometry(rect());
}

void FlipCard::mouseReleaseEvent(QMouseEvent* event) {
    if (flipOnTouch_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        toggleCard();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void FlipCard::paintEvent(QPaintEvent*) {
    if (!isTurning()) return;  // at rest the live face paints itself
    // At 90 degrees the card is edge-on, so the pictures swap unseen. At 135 the back is drawn at
    // -45, and at 180 it lies flat at 0, not mirrored.
    const bool showFront = angle_ < 90;
    const QPixmap& picture = showFront ? frontPicture_ : backPicture_;
    if (picture.isNull()) return;
    // The back face is seen from behind, so its picture turns by angle - 180.
    const double a = showFront ? angle_ : angle_ - 180;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    QTransform t;
    // The last translate acts on the points first: it moves the centre to the origin, so the
    // rotation turns the card about its middle and not about its corner.
    t.translate(width() / 2.0, height() / 2.0);
    t.rotate(a, direction_ == Qt::Horizontal ? Qt::YAxis : Qt::XAxis);
    t.translate(-width() / 2.0, -height() / 2.0);
    p.setTransform(t);
    p.drawPixmap(rect(), picture);
}

}  // namespace quillon

#include "moc_flip_card.cpp"
