/*
 * Shows one live card of a deck and moves a picture of it when the card is dragged or thrown out.
 * A drag or swipe() hides the live card and lets offset_ carry its picture; when the fly-out ends,
 * finish() raises top_, has showTop() bring up the next card and then reports the swiped index.
 * While the stack rests, prepare() takes the front card's picture and builds the following card
 * ahead for showTop() to adopt. top_ runs from 0 to count_, and count_ means that no card is left.
 */
#include "app/custom_code/widgets/flip_card_control/card_stack_swiper.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>

namespace quillon {

CardStackSwiper::CardStackSwiper(int count, SwiperSettings settings, Builder builder, Swiped onSwiped, int first,
                                 QWidget* parent)
    : QWidget(parent),
      count_(count),
      s_(settings),
      builder_(std::move(builder)),
      onSwiped_(std::move(onSwiped)),
      top_(std::clamp(first, 0, count)),
      animation_(new QVariantAnimation(this)) {
    prepare_ = new QTimer(this);
    prepare_->setSingleShot(true);
    prepare_->setInterval(kPrepareDelayMs);
    connect(prepare_, &QTimer::timeout, this, [this] { prepare(); });
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setDuration(s_.flyOutMs);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setFlyOut(v.toDouble()); });
    connect(animation_, &QVariantAnimation::finished, this, [this] { finish(); });
    showTop();
}

// Leaves room above the front card for the edges behind it. With 3 visible, 5 cards and an offset
// of -20, index 0 has two cards behind and a lift of 40 pixels; index 3 has one and a lift of 20,
// so the front card grows as the deck runs out.
QRect CardStackSwiper::cardRect() const {
    const int behind = std::max(0, std::min(s_.visible, count_ - top_) - 1);
    const int lift = int(std::abs(s_.backOffset.y()) * behind);
    return rect().adjusted(s_.padding, s_.padding + lift, -s_.padding, -s_.padding);
}

bool CardStackSwiper::isAnimating() const { return animation_->state() == QAbstractAnimation::Running; }

void CardStackSwiper::markTopStale() {
    topFresh_ = false;
    // Restarts a waiting timer, so a run of changes ends in one preparation after the last of
    // them.
    prepare_->start();
}

// While the stack rests: the front card's picture for the next swipe, and the
// card after it built and drawn once, so the frames of a swipe stay light.
void CardStackSwiper::prepare() {
    // Nothing is lost by leaving here: a swipe or drag takes a stale picture itself, and showTop()
    // starts the timer again.
    if (isAnimating() || dragging_ || !card_) return;
    if (!topFresh_) takePicture();
    const int behind = std::max(0, std::min(s_.visible, count_ - top_) - 1);
    if (behind > 0) cardsBehind(cardRect(), behind);
    if (!next_ && top_ + 1 < count_) {
        next_ = builder_(this, top_ + 1);
        // The index travels with the card, so showTop() can tell whether the prepared card is the
        // one it needs.
        next_->setProperty("stackIndex", top_ + 1);
        next_->setGeometry(cardRect());
        nextPicture_ = next_->grab();
        next_->hide();
    }
}

void CardStackSwiper::takePicture() {
    if (!card_) return;
    topPicture_ = card_->grab();
    topFresh_ = true;
}

