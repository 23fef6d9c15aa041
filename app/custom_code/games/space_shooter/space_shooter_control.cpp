/*
 * Runs a shooting mission by passing time and input to rules_ and carrying out the Feedback that
 * comes back: haptics, mascot, score reports, timers and toasts. Without a RoundController it is a
 * solo game with set-up screen, leave question and end dialog; with one, rounds start and stop
 * through room_. A fixed-step loop drives the rules, while ArcadeView asks for the changed region
 * and the painting. All geometry comes from one cached layout, rebuilt when its key changes, so
 * code that alters something outside the key must clear layoutMade_ before relayout.
 */
#include "app/custom_code/games/space_shooter/space_shooter_control.h"

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/arcade_view/arcade_view.h"
#include "app/custom_code/games/data/game_data_provider.h"
#include "app/custom_code/games/frame/game_ending.h"
#include "app/custom_code/games/frame/game_painting.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/frame/room_round_hookup.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/room/round_controller.h"
#include "app/custom_code/games/space_shooter/space_shooter_descriptor.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "app/custom_code/widgets/game_exit_dialog/game_leaving.h"
#include "app/loomwork/controls/responsive_layout.h"
#include "app/loomwork/nav/leave_check.h"
#include "app/loomwork/nav/page_route.h"

#include <QMetaObject>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QWheelEvent>

#include <chrono>
#include <cmath>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

// Treats the rectangle as a round button whose diameter is its width. The rim counts as inside,
// while the corners of the square do not.
bool within(const QRectF& circle, QPointF p) {
    const QPointF d = p - circle.center();
    return std::hypot(d.x(), d.y()) <= circle.width() / 2;
}

}  // namespace

// ---------------------------------------------------------------- creation

SpaceShooterControl::SpaceShooterControl(const Args& args, const GameContext& game, QWidget* parent)
    : QWidget(parent),
      game_(game),
      random_(game_.random ? *game_.random : static_cast<RandomSource&>(ownRandom_)),
      rules_(random_),
      args_(args),
      loop_(game_.frames, StepLoop::Mode::fixed, SpaceShooter::kStepSeconds),
      laserTimer_(game_.delays, this),
      toastTimer_(game_.delays, this),
      holdFire_(game_.delays, this),
      playAgain_(game_.delays, this) {
    setObjectName(QStringLiteral("SpaceShooterControl"));
    if (args.size && args.size->isValid()) resize(*args.size);
    // The view is a child covering the whole control; it calls back into this object as its
    // surface for painting and input.
    view_ = new ArcadeView(game_.frames, this);
    view_->setObjectName(QStringLiteral("SpaceShooterField"));
    view_->setGeometry(rect());
    view_->setSurface(this);

    rules_.configure(args.mode.value_or(QString()), args.difficulty.value_or(QString()),
                     args.answerRule.value_or(QString()), args.theme.value_or(QString()));
    // Read once here so that the first readSetting compares with a real value and does not lay out
    // again for nothing.
    settingOn_ = game_.appState && game_.appState->devGameAdjustModeEnabled();
    rules_.setAdjustAllowed(settingOn_);

    // From here on the two kinds of game part: without a round controller there is no room, and
    // the return below leaves room_ empty, which the other methods take as the sign of a solo
    // game.
    RoundController* rounds = args.roundController;
    if (!rounds) {
        // The setup screen first; its start button begins the mission.
        LeaveCheck::install(this, [this] { return confirmLeave(); });
        return;
    }
    showSoloSetup_ = false;
    // A lead without a player of their own just watches, and the rules are told so before any
    // round arrives.
    rules_.setRoom(true, args.isLead && !args.hasPlayer);
    RoomRoundHookup::Handlers h;
    h.generateRound = [this](qint64) {
        const Json payload = rules_.buildRoundPayload(promptPool());
        // A pupil out of lives only marks itself done; the first cleared
        // pupil, or the round's own length, ends the round for the room.
        const auto limit = std::chrono::milliseconds(std::llround(rules_.tuning().roundSeconds * 1000));
        // The tuning may have changed the round's length, so the limit is set anew for each round.
        // The check covers a call made before room_ has been assigned.
        if (room_) room_->setRoundEndRule(RoundEndRule::allReported(true, limit));
        return payload;
    };
    h.roundStart = [this](const RoundStartEvent& e) { onRoundStart(e); };
    h.roundStop = [this] { onRoundStop(); };
    room_ = std::make_unique<RoomRoundHookup>(this, rounds, args.nickname, std::move(h));
    const auto limit = std::chrono::milliseconds(std::llround(rules_.tuning().roundSeconds * 1000));
    // Sets the same rule before the first round too, for a controller that starts one without
    // calling generateRound here.
    room_->setRoundEndRule(RoundEndRule::allReported(true, limit));
    connect(rounds, &RoundController::gameEvents, this, [this](const GameEvent& e) { onGameEvent(e); });
    if (!args.hostRunsCountdown) {
        // Without the room page's countdown the control asks for its first round itself.
        const QPointer<RoundController> guard(rounds);
        // Queued, so that it runs after construction has ended. Being tied to this object, the
        // call is dropped if the control is gone by then; the controller is watched by its own
        // guard. Both round checks are needed, since a round may have begun in the meantime.
        QMetaObject::invokeMethod(
            this,
            [this, guard] {
                if (guard && !room_->hasRound() && !guard->currentRound()) guard->onCountdownDone();
            },
            Qt::QueuedConnection);
    }
}

