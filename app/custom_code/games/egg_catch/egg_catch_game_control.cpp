/*
 * Runs a whole Egg Catch session around the field: solo with its own clock, exit question and
 * closing dialog, or in a room where rounds arrive through room_. A drop follows one path:
 * dropNextRound() asks rules_ for eggs, startDrop() speaks the target and later hands them to
 * engine_, and onCatch() or onCrack() schedules what comes next until endGame(). rules_ holds the
 * target, lives and score, while engine_ moves the eggs and the basket. Pending steps are kept in
 * handOver_ and nextDrop_, with 0 for none, and must be cancelled whenever a game starts or stops.
 */
#include "app/custom_code/games/egg_catch/egg_catch_game_control.h"

#include "app/custom_code/actions/playback/playback_actions.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/arcade_view/arcade_view.h"
#include "app/custom_code/games/data/game_data_provider.h"
#include "app/custom_code/games/egg_catch/egg_catch_descriptor.h"
#include "app/custom_code/games/frame/game_ending.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/frame/game_time_text.h"
#include "app/custom_code/games/frame/room_round_hookup.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/room/round_controller.h"
#include "app/custom_code/widgets/game_exit_dialog/game_leaving.h"
#include "app/loomwork/controls/responsive_layout.h"
#include "app/loomwork/nav/leave_check.h"

#include <QMetaObject>
#include <QPointer>
#include <QResizeEvent>

#include <algorithm>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {
const QColor kGreen(0xFF4CAF50);
const QColor kRed(0xFFE53935);
}  // namespace

EggCatchGameControl::EggCatchGameControl(const Args& args, const GameContext& game, QWidget* parent)
    : QWidget(parent),
      game_(game),
      random_(game_.random ? *game_.random : static_cast<RandomSource&>(ownRandom_)),
      args_(args),
      rules_(random_),
      loop_(game_.frames, StepLoop::Mode::fixed, StepLoop::kFrameSeconds),
      steps_(game_.delays, this),
      clock_(game_.delays, this),
      stopwatch_(game_.frames),
      flash_(game_.frames, EggCatch::kFlashMs),
      spinner_(game_.frames, 1000),
      music_(game_) {
    setObjectName(QStringLiteral("EggCatchGameControl"));
    if (args_.width && args_.height && *args_.width > 0 && *args_.height > 0)
        resize(int(*args_.width), int(*args_.height));
    view_ = new ArcadeView(game_.frames, this);
    view_->setObjectName(QStringLiteral("EggCatchView"));
    view_->setGeometry(rect());
    view_->setSurface(this);
    loop_.start([this](double dt) { onFrame(dt); });

    if (!inRoom()) {
        LeaveCheck::install(this, [this] { return confirmLeave(); });
        initializeGame();
        return;
    }
    spinner_.repeat();
    // The field exists before the hookup does, so a round that starts straight away finds an
    // engine to drop its eggs into.
    makeEngine();
    RoomRoundHookup::Handlers h;
    h.generateRound = [this](qint64) {
        // Every round is built from characters chosen afresh.
        return rules_.roundPayload(rules_.availableCharacters(lessonCharacters()));
    };
    h.roundStart = [this](const RoundStartEvent& e) { onRoundStart(e); };
    h.roundStop = [this] { onRoundStop(); };
    h.othersProgress = [this](const ProgressEvent& e) { onOthersProgress(e); };
    room_ = std::make_unique<RoomRoundHookup>(this, args_.roundController, args_.nickname, std::move(h));
    room_->setWatching(watching());
    // A player who finishes with lives left ends the round; one out of lives is only done.
    room_->setRoundEndRule(RoundEndRule::allReported(true));
    if (!args_.skipCountdown) {
        const QPointer<EggCatchGameControl> self(this);
        // Queued so that the constructor finishes first; by the time it runs a round may already
        // have begun, and then the countdown is not reported as done.
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (!self || !self->onScreen() || !self->room_ || self->room_->hasRound()) return;
                if (RoundController* rounds = self->room_->rounds()) rounds->onCountdownDone();
            },
            Qt::QueuedConnection);
    }
}

