/*
 * Puts the snake game on screen around a SnakeRules object, which holds the phase, score and
 * lives. Taps, drags and wheel turns are tested against the current layout and become calls on the
 * rules; the rules call back for sound, music, haptics, awards and repaints. Which screen is shown
 * is worked out from the rules whenever it is needed, and lastScreen_ serves to notice a change.
 * Awards, dialogs and exits are coroutines that the control may not survive, so code that touches
 * it after a wait checks a QPointer first.
 */
#include "app/custom_code/games/snake/snake_game_control.h"

#include "app/custom_code/actions/playback/playback_actions.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/arcade_view/arcade_view.h"
#include "app/custom_code/games/frame/game_ending.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/registry/room_game_host.h"
#include "app/custom_code/games/room/room_game_session.h"
#include "app/custom_code/games/snake/snake_descriptor.h"
#include "app/custom_code/widgets/multiplayer_completion/multiplayer_teacher_completion_screen.h"
#include "app/custom_code/widgets/game_exit_dialog/game_leaving.h"
#include "app/loomwork/controls/responsive_layout.h"
#include "app/loomwork/nav/leave_check.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/loomwork/nav/page_route.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {
constexpr double kMusicVolume = 0.18;
constexpr int kChoiceMs = 180;
constexpr int kPopMs = 600;
constexpr int kBackgroundMs = 4000;
constexpr double kTwoPi = 6.283185307179586;
}  // namespace

SnakeGameControl::SnakeGameControl(const Args& args, const GameContext& game, QWidget* parent)
    : QWidget(parent),
      game_(game),
      host_(args.host),
      music_(game_, GameMusic::Repeat::once, kMusicVolume),
      bgParticles_(game_.frames, kBackgroundMs),
      spinner_(game_.frames, 1000),
      levelPop_(game_.frames, kPopMs),
      modeChange_(game_.frames, kChoiceMs),
      difficultyChange_(game_.frames, kChoiceMs) {
    setObjectName(QStringLiteral("SnakeGameControl"));
    // Twelve sparkles, the same in every game.
    SeededRandomSource seeded(42);
    // Each call takes the next number of the seeded sequence, so the order of the draws below is
    // part of the look: adding or swapping one changes that sparkle and those after it.
    const auto fraction = [&seeded] { return seeded.nextInt(0, 999'999) / 1'000'000.0; };
    const QStringList emoji = QString::fromUtf8("✨ ⭐ 🌟 💫 🎯 🐍").split(u' ');
    for (int i = 0; i < 12; ++i) {
        Sparkle s;
        s.x = fraction();
        s.y = fraction();
        // The fraction is stretched over a range: a draw of 0.5 gives a font size of 13 here and a
        // rate of 0.65 on the next line.
        s.fontSize = 8 + 10 * fraction();
        s.rate = 0.3 + 0.7 * fraction();
        s.phaseOffset = kTwoPi * fraction();
        // Twelve sparkles share six emoji, so sparkle 6 starts again at the first and each emoji
        // appears twice. The 6 must match the length of the list, or the index runs past its end
        // or leaves some out.
        s.emoji = emoji[i % 6];
        sparkles_.push_back(s);
    }
    bgParticles_.repeat();
    spinner_.repeat();
    SnakeServices services;
    services.delays = game_.delays;
    services.frames = game_.frames;
    services.random = game_.random;
    services.appState = game_.appState;
    // The rules come before the view and before the first screen() call, because screen() reads
    // them without a null check.
    rules_ = std::make_unique<SnakeRules>(args, services);
    rules_->attachView(this);

    view_ = new ArcadeView(game_.frames, this);
    view_->setObjectName(QStringLiteral("SnakeView"));
    view_->setGeometry(rect());
    view_->setSurface(this);
    view_->setFocusPolicy(Qt::StrongFocus);

    lastScreen_ = screen();
    const QPointer<SnakeGameControl> self(this);
    // Outside a room the control guards its own page with a leave check and is then complete. In a
    // room no check is installed; the rules get a deferred start instead.
    if (!rules_->inRoom()) {
        LeaveCheck::install(this, [this] { return confirmLeave(); });
        return;
    }
    // The call is posted to the event loop, so the rules begin after this constructor has
    // returned. If the control is deleted before that, nothing runs.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self) self->rules_->afterFirstFrame();
        },
        Qt::QueuedConnection);
}