// QWidget's destructor deletes the child view after this class's members are gone, so the view has
// to let go of its surface here. The loop and room_ go first as well, because their callbacks use
// this object.
SpaceShooterControl::~SpaceShooterControl() {
    loop_.stop();
    if (view_) view_->setSurface(nullptr);
    room_.reset();
}

QString SpaceShooterControl::text(const char16_t* en, const char16_t* zh) const {
    return gameText(this, QString::fromUtf16(en), QString::fromUtf16(zh));
}

bool SpaceShooterControl::chinese() const { return localizationsAt(this).languageIndex() == 1; }

// The rules build the pool from whatever lists they are given, empty ones without app state. Words
// are fetched in the ci mode alone; the characters' source is told whether pinyin is wanted.
QList<PromptCard> SpaceShooterControl::promptPool() const {
    if (!game_.appState) return rules_.promptPool({}, {});
    const bool pinyin = rules_.mode() == QLatin1String("pinyin");
    const QList<ZiDataStruct> characters = GameDataProvider::getCurrentCharacters(*game_.appState, pinyin);
    const QList<CiData> words =
        rules_.mode() == QLatin1String("ci") ? GameDataProvider::getCurrentCi(*game_.appState) : QList<CiData>();
    return rules_.promptPool(characters, words);
}

// The name the room knows this player by, which onGameEvent hands to the rules along with each
// ship report.
QString SpaceShooterControl::ownName() const {
    return room_ ? room_->sender() : args_.nickname.value_or(QStringLiteral("Player"));
}

// ---------------------------------------------------------------- the mission

void SpaceShooterControl::startSoloGame() {
    showSoloSetup_ = false;
    stopHoldFire();
    toast_.reset();
    // A toast timer left from the last mission could otherwise clear a toast of the new one early.
    toastTimer_.cancel();
    rules_.startRound(promptPool());
    ensureLoopRunning();
    relayout();
    update();
    // Keys go to the widget with focus, which may have been on a button or dialog until now.
    if (view_ && isVisible()) view_->takeFocus();
}

// May be called at any time, since a running loop is left as it is. The loop was made in fixed
// mode, so its time argument is not needed.
void SpaceShooterControl::ensureLoopRunning() {
    if (!loop_.isRunning()) loop_.start([this](double) { onStep(); });
}

// One fixed step of the mission, in an order that matters: the setting first, then the rules,
// their feedback, a refill or the end, and last the badges that changed.
void SpaceShooterControl::onStep() {
    if (!onScreen()) {
        // Its page has left: nothing of the mission runs on.
        loop_.stop();
        stopHoldFire();
        return;
    }
    readSetting();
    const SpaceShooterRules::Feedback f = rules_.step();
    // Taken before finishGame, so that points won in the last step are reported to the room ahead
    // of the round's completion.
    take(f);
    if (f.refilled) {
        // The tuning mode keeps the field full: a new round at once.
        rules_.refillAdjustRound(promptPool());
        stopHoldFire();
    }
    // Both a lost ship and a finished round end here; finishGame tells them apart by asking the
    // rules whether the field was cleared.
    if (f.lost || f.finished) finishGame();
    refreshParts();
}

// The one place where the rules' results reach the outside, shared by the loop's steps, shots and
// key presses. A caller that drops a Feedback loses its points and sounds of touch for good.
void SpaceShooterControl::take(const SpaceShooterRules::Feedback& f) {
    for (ShooterPulse pulse : f.haptics) {
        switch (pulse) {
        case ShooterPulse::light: game_.feel(HapticImpact::light); break;
        case ShooterPulse::medium: game_.feel(HapticImpact::medium); break;
        case ShooterPulse::heavy: game_.feel(HapticImpact::heavy); break;
        case ShooterPulse::selectionClick: game_.feel(HapticImpact::selectionClick); break;
        }
    }
    if (game_.mascot) {
        // A step can hold several hits, and the mascot hears of each one separately.
        for (int i = 0; i < f.correct; ++i) game_.mascot->onCorrectAnswer();
        for (int i = 0; i < f.wrong; ++i) game_.mascot->onWrongAnswer();
    }
    if (room_)
        for (int points : f.gains) room_->reportScore(points);
    if (f.laser) {
        // The rules keep the laser visible until told otherwise; this timer hides it again.
        laserTimer_.once(SpaceShooter::kLaserMs, [this] {
            rules_.hideLaser();
            update();
        });
    }
    // Sends the ship's state to the room under the event name that onGameEvent's side of the other
    // players receives. A solo game has nobody to send it to.
    if (f.shipReport && room_ && room_->rounds()) room_->rounds()->emitEvent(QString::fromLatin1(SpaceShooter::kShipEvent), rules_.shipReport());
    if (f.toast) showToast(*f.toast);
}

