/*
 * Shows a level number over the parent with one motion value, t, driving the backdrop, the scale
 * of the content and the mapping of taps. showLevel starts the motion and each tick asks for a
 * repaint; a left release on the button hides the overlay and emits dismissed. The layout is
 * written at full scale, and painting and hit testing each apply t to it.
 */
#include "app/pages/card/game/game_hub/hub_level_up_overlay.h"

#include "app/custom_code/games/frame/game_text.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

namespace quillon {

namespace {
const QColor kAmber = QColor::fromRgb(0xFFC107);
}

HubLevelUpOverlay::HubLevelUpOverlay(FrameClock* clock, QWidget* parent)
    : QWidget(parent), motion_(clock, 600, hubElasticOut()) {
    setObjectName(QStringLiteral("levelUpOverlay"));
    hide();
}

QString HubLevelUpOverlay::titleText() const {
    return gameText(this, QStringLiteral("Level Up!"), QStringLiteral("升级啦！"));
}

QString HubLevelUpOverlay::levelText() const {
    return gameText(this, QStringLiteral("Level "), QStringLiteral("等级 ")) + QString::number(level_);
}

QString HubLevelUpOverlay::buttonText() const {
    return gameText(this, QStringLiteral("Awesome! 🚀"), QStringLiteral("太棒了！🚀"));
}

// The motion starts only from hidden, so a second level arriving while the overlay is up changes
// the number without replaying the entrance. The geometry is taken from the parent at each call.
void HubLevelUpOverlay::showLevel(int level) {
    level_ = level;
    if (parentWidget()) setGeometry(parentWidget()->rect());
    if (!isVisible()) {
        show();
        motion_.start([this] { update(); });
    }
    raise();
    update();
}

QRectF HubLevelUpOverlay::buttonRect() const {
    const QPointF c = QRectF(rect()).center();
    return QRectF(c.x() - 100, c.y() + 78, 200, 48);
}

void HubLevelUpOverlay::paintEvent(QPaintEvent*) {
    const qreal t = motion_.value();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The elastic curve passes 1 on its way, so the alpha can exceed 150 (180 at t = 1.2); the
    // bound keeps it in QColor's range.
    p.fillRect(rect(), QColor(0, 0, 0, qBound(0, int(150 * t), 255)));
    if (t <= 0.001) return;
    const QPointF c = QRectF(rect()).center();
    // Scales about the centre, so the content grows in place.
    p.translate(c);
    p.scale(t, t);
    p.translate(-c);
    QFont emoji = font();
    emoji.setPixelSize(72);
    p.setFont(emoji);
    p.setPen(Qt::white);
    p.drawText(QRectF(c.x() - 150, c.y() - 150, 300, 90), Qt::AlignCenter, QStringLiteral("🎉"));
    QFont title = font();
    title.setPixelSize(34);
    title.setBold(true);
    p.setFont(title);
    p.setPen(kAmber);
    p.drawText(QRectF(c.x() - 250, c.y() - 56, 500, 48), Qt::AlignCenter, titleText());
    QFont level = font();
    level.setPixelSize(22);
    level.setBold(true);
    p.setFont(level);
    p.setPen(Qt::white);
    p.drawText(QRectF(c.x() - 250, c.y() + 4, 500, 36), Qt::AlignCenter, levelText());
    const QRectF b = buttonRect();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRoundedRect(b.translated(0, 3), 24, 24);
    p.setBrush(kAmber);
    p.drawRoundedRect(b, 24, 24);
    QFont button = font();
    button.setPixelSize(17);
    button.setBold(true);
    p.setFont(button);
    p.setPen(QColor(62, 39, 35));
    p.drawText(b, Qt::AlignCenter, buttonText());
}

// Accepting the press keeps Qt from passing it on to the parent.
void HubLevelUpOverlay::mousePressEvent(QMouseEvent* event) { event->accept(); }

void HubLevelUpOverlay::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const qreal t = motion_.value();
    if (event->button() != Qt::LeftButton || t <= 0.001) return;
    const QPointF c = QRectF(rect()).center();
    // Undoes the paint scale: at t = 0.5 a release 40 right of and 45 below the centre maps to 80
    // and 90, inside the button, which reaches 100 sideways and lies 78 to 126 below. The check
    // above keeps t from being zero here.
    const QPointF at = c + (event->position() - c) / t;
    if (!buttonRect().contains(at)) return;
    // Hidden before the signal, so a handler that calls showLevel finds it hidden and the entrance
    // plays again.
    hide();
    emit dismissed();
}

}  // namespace quillon

#include "moc_hub_level_up_overlay.cpp"