void CardStackSwiper::showTop() {
    delete card_;
    card_ = nullptr;
    picture_ = QPixmap();
    topPicture_ = QPixmap();
    topFresh_ = false;
    offset_ = {};
    if (top_ >= count_) {
        delete next_;
        update();
        return;
    }
    bool standIn = false;
    if (next_ && next_->property("stackIndex").toInt() == top_) {
        card_ = next_;
        next_ = nullptr;
        // For the frame in which it arrives, the card's picture stands in for
        // it; the live card follows a moment later, while the stack rests.
        if (!nextPicture_.isNull() && card_->size() == cardRect().size()) {
            // Reached when the prepared card already has the size it needs. When fewer cards lie
            // behind than before, cardRect() has grown, the old picture would not fit, and the
            // live card is shown at once.
            topPicture_ = nextPicture_;
            topFresh_ = true;
            standIn = true;
        }
        nextPicture_ = QPixmap();
    } else {
        delete next_;
        card_ = builder_(this, top_);
    }
    card_->setProperty("stackIndex", top_);
    card_->setGeometry(cardRect());
    card_->installEventFilter(this);
    // Presses land on the card's inner widgets, so those are watched as well as the card.
    for (QWidget* w : card_->findChildren<QWidget*>()) w->installEventFilter(this);
    if (standIn) {
        picture_ = topPicture_;
        QPointer<CardStackSwiper> self(this);
        QTimer::singleShot(kPrepareDelayMs, this, [self] {
            if (self) self->reveal();
        });
    } else {
        card_->show();
    }
    update();
    prepare_->start();
}

void CardStackSwiper::reveal() {
    if (!card_ || card_->isVisible() || isAnimating() || dragging_) return;
    picture_ = QPixmap();
    card_->show();
    update();
}

void CardStackSwiper::resizeEvent(QResizeEvent*) {
    if (card_) card_->setGeometry(cardRect().translated(offset_.toPoint()));
}

void CardStackSwiper::swipe(SwipeDirection direction) {
    if (!card_ || isAnimating()) return;
    flying_ = direction;
    flyFrom_ = offset_;
    if (!topFresh_) takePicture();
    picture_ = topPicture_;
    card_->hide();
    animation_->start();
}

void CardStackSwiper::setFlyOut(double t) {
    const QRect r = cardRect();
    QPointF target;
    switch (flying_) {
    case SwipeDirection::left: target = {-r.width() * 1.5, flyFrom_.y()}; break;
    case SwipeDirection::right: target = {r.width() * 1.5, flyFrom_.y()}; break;
    case SwipeDirection::up: target = {flyFrom_.x(), -r.height() * 1.5}; break;
    case SwipeDirection::down: target = {flyFrom_.x(), r.height() * 1.5}; break;
    }
    // Starts where the finger let go: from x 60 with a 300 pixel card going right, the target is
    // 450 and half way gives 255.
    offset_ = flyFrom_ + (target - flyFrom_) * t;
    update();
}

void CardStackSwiper::finish() {
    // A swipe at index 4 sets top_ to 5 and reports 4. The callback comes last, so it finds the
    // new card in place and may replace the whole stack without more work following here.
    const int index = top_++;
    showTop();
    if (onSwiped_) onSwiped_(index, flying_);
}

void CardStackSwiper::undo() {
    if (top_ <= 0 || isAnimating()) return;
    // The prepared card follows the old front card and would be wrong for the lower index.
    delete next_;
    --top_;
    showTop();
}

bool CardStackSwiper::eventFilter(QObject* watched, QEvent* event) {
    if (!qobject_cast<QWidget*>(watched)) return false;
    return handleMouse(event);
}

// A press on the stack while the card's picture stands in for it.
void CardStackSwiper::mousePressEvent(QMouseEvent* event) {
    if (!handleMouse(event)) event->ignore();
}
void CardStackSwiper::mouseMoveEvent(QMouseEvent* event) { handleMouse(event); }
void CardStackSwiper::mouseReleaseEvent(QMouseEvent* event) { handleMouse(event); }