// Keeps a copy that paintScreen hands to the field painter, and removes it when the time is up.
void SpaceShooterControl::showToast(const ShooterToast& toast) {
    toast_ = toast;
    toastTimer_.once(SpaceShooter::kToastMs, [this] {
        toast_.reset();
        update();
    });
    update();
}

void SpaceShooterControl::fireShot() { take(rules_.fire()); }

// The first shot comes at once, so a short press fires too; the timer then repeats it while the
// button is held.
void SpaceShooterControl::startHoldFire() {
    holdFire_.cancel();
    fireShot();
    holdFire_.every(SpaceShooter::kHoldFireMs, [this] {
        // A tick outside play is skipped without ending the repetition; stopHoldFire does that.
        if (rules_.phase() != ShooterPhase::playing || rules_.ended()) return;
        fireShot();
    });
}

// Clears timer and pointer together. A finger still resting on the button then owns nothing: its
// release is ignored and it has to press again to fire.
void SpaceShooterControl::stopHoldFire() {
    holdFire_.cancel();
    firePointer_.reset();
}

// In a room this reports the player's own result, and the round goes on until onRoundStop. Solo,
// the award is saved and the dialog shown, unless the arguments suppress it.
void SpaceShooterControl::finishGame() {
    loop_.stop();
    stopHoldFire();
    update();
    if (room_) {
        room_->reportRoundComplete(rules_.cleared());
        return;
    }
    if (!args_.suppressSoloDialog) saveAndShowDialog();
}

QCoro::Task<void> SpaceShooterControl::saveAndShowDialog() {
    GameAward award = gameAward(&describeSpaceShooter(), rules_.score(), rules_.stars());
    // The figures are read now and copied into the callback, so the dialog shows them as they were
    // when the mission ended. Seconds round up, 12.3 to 13, and the tiny subtraction keeps a 12
    // with a rounding error from becoming 13.
    const int score = award.score, secondsLeft = int(std::ceil(rules_.timeLeft() - 1e-9)), lives = rules_.lives();
    const bool cleared = rules_.cleared();
    return endSoloGame(this, game_, std::move(award), [this, score, secondsLeft, lives, cleared](const auto&) {
        GameEndDialog end;
        end.title = cleared ? text(u"Mission Clear!", u"任务完成！") : text(u"Ship Damaged!", u"飞船受损！");
        end.subtitle = rules_.answerRule() == QLatin1String("shoot_wrong")
                           ? text(u"Shoot wrong answers, avoid the right one.", u"射错项，避正项。")
                           : text(u"Shoot the right answer shown in the cue.", u"根据提示射击正确答案。");
        end.stats.append(CompletionStatStruct(
            {.iconName = QStringLiteral("star"), .label = text(u"Score", u"得分"), .value = QString::number(score)}));
        end.stats.append(CompletionStatStruct({.iconName = QStringLiteral("timer"),
                                               .label = text(u"Time", u"时间"),
                                               .value = QString::number(std::max(0, secondsLeft)) + QStringLiteral("s")}));
        end.stats.append(CompletionStatStruct({.iconName = QStringLiteral("favorite"),
                                               .label = text(u"Lives", u"生命"),
                                               .value = QString::number(lives)}));
        // The dialog's buttons may be pressed after the control is gone, so their actions hold
        // this guard instead of the plain pointer.
        const QPointer<SpaceShooterControl> self(this);
        end.options.secondButtonText = text(u"Exit", u"退出");
        end.options.onSecondAction = [self]() -> QCoro::Task<void> {
            if (self) popRouteOf(self);
            co_return;
        };
        end.againText = text(u"Play Again", u"再来一局");
        end.playAgain = [self]() -> QCoro::Task<void> {
            if (!self) co_return;
            // A short pause after the dialog closes, then the next mission.
            self->playAgain_.once(SpaceShooter::kPlayAgainMs, [self] {
                // Checked again after the pause, since the player may have left the page during
                // it.
                if (self && self->onScreen()) self->startSoloGame();
            });
            co_return;
        };
        return end;
    });
}

// ---------------------------------------------------------------- room

void SpaceShooterControl::onRoundStart(const RoundStartEvent& event) {
    // Input and toast of the previous round are cleared before the payload is applied. The phase
    // is set before the loop starts, so that its first step already finds a round in play.
    stopHoldFire();
    toast_.reset();
    toastTimer_.cancel();
    rules_.applyRoundPayload(event.payload);
    rules_.setPhase(ShooterPhase::playing);
    ensureLoopRunning();
    relayout();
    update();
}

// Called when the room ends the round, also for a player who is still flying. The screen to show
// may change with the phase, hence the new layout.
void SpaceShooterControl::onRoundStop() {
    rules_.stopRound();
    loop_.stop();
    stopHoldFire();
    relayout();
    update();
}

// The time passed on is the frame clock's, or 0 without one. A repaint is asked for just when the
// rules accept the report.
void SpaceShooterControl::onGameEvent(const GameEvent& event) {
    const long long now = game_.frames ? game_.frames->nowMs() : 0;
    if (rules_.takeShipReport(event, ownName(), now)) update();
}

