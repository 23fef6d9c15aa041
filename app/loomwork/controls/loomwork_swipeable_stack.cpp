/*
 * Shows a stack of cards in which only the top one is a live widget, and at rest only; the others
 * are painted from pictures. Mouse input from the stack or from inside a card goes through
 * beginDrag(), moveDrag() and endDrag(), which ends in startSwipe() or springBack(). A controller
 * request joins at startSwipe(). Both endings share one animation that drives offset_, and both
 * finish in layoutCards(), which makes the top card live again. position_ advances only in
 * finishSwipe(), before the callbacks run.
 */
#include "app/loomwork/controls/loomwork_swipeable_stack.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {
// Movement shorter than this many pixels still counts as a click, so controls inside a card stay
// usable.
constexpr double kDragSlop = 3;
}

// A negative item count becomes 0 and at least one card is displayed. The controller may be null,
// leaving the mouse as the way to swipe.
LoomworkSwipeableStack::LoomworkSwipeableStack(ItemBuilder itemBuilder, CardSwiperController* controller, int itemCount,
                                               Callbacks callbacks, bool loop, int cardDisplayCount, double scale,
                                               QWidget* parent)
    : QWidget(parent),
      itemBuilder_(std::move(itemBuilder)),
      controller_(controller),
      itemCount_(std::max(0, itemCount)),
      callbacks_(std::move(callbacks)),
      loop_(loop),
      cardDisplayCount_(std::max(1, cardDisplayCount)),
      scale_(scale),
      animation_(new QVariantAnimation(this)) {
    animation_->setDuration(kAnimationMs);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        offset_ = v.toPointF();
        update();
    });
    if (controller_) {
        connect(controller_, &CardSwiperController::swipeRequested, this, [this](CardSwipeDirection d) {
            // Requests that arrive during a drag or an animation, or with no card left, are
            // dropped and not queued.
            if (isAnimating() || dragging_ || !topIndex()) return;
            takeTopPicture();
            offset_ = {};
            startSwipe(d);
        });
    }
    layoutCards();
}

// The second addition handles negative values, since % keeps the sign in C++: with 5 cards, -1
// gives 4 and 7 gives 2.
int LoomworkSwipeableStack::wrap(int index) const {
    return itemCount_ > 0 ? ((index % itemCount_) + itemCount_) % itemCount_ : 0;
}

std::optional<int> LoomworkSwipeableStack::topIndex() const {
    if (itemCount_ == 0) return std::nullopt;
    if (loop_) return wrap(position_);
    if (position_ >= itemCount_) return std::nullopt;
    return position_;
}

QList<int> LoomworkSwipeableStack::shownIndices() const {
    QList<int> result;
    if (itemCount_ == 0) return result;
    // When looping, the count is capped so that no card appears twice. With 5 cards, position 4
    // and 3 displayed, the result is 4, 0, 1; without looping it is just 4.
    const int count = loop_ ? std::min(cardDisplayCount_, itemCount_) : cardDisplayCount_;
    for (int k = 0; k < count; ++k) {
        const int pos = position_ + k;
        if (loop_) {
            result << wrap(pos);
        } else if (pos < itemCount_) {
            result << pos;
        }
    }
    return result;
}

QWidget* LoomworkSwipeableStack::topCard() const {
    const auto top = topIndex();
    if (!top) return nullptr;
    return cards_.value(*top);
}

bool LoomworkSwipeableStack::isAnimating() const { return animation_->state() == QAbstractAnimation::Running; }

QRect LoomworkSwipeableStack::cardRect() const {
    return rect().adjusted(kHorizontalPadding, kVerticalPadding, -kHorizontalPadding, -kVerticalPadding);
}

// The tilt grows with the distance and reaches its limit at half the card's width. On a card 300
// wide, a drag of 50 tilts it by 10 degrees. The lower bound of 1 prevents division by zero in a
// very small stack.
double LoomworkSwipeableStack::tiltFor(double dx) const {
    const double half = std::max(1.0, cardRect().width() / 2.0);
    return std::clamp(dx / half * kMaxAngle, -kMaxAngle, kMaxAngle);
}

// Mouse events go to the widget under the pointer, so the filter has to sit on the card and its
// descendants for a drag to start on them.
void LoomworkSwipeableStack::watch(QWidget* widget) {
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(this);
}