// Everything that can call back is silenced before the members go. The view is a child widget and
// is deleted by the QWidget base only after this class's members, so it must not keep this as its
// surface.
EggCatchGameControl::~EggCatchGameControl() {
    loop_.stop();
    steps_.cancelAll();
    clock_.cancel();
    room_.reset();
    music_.stop();
    if (view_) view_->setSurface(nullptr);
    if (engine_) engine_->stop();
}

QString EggCatchGameControl::text(const char16_t* en, const char16_t* zh) const {
    return gameText(this, QString::fromUtf16(en), QString::fromUtf16(zh));
}

QList<ZiDataStruct> EggCatchGameControl::lessonCharacters() const {
    return game_.appState ? GameDataProvider::getCurrentCharacters(*game_.appState, true) : QList<ZiDataStruct>();
}

bool EggCatchGameControl::onScreen() const { return isGameOnScreen(this); }

double EggCatchGameControl::flashOpacity() const { return flash_.isAnimating() ? (1 - flash_.value()) * 0.3 : 0; }

// ---------------------------------------------------------------- the engine

void EggCatchGameControl::makeEngine() {
    engine_ = std::make_unique<EggCatchFlameGame>(
        random_, [this](bool correct, int lane) { onCatch(correct, lane); }, [this](int lane) { onCrack(lane); });
    engine_->setBasketShown(!watching());
    // The size goes in before loading, because load() lays the field out from it; without a size
    // the first drop would be held back.
    syncEngineSize();
    QCoro::Task<> loading = engine_->loadOnce();
    (void)loading;
}

void EggCatchGameControl::syncEngineSize() {
    if (!engine_) return;
    const QRectF area = layout().gameArea;
    if (!area.isEmpty()) engine_->resize(area.size());
}

void EggCatchGameControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (view_) view_->setGeometry(rect());
    syncEngineSize();
}

void EggCatchGameControl::onFrame(double dt) {
    if (!onScreen()) {
        // The page has left: nothing of the game runs on.
        loop_.stop();
        steps_.cancelAll();
        clock_.cancel();
        stopwatch_.stop();
        if (engine_) engine_->stop();
        return;
    }
    if (engine_) {
        // The field may have changed its size with the screen (an overlay gone, a target shown).
        if (engine_->size() != layout().gameArea.size()) syncEngineSize();
        // onCatch() and onCrack() run inside this call, so nothing they reach directly may replace
        // engine_. Both only schedule the next drop through steps_.
        engine_->stepFrame(dt);
    }
}

// ---------------------------------------------------------------- a game

void EggCatchGameControl::startClock() {
    clock_.cancel();
    stopwatch_.stop();
    stopwatch_.reset();
    stopwatch_.start();
    timeText_ = QStringLiteral("00:00");
    clock_.every(1000, [this] {
        if (!onScreen()) return;
        timeText_ = gameTimeText(stopwatch_.elapsedMs());
        update();
    });
}

// Starts the first solo game and each Play Again. Old steps go first, since one left over from the
// previous game would drop eggs into the new one; the rules and the field must both be fresh
// before dropNextRound() uses them.
void EggCatchGameControl::initializeGame() {
    steps_.cancelAll();
    handOver_ = nextDrop_ = 0;
    music_.start();
    rules_.startSolo(rules_.availableCharacters(lessonCharacters()));
    startClock();
    flash_.reset();
    flashColour_.reset();
    dropTime_.reset();
    // A fresh field: new clouds, no eggs, no effects.
    makeEngine();
    if (view_) view_->takeFocus();
    dropNextRound();
}

void EggCatchGameControl::dropNextRound() {
    nextDrop_ = 0;
    if (rules_.isOver()) {
        endGame();
        return;
    }
    startDrop(rules_.nextDrop(inRoom()));
}

void EggCatchGameControl::startDrop(const QList<EggData>& eggs) {
    playTarget();
    // Reaction time counts from here, when the target is spoken, so it includes the wait before
    // the eggs appear and their fall. Without a frame source it is 0 and onCatch() measures
    // nothing.
    dropTime_ = game_.frames ? game_.frames->nowMs() : 0;
    // Capped like placeEggs(), which drops no more than one egg per lane: a list of five counts as
    // 3, and onCrack() would otherwise wait for eggs that never fell.
    dropCount_ = int(std::min<qsizetype>(eggs.size(), EggCatchFlameGame::kLanes));
    cracked_ = 0;
    update();
    steps_.cancel(handOver_);
    handOver_ = steps_.after(EggCatch::kEggDelayMs, [this, eggs] {
        handOver_ = 0;
        if (!onScreen() || !engine_ || rules_.ended()) return;
        engine_->dropEggs(eggs);
    });
}