// Serves both the event filter and the stack's own mouse events. Returning true keeps the event
// from the card: drag moves and the release after a drag are swallowed, while a release without a
// drag passes through, so that a tap can still turn the card.
bool CardStackSwiper::handleMouse(QEvent* event) {
    if (!card_ || isAnimating()) return false;
    if (event->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(event);
        pressed_ = true;
        dragging_ = false;
        // Global positions give one common frame, whichever inner widget received the event.
        pressPos_ = mapFromGlobal(m->globalPosition());
        if (!card_->isVisible()) {
            reveal();
            return true;
        }
    } else if (event->type() == QEvent::MouseMove && pressed_) {
        auto* m = static_cast<QMouseEvent*>(event);
        const QPointF d = mapFromGlobal(m->globalPosition()) - pressPos_;
        if (!dragging_ && (std::abs(d.x()) > 8 || std::abs(d.y()) > 8)) {
            dragging_ = true;
            if (!topFresh_) takePicture();
            picture_ = topPicture_;
            card_->hide();
        }
        if (dragging_) {
            offset_ = d;
            update();
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease && pressed_) {
        pressed_ = false;
        if (!dragging_) return false;
        dragging_ = false;
        // The sideways test comes first, so an offset of (60, -200) flies right, not up. With a
        // threshold of 50, exactly 50 still springs back.
        if (std::abs(offset_.x()) > s_.threshold) {
            flying_ = offset_.x() < 0 ? SwipeDirection::left : SwipeDirection::right;
        } else if (std::abs(offset_.y()) > s_.threshold) {
            flying_ = offset_.y() < 0 ? SwipeDirection::up : SwipeDirection::down;
        } else {
            offset_ = {};
            picture_ = QPixmap();
            card_->show();
            update();
            return true;
        }
        flyFrom_ = offset_;
        animation_->start();
        return true;
    }
    return false;
}

const QPixmap& CardStackSwiper::cardsBehind(const QRect& front, int behind) {
    const qreal ratio = devicePixelRatioF();
    const bool sized = behind_.size() == size() * ratio && behind_.devicePixelRatio() == ratio;
    // The front rectangle needs no comparison, as it follows from the size, the number behind and
    // settings that stay fixed.
    if (sized && behindCount_ == behind) return behind_;
    // A new picture only for a new size: filling the one there is costs no fresh memory in a frame.
    if (!sized) {
        behind_ = QPixmap(size() * ratio);
        behind_.setDevicePixelRatio(ratio);
    }
    behind_.fill(Qt::transparent);
    behindCount_ = behind;
    QPainter p(&behind_);
    p.setRenderHint(QPainter::Antialiasing);
    for (int depth = behind; depth >= 1; --depth) {
        const double scale = std::pow(s_.backScale, depth);
        // Narrower and lower, its top edge peeking out above the card in front.
        QRectF back(0, 0, front.width() * scale, front.height() * scale);
        back.moveCenter(QPointF(front.center()));
        back.moveTop(front.top() + s_.backOffset.y() * depth);
        back.translate(s_.backOffset.x() * depth, 0);
        p.setPen(QPen(s_.backEdge, 1));
        p.setBrush(s_.backFill);
        p.drawRoundedRect(back, 20, 20);
    }
    return behind_;
}

void CardStackSwiper::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = cardRect();
    const int behind = std::max(0, std::min(s_.visible, count_ - top_) - 1);
    if (behind > 0) p.drawPixmap(0, 0, cardsBehind(r, behind));
    if (picture_.isNull()) return;
    const QPointF c = QPointF(r.center()) + offset_;
    p.translate(c);
    // The tilt grows with the sideways offset and is full at half the card's width: 75 pixels on a
    // 300 pixel card with a limit of 30 give 15 degrees.
    const double tilt = std::clamp(offset_.x() / std::max(1, r.width()) * s_.maxTiltDegrees * 2, -s_.maxTiltDegrees,
                                   s_.maxTiltDegrees);
    p.rotate(tilt);
    // Without antialiasing: the picture's edge is the transparent margin
    // around the card's own smooth outline, and the turned picture is drawn
    // in one pass on this thread.
    p.drawPixmap(QPointF(-r.width() / 2.0, -r.height() / 2.0), picture_);
}

}  // namespace quillon

#include "moc_card_stack_swiper.cpp"
