/*
 * Lays a confetti animation over a parent widget without taking its mouse events. Frame clock
 * ticks advance the particles by the time passed, and each tick asks for a repaint. An event
 * filter on the parent keeps the overlay at full size and on top. Once the confetti is finished
 * the clock subscription is dropped.
 */
#include "app/custom_code/widgets/multiplayer_completion/completion_confetti.h"

#include "app/custom_code/games/frame/frame_clock.h"
#include "app/custom_code/games/frame/game_context.h"

#include <QEvent>
#include <QPainter>

namespace quillon {

namespace {

// The presets share one range of particle sizes, 20 x 10 to 30 x 15, and differ in duration,
// count, repetition and colours.
ConfettiOptions burst(int durationMs, int particles, bool repeats, std::vector<QRgb> colours) {
    ConfettiOptions o;
    o.durationMs = durationMs;
    o.particlesPerEmission = particles;
    o.emissionFrequency = repeats ? 0.05 : 0.0;
    o.colours = std::move(colours);
    o.minSize = QSizeF(20, 10);
    o.maxSize = QSizeF(30, 15);
    return o;
}

}  // namespace

ConfettiOptions CompletionConfetti::leadBurst() {
    // red, orange, yellow, green, blue, purple
    return burst(4000, 60, false, {0xFFF44336, 0xFFFF9800, 0xFFFFEB3B, 0xFF4CAF50, 0xFF2196F3, 0xFF9C27B0});
}

ConfettiOptions CompletionConfetti::pupilBurst() {
    // blue, cyan, teal, green, light green
    return burst(3000, 40, false, {0xFF2196F3, 0xFF00BCD4, 0xFF009688, 0xFF4CAF50, 0xFF8BC34A});
}

ConfettiOptions CompletionConfetti::winnerBurst() {
    // amber, orange, yellow, red, deep orange
    return burst(5000, 120, true, {0xFFFFC107, 0xFFFF9800, 0xFFFFEB3B, 0xFFF44336, 0xFFFF5722});
}

// The area is set before play(), and lastMs_ before subscribing, so the first tick measures from
// the start. game.random must not be null; without a clock nothing advances.
CompletionConfetti::CompletionConfetti(const GameContext& game, ConfettiOptions options, QWidget* parent)
    : QWidget(parent), clock_(game.frames), confetti_(*game.random, options) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setObjectName(QStringLiteral("CompletionConfetti"));
    if (parent) parent->installEventFilter(this);
    fitParent();
    confetti_.play();
    if (clock_) {
        lastMs_ = clock_->nowMs();
        tickId_ = clock_->subscribe([this](long long now) { tick(now); });
    }
    raise();
}

CompletionConfetti::~CompletionConfetti() {
    // The tick callback captures this, so it must not outlive the widget.
    if (clock_ && tickId_) clock_->unsubscribe(tickId_);
}

void CompletionConfetti::fitParent() {
    if (!parentWidget()) return;
    setGeometry(parentWidget()->rect());
    // The origin is the middle of the top edge: at 800 wide, x runs from -400 to 400, and
    // paintEvent() shifts it back by 400.
    confetti_.setArea(QRectF(-width() / 2.0, 0, width(), height()));
}

bool CompletionConfetti::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) fitParent();
    // A child added later would otherwise lie above the confetti.
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded) raise();
    return QWidget::eventFilter(watched, event);
}

void CompletionConfetti::tick(long long nowMs) {
    const long long dt = lastMs_ < 0 ? 0 : nowMs - lastMs_;
    lastMs_ = nowMs;
    confetti_.advance(double(dt));
    if (confetti_.isFinished() && tickId_) {
        clock_->unsubscribe(tickId_);
        // Zero marks the subscription as gone, so the destructor does not cancel it twice.
        tickId_ = 0;
    }
    update();
}

void CompletionConfetti::paintEvent(QPaintEvent*) {
    if (confetti_.particles().empty()) return;
    QPainter p(this);
    confetti_.paint(p, QPointF(width() / 2.0, 0));
}

}  // namespace quillon

#include "moc_completion_confetti.cpp"