// Builds a card on first use and keeps it for later rounds of a loop. If the widget was deleted
// elsewhere, its QPointer is null and the card is built again. The result is null when the builder
// is empty or returns null.
QWidget* LoomworkSwipeableStack::cardAt(int index) {
    QPointer<QWidget>& card = cards_[index];
    if (!card && itemBuilder_) {
        card = itemBuilder_(this, index);
        if (card) {
            card->setParent(this);
            watch(card);
        }
    }
    return card;
}

// Brings widgets in line with position_ and the drag state. Callers clear dragging_ first when a
// card should come to rest, because the top card stays hidden while it is set.
void LoomworkSwipeableStack::layoutCards() {
    const QList<int> shown = shownIndices();
    // Cards are created before the loop below because cardAt() can insert into cards_, which would
    // invalidate the iterator.
    for (int i : shown) cardAt(i);
    const auto top = topIndex();
    for (auto it = cards_.begin(); it != cards_.end(); ++it) {
        QWidget* card = it.value();
        if (!card) continue;
        card->setGeometry(cardRect());
        const bool live = top && it.key() == *top && !dragging_ && !isAnimating();
        card->setVisible(live);
        if (live) card->raise();
    }
    // Dropping the pictures makes the next paint grab the back cards afresh, with their current
    // size and content.
    pictures_.clear();
    update();
}

void LoomworkSwipeableStack::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutCards();
}

// Swaps the live top card for a picture that can be moved and tilted. With no card the picture is
// null and paintEvent() skips it.
void LoomworkSwipeableStack::takeTopPicture() {
    QWidget* card = topCard();
    topPicture_ = card ? card->grab() : QPixmap();
    if (card) card->hide();
}

// Only notes the press; the card stays live until moveDrag() sees enough movement. A press during
// an animation is ignored, so the running swipe keeps its offset_.
void LoomworkSwipeableStack::beginDrag(const QPointF& pos) {
    if (isAnimating() || !topIndex()) return;
    pressed_ = true;
    dragging_ = false;
    pressPos_ = pos;
    offset_ = {};
}

void LoomworkSwipeableStack::moveDrag(const QPointF& pos) {
    if (!pressed_) return;
    const QPointF delta = pos - pressPos_;
    if (!dragging_) {
        // A move of (2, 2) is about 2.8 pixels and is still a click, while (3, 0) starts the drag.
        if (std::hypot(delta.x(), delta.y()) < kDragSlop) return;
        dragging_ = true;
        takeTopPicture();
        // The top card hides while its picture moves, so the stack takes the mouse.
        grabMouse();
    }
    // The offset counts from the press point, so the pixels used up by the slop are included.
    offset_ = delta;
    update();
}

void LoomworkSwipeableStack::endDrag() {
    if (!pressed_) return;
    pressed_ = false;
    // A press that never became a drag left the card live, so there is nothing to undo.
    if (!dragging_) return;
    if (QWidget::mouseGrabber() == this) releaseMouse();
    // Horizontal swipes win over vertical ones.
    if (std::abs(offset_.x()) >= kThreshold) {
        // A drag of (-60, 80) ends here as a left swipe, although its vertical part is larger.
        startSwipe(offset_.x() < 0 ? CardSwipeDirection::left : CardSwipeDirection::right);
    } else if (std::abs(offset_.y()) >= kThreshold) {
        startSwipe(offset_.y() < 0 ? CardSwipeDirection::up : CardSwipeDirection::down);
    } else {
        springBack();
    }
}

// Only the axis of the swipe gets a new target; the other keeps its drag offset. On a stack 400
// wide, a right swipe released at (60, 20) runs to (600, 20). After a drag, dragging_ stays set
// until finishSwipe().
void LoomworkSwipeableStack::startSwipe(CardSwipeDirection direction) {
    QPointF target = offset_;
    switch (direction) {
    case CardSwipeDirection::left: target.setX(-1.5 * width()); break;
    case CardSwipeDirection::right: target.setX(1.5 * width()); break;
    case CardSwipeDirection::up: target.setY(-1.5 * height()); break;
    case CardSwipeDirection::down: target.setY(1.5 * height()); break;
    }
    // Removes the handler of the previous run; without this, handlers would pile up and one swipe
    // could be finished more than once.
    animation_->disconnect(SIGNAL(finished()));
    animation_->setStartValue(offset_);
    animation_->setEndValue(target);
    connect(animation_, &QVariantAnimation::finished, this, [this, direction] { finishSwipe(direction); });
    animation_->start();
}

