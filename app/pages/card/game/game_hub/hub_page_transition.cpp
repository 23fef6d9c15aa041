/*
 * Covers the navigator with a still of the old view and draws a picture of the new page over it as
 * the motion advances. The motion's ticks take that picture, ask for repaints and finally delete
 * the layer, so it must be created with new.
 */
#include "app/pages/card/game/game_hub/hub_page_transition.h"

#include <QPainter>

namespace quillon {

HubPageTransition::HubPageTransition(QWidget* navigator, QWidget* page, QPixmap below, FrameClock* clock)
    : QWidget(navigator), page_(page), below_(std::move(below)), motion_(clock, kDurationMs, QEasingCurve::OutCubic) {
    setObjectName(QStringLiteral("pageTransition"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(navigator->rect());
    raise();
    show();
    motion_.start([this] { onTick(); });
}

void HubPageTransition::onTick() {
    // The page is laid out by the first frame after it was shown: take its picture then.
    if (picture_.isNull() && page_ && motion_.progress() > 0) picture_ = page_->grab();
    // The motion has already stopped itself when its last tick arrives here; page_ turns null if
    // the page is destroyed midway.
    if (!motion_.running() || !page_) {
        hide();
        deleteLater();
        return;
    }
    update();
}

void HubPageTransition::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!below_.isNull()) p.drawPixmap(0, 0, below_);
    if (picture_.isNull()) return;
    const qreal t = qBound(0.0, motion_.value(), 1.0);
    p.setOpacity(t);
    // On a layer 800 high the picture starts 64 too low and is 32 too low at t 0.5.
    p.drawPixmap(QPointF(0, (1 - t) * 0.08 * height()), picture_);
}

}  // namespace quillon

#include "moc_hub_page_transition.cpp"