// The order matters. The view is a child widget, deleted by the QWidget base after this class's
// members are gone, so it must first stop using this object as its surface. The rules then lose
// their view before they are destroyed, so that their teardown does not call back into a control
// that is half gone.
SnakeGameControl::~SnakeGameControl() {
    if (view_) view_->setSurface(nullptr);
    rules_->detachView();
    rules_.reset();
    music_.stop();
}

QString SnakeGameControl::text(const char16_t* en, const char16_t* zh) const {
    return gameText(this, QString::fromUtf16(en), QString::fromUtf16(zh));
}

bool SnakeGameControl::landscapePhoneNow() const { return ResponsiveContextX::isLandscapePhone(this); }

void SnakeGameControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (view_) view_->setGeometry(rect());
    rules_->setBoardSize(layout().board.size());
    // Moving by zero clamps the offset again: after a resize there may be less to scroll than
    // scroll_ still holds.
    scrollBy(0);
}

void SnakeGameControl::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    rules_->setBoardSize(layout().board.size());
}

SnakeGameControl::Screen SnakeGameControl::screen() const {
    switch (rules_->phase()) {
    case SnakePhase::mpSpectate: return Screen::spectating;
    case SnakePhase::mpWaiting: return Screen::waiting;
    case SnakePhase::levelUp: return Screen::levelUp;
    case SnakePhase::gameOver: return Screen::gameOver;
    case SnakePhase::playing: return Screen::playing;
    case SnakePhase::modeSelect: break;
    }
    // Only modeSelect gets here. It shows the countdown when the rules are in a room round with
    // time left to count, and the set-up screen otherwise, so a count of 0 already means set-up.
    return rules_->countdown() > 0 && rules_->inRoomRound() ? Screen::countdown : Screen::setup;
}

// ---------------------------------------------------------------- what the rules tell the screen

void SnakeGameControl::feel(SnakePulse pulse) {
    game_.feel(pulse == SnakePulse::light    ? HapticImpact::light
               : pulse == SnakePulse::medium ? HapticImpact::medium
                                             : HapticImpact::heavy);
}

void SnakeGameControl::playMusic(bool on) {
    if (on)
        music_.start();
    else
        music_.stop();
}

void SnakeGameControl::takeFocus() {
    if (view_) view_->takeFocus();
}

// Starts the award and returns without waiting for it. With awarding_ off nothing is awarded, and
// the completion dialog that follows an award is not shown either.
void SnakeGameControl::award(bool dialog) {
    if (awarding_) awardSnakeXP(dialog);
}

void SnakeGameControl::leave() {
    // After the frame, when still shown.
    const QPointer<SnakeGameControl> self(this);
    // Posting the exit lets the rules' own call return first, so leaving does not begin in the
    // middle of their work.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self && isGameOnScreen(self)) self->confirmExit();
        },
        Qt::QueuedConnection);
}

bool SnakeGameControl::onScreen() const { return isGameOnScreen(this); }

bool SnakeGameControl::ownsItem(const QString& item) const { return game_.progress && game_.progress->hasItem(item); }

// On a change of screen both scroll offsets return to 0, since they were measured against the old
// screen's content, and entering levelUp restarts the pop. The board size is sent again for the
// two screens that show a board, as the layout depends on the screen. A repaint is requested even
// when the screen stays the same.
void SnakeGameControl::rulesChanged() {
    const Screen now = screen();
    if (now != lastScreen_) {
        lastScreen_ = now;
        scroll_ = 0;
        chipScroll_ = 0;
        if (now == Screen::levelUp) levelPop_.forward(0);
        if (now == Screen::spectating || now == Screen::playing) rules_->setBoardSize(layout().board.size());
    }
    update();
}

// ---------------------------------------------------------------- the set-up screen's choices

void SnakeGameControl::chooseMode(SnakeGameMode mode) {
    if (mode == rules_->mode()) return;
    // The old mode has to be kept before setMode replaces it, because modeShare fades it out while
    // the new one fades in. Choosing the current mode returns above, so it does not restart the
    // fade.
    modeFrom_ = rules_->mode();
    rules_->setMode(mode);
    modeChange_.forward(0);
    update();
}

void SnakeGameControl::chooseEasy(bool easy) {
    if (easy == rules_->easy()) return;
    easyFrom_ = rules_->easy();
    rules_->setEasy(easy);
    difficultyChange_.forward(0);
    update();
}

