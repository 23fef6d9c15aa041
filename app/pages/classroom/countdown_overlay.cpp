/*
 * Draws a number over a dark veil and pops it in by scaling it along an overshooting curve.
 * setValue stamps the start time and subscribes to the clock; each tick moves now_ and repaints,
 * and the tick that reaches kPopMs unsubscribes. The clock must outlive a running pop-in, since
 * the destructor then still calls it.
 */
#include "app/pages/classroom/countdown_overlay.h"

#include "app/custom_code/games/frame/frame_clock.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quillon {

CountdownOverlay::CountdownOverlay(FrameClock* clock, QWidget* parent) : QWidget(parent), clock_(clock) {
    setObjectName(QStringLiteral("CountdownOverlay"));
    setAttribute(Qt::WA_NoSystemBackground);
}

CountdownOverlay::~CountdownOverlay() { stopListening(); }

void CountdownOverlay::stopListening() {
    if (clock_ && tickId_) clock_->unsubscribe(tickId_);
    tickId_ = 0;
}

double CountdownOverlay::popScale(double t) {
    t = std::clamp(t, 0.0, 1.0);
    // An ease-out that overshoots a little before settling.
    constexpr double c1 = 1.70158, c3 = c1 + 1;
    // At t = 0, u is -1 and eased is 0, giving 0.6; at t = 0.5 eased is about 1.088, giving about
    // 1.035; at t = 1 the scale is 1.
    const double u = t - 1;
    const double eased = 1 + c3 * u * u * u + c1 * u * u;
    return 0.6 + 0.4 * eased;
}

double CountdownOverlay::scale() const {
    if (popStart_ < 0) return 1.0;
    return popScale(double(now_ - popStart_) / kPopMs);
}

void CountdownOverlay::setValue(int value) {
    // popStart_ is -1 until the first pop-in, so a first call with 0, which equals the initial
    // value_, still goes through.
    if (value == value_ && popStart_ >= 0) return;
    value_ = value;
    if (!clock_) {
        update();
        return;
    }
    now_ = popStart_ = clock_->nowMs();
    // A number that arrives during a pop-in restarts the times but keeps the running subscription.
    if (!tickId_)
        tickId_ = clock_->subscribe([this](long long now) {
            now_ = now;
            if (now_ - popStart_ >= kPopMs) stopListening();
            update();
        });
    update();
}

void CountdownOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, kVeilAlpha));
    if (value_ <= 0) return;
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = font();
    f.setPixelSize(96);
    f.setBold(true);
    const QString text = QString::number(value_);
    QPainterPath path;
    path.addText(0, 0, f, text);
    const QRectF bounds = path.boundingRect();
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(scale(), scale());
    p.translate(-bounds.center());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 140));
    p.drawPath(path.translated(3, 4));
    p.setBrush(Qt::white);
    p.drawPath(path);
}

}  // namespace quillon

#include "moc_countdown_overlay.cpp"