// ---------------------------------------------------------------- leaving

bool SpaceShooterControl::onScreen() const { return isGameOnScreen(this); }

// Asks only in a solo mission that is being played; a room or an idle screen may be left at once.
QCoro::Task<bool> SpaceShooterControl::confirmLeave() {
    if (room_ || rules_.phase() != ShooterPhase::playing) co_return true;
    const QPointer<SpaceShooterControl> self(this);
    QCoro::Task<bool> asking = showKidGameExitDialog(
        this, QColor(79, 195, 247), QStringLiteral("🚀"), text(u"Quit", u"退出"),
        text(u"Current mission progress will be lost.", u"当前任务进度将会丢失。"), text(u"Keep Playing", u"继续玩"),
        text(u"Quit Mission?", u"退出任务？"));
    const bool leave = co_await std::move(asking);
    // The control can be destroyed while the question is open, so the guard is read after the
    // wait, and a vanished control answers false.
    co_return leave && self;
}

// The back button's way out. It uses the same question as the check installed in the constructor,
// so both ways of leaving ask alike.
QCoro::Task<void> SpaceShooterControl::confirmExit() {
    return exitGameControl(this, room_ != nullptr, rules_.phase() != ShooterPhase::playing,
                           [this] { return confirmLeave(); });
}

// ---------------------------------------------------------------- the screen shown

SpaceShooterControl::Screen SpaceShooterControl::screen() const {
    // The order decides: set-up comes before waiting, and the phone's orientation counts only once
    // there is a field to show.
    if (showingSetup()) return Screen::setup;
    if (waitingForRound()) return Screen::waiting;
    return ResponsiveContextX::isLandscapePhone(this) ? Screen::landscapePhone : Screen::standard;
}

// The tuning panel belongs to solo games with the developer setting on; in a room it stays hidden
// whatever the setting.
bool SpaceShooterControl::tuningPanelShown() const { return !inRoom() && settingOn_; }

// The setting is polled, from each step, frame and painting, and an unchanged value costs no more
// than the comparison.
void SpaceShooterControl::readSetting() {
    const bool on = game_.appState && game_.appState->devGameAdjustModeEnabled();
    if (on != settingOn_) {
        settingOn_ = on;
        rules_.setAdjustAllowed(on);
        relayout();
        update();
    }
    // Nothing to drop while the setting is on or the mode is off. The flag keeps the many polls of
    // a frame from queueing the same call repeatedly.
    if (on || !rules_.adjustMode() || dropQueued_) return;
    // Switched off under the tuning mode: the mode ends after this frame.
    dropQueued_ = true;
    const QPointer<SpaceShooterControl> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self) return;
            self->dropQueued_ = false;
            // Looked at again because the call runs later, when the page may have left or the mode
            // may have ended in another way.
            if (!self->onScreen() || !self->rules_.adjustMode()) return;
            self->rules_.dropAdjustMode();
            self->relayout();
            self->update();
        },
        Qt::QueuedConnection);
}

// Brings the layout up to date before returning it. The reference points at the member, so a later
// relayout changes what the caller sees through it.
const SpaceShooterControl::Layout& SpaceShooterControl::layout() const {
    relayout();
    return layout_;
}

// Collects all that the layout depends on into a key and rebuilds only when it differs. It is
// const because the cache is no visible state, which lets layout() be called from anywhere.
void SpaceShooterControl::relayout() const {
    LayoutKey key;
    key.size = size();
    key.window = window() ? window()->size() : size();
    key.screen = screen();
    key.adjustMode = rules_.adjustMode();
    key.panel = tuningPanelShown();
    key.expanded = adjustPanelExpanded_;
    key.ship = shipTuningExpanded_;
    key.gameplay = gameplayTuningExpanded_;
    key.dirty = rules_.tuningDirty();
    key.watching = watching();
    key.chinese = chinese();
    key.offsets = scrollOffsets_;
    key.answerRule = rules_.answerRule();
    // The landscape phone's column makes room for the chips shown.
    if (key.screen == Screen::landscapePhone) {
        key.chips = chipCount();
        key.hint = rules_.hintMain();
    }
    // With layoutMade_ false the layout is rebuilt even for an equal key; the tuning setters use
    // this, as slider values are not part of it.
    if (key == layoutKey_ && layoutMade_) return;
    layoutKey_ = key;
    layoutMade_ = true;
    const QSizeF s(size());
    switch (key.screen) {
    case Screen::setup: layout_ = setupLayout(s); break;
    case Screen::waiting:
        layout_ = Layout();
        layout_.screen = Screen::waiting;
        layout_.back = QRectF(12, 12, 40, 40);
        break;
    case Screen::standard: layout_ = playLayout(s, false); break;
    case Screen::landscapePhone: layout_ = playLayout(s, true); break;
    }
    // A scroll past its new end comes back to it.
    bool clamped = false;
    // Content may have shrunk since the last scroll, for instance when a section was folded. An
    // offset of 120 with a new end of 80 becomes 80.
    for (int i = 0; i < kScrollAreas; ++i) {
        const double max = layout_.scrolls[size_t(i)].maxOffset();
        if (scrollOffsets_[size_t(i)] > max) {
            scrollOffsets_[size_t(i)] = max;
            clamped = true;
        }
    }
    // The boxes were placed with the old offset, so the layout is made once more with the
    // corrected one.
    if (clamped) {
        layoutMade_ = false;
        relayout();
        return;
    }
    // Reached after a rebuild alone, so calling relayout often does not cause repainting by
    // itself.
    if (view_) view_->update();
}

