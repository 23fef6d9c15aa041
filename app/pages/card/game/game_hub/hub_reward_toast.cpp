/*
 * Shows gained amounts and a notice as a pill that pops in by scaling. showGains stores the values
 * before it calls place, because place sizes the widget from text(), which is built from them.
 * place and paintEvent each measure that text, so their font settings must stay the same or the
 * pill no longer fits its box.
 */
#include "app/pages/card/game/game_hub/hub_reward_toast.h"

#include <QFontMetricsF>
#include <QPainter>

namespace quillon {

HubRewardToast::HubRewardToast(FrameClock* clock, QWidget* parent)
    : QWidget(parent), motion_(clock, 500, hubElasticOut()) {
    setObjectName(QStringLiteral("rewardToast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Hidden explicitly, so showing the parent does not bring up an empty toast.
    hide();
}

QString HubRewardToast::text() const {
    QString t;
    if (xp_ > 0) t += QStringLiteral("✨ +") + QString::number(xp_) + QStringLiteral(" XP");
    if (xp_ > 0 && coins_ > 0) t += QStringLiteral("   ");
    if (coins_ > 0) t += QStringLiteral("🪙 +") + QString::number(coins_);
    if (!notice_.isEmpty()) t += (t.isEmpty() ? QString() : QStringLiteral("   ")) + notice_;
    return t;
}

void HubRewardToast::showGains(int xp, int coins, const QString& notice) {
    xp_ = xp;
    coins_ = coins;
    notice_ = notice;
    // Read before show() changes the answer; a toast already in view must not pop in again.
    const bool wasShown = isVisible();
    place();
    show();
    raise();
    if (!wasShown) motion_.start([this] { update(); });
    update();
}

void HubRewardToast::place() {
    if (!parentWidget()) return;
    QFont f = font();
    f.setPixelSize(17);
    f.setBold(true);
    const int w = int(QFontMetricsF(f).horizontalAdvance(text())) + 48;
    // Room around the pill for the elastic overshoot.
    const int boxW = int(w * 1.3), boxH = 70;
    // A pill 200 wide gets a box of 260, enough for a scale of 1.3. In a parent 400 wide that box
    // starts at x 70.
    setGeometry((parentWidget()->width() - boxW) / 2, 12, boxW, boxH);
}

void HubRewardToast::paintEvent(QPaintEvent*) {
    const qreal v = motion_.value();
    if (v <= 0.001) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The elastic curve goes past 1, which is meant for the scale but is out of range for an
    // opacity.
    p.setOpacity(qBound(0.0, v, 1.0));
    const QPointF c = QRectF(rect()).center();
    p.translate(c);
    p.scale(v, v);
    p.translate(-c);
    QFont f = font();
    f.setPixelSize(17);
    f.setBold(true);
    const qreal w = QFontMetricsF(f).horizontalAdvance(text()) + 48;
    const QRectF pill(c.x() - w / 2, c.y() - 22, w, 44);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRoundedRect(pill.translated(0, 3), 22, 22);
    QLinearGradient g(pill.topLeft(), pill.bottomRight());
    g.setColorAt(0, QColor::fromRgb(0xFFB300));
    g.setColorAt(1, QColor::fromRgb(0xFF7043));
    p.setBrush(g);
    p.drawRoundedRect(pill, 22, 22);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(pill, Qt::AlignCenter, text());
}

}  // namespace quillon

#include "moc_hub_reward_toast.cpp"