// Tells how strongly a mode is shown as chosen, from 0 to 1. The chosen mode gets t and the one
// before it 1 - t, so with the animation at 0.25 they show 0.25 and 0.75, and the third mode shows
// 0. Before the first choice the animation has not run; t is then 1, so the current mode counts as
// fully chosen.
double SnakeGameControl::modeShare(SnakeGameMode mode) const {
    const double t = modeChange_.isAnimating() || modeChange_.isCompleted() ? modeChange_.value() : 1.0;
    if (mode == rules_->mode()) return t;
    return mode == modeFrom_ ? 1 - t : 0;
}

// The same blend as modeShare, between the two difficulty cards.
double SnakeGameControl::difficultyShare(bool easy) const {
    const double t =
        difficultyChange_.isAnimating() || difficultyChange_.isCompleted() ? difficultyChange_.value() : 1.0;
    if (easy == rules_->easy()) return t;
    return easy == easyFrom_ ? 1 - t : 0;
}

// The elastic curve overshoots before it settles, so the result can be above 1 for a moment and
// whatever uses it must allow for that. Before the first pop has run the result is 1.
double SnakeGameControl::levelUpPop() const {
    if (!levelPop_.isAnimating() && !levelPop_.isCompleted()) return 1;
    return QEasingCurve(QEasingCurve::OutElastic).valueForProgress(levelPop_.value());
}

void SnakeGameControl::startChosenGame() {
    game_.feel(HapticImpact::medium);
    rules_->startGame(rules_->mode());
}

// ---------------------------------------------------------------- input

void SnakeGameControl::tapAt(QPointF at) {
    // One layout serves the whole tap, and a hit does one action at most, so a tap that switches
    // the screen cannot also press something on the new one.
    const Layout l = layout();
    switch (l.screen) {
    case Screen::setup:
        // The target is widened by 6 on each side: a button 40 wide takes taps over 52.
        if (l.back.adjusted(-6, -6, 6, 6).contains(at)) {
            rules_->stopMusic();
            confirmExit();
            return;
        }
        // Tiles scrolled out of sight still have rectangles in the layout, so a tap outside the
        // scroll area is dropped before they are tested.
        if (!l.scroll.contains(at)) return;
        // The index is cast straight to a mode, so the order of the tiles must follow the values
        // of SnakeGameMode. Below, difficulty card 0 is the easy one.
        for (int i = 0; i < 3; ++i)
            if (l.modeTiles[size_t(i)].contains(at)) return chooseMode(SnakeGameMode(i));
        for (int i = 0; i < 2; ++i)
            if (l.difficultyCards[size_t(i)].contains(at)) return chooseEasy(i == 0);
        if (l.start.contains(at)) startChosenGame();
        return;
    case Screen::playing:
        if (l.back.adjusted(-4, -4, 4, 4).contains(at)) {
            handleSnakeExit();
            return;
        }
        if (l.pause.adjusted(-4, -4, 4, 4).contains(at)) {
            rules_->togglePause();
            return;
        }
        // Resume and quit have rectangles in the layout whether or not they apply, so taps reach
        // them only during a pause.
        if (!rules_->paused()) return;
        if (l.resume.contains(at)) {
            rules_->togglePause();
        } else if (l.quit.contains(at)) {
            rules_->quitToModeSelect();
        }
        return;
    case Screen::gameOver: {
        if (!l.scroll.contains(at)) return;
        const EndTexts t = endTexts();
        // The position of a button decides its action: the first plays again, the second opens the
        // results in a room or the mode choice outside one, and the third ends the room game or
        // leaves. The loop stops at the number of texts, so a place without a text cannot be
        // pressed.
        for (int i = 0; i < int(t.buttons.size()) && i < 3; ++i) {
            if (!l.buttons[size_t(i)].contains(at)) continue;
            const bool lead = rules_->inRoom();
            if (i == 0) {
                rules_->startGame(rules_->mode());  // in a room: the next round
            } else if (i == 1) {
                if (lead) {
                    openResults();
                } else {
                    rules_->showModeSelect();
                }
            } else if (lead) {
                endRoomGame();
            } else {
                rules_->stopMusic();
                confirmExit();
            }
            return;
        }
        return;
    }
    case Screen::spectating:
        if (l.back.adjusted(-4, -4, 4, 4).contains(at)) handleSnakeExit();
        return;
    case Screen::levelUp:
    case Screen::waiting:
    case Screen::countdown: return;
    }
}