// A positive dy shows content further down. The offsets are part of the layout key, so storing a
// new one is enough for relayout to move the boxes.
void SpaceShooterControl::scrollBy(ScrollArea area, double dy) {
    const Layout& l = layout();
    const double max = l.scrolls[size_t(area)].maxOffset();
    const double next = std::clamp(scrollOffsets_[size_t(area)] + dy, 0.0, max);
    if (next == scrollOffsets_[size_t(area)]) return;
    scrollOffsets_[size_t(area)] = next;
    relayout();
}

// Takes the state at the precision it is displayed in, so refreshParts sees a change only when a
// badge would really look different.
SpaceShooterControl::Shown SpaceShooterControl::shownNow() const {
    Shown s;
    s.score = rules_.score();
    s.seconds = std::max(0, int(std::ceil(rules_.timeLeft() - 1e-9)));
    s.lives = rules_.lives();
    s.wave = rules_.wave();
    // Remaining time in tenths, rounded up: 2.34 seconds give 24. A timer that has run out gives
    // -1, which sets it apart from one at its very end.
    auto tenths = [](double t) { return t > 0 ? int(std::ceil(t * 10 - 1e-6)) : -1; };
    // This chip follows the pierce state rather than its time alone: while active it is at least
    // 0, and outside the shoot_wrong rule it counts as absent.
    s.chipTenths = {rules_.pierceActive() && rules_.answerRule() == QLatin1String("shoot_wrong")
                        ? std::max(0, tenths(rules_.pierceTime()))
                        : -1,
                    tenths(rules_.weaponBoostTime()), tenths(rules_.shieldTime()), tenths(rules_.slowTime()),
                    tenths(rules_.droneTime())};
    s.hintMain = rules_.hintMain();
    s.hintSub = rules_.hintSub();
    s.railAngle = std::lround(rules_.aimAngle());
    s.railKnob = int(std::lround(rules_.railKnobShare() * 1000));
    s.aimActive = rules_.aimActive();
    s.moveStick = rules_.moveStick();
    s.aimStick = rules_.aimStick();
    return s;
}

// Compares what is displayed with the last values and marks just the boxes that differ. It both
// asks the view for an update and returns the region, because a call from onStep already uses up
// the change and a following frameRegion would find nothing new.
QRegion SpaceShooterControl::refreshParts() {
    if (!view_) return {};
    const Layout& l = layout();
    if (l.screen != Screen::standard && l.screen != Screen::landscapePhone) return {};
    const Shown now = shownNow();
    if (now == shown_) return {};
    QRegion changed;
    // Two pixels more on each side cover the softened edges of antialiased shapes; a box the
    // layout left empty adds nothing.
    auto mark = [&changed](const QRectF& r) {
        if (!r.isEmpty()) changed += r.toAlignedRect().adjusted(-2, -2, 2, 2);
    };
    if (now.score != shown_.score) mark(l.scoreBadge);
    if (now.seconds != shown_.seconds) mark(l.timeBadge);
    if (now.lives != shown_.lives) mark(l.livesBadge);
    const bool landscape = l.screen == Screen::landscapePhone;
    // The landscape phone shows the hint in its prompt box, the standard screen in the cue box.
    if (now.hintMain != shown_.hintMain || now.hintSub != shown_.hintSub) mark(landscape ? l.prompt : l.cueBox);
    if (now.wave != shown_.wave || now.chipTenths != shown_.chipTenths) mark(l.chips);
    if (now.railAngle != shown_.railAngle || now.railKnob != shown_.railKnob || now.aimActive != shown_.aimActive)
        mark(l.rail);
    if (now.moveStick != shown_.moveStick) mark(l.movePad);
    if (now.aimStick != shown_.aimStick) mark(l.aimPad);
    shown_ = now;
    if (!changed.isEmpty()) view_->update(changed);
    return changed;
}

// Tells the view which part to paint in the next frame. An empty region leaves the picture as it
// is.
QRegion SpaceShooterControl::frameRegion(QSize viewSize) {
    readSetting();
    const Layout& l = layout();
    switch (l.screen) {
    case Screen::setup: {
        // Only while a choice changes its look.
        return chooser_.fading() ? QRegion(0, 0, viewSize.width(), viewSize.height()) : QRegion();
    }
    case Screen::waiting: {
        // The spinner turns.
        const QPoint c(viewSize.width() / 2, viewSize.height() / 2);
        // A square of 32 whose centre lies 24 above the middle of the view; it has to cover the
        // spinner that paintWaiting draws.
        return QRegion(c.x() - 16, c.y() - 40, 32, 32);
    }
    case Screen::standard:
    case Screen::landscapePhone: break;
    }
    // The field moves all the time and is repainted whole, while the badges are added only when
    // they change.
    return QRegion(l.field.toAlignedRect()) + refreshParts();
}