void LoomworkSwipeableStack::finishSwipe(CardSwipeDirection direction) {
    animation_->disconnect(SIGNAL(finished()));
    // The index is read before position_ moves on, because the callbacks report the card that
    // left, not the one now on top.
    const int index = topIndex().value_or(-1);
    dragging_ = false;
    offset_ = {};
    topPicture_ = QPixmap();
    ++position_;
    layoutCards();
    if (index < 0) return;
    // onSwipe may delete the stack, and the direction callbacks are members of it, so the pointer
    // is checked before they are used.
    QPointer<LoomworkSwipeableStack> self(this);
    if (callbacks_.onSwipe) callbacks_.onSwipe(index);
    if (!self) return;
    const IndexCallback* byDirection = nullptr;
    switch (direction) {
    case CardSwipeDirection::left: byDirection = &callbacks_.onLeftSwipe; break;
    case CardSwipeDirection::right: byDirection = &callbacks_.onRightSwipe; break;
    case CardSwipeDirection::up: byDirection = &callbacks_.onUpSwipe; break;
    case CardSwipeDirection::down: byDirection = &callbacks_.onDownSwipe; break;
    }
    if (*byDirection) (*byDirection)(index);
}

// Runs the card back to offset 0 without changing position_ or calling any callback. dragging_
// stays set until the end, which keeps the live card hidden behind its moving picture.
void LoomworkSwipeableStack::springBack() {
    animation_->disconnect(SIGNAL(finished()));
    animation_->setStartValue(offset_);
    animation_->setEndValue(QPointF());
    connect(animation_, &QVariantAnimation::finished, this, [this] {
        animation_->disconnect(SIGNAL(finished()));
        dragging_ = false;
        offset_ = {};
        topPicture_ = QPixmap();
        layoutCards();
    });
    animation_->start();
}

void LoomworkSwipeableStack::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    const QList<int> shown = shownIndices();
    const QRectF card(cardRect());
    // Back cards first, deepest at the bottom.
    for (int k = int(shown.size()) - 1; k >= 1; --k) {
        const int index = shown[k];
        QWidget* widget = cards_.value(index);
        if (!widget) continue;
        QPixmap& picture = pictures_[index];
        if (picture.isNull() || picture.size() != card.size().toSize()) {
            // Back cards are hidden, so the geometry is set explicitly for the grab to match the
            // card area.
            widget->setGeometry(cardRect());
            picture = widget->grab();
        }
        p.save();
        // Scales about the card's centre after moving it down. The shift grows with depth but the
        // scale does not: with a scale of 0.9, depths 1 and 2 sit 40 and 80 lower, both at 0.9.
        p.translate(card.center() + QPointF(0, kBackCardOffsetY * k));
        p.scale(scale_, scale_);
        p.translate(-card.center());
        p.drawPixmap(card.topLeft(), picture);
        p.restore();
    }
    // At rest the live top widget paints itself, so its picture is drawn only while it moves.
    if ((dragging_ || isAnimating()) && !topPicture_.isNull()) {
        p.save();
        p.translate(card.center() + offset_);
        p.rotate(tiltFor(offset_.x()));
        p.translate(-card.center());
        p.drawPixmap(card.topLeft(), topPicture_);
        p.restore();
    }
}

void LoomworkSwipeableStack::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && cardRect().contains(event->position().toPoint()))
        beginDrag(event->position());
}

void LoomworkSwipeableStack::mouseMoveEvent(QMouseEvent* event) { moveDrag(event->position()); }

void LoomworkSwipeableStack::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) endDrag();
}

// Feeds mouse input on a card into the drag steps. Presses always pass through to the widget,
// moves are held back once a drag has begun, and returning true means the widget does not get the
// event.
bool LoomworkSwipeableStack::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        // Positions are mapped to the stack's coordinates, so they agree with those from the
        // stack's own mouse events after grabMouse().
        if (e->button() == Qt::LeftButton) beginDrag(widget->mapTo(this, e->position()));
        return false;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (!pressed_) return false;
        moveDrag(widget->mapTo(this, e->position()));
        return dragging_;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton || !pressed_) return false;
        const bool wasDragging = dragging_;
        endDrag();
        // A release that ends a drag is withheld so that a button under the pointer does not take
        // it as a click; a plain click goes through.
        return wasDragging;
    }
    // Widgets added to a card after watch() ran get the filter here, so drags can start on them
    // too.
    case QEvent::ChildAdded: {
        auto* ce = static_cast<QChildEvent*>(event);
        if (auto* child = qobject_cast<QWidget*>(ce->child())) child->installEventFilter(this);
        return false;
    }
    default: return false;
    }
}

}  // namespace quillon

#include "moc_loomwork_swipeable_stack.cpp"