void SnakeGameControl::pointerInput(const ArcadePointer& pointer) {
    const Layout l = layout();
    if (pointer.phase == PointerPhase::hover) {
        // The close button's tooltip.
        const bool over = l.screen == Screen::spectating && l.back.contains(pointer.position);
        const QString tip = over ? text(u"End Game", u"结束游戏") : QString();
        // Hover events keep coming as the pointer moves, so the tooltip is set only when its text
        // changes. Off the button the text is empty, which removes the tooltip.
        if (view_ && view_->toolTip() != tip) view_->setToolTip(tip);
        return;
    }
    // Past this line there is a press on the playing screen of a landscape phone, where the pad is
    // used. The key index is cast to SnakeDir, so the keys must be laid out in the order of that
    // enum.
    if (pointer.phase != PointerPhase::down || l.screen != Screen::playing || !l.landscapePhone) return;
    // The pad's keys turn at the press.
    for (int d = 0; d < 4; ++d)
        if (l.padKeys[size_t(d)].contains(pointer.position)) rules_->changeDir(SnakeDir(d));
}

void SnakeGameControl::dragInput(const ArcadeDrag& drag) {
    const Screen s = screen();
    if (s == Screen::playing) {
        // While playing, a drag steers and never scrolls; its start and end are not passed on.
        if (drag.phase == DragPhase::update) rules_->onPan(drag.delta);
        return;
    }
    if (drag.phase == DragPhase::start) {
        const Layout l = layout();
        // Where the drag starts decides for its whole length: one begun outside the scrollable
        // area does nothing, even if it moves into it later.
        dragScrolls_ = s == Screen::spectating ? l.chipLine.contains(drag.origin) : l.scroll.contains(drag.origin);
        return;
    }
    if (drag.phase != DragPhase::update || !dragScrolls_) return;
    if (s == Screen::spectating) {
        const Layout l = layout();
        // The chips' rectangles already include the current offset, so adding chipScroll_ gives
        // the unscrolled right edge, and what passes the end of the line is the farthest scroll.
        // With the last chip ending at 300, an offset of 40 and a line ending at 280, that is 60.
        const double wide = l.chips.isEmpty() ? 0 : l.chips.last().right() + chipScroll_ - l.chipLine.right();
        // Dragging left has a negative x and so raises the offset. When the chips fit, wide may be
        // negative; the inner max keeps the upper bound from falling below 0, which std::clamp
        // requires.
        chipScroll_ = std::clamp(chipScroll_ - drag.delta.x(), 0.0, std::max(0.0, wide));
        update();
        return;
    }
    scrollBy(-drag.delta.y());
}

void SnakeGameControl::wheelEvent(QWheelEvent* event) {
    const Screen s = screen();
    if (s == Screen::setup || s == Screen::gameOver) {
        // Turning the wheel up gives a positive angle and lowers the offset. A common wheel notch
        // reports 120, which moves the content by 60.
        scrollBy(-event->angleDelta().y() / 2.0);
        event->accept();
        return;
    }
    // The base class ignores the event, so on the other screens a parent widget can still use it.
    QWidget::wheelEvent(event);
}

void SnakeGameControl::scrollBy(double dy) {
    const Screen s = screen();
    if (s != Screen::setup && s != Screen::gameOver) return;
    // Kept to compare with the clamped result, so that pushing on at either end asks for no
    // repaint.
    const double before = scroll_;
    scroll_ += dy;
    const Layout l = layoutFor(size());
    // The layout was made with the new offset: hold it within the content.
    const double most = std::max(0.0, l.contentHeight - l.scroll.height());
    // With content 900 high in an area of 600 the offset stays between 0 and 300. Content that
    // fits gives a limit of 0, which brings it back to the top.
    scroll_ = std::clamp(scroll_, 0.0, most);
    if (scroll_ != before) update();
}

void SnakeGameControl::playSound(SnakeSound sound) {
    if (!game_.playback) return;
    switch (sound) {
    case SnakeSound::eat: playEffect(*game_.playback, QStringLiteral("assets/audios/match.mp3"), 0.6); break;
    case SnakeSound::wrong: playEffect(*game_.playback, QStringLiteral("assets/audios/nomatch.mp3"), 0.3); break;
    case SnakeSound::win: playEffect(*game_.playback, QStringLiteral("assets/audios/win.mp3"), 0.7); break;
    }
}