// ---------------------------------------------------------------- input

KeyResult SpaceShooterControl::keyInput(const ArcadeKey& key) {
    if (watching() || showingSetup()) return KeyResult::ignored;
    switch (key.phase) {
    case KeyPhase::down: {
        SpaceShooterRules::Feedback fired;
        // A key may fire a shot, whose feedback is filled in here and carried out like that of any
        // other shot.
        const bool handled = rules_.keyDown(key.key, &fired);
        if (handled) take(fired);
        return handled ? KeyResult::handled : KeyResult::ignored;
    }
    // Holding Space is swallowed without firing again, so its repeats do not reach other handlers.
    // Repeats of other keys pass on.
    case KeyPhase::repeat: return key.key == Qt::Key_Space ? KeyResult::handled : KeyResult::ignored;
    // The rules learn of every release so that no key stays held, but the event is left to others
    // as well.
    case KeyPhase::up: rules_.keyUp(key.key); return KeyResult::ignored;
    }
    return KeyResult::ignored;
}

namespace {

// The scroll area a point lies in, if any.
std::optional<SpaceShooterControl::ScrollArea> scrollAt(const SpaceShooterControl::Layout& l, QPointF p) {
    // Areas whose content fits are passed over, so a press or wheel there can be used for
    // something else.
    for (int i = 0; i < SpaceShooterControl::kScrollAreas; ++i) {
        const auto& s = l.scrolls[size_t(i)];
        if (s.maxOffset() > 0 && s.viewport.contains(p)) return SpaceShooterControl::ScrollArea(i);
    }
    return std::nullopt;
}

// Inside r and within the scroll window that holds it (a part scrolled out of sight takes no press).
bool visibleAt(const SpaceShooterControl::Layout& l, const QRectF& r, QPointF p) {
    if (r.isEmpty() || !r.contains(p)) return false;
    // A box partly scrolled away still has its full rectangle, so a point in its hidden part is
    // refused when a scroll window that touches the box does not hold the point.
    for (const auto& s : l.scrolls)
        if (!s.viewport.isEmpty() && s.viewport.intersects(r) && !s.viewport.contains(p)) return false;
    return true;
}

}  // namespace