// Keeps at most one next drop pending: a later call replaces the earlier one and restarts the
// wait. The step is skipped if the game has ended or left the screen by then.
void EggCatchGameControl::scheduleNextDrop(std::function<void()> step) {
    steps_.cancel(nextDrop_);
    nextDrop_ = steps_.after(EggCatch::kNextDropMs, [this, step = std::move(step)] {
        nextDrop_ = 0;
        if (!onScreen() || rules_.ended()) return;
        step();
    });
}

// rules_ decides whether a catch counts; one that does not passes without sound, report or new
// drop. A counted catch, right or wrong, leads to dropNextRound() after the pause, where the game
// either goes on or ends.
void EggCatchGameControl::onCatch(bool isCorrect, int) {
    std::optional<long long> reaction;
    if (dropTime_ && game_.frames) reaction = game_.frames->nowMs() - *dropTime_;
    const EggCatchResult r = rules_.catchEgg(isCorrect, reaction);
    if (!r.counted) return;
    if (room_) {
        const int points = r.right ? r.points : EggCatch::kWrongRoomPoints;
        if (!watching()) roomPoints_ += points;
        room_->reportScore(points);
        // Other players compare round with their own before moving on. A right catch in round 4
        // sends 4 and 5, a wrong one 4 and 4.
        Json note{{"round", r.roundBefore}, {"nextRound", r.right ? r.roundBefore + 1 : r.roundBefore},
                  {"zi", r.zi.toStdString()}};
        room_->broadcastProgress(QString::fromLatin1(r.right ? EggCatch::kAdvance : EggCatch::kRetry), note);
    }
    if (r.right) {
        playSound(QStringLiteral("correct"));
        game_.feel(HapticImpact::medium);
        if (game_.mascot) game_.mascot->onCorrectAnswer();
        flashColour_ = kGreen;
    } else {
        playSound(QStringLiteral("wrong"));
        game_.feel(HapticImpact::heavy);
        if (game_.mascot) game_.mascot->onWrongAnswer();
        flashColour_ = kRed;
    }
    flash_.forward(0);
    update();
    scheduleNextDrop([this] { dropNextRound(); });
}

// Counts the eggs lost from this drop. With three eggs the first two cracks return early and the
// third repeats the drop; the engine removes an egg before calling here, so its list is empty by
// then. While rules_ awaits the next drop, one is already scheduled, and cracks of the remaining
// eggs must not replace it.
void EggCatchGameControl::onCrack(int) {
    playSound(QStringLiteral("crack"));
    game_.feel(HapticImpact::light);
    ++cracked_;
    // Every egg of the drop cracked: the same target drops again, and no life is lost.
    if (rules_.awaitingNext() || rules_.ended() || cracked_ < dropCount_) return;
    if (engine_ && !engine_->eggs().empty()) return;
    const QList<EggData> again = rules_.lastDrop();
    scheduleNextDrop([this, again] { startDrop(again); });
}

// The clock stops before timeText_ is read, so the dialog shows the final time, and rules_.end()
// comes before the result is asked for. Both pending steps are cancelled so that no further drop
// follows.
void EggCatchGameControl::endGame() {
    steps_.cancel(handOver_);
    steps_.cancel(nextDrop_);
    handOver_ = nextDrop_ = 0;
    stopwatch_.stop();
    clock_.cancel();
    timeText_ = gameTimeText(stopwatch_.elapsedMs());
    if (engine_) engine_->stop();
    rules_.end();
    update();
    if (room_) {
        // One report per round: onRoundStart() clears the flag. It says true only with lives left,
        // which is what the round end rule set in the constructor looks for.
        if (!completionReported_) {
            completionReported_ = true;
            room_->reportRoundComplete(rules_.lives() > 0);
        }
        return;
    }
    playSound(rules_.isComplete() ? QStringLiteral("win") : QStringLiteral("wrong"));
    showCompletionDialog(rules_.isGameOver());
}

