/*
 * Plays a one-shot tween: each frame tick turns the milliseconds since construction into a
 * progress from 0 to 1, and painting derives both the pill's height and its opacity from that
 * single value. The frame subscription ends by itself at full progress, or in the destructor if
 * the widget goes first.
 */
#include "app/custom_code/widgets/write_pad_control/write_pad_floating_reward.h"

#include "app/custom_code/games/frame/frame_clock.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quillon {

WritePadFloatingReward::WritePadFloatingReward(int id, FrameClock* frames, QWidget* parent)
    : QWidget(parent), id_(id), frames_(frames) {
    setObjectName(QStringLiteral("floatingReward"));
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    if (frames_) {
        const long long start = frames_->nowMs();
        tick_ = frames_->subscribe([this, start](long long now) { setProgress(double(now - start) / kTweenMs); });
    }
}

WritePadFloatingReward::~WritePadFloatingReward() {
    if (frames_ && tick_ >= 0) frames_->unsubscribe(tick_);
}

void WritePadFloatingReward::setProgress(double t) {
    t_ = std::clamp(t, 0.0, 1.0);
    // Setting tick_ to -1 marks the subscription as gone, so the destructor does not end it a
    // second time.
    if (t_ >= 1 && frames_ && tick_ >= 0) {
        frames_->unsubscribe(tick_);
        tick_ = -1;
    }
    update();
}

void WritePadFloatingReward::paintEvent(QPaintEvent*) {
    const double opacity = std::clamp(1 - t_, 0.0, 1.0);
    if (opacity <= 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setOpacity(opacity);
    const QString label = QStringLiteral("+5 ⭐");
    QFont f = font();
    f.setPixelSize(16);
    f.setWeight(QFont::Bold);
    p.setFont(f);
    const double textWidth = QFontMetricsF(f).horizontalAdvance(label);
    // The top edge moves with progress: 44 at t = 0, 24 at t = 0.5 and 4 at t = 1. The 28 leaves
    // 14 on each side of the text.
    const QRectF pill((width() - textWidth - 28) / 2, 40 - 40 * t_ + 4, textWidth + 28, 32);
    const QColor gold(255, 213, 79);
    // Four rounded rects reach 8, 6, 4 and 2 beyond the pill and overlap, so the tint grows denser
    // towards its edge.
    for (int i = 4; i >= 1; --i) {  // a soft glow of the same colour
        QColor g = gold;
        g.setAlphaF(0.4 / 5);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(pill.adjusted(-i * 2, -i * 2 + 2, i * 2, i * 2 + 2), 16 + i * 2, 16 + i * 2);
    }
    QColor fill = gold;
    fill.setAlphaF(0.9);
    p.setBrush(fill);
    p.drawRoundedRect(pill, 16, 16);
    p.setPen(Qt::white);
    p.drawText(pill, Qt::AlignCenter, label);
}

}  // namespace quillon

#include "moc_write_pad_floating_reward.cpp"