// Gives each press to the first part that claims it and remembers the pointer's id there, so its
// later moves and release go to the same part even after it has left it. This lets several fingers
// steer, aim and fire at once.
void SpaceShooterControl::pointerInput(const ArcadePointer& e) {
    // A copy, because handlers called below may lay out again and overwrite the member while these
    // rectangles are still in use.
    const Layout l = layout();
    const QSizeF field = l.field.size();
    const QPointF local = e.position - l.field.topLeft();
    const QRectF track = ShooterFieldPainter::railTrack(l.rail);
    const double railX = e.position.x() - track.left();
    const bool landscape = l.screen == Screen::landscapePhone;
    // In landscape the pads have their own boxes in the side columns. On the standard screen they
    // lie over the field, so the painter's rectangles are moved from field to control coordinates.
    const QRectF movePad = landscape ? l.movePad : ShooterFieldPainter::movePadRect(field).translated(l.field.topLeft());
    const QRectF aimPad = landscape ? l.aimPad : ShooterFieldPainter::aimPadRect(field).translated(l.field.topLeft());
    const QRectF fire =
        landscape ? l.fireButton : ShooterFieldPainter::fireButtonRect(field).translated(l.field.topLeft());
    switch (e.phase) {
    case PointerPhase::down: {
        // Comes first and works on every screen; six pixels around the arrow count as well.
        if (l.back.adjusted(-6, -6, 6, 6).contains(e.position)) {
            confirmExit();
            return;
        }
        if (l.screen == Screen::setup) {
            // The choices get the press first; what they do not take may begin a scroll drag, if
            // no other pointer is scrolling.
            if (!setupPointerDown(e, l)) {
                if (const auto area = scrollAt(l, e.position); area && !scrollPointer_) {
                    scrollPointer_ = e.id;
                    scrollArea_ = *area;
                    scrollLastY_ = e.position.y();
                }
            }
            return;
        }
        if (l.screen == Screen::waiting) return;
        if (tuningPanelShown() && visibleAt(l, l.tuning.panel, e.position)) {
            // A press on the panel that meets no control goes on, so that the panel can be dragged
            // to scroll.
            if (tuningPointerDown(e, l.tuning)) return;
        }
        if (!watching() && visibleAt(l, l.rail, e.position)) {
            // The rail follows one pointer at a time and needs the primary button; other presses
            // on it end here without effect.
            if (!e.primaryHeld || railPointer_) return;
            railPointer_ = e.id;
            rules_.beginAimDrag(railX, track.width());
            refreshParts();
            return;
        }
        // These controls lie outside the field in landscape, so they have to be tried before a
        // press outside the field is treated as scrolling.
        if (!watching() && landscape) {
            if (visibleAt(l, fire, e.position) && within(fire, e.position)) {
                if (!firePointer_) {
                    firePointer_ = e.id;
                    startHoldFire();
                }
                return;
            }
            if (visibleAt(l, movePad, e.position) && within(movePad, e.position)) {
                rules_.movePadDown(e.id, e.position - movePad.topLeft(), movePad.width());
                refreshParts();
                return;
            }
            if (visibleAt(l, aimPad, e.position) && within(aimPad, e.position)) {
                rules_.aimPadDown(e.id, e.position - aimPad.topLeft());
                refreshParts();
                return;
            }
        }
        if (!l.field.contains(e.position)) {
            if (const auto area = scrollAt(l, e.position); area && !scrollPointer_) {
                scrollPointer_ = e.id;
                scrollArea_ = *area;
                scrollLastY_ = e.position.y();
            }
            return;
        }
        if (watching()) return;
        // The restart button is drawn over the field, so it must be tested before the field takes
        // the press as aiming or moving.
        if (rules_.adjustMode() && rules_.tuningDirty() &&
            ShooterFieldPainter::restartButtonRect(field).contains(local)) {
            restartWithCurrentTuning();
            return;
        }
        if (!landscape) {
            // Here the round controls lie on the field itself and take precedence over it. A
            // second finger on the fire button is swallowed.
            if (within(fire, e.position)) {
                if (!firePointer_) {
                    firePointer_ = e.id;
                    startHoldFire();
                }
                return;
            }
            if (within(movePad, e.position)) {
                rules_.movePadDown(e.id, e.position - movePad.topLeft(), movePad.width());
                return;
            }
            if (within(aimPad, e.position)) {
                rules_.aimPadDown(e.id, e.position - aimPad.topLeft());
                return;
            }
        }
        rules_.fieldPointerDown(e.id, local, field, e.primaryHeld);
        return;
    }
    case PointerPhase::move:
    case PointerPhase::hover: {
        if (e.kind == PointerKind::mouse && view_) {
            // Over the rail and the sliders a left-right cursor says they drag, unless the lead only watches.
            bool overTrack = !watching() && visibleAt(l, l.rail, e.position);
            if (tuningPanelShown())
                for (const QRectF& t : l.tuning.sliderTracks) overTrack = overTrack || visibleAt(l, t, e.position);
            if (l.screen == Screen::setup || l.screen == Screen::waiting) overTrack = false;
            // Compared with the cursor now shown, so that it is set or removed only when the
            // pointer crosses the edge of a track.
            if (overTrack != (view_->cursor().shape() == Qt::SizeHorCursor)) {
                if (overTrack) view_->setCursor(Qt::SizeHorCursor);
                else view_->unsetCursor();
            }
        }
        if (scrollPointer_ == e.id) {
            // The content follows the finger: moving up from 300 to 290 gives +10 and shows what
            // is further down.
            scrollBy(scrollArea_, scrollLastY_ - e.position.y());
            scrollLastY_ = e.position.y();
            return;
        }
        if (sliderPointer_ == e.id) {
            tuningPointerMove(e);
            return;
        }
        if (l.screen == Screen::setup || l.screen == Screen::waiting || watching()) return;
        if (railPointer_ == e.id) {
            rules_.updateAimDrag(railX, track.width(), e.primaryHeld);
            // A move without the button means that its release went unseen, so the drag ends here.
            if (!e.primaryHeld) railPointer_.reset();
            refreshParts();
            return;
        }
        if (rules_.movePadPointer() == e.id) {
            rules_.movePadMove(e.id, e.position - movePad.topLeft(), movePad.width());
            refreshParts();
            return;
        }
        if (rules_.aimPadPointer() == e.id) {
            rules_.aimPadMove(e.id, e.position - aimPad.topLeft());
            refreshParts();
            return;
        }
        // A finger that slides off the fire button keeps firing and must not start to steer the
        // ship.
        if (firePointer_ == e.id) return;
        // Outside the field only the pointer that the field already follows is passed on, so a
        // drag may cross its edge.
        if (!l.field.contains(e.position) && rules_.fieldPointer() != e.id) return;
        if (e.phase == PointerPhase::hover) rules_.fieldPointerHover(local, field);
        else rules_.fieldPointerMove(e.id, local, field, e.primaryHeld, e.kind == PointerKind::mouse);
        refreshParts();
        return;
    }
    case PointerPhase::up:
    case PointerPhase::cancel:
        // One pointer may be known in several places, so each is asked to release it. The rules
        // get every id and compare it with their own.
        if (scrollPointer_ == e.id) scrollPointer_.reset();
        if (sliderPointer_ == e.id) sliderPointer_.reset();
        if (railPointer_ == e.id) {
            railPointer_.reset();
            rules_.endAimDrag();
        }
        if (firePointer_ == e.id) stopHoldFire();
        rules_.movePadUp(e.id);
        rules_.aimPadUp(e.id);
        rules_.fieldPointerUp(e.id);
        refreshParts();
        return;
    }
}