// ---------------------------------------------------------------- the end

QCoro::Task<void> SnakeGameControl::awardSnakeXP(bool dialog) {
    const QPointer<SnakeGameControl> self(this);
    // The score is read before the wait, so the award and its stars belong to the round that has
    // just ended even if another starts meanwhile.
    const int score = rules_->score();
    GameAward award = gameAward(&describeSnake(), score, SnakeRules::starsOf(score));
    QCoro::Task<std::optional<GameReward>> awarding = awardGame(game_, std::move(award));
    const std::optional<GameReward> reward = co_await std::move(awarding);
    // The control may have been deleted while the award was pending; from here on members are
    // reached through self.
    if (!self) co_return;
    self->reward_ = reward;
    // Without a reward an empty value is passed on, which replaces the one from an earlier round.
    self->rules_->setReward(reward ? std::optional<int>(reward->xp) : std::nullopt);
    self->update();
    if (dialog && !self->rules_->inRoom()) {
        QCoro::Task<void> showing = self->showSnakeCompletionDialog(reward);
        co_await std::move(showing);
    }
}

QCoro::Task<void> SnakeGameControl::showSnakeCompletionDialog(std::optional<GameReward> reward) {
    // One dialog at a time: a call made while another is open, or while the game is off screen,
    // ends here and shows nothing.
    if (!isGameOnScreen(this) || dialogOpen_) co_return;
    dialogOpen_ = true;
    const QPointer<SnakeGameControl> self(this);
    // This reference points into the control, so it may be used only before the wait at the end,
    // while the stats and options are put together.
    const SnakeRules& r = *rules_;
    QList<CompletionStatStruct> stats;
    stats.append(CompletionStatStruct(
        {.iconName = QStringLiteral("star"), .label = text(u"Score", u"得分"), .value = QString::number(r.score())}));
    stats.append(CompletionStatStruct({.iconName = QStringLiteral("flash_on"),
                                       .label = text(u"Best Combo", u"最高连击"),
                                       .value = QString::fromUtf8("×") + QString::number(r.bestCombo())}));
    stats.append(CompletionStatStruct({.iconName = QStringLiteral("check_circle"),
                                       .label = text(u"Correct", u"正确"),
                                       .value = QString::number(r.correctCount())}));
    stats.append(CompletionStatStruct(
        {.iconName = QStringLiteral("favorite"), .label = text(u"Lives", u"生命"), .value = QString::number(r.lives())}));
    if (reward && reward->xp > 0)
        stats.append(CompletionStatStruct({.iconName = QStringLiteral("bolt"),
                                           .label = QStringLiteral("XP"),
                                           .value = QStringLiteral("+") + QString::number(reward->xp)}));
    // The dialog shows the stars the award recorded.
    CompletionOptions options = rewardedCompletion(SnakeRules::starsOf(r.score()), reward);
    options.secondButtonText = text(u"Exit", u"退出");
    // Both button actions clear dialogOpen_ themselves, so the flag is already down when they
    // leave or start a round and does not depend on the wait below having ended.
    options.onSecondAction = [self]() -> QCoro::Task<void> {
        if (!self) co_return;
        self->dialogOpen_ = false;
        if (isGameOnScreen(self)) self->confirmExit();
    };
    CompletionAction playAgain = [self]() -> QCoro::Task<void> {
        if (!self) co_return;
        self->dialogOpen_ = false;
        self->rules_->startGame(self->rules_->mode());
    };
    QString title = text(u"Round Complete!", u"本轮结束！");
    QString subtitle = text(u"Great effort, keep practicing!", u"继续加油，练习得很棒！");
    QString again = text(u"Play Again", u"再玩一次");
    // The copy lives in the coroutine's own frame, so it remains valid if the control is deleted
    // while the dialog is open.
    const GameContext game = game_;
    QWidget* context = this;
    QCoro::Task<void> showing = showGameCompletionDialog(game, context, std::move(title), std::move(subtitle),
                                                         std::move(stats), std::move(playAgain), std::move(again),
                                                         std::move(options));
    co_await std::move(showing);
    if (self) self->dialogOpen_ = false;
}

// ---------------------------------------------------------------- leaving

