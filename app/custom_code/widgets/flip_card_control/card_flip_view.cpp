/*
 * Turns a two-faced card by running one angle from 0 (front) to 180 (back) and painting pictures
 * of the faces while the live faces are hidden. Changes inside a face reach the event filter,
 * which marks that side's picture stale and starts a short timer; the timer, or the next turn,
 * takes the stale pictures again. toggleCard() swaps the target side, hides both faces and starts
 * the animation, whose end calls rest() to show the target face and then emits turned().
 */
#include "app/custom_code/widgets/flip_card_control/card_flip_view.h"

#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>

namespace quillon {

CardFlipView::CardFlipView(QWidget* front, QWidget* back, int turnMs, QWidget* parent)
    : QWidget(parent), front_(front), back_(back), animation_(new QVariantAnimation(this)) {
    // Pictures are taken a moment after the faces last changed, while the card is at rest.
    refresh_ = new QTimer(this);
    refresh_->setSingleShot(true);
    refresh_->setInterval(kRefreshDelayMs);
    connect(refresh_, &QTimer::timeout, this, [this] {
        // A picture skipped here because the card is turning or hidden stays marked stale, and the
        // next toggleCard() takes it.
        if (!isTurning() && isVisible()) preparePictures();
    });
    front_->setParent(this);
    back_->setParent(this);
    back_->hide();
    watch(front_);
    watch(back_);
    animation_->setDuration(turnMs);
    animation_->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        angle_ = v.toDouble();
        update();
    });
    connect(animation_, &QVariantAnimation::finished, this, [this] {
        rest();
        emit turned(frontTarget_);
    });
}

void CardFlipView::watch(QWidget* w) {
    w->installEventFilter(this);
    for (QWidget* c : w->findChildren<QWidget*>()) c->installEventFilter(this);
}

// Returns false throughout, so the events still reach the faces. grabbing_ is set while this class
// itself grabs, shows or hides a face, as those events would otherwise mark the new pictures
// stale.
bool CardFlipView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded) {
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            child->installEventFilter(this);
    } else if (!grabbing_ && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show ||
                              event->type() == QEvent::Hide)) {
        // Part of a face was laid out, shown or hidden: its picture is out of date.
        for (QObject* o = watched; o; o = o->parent()) {
            if (o == front_) markStale(true);
            if (o == back_) markStale(false);
            if (o == this) break;
        }
    }
    return false;
}

void CardFlipView::markStale(bool front) {
    (front ? frontFresh_ : backFresh_) = false;
    // A running timer is left alone, so a stream of changes cannot keep pushing the picture back.
    if (!refresh_->isActive()) refresh_->start();
}

bool CardFlipView::isTurning() const { return animation_->state() == QAbstractAnimation::Running; }

void CardFlipView::resizeEvent(QResizeEvent*) {
    front_->setGeometry(rect());
    back_->setGeometry(rect());
    markStale(true);
    markStale(false);
}

void CardFlipView::preparePictures() {
    grabbing_ = true;
    if (!frontFresh_ && front_) {
        front_->setGeometry(rect());
        frontPicture_ = front_->grab();
        frontFresh_ = true;
    }
    if (!backFresh_ && back_) {
        back_->setGeometry(rect());
        back_->ensurePolished();
        backPicture_ = back_->grab();
        backFresh_ = true;
    }
    grabbing_ = false;
}

void CardFlipView::toggleCard() {
    preparePictures();
    // Read before the target flips: a second tap at 60 degrees on the way to the back starts at 60
    // and returns to 0 without a jump.
    const double from = isTurning() ? angle_ : (frontTarget_ ? 0.0 : 180.0);
    frontTarget_ = !frontTarget_;
    animation_->stop();
    animation_->setStartValue(from);
    animation_->setEndValue(frontTarget_ ? 0.0 : 180.0);
    // Hidden for the turn, the faces still look as their pictures do.
    grabbing_ = true;
    front_->hide();
    back_->hide();
    grabbing_ = false;
    angle_ = from;
    animation_->start();
    update();
}

void CardFlipView::showSide(bool front) {
    animation_->stop();
    frontTarget_ = front;
    angle_ = front ? 0 : 180;
    rest();
}

void CardFlipView::rest() {
    grabbing_ = true;
    front_->setVisible(frontTarget_);
    back_->setVisible(!frontTarget_);
    grabbing_ = false;
    update();
}

void CardFlipView::paintEvent(QPaintEvent*) {
    if (!isTurning()) return;
    const bool showFront = angle_ < 90;
    const QPixmap& picture = showFront ? frontPicture_ : backPicture_;
    if (picture.isNull()) return;
    // 60 and 120 degrees both give half the width, the first with the front's picture, the second
    // with the back's; abs() keeps the back from being mirrored.
    const double squeeze = std::abs(std::cos(angle_ * M_PI / 180.0));
    if (squeeze < 0.01) return;
    QPainter p(this);
    const double w = width() * squeeze;
    // A little taller at the middle of the turn, as the near edge comes closer.
    const double h = height() * (1.0 + 0.04 * (1.0 - squeeze));
    const QRectF box((width() - w) / 2, (height() - h) / 2, w, h);
    p.drawPixmap(box, picture, QRectF(picture.rect()));
    p.fillRect(box, QColor(0, 0, 0, int(60 * (1.0 - squeeze))));
}

}  // namespace quillon

#include "moc_card_flip_view.cpp"