// A tap comes in addition to the press, so the parts that took the press are excluded again here;
// otherwise pressing restart would also fire a shot.
void SpaceShooterControl::tapInput(const ArcadeTap& tap) {
    const Layout& l = layout();
    if (l.screen != Screen::standard && l.screen != Screen::landscapePhone) return;
    if (watching() || !l.field.contains(tap.position)) return;
    const QPointF local = tap.position - l.field.topLeft();
    // The pads, the FIRE button and the restart button answer their own presses.
    if (SpaceShooterRules::isInsideControlZones(local, l.field.size())) return;
    if (rules_.adjustMode() && rules_.tuningDirty() &&
        ShooterFieldPainter::restartButtonRect(l.field.size()).contains(local))
        return;
    fireShot();
}

void SpaceShooterControl::wheelEvent(QWheelEvent* event) {
    const Layout& l = layout();
    const QPointF at = event->position();
    if (const auto area = scrollAt(l, at)) {
        const QPoint pixels = event->pixelDelta();
        // Exact pixels are used when the device gives them. Otherwise a wheel notch, 120 units,
        // scrolls 48 pixels, with the sign turned: a notch towards the user gives +48.
        const double dy = !pixels.isNull() ? -pixels.y() : -event->angleDelta().y() / 120.0 * 48;
        scrollBy(*area, dy);
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

// ---------------------------------------------------------------- the tuning mode

void SpaceShooterControl::toggleAdjustMode(bool on) {
    // The rules decide whether the switch takes place; if they refuse, the running mission is left
    // untouched.
    if (!rules_.toggleAdjustMode(on, promptPool())) return;
    stopHoldFire();
    toast_.reset();
    ensureLoopRunning();
    relayout();
    update();
}

// Like the two setters below it, this only stores a flag that is part of the layout key, so
// relayout both rebuilds and repaints.
void SpaceShooterControl::setAdjustPanelExpanded(bool on) {
    adjustPanelExpanded_ = on;
    relayout();
}

void SpaceShooterControl::setShipTuningExpanded(bool on) {
    shipTuningExpanded_ = on;
    relayout();
}

void SpaceShooterControl::setGameplayTuningExpanded(bool on) {
    gameplayTuningExpanded_ = on;
    relayout();
}

// A preset changes the slider values, which the layout key does not contain, so the layout is
// marked as not made.
void SpaceShooterControl::choosePreset(const QString& difficulty) {
    rules_.applyPreset(difficulty);
    layoutMade_ = false;
    relayout();
    update();
}

// Runs for each move of a slider, so the knob's new place is laid out at once; the badges are
// refreshed too, as a value may change what they show.
void SpaceShooterControl::setTuningValue(TuningSlider slider, double value) {
    rules_.setTuningValue(slider, value);
    layoutMade_ = false;
    relayout();
    if (view_) view_->update(layout_.tuning.panel.toAlignedRect());
    refreshParts();
}

void SpaceShooterControl::restartWithCurrentTuning() {
    stopHoldFire();
    rules_.restartWithCurrentTuning(promptPool());
    ensureLoopRunning();
    firePointer_.reset();
    // A finger that was dragging the rail no longer counts after the restart and has to press
    // again.
    railPointer_.reset();
    relayout();
    update();
}

// ---------------------------------------------------------------- layout and painting

void SpaceShooterControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (view_) view_->setGeometry(rect());
    relayout();
}

void SpaceShooterControl::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    relayout();
    // Keys should work as soon as the game appears, without a click on the field.
    if (view_) view_->takeFocus();
}

void SpaceShooterControl::paintScreen(QPainter& p) { paintScreen(p, QRegion(rect())); }

// The region lets unchanged parts be skipped: the field is tested here, while the bars and columns
// receive it and decide for themselves.
void SpaceShooterControl::paintScreen(QPainter& p, const QRegion& region) {
    readSetting();
    const Layout& l = layout();
    p.save();
    paintBackdrop(p, l);
    p.setRenderHint(QPainter::Antialiasing);
    switch (l.screen) {
    case Screen::setup: paintSetup(p, l); break;
    case Screen::waiting: paintWaiting(p, l); break;
    case Screen::standard:
    case Screen::landscapePhone: {
        if (!l.field.isEmpty() && region.intersects(l.field.toAlignedRect())) {
            p.save();
            // The field painter counts from the field's own corner, the same coordinates that
            // pointerInput passes to the rules.
            p.translate(l.field.topLeft());
            // A rectangle clips fast; the rounded edge is in the kept backdrop.
            p.setClipRect(QRectF(QPointF(), l.field.size()));
            FieldLook look;
            look.chinese = chinese();
            look.toast = toast_;
            // The field's background is already part of the backdrop painted above, so the painter
            // leaves it out.
            look.backdrop = false;
            // The landscape phone has its pads and fire button in the side columns; drawing them
            // here too would show them twice.
            look.showTouchControls = l.screen == Screen::standard;
            painter_.paintField(p, l.field.size(), rules_, look);
            p.restore();
        }
        if (l.screen == Screen::standard) {
            paintTopBar(p, l, region);
            paintBottomPanel(p, l, region);
        } else {
            paintLandscapeColumns(p, l, region);
        }
        break;
    }
    }
    p.restore();
}

}  // namespace quillon