QCoro::Task<bool> SnakeGameControl::confirmLeave() {
    const SnakePhase phase = rules_->phase();
    // The answer is yes without a question in a room, and also on the set-up and game-over
    // screens, where no round would be lost. In the other phases the player is asked.
    if (rules_->inRoom() || phase == SnakePhase::modeSelect || phase == SnakePhase::gameOver) co_return true;
    QCoro::Task<bool> asking =
        askWordGameExit(this, QColor(0xFF4CAF50), QString::fromUtf8("🐍"), text(u"Keep Playing", u"继续玩"));
    const bool leave = co_await std::move(asking);
    co_return leave;
}

QCoro::Task<void> SnakeGameControl::handleSnakeExit() {
    // A relay lead is asked before the room game ends for everyone; with the
    // round controller the room page asks, and ends the game only on a yes.
    if (rules_->isRoomLead() && !rules_->roundPath()) {
        const QPointer<SnakeGameControl> self(this);
        QCoro::Task<bool> asking =
            askWordGameExit(this, QColor(0xFF4CAF50), QString::fromUtf8("🐍"), text(u"Keep Playing", u"继续玩"));
        const bool leave = co_await std::move(asking);
        // A no leaves the game as it was, and if the control has gone during the question there is
        // nothing left to close.
        if (!leave || !self) co_return;
        if (RoomGameSession* session = self->rules_->setup().session) session->endGame();
        popRouteOf(self);
        co_return;
    }
    QCoro::Task<void> leaving = confirmExit();
    co_await std::move(leaving);
}

QCoro::Task<void> SnakeGameControl::confirmExit() {
    // On the round path the exit is handed over with an empty callback, so this control asks no
    // question of its own.
    if (rules_->roundPath()) {
        QCoro::Task<void> leaving = exitGameControl(this, true, true, {});
        co_await std::move(leaving);
        co_return;
    }
    const SnakePhase phase = rules_->phase();
    const bool over = phase == SnakePhase::modeSelect || phase == SnakePhase::gameOver;
    const QPointer<SnakeGameControl> self(this);
    // The question travels as a callback that runs only if exitGameControl calls it. It answers no
    // when the control has gone by then, so nothing is asked on behalf of a deleted widget.
    QCoro::Task<void> leaving = exitGameControl(this, false, over, [self]() -> QCoro::Task<bool> {
        if (!self) co_return false;
        QCoro::Task<bool> asking =
            askWordGameExit(self, QColor(0xFF4CAF50), QString::fromUtf8("🐍"), self->text(u"Keep Playing", u"继续玩"));
        co_return co_await std::move(asking);
    });
    co_await std::move(leaving);
}

// ---------------------------------------------------------------- the room lead's end

void SnakeGameControl::openResults() {
    LWNavigator* nav = navigatorOf(this);
    // Only a room lead gets the results, and results_ keeps a second tap from pushing another page
    // over the first.
    if (!nav || results_ || !rules_->isRoomLead()) return;
    QWidget* screen = buildResults();
    results_ = screen;
    nav->push(screen->objectName(), screen);
}

QWidget* SnakeGameControl::buildResults() {
    QList<MultiplayerScore> rows;
    // The rows are copied, so the page shows the standings of the moment it was opened, whatever
    // the rules do later.
    for (const SnakeLeaderRow& r : rules_->leaderboard()) {
        MultiplayerScore row;
        row.nickname = r.nickname;
        row.score = r.score;
        rows.append(row);
    }
    const QPointer<SnakeGameControl> self(this);
    auto close = [self] {
        if (self && self->results_) popRouteOf(self->results_);
    };
    // Both buttons close this page first and then act on the game below it. They hold the guarded
    // pointer because the page is a separate route and may still be there when the control is not.
    return new MultiplayerTeacherCompletionScreen(
        gameTitleAt(this, QStringLiteral("snake")), QStringLiteral("🐍"), rows,
        [self, close] {
            close();
            if (self) self->rules_->startGame(self->rules_->mode());
        },
        [self, close] {
            close();
            if (self) self->endRoomGame();
        },
        game_);
}

void SnakeGameControl::endRoomGame() {
    rules_->stopMusic();
    // The room page ends the game and closes without asking; without one the room client ends it.
    if (host_) {
        host_->endSession();
        return;
    }
    // Without a session there is nothing to end, but the control's own route is closed all the
    // same.
    if (RoomGameSession* session = rules_->setup().session) session->endGame();
    popRouteOf(this);
}

}  // namespace quillon

#include "moc_snake_game_control.cpp"