void EggCatchGameControl::playSound(const QString& name) {
    if (!game_.playback) return;
    static const std::pair<const char*, std::pair<const char*, double>> sounds[] = {
        {"correct", {"assets/audios/match.mp3", 1.0}},
        {"wrong", {"assets/audios/nomatch.mp3", 0.3}},
        {"crack", {"assets/audios/flip.mp3", 0.5}},
        {"win", {"assets/audios/win.mp3", 1.0}},
    };
    for (const auto& [key, sound] : sounds)
        if (name == QLatin1String(key)) {
            // Not awaited: the game goes on while it sounds; failures are the service's to swallow.
            playEffect(*game_.playback, QString::fromLatin1(sound.first), sound.second);
            return;
        }
}

void EggCatchGameControl::playTarget() {
    if (!game_.playback || !rules_.target()) return;
    const QString pinyin = rules_.target()->pinyin();
    // The playback layer plays only a well-formed syllable (a room's payload is outside input).
    if (!pinyin.isEmpty()) playPinyinAudio(*game_.playback, pinyin);
}

QCoro::Task<void> EggCatchGameControl::showCompletionDialog(bool isGameOver) {
    if (room_ || args_.suppressCompletion) co_return;
    GameAward award = gameAward(&describeEggCatch(), rules_.score(), rules_.stars());
    // Taken before award is moved into endSoloGame() below, because the dialog description still
    // needs it afterwards.
    const int score = award.score;
    GameEndDescription describe = [this, score, isGameOver](const std::optional<GameReward>& reward) {
        reward_ = reward;
        GameEndDialog end;
        end.title = isGameOver ? text(u"🥚 Game Over 🥚", u"🥚 游戏结束 🥚") : text(u"🥚 Great Catch! 🥚", u"🥚 好接力！🥚");
        end.subtitle = isGameOver ? text(u"Nice try! You earned some coins.", u"不错的尝试！获得了一些金币。")
                                  : text(u"You caught all the eggs!", u"你接住了所有鸡蛋！");
        end.stats.append(CompletionStatStruct(
            {.iconName = QStringLiteral("timer"), .label = text(u"Time", u"用时"), .value = timeText_}));
        end.stats.append(CompletionStatStruct(
            {.iconName = QStringLiteral("star"), .label = text(u"Score", u"得分"), .value = QString::number(score)}));
        end.stats.append(CompletionStatStruct({.iconName = QStringLiteral("whatshot"),
                                               .label = text(u"Max Combo", u"最大连击"),
                                               .value = QStringLiteral("%1x").arg(rules_.maxCombo())}));
        end.stats.append(CompletionStatStruct({.iconName = QStringLiteral("favorite"),
                                               .label = text(u"Lives Left", u"剩余生命"),
                                               .value = QString::number(rules_.lives())}));
        if (reward && reward->xp > 0)
            end.stats.append(CompletionStatStruct({.iconName = QStringLiteral("bolt"),
                                                   .label = QStringLiteral("XP"),
                                                   .value = QStringLiteral("+%1").arg(reward->xp)}));
        end.playAgainOn(this, text(u"Play Again", u"再玩一次"), &EggCatchGameControl::initializeGame);
        return end;
    };
    QCoro::Task<void> ending = endSoloGame(this, game_, std::move(award), std::move(describe));
    co_await std::move(ending);
}

// ---------------------------------------------------------------- the room

void EggCatchGameControl::onRoundStart(const RoundStartEvent& event) {
    if (!onScreen()) return;
    // Steps of the previous round are dropped before the payload replaces the rules' state, or an
    // old step could act on the new round. The engine is only stopped, not rebuilt, so clouds and
    // basket position carry over between rounds.
    steps_.cancelAll();
    handOver_ = nextDrop_ = 0;
    rules_.applyRoundPayload(readEggRoundPayload(event.payload), lessonCharacters());
    roomPoints_ = 0;
    startClock();
    completionReported_ = false;
    dropTime_.reset();
    if (engine_) engine_->stop();
    // Set before syncEngineSize(), because screen() leaves the waiting state with it and the
    // layout follows the screen.
    roundStarted_ = true;
    spinner_.stop();
    syncEngineSize();
    if (view_) view_->takeFocus();
    dropNextRound();
}

void EggCatchGameControl::onRoundStop() {
    if (!onScreen()) return;
    steps_.cancel(handOver_);
    steps_.cancel(nextDrop_);
    handOver_ = nextDrop_ = 0;
    stopwatch_.stop();
    clock_.cancel();
    if (engine_) engine_->stop();
    // Complete with lives left, game over without.
    rules_.stopByRoom();
    update();
}

