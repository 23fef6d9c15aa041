/*
 * Runs the dialog from a frame clock: each tick moves the confetti on and asks for a repaint, and
 * the pop-in scales are derived from the time since opening, not stored. Painting, hit tests and
 * scroll limits each compute the layout afresh from the current size, so they agree after a
 * resize. Mouse and keys both end in finish() with a result. Without a clock the pop-ins show
 * their end state at once.
 */
#include "app/custom_code/actions/show_game_completion_dialog/game_completion_dialog.h"

#include "app/custom_code/games/frame/game_context.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillon {

namespace {
constexpr double kPopMs = 500;
constexpr double kChipMs = 800;
// Keys start counting this long after the dialog opened: a pupil still
// pressing the game's keys (Space flaps) does not press a button by it.
constexpr long long kKeysArmMs = 1000;
}  // namespace

// Overshoots and swings back: t = 0.1 already gives 1, t = 0.2 gives 1.25 and t = 0.4 gives
// 0.9375. From t = 1 on the result is exactly 1, so a finished pop-in rests at full size.
double GameCompletionDialog::elasticOut(double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr double period = 0.4;
    return std::pow(2.0, -10 * t) * std::sin((t - period / 4) * 2 * std::numbers::pi / period) + 1;
}

GameCompletionDialog::GameCompletionDialog(QWidget* context, CompletionContent content, const GameContext& game,
                                           ConfettiOptions confetti)
    : GameOverlay(context), content_(std::move(content)), clock_(game.frames), confetti_(*game.random, confetti) {
    setObjectName(QStringLiteral("GameCompletionDialog"));
    // The burst starts at once; the card and chips grow from nothing.
    confetti_.setArea(QRectF(-width() / 2.0, 0, width(), height()));
    confetti_.play();
    // The card is drawn once now, so the animation's frames only place it.
    painter_.prepare(currentLayout(), content_, currentFrame(), devicePixelRatioF());
    if (clock_) {
        // Both start equal, so the first tick advances the confetti by the time since opening.
        startMs_ = lastMs_ = clock_->nowMs();
        tickId_ = clock_->subscribe([this](long long now) { tick(now); });
    }
    update();
}

GameCompletionDialog::~GameCompletionDialog() {
    // The callback captures this, so a subscription still running must end here; tick() sets
    // tickId_ to 0 once it has ended it.
    if (clock_ && tickId_) clock_->unsubscribe(tickId_);
}

CompletionFrame GameCompletionDialog::currentFrame() const {
    CompletionFrame f;
    const double t = clock_ ? double(lastMs_ - startMs_) : kChipMs;
    f.popScale = elasticOut(t / kPopMs);
    // The curve reaches 1.25 at 160 ms, so the cap does take effect.
    f.chipScale = std::clamp(elasticOut(t / kChipMs), 0.0, 1.2);
    f.chipsSettled = t >= kChipMs;
    f.scroll = scroll_;
    f.focused = hasFocus() ? focused_ : -1;
    return f;
}

void GameCompletionDialog::tick(long long nowMs) {
    const long long dt = nowMs - lastMs_;
    lastMs_ = nowMs;
    confetti_.advance(double(dt));
    // The confetti and the chips, the longer pop-in, must both be done before the ticks stop.
    // lastMs_ then stays past the end, so later repaints show the settled state.
    if (confetti_.isFinished() && nowMs - startMs_ >= kChipMs && tickId_) {
        clock_->unsubscribe(tickId_);
        tickId_ = 0;
    }
    update();
}

void GameCompletionDialog::resizeEvent(QResizeEvent* event) {
    GameOverlay::resizeEvent(event);
    confetti_.setArea(QRectF(-width() / 2.0, 0, width(), height()));
    // A larger window can bring maxScroll() below the old scroll position.
    scroll_ = std::clamp(scroll_, 0.0, currentLayout().maxScroll());
}

void GameCompletionDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    painter_.paint(p, size(), currentLayout(), content_, currentFrame(), &confetti_);
}

QRectF GameCompletionDialog::playButtonRect() const {
    const CompletionLayout l = currentLayout();
    // A button at y 500 in a card at y 16, scrolled by 40, shows at 476.
    return l.playButton.translated(l.card.topLeft() - QPointF(0, scroll_));
}

QRectF GameCompletionDialog::secondButtonRect() const {
    const CompletionLayout l = currentLayout();
    if (!content_.hasSecondAction) return {};
    return l.secondButton.translated(l.card.topLeft() - QPointF(0, scroll_));
}

int GameCompletionDialog::buttonAt(QPointF at) const {
    const CompletionLayout l = currentLayout();
    // A button scrolled partly past the card's edge counts just where the card covers it.
    if (!l.card.contains(at)) return -1;
    if (playButtonRect().contains(at)) return 0;
    if (content_.hasSecondAction && secondButtonRect().contains(at)) return 1;
    return -1;
}

void GameCompletionDialog::mousePressEvent(QMouseEvent* event) {
    pressed_ = buttonAt(event->position());
    event->accept();
}

void GameCompletionDialog::mouseReleaseEvent(QMouseEvent* event) {
    const int over = buttonAt(event->position());
    const int pressed = pressed_;
    pressed_ = -1;
    event->accept();
    // Press and release must hit the same button, so sliding off it cancels.
    if (over >= 0 && over == pressed) finish(over == 0 ? playAgain : secondAction);
}

bool GameCompletionDialog::keysArmed() const {
    return !clock_ || clock_->nowMs() - startMs_ >= kKeysArmMs;
}

void GameCompletionDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (event->isAutoRepeat() || !keysArmed()) return;
        finish(focused_ == 1 && content_.hasSecondAction ? secondAction : playAgain); return;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const double step = event->key() == Qt::Key_Up ? -40 : 40;
        scroll_ = std::clamp(scroll_ + step, 0.0, currentLayout().maxScroll());
        update();
        return;
    }
    default: GameOverlay::keyPressEvent(event);
    }
}

bool GameCompletionDialog::focusNextPrevChild(bool) {
    // With two buttons, either direction leads to the other one. Returning true tells Qt the focus
    // change is handled, so Tab stays in the dialog.
    if (content_.hasSecondAction) focused_ = 1 - focused_;
    update();
    return true;
}

void GameCompletionDialog::wheelEvent(QWheelEvent* event) {
    // One wheel notch is 120 and scrolls 40 pixels; turning down gives a negative delta and so
    // raises scroll_.
    const double step = -event->angleDelta().y() / 120.0 * 40;
    scroll_ = std::clamp(scroll_ + step, 0.0, currentLayout().maxScroll());
    update();
    event->accept();
}

}  // namespace quillon

#include "moc_game_completion_dialog.cpp"