void EggCatchGameControl::onOthersProgress(const ProgressEvent& event) {
    if (!onScreen() || rules_.ended() || !rules_.target()) return;
    const std::optional<EggProgressNote> note = readEggProgressNote(event.action, event.payload);
    // Another player's wrong egg changes nothing here; only a right one for this round moves it on.
    if (!note || !note->advance || note->round != rules_.roundIndex()) return;
    // An empty zi in the note is accepted; a filled one must match the target, since equal round
    // numbers alone do not prove the same character.
    if (!note->zi.isEmpty() && note->zi != rules_.target()->zi()) return;
    rules_.lock();
    update();
    const int round = note->round, next = note->nextRound;
    scheduleNextDrop([this, round, next] {
        // The round may have changed during the pause: if the note was for round 3 and the index
        // is already 4, following it would act on stale news.
        if (rules_.roundIndex() != round) return;
        rules_.followAdvance(next);
        dropNextRound();
    });
}

// ---------------------------------------------------------------- input and leaving

KeyResult EggCatchGameControl::keyInput(const ArcadeKey& key) {
    if (!engine_ || watching() || screen() != Screen::playing) return KeyResult::ignored;
    return engine_->keyInput(key);
}

void EggCatchGameControl::dragInput(const ArcadeDrag& drag) {
    if (!engine_ || watching() || screen() != Screen::playing) return;
    const QRectF area = layout().gameArea;
    // The start decides for the whole drag: one begun outside the field stays ignored even if it
    // crosses into it.
    if (drag.phase == DragPhase::start) dragging_ = area.contains(drag.origin);
    if (!dragging_) return;
    ArcadeDrag local = drag;
    // Into the field's own coordinates: with the area at (0, 120), a point at (200, 420) becomes
    // (200, 300). The delta is a difference and needs no shift.
    local.position -= area.topLeft();
    local.origin -= area.topLeft();
    engine_->dragInput(local);
    if (drag.phase == DragPhase::end || drag.phase == DragPhase::cancel) dragging_ = false;
}

void EggCatchGameControl::tapAt(QPointF point) {
    const Layout l = layout();
    if (l.screen == Screen::waiting) return;
    if (l.back.adjusted(-6, -6, 6, 6).contains(point)) {
        confirmExit();
        return;
    }
    // The empty test comes first, because widening an empty rectangle by 6 on each side would
    // still give a 12 by 12 area that answers to taps.
    if (!l.speaker.isEmpty() && l.speaker.adjusted(-6, -6, 6, 6).contains(point)) {
        playTarget();
        return;
    }
    if (!l.tryAgain.isEmpty() && l.tryAgain.contains(point)) initializeGame();
}

// Answers true without asking in a room, after the end or while the clock is stopped. The widget
// can be destroyed while the question is open, so after the wait members are reached only through
// self.
QCoro::Task<bool> EggCatchGameControl::confirmLeave() {
    if (room_ || rules_.ended() || !stopwatch_.isRunning()) co_return true;
    const QPointer<EggCatchGameControl> self(this);
    QCoro::Task<bool> asking =
        askWordGameExit(this, QColor(0xFFFFB300), QStringLiteral("🥚"), text(u"Keep Playing", u"继续玩"));
    const bool leave = co_await std::move(asking);
    if (!leave || !self) co_return false;
    if (self->engine_) self->engine_->stop();
    self->music_.stop();
    co_return true;
}

QCoro::Task<void> EggCatchGameControl::confirmExit() {
    const bool over = rules_.ended() || !stopwatch_.isRunning();
    return exitGameControl(this, room_ != nullptr, over, [this] { return confirmLeave(); });
}

// Waiting is shown only before a room's first round: onRoundStop() does not clear roundStarted_,
// so between rounds the result of the last one is shown instead.
EggCatchGameControl::Screen EggCatchGameControl::screen() const {
    if (inRoom() && !roundStarted_ && !rules_.ended()) return Screen::waiting;
    if (rules_.isComplete()) return Screen::complete;
    if (rules_.isGameOver()) return Screen::gameOver;
    return Screen::playing;
}

}  // namespace quillon

#include "moc_egg_catch_game_control.cpp"
