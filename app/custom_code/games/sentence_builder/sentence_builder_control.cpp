/*
 * Runs a game of moving pieces from a pool into slots to build sentences, alone or as a round in a
 * room. A tap goes to rules_; once it decides the sentence, afterDecision gives the feedback and
 * moveOnAfter schedules loadQuestion for the next one. When no sentence is left, onGameComplete
 * reports to the room, closes a daily task or shows the solo result. Solo questions come in
 * through initializeGame and room questions through applyRound, and both continue in beginPlay.
 * Delayed steps check the state again before they act, since the game may have moved on.
 */
#include "app/custom_code/games/sentence_builder/sentence_builder_control.h"

#include "app/custom_code/actions/playback/playback_actions.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/data/game_data_provider.h"
#include "app/custom_code/games/frame/floating_notice.h"
#include "app/custom_code/games/frame/game_ending.h"
#include "app/custom_code/games/frame/game_exit_texts.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/frame/game_time_text.h"
#include "app/custom_code/games/frame/room_round_hookup.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/room/round_controller.h"
#include "app/custom_code/games/sentence_builder/sentence_builder_descriptor.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "app/custom_code/widgets/game_exit_dialog/game_leaving.h"
#include "app/loomwork/controls/responsive_layout.h"
#include "app/loomwork/nav/leave_check.h"

#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

// Milliseconds a decided sentence stays up before the next one: a miss gets twice the time of a
// right answer.
constexpr int kRightMoveMs = 1000;
constexpr int kWrongMoveMs = 2000;
constexpr int kDailyNoticeMs = 2000;
constexpr int kMissionNoticeMs = 3000;
constexpr int kDailyCloseMs = 500;
constexpr int kSlideMs = 400;
constexpr int kShakeMs = 400;

}  // namespace

// ---------------------------------------------------------------- creation

SentenceBuilderControl::SentenceBuilderControl(Args args, const GameContext& game, QWidget* parent)
    : QWidget(parent),
      args_(std::move(args)),
      game_(game),
      random_(game_.random ? *game_.random : static_cast<RandomSource&>(ownRandom_)),
      questions_(random_),
      rules_(random_),
      slide_(game_.frames, kSlideMs),
      shake_(game_.frames, kShakeMs),
      spinner_(game_.frames, 1200),
      steps_(game_.delays, this),
      clock_(steps_, game_.frames, [this] { return onScreen(); }, [this] { update(); }),
      music_(game_, GameMusic::Repeat::loop) {
    setObjectName(QStringLiteral("SentenceBuilderControl"));
    slide_.onTick = [this] { update(); };
    shake_.onTick = [this] { update(); };
    spinner_.onTick = [this] {
        if (waitingForRound()) update();
    };

    RoundController* rounds = args_.roundController;
    // Without a round controller the game is solo: it starts at once and asks before it is left.
    // In a room the board waits for a round to arrive.
    if (!rounds) {
        LeaveCheck::install(this, [this] { return confirmLeave(); });
        initializeGame();
        return;
    }
    // A lead without a player of its own only watches: its board is locked, it cannot pause, and
    // its score is reported as 0.
    watching_ = args_.isLead && !args_.hasPlayer;
    RoomRoundHookup::Handlers h;
    h.generateRound = [this](qint64) { return buildRoundPayload(); };
    h.roundStart = [this](const RoundStartEvent& e) { applyRound(e); };
    h.roundStop = [this] { onRoundStop(); };
    h.othersProgress = [this](const ProgressEvent& e) { onOthersProgress(e); };
    room_ = std::make_unique<RoomRoundHookup>(this, rounds, args_.nickname, std::move(h));
    // A player who misses a sentence moves on alone, so players finish at
    // different times: the round ends when the last of them has finished.
    room_->setRoundEndRule(RoundEndRule::allReported(false));
    spinner_.repeat();
    if (!args_.hostRunsCountdown) {
        const QPointer<RoundController> controller(rounds);
        // Queued so that the call runs from the event loop after construction; Qt drops it if this
        // control is deleted first. The controller may be gone by then too, hence the QPointer,
        // and a round that has already arrived makes the call needless.
        QMetaObject::invokeMethod(
            this,
            [this, controller] {
                if (controller && !roundReceived_) controller->onCountdownDone();
            },
            Qt::QueuedConnection);
    }
}

SentenceBuilderControl::~SentenceBuilderControl() {
    // Pending steps and the room handlers use this control, so they are ended before its members
    // are destroyed.
    steps_.cancelAll();
    room_.reset();
    music_.stop();
}

QString SentenceBuilderControl::text(const char16_t* en, const char16_t* zh) const {
    return gameText(this, QString::fromUtf16(en), QString::fromUtf16(zh));
}

bool SentenceBuilderControl::isLandscapePhoneNow() const { return ResponsiveContextX::isLandscapePhone(this); }

QList<CiData> SentenceBuilderControl::lessonWords() const {
    return game_.appState ? GameDataProvider::getCurrentCi(*game_.appState) : QList<CiData>();
}

QList<ZiDataStruct> SentenceBuilderControl::lessonCharacters() const {
    return game_.appState ? GameDataProvider::getCurrentCharacters(*game_.appState, true) : QList<ZiDataStruct>();
}

int SentenceBuilderControl::grade() const {
    return game_.appState ? GameDataProvider::getStudentGrade(*game_.appState) : 3;
}

bool SentenceBuilderControl::locked() const {
    // Taps and hints ask this first. An answered sentence is locked too, so its pieces stay in
    // place until the next one loads.
    return watching_ || paused_ || over_ || roundStopped_ || rules_.answered() || !rules_.current();
}

bool SentenceBuilderControl::hasProgress() const {
    // Pieces placed in the first sentence do not count yet; progress begins with a right answer or
    // with the second sentence.
    return !rules_.questions().isEmpty() && (rules_.currentIndex() != 0 || rules_.correctCount() != 0);
}

double SentenceBuilderControl::progress() const {
    if (total_ < 1) return 0;
    // An answered sentence counts as done before the next one loads: with total_ 5 and index 2 the
    // result is 0.4, and 0.6 once it is answered.
    const int done = rules_.currentIndex() + (rules_.answered() ? 1 : 0);
    return std::clamp(double(done) / total_, 0.0, 1.0);
}

// ---------------------------------------------------------------- a game

void SentenceBuilderControl::initializeGame() {
    const QList<CiData> words = lessonWords();
    const QList<ZiDataStruct> characters = lessonCharacters();
    rules_.start(questions_.soloQuestions(total_, words, characters, grade()));
    beginPlay();
}

void SentenceBuilderControl::beginPlay() {
    // A step left from the previous game would act on the new one. clock_ was given the same
    // steps_, so this has to come before clock_.start. A moveStep_ of 0 stands for no pending
    // move.
    steps_.cancelAll();
    moveStep_ = 0;
    paused_ = false;
    over_ = false;
    roundStopped_ = false;
    clock_.reset();
    // loadQuestion takes a failed load as the end of the game, so an empty list is not loaded: a
    // solo game then completes nothing, and applyRound finishes an empty round itself.
    if (!rules_.questions().isEmpty()) loadQuestion(0);
    clock_.start();
    slide_.forward(0);
    music_.start();
    update();
}

void SentenceBuilderControl::loadQuestion(int n) {
    steps_.cancel(moveStep_);
    moveStep_ = 0;
    // A load that fails means there is no sentence n; this is how the last sentence leads to the
    // end of the game.
    if (!rules_.load(n)) {
        update();
        onGameComplete();
        return;
    }
    shake_.reset();
    slide_.forward(0);
    update();
}

void SentenceBuilderControl::tapPool(int place) {
    if (locked()) return;
    const SentenceBuilderRules::Tap tap = rules_.tapPool(place);
    if (tap == SentenceBuilderRules::Tap::ignored) return;
    update();
    playSound("flip");
    if (tap == SentenceBuilderRules::Tap::decided) afterDecision();
}

void SentenceBuilderControl::tapSlot(int slot) {
    if (locked()) return;
    if (rules_.tapSlot(slot) == SentenceBuilderRules::Tap::ignored) return;
    update();
    playSound("flip");
}

void SentenceBuilderControl::showHint() {
    if (locked()) return;
    if (rules_.hint()) update();
}

void SentenceBuilderControl::afterDecision() {
    const int index = rules_.currentIndex();
    if (rules_.lastCorrect()) {
        playSound("match");
        if (game_.mascot) game_.mascot->onCorrectAnswer();
        // A right answer is shared: a device that shows the same sentence undecided marks it as
        // placed in onOthersProgress and moves on too. A miss sends nothing.
        if (room_)
            room_->broadcastProgress(QString::fromLatin1(SentenceBuilder::kAdvanceAction),
                                     SentenceBuilderQuestions::advancePayload(index));
        moveOnAfter(kRightMoveMs, index);
    } else {
        playSound("nomatch");
        game_.feel(HapticImpact::heavy);
        if (game_.mascot) game_.mascot->onWrongAnswer();
        shake_.forward(0);
        // In a room too: a miss waits for nobody.
        moveOnAfter(kWrongMoveMs, index);
    }
    update();
}

void SentenceBuilderControl::moveOnAfter(int ms, int from) {
    steps_.cancel(moveStep_);
    moveStep_ = steps_.after(ms, [this, from] {
        moveStep_ = 0;
        // The state may have changed during the wait. After sentence 2 was decided, the step loads
        // 3 only while 2 is still current and answered; otherwise it does nothing and is not tried
        // again.
        if (!onScreen() || roundStopped_ || over_ || rules_.currentIndex() != from || !rules_.answered()) return;
        loadQuestion(from + 1);
    });
}

void SentenceBuilderControl::togglePause() {
    // A finished game cannot be newly paused, but a pause still in force when it ended can be
    // lifted; the clock and the music then stay off.
    if (watching_ || (over_ && !paused_)) return;
    paused_ = !paused_;
    if (paused_) {
        clock_.stop();
        music_.stop();
    } else if (!over_) {
        // Also after the round stopped: the clock and the music go on, the board stays locked.
        clock_.start();
        music_.start();
    }
    update();
}

void SentenceBuilderControl::playSound(const char* name) {
    if (!game_.playback) return;
    // Not awaited: the playback service logs its own failures.
    playEffect(*game_.playback, QStringLiteral("assets/audios/%1.mp3").arg(QLatin1String(name)));
}

// ---------------------------------------------------------------- the end

void SentenceBuilderControl::onGameComplete() {
    // Later calls do nothing until beginPlay clears over_, so one game is not reported or awarded
    // twice.
    if (over_) return;
    over_ = true;
    clock_.stop();
    clock_.showElapsed();
    music_.stop();
    const int stars = rules_.stars(total_);
    const int score = rules_.score();
    update();
    // The room is tested first, so a room round goes neither through the daily task nor through
    // the solo award, even with isDailyTask set.
    if (room_) {
        reportRound(score);
        return;
    }
    if (args_.isDailyTask) {
        finishDaily();
        return;
    }
    finishSolo(stars, score);
}

QCoro::Task<void> SentenceBuilderControl::finishDaily() {
    GameProgressService* progress = game_.progress;
    // Recorded before the screen check, so a finished task counts even when the player has already
    // left the page.
    if (progress) {
        progress->recordDailyQuizCompleted();
        // The progress service pays the day's challenge itself once its third task is recorded.
        progress->recordDailyLearningTaskDone();
    }
    if (!onScreen()) co_return;
    if (game_.delays)
        FloatingNotice::show(this, QStringLiteral("🎯 ") + text(u"Task complete! ✅", u"任务完成！✅"), kDailyNoticeMs,
                             *game_.delays);
    steps_.after(kDailyCloseMs, [this] {
        if (onScreen() && args_.onComplete) args_.onComplete();
    });
    co_return;
}

QCoro::Task<void> SentenceBuilderControl::finishSolo(int stars, int score) {
    // The first quiz of the day also completes the day's learning-quiz mission.
    auto firstQuizToday = std::make_shared<bool>(false);
    GameAward award = gameAward(&describeSentenceBuilder(), score, stars);
    // dailyQuizCompleted is read before the quiz is recorded, because afterwards it could no
    // longer tell whether this was the first. The flag is shared so that the dialog function can
    // still read it after this method has returned.
    award.alsoRecord = [firstQuizToday](GameProgressService& progress) {
        *firstQuizToday = !progress.dailyQuizCompleted();
        progress.recordDailyQuizCompleted();
    };
    return endSoloGame(this, game_, std::move(award), [this, stars, firstQuizToday](const auto&) {
        if (*firstQuizToday && game_.delays)
            FloatingNotice::show(this,
                                 QStringLiteral("🎯 ") +
                                     text(u"Daily mission complete: Learning quiz! ✅", u"每日任务完成：学习测验！✅"),
                                 kMissionNoticeMs, *game_.delays);
        GameEndDialog end;
        end.stats.append(CompletionStatStruct(
            {.iconName = QStringLiteral("timer"), .label = text(u"Time", u"用时"), .value = clock_.text()}));
        end.stats.append(CompletionStatStruct({.iconName = QStringLiteral("check_circle"),
                                               .label = text(u"Correct", u"正确"),
                                               .value = QStringLiteral("%1/%2").arg(rules_.correctCount()).arg(total_)}));
        end.stats.append(CompletionStatStruct({.iconName = QStringLiteral("lightbulb"),
                                               .label = text(u"Hints", u"提示"),
                                               .value = QString::number(rules_.hintsUsed())}));
        end.stats.append(CompletionStatStruct({.iconName = QStringLiteral("star"),
                                               .label = text(u"Stars", u"星级"),
                                               .value = QStringLiteral("⭐").repeated(stars)}));
        end.title = text(u"🎉 Sentences Done! 🎉", u"🎉 造句完成! 🎉");
        end.subtitle = text(u"Great sentence building!", u"造句能力真棒！");
        end.playAgainOn(this, text(u"Play Again", u"再玩一次"), &SentenceBuilderControl::initializeGame);
        return end;
    });
}

void SentenceBuilderControl::reportRound(int score) {
    // One report per round; applyRound clears the flag for the next. The score goes out ahead of
    // the completion report, which may be the one that ends the round.
    if (!room_ || scoreReported_) return;
    scoreReported_ = true;
    room_->reportScore(watching_ ? 0 : score);
    room_->reportRoundComplete(true);
}

// ---------------------------------------------------------------- room

Json SentenceBuilderControl::buildRoundPayload() {
    // The lead's own board is not touched here. It takes its questions from applyRound like the
    // other devices, so all play the sentences in the pushed round.
    const QList<CiData> words = lessonWords();
    const QList<ZiDataStruct> characters = lessonCharacters();
    return SentenceBuilderQuestions::roundPayload(questions_.roundQuestions(total_, words, characters, grade()));
}

void SentenceBuilderControl::applyRound(const RoundStartEvent& event) {
    QList<SentenceQuestion> questions = SentenceBuilderQuestions::readRound(event.payload);
    // Counted before the list is moved into rules_. From here on, progress and stars are measured
    // against the number of sentences received.
    total_ = int(questions.size());
    rules_.start(std::move(questions));
    roundReceived_ = true;
    scoreReported_ = false;
    spinner_.stop();
    beginPlay();
    // A round with nothing to place is finished at once, so it holds up nobody.
    if (rules_.questions().isEmpty()) onGameComplete();
}

void SentenceBuilderControl::onRoundStop() {
    if (!roundReceived_) return;
    clock_.stop();
    steps_.cancel(moveStep_);
    moveStep_ = 0;
    // roundStopped_ keeps the board locked even after the player lifts the pause set below;
    // beginPlay clears both when the next round starts.
    roundStopped_ = true;
    paused_ = true;
    update();
}

void SentenceBuilderControl::onOthersProgress(const ProgressEvent& event) {
    if (!roundReceived_ || roundStopped_ || over_) return;
    if (event.action != QLatin1String(SentenceBuilder::kAdvanceAction)) return;
    const std::optional<SentenceBuilderQuestions::Advance> advance = SentenceBuilderQuestions::readAdvance(event.payload);
    if (!advance) return;
    // With sentence 2 shown, a note for 2 to 3 is taken, while notes for 1 to 2 or 3 to 4 are
    // dropped.
    const int index = rules_.currentIndex();
    // Only the sentence shown here: one already left, or not reached yet, is ignored.
    if (advance->currentQ != index || advance->nextQ != index + 1 || index >= rules_.questionCount()) return;
    // Decided here already: this device moves on by itself.
    if (rules_.answered()) return;
    // The mark has to leave the sentence answered, because the step set by moveOnAfter checks that
    // before it loads the next one.
    rules_.markPlacedByOther();
    update();
    moveOnAfter(kRightMoveMs, index);
}

// ---------------------------------------------------------------- leaving

bool SentenceBuilderControl::onScreen() const { return isGameOnScreen(this); }

QCoro::Task<bool> SentenceBuilderControl::confirmLeave() {
    // The control may be deleted while the question is open; the answer then counts as no, and no
    // member is touched.
    const QPointer<SentenceBuilderControl> self(this);
    if (room_ || over_ || !hasProgress()) co_return true;
    const GameExitTexts texts = GameExitTexts::forGame(QStringLiteral("sentence_builder"));
    QCoro::Task<bool> asking = askGameExit(this, texts);
    const bool leave = co_await std::move(asking);
    if (leave && self) self->music_.stop();
    co_return leave && self;
}

QCoro::Task<void> SentenceBuilderControl::confirmExit() {
    const bool quiet = over_ || !hasProgress();
    QCoro::Task<void> leaving = exitGameControl(this, bool(room_), quiet, [this] { return confirmLeave(); });
    co_await std::move(leaving);
}

// ---------------------------------------------------------------- input

void SentenceBuilderControl::mousePressEvent(QMouseEvent* event) {
    if (waitingForRound()) return;
    const Layout l = layout();
    const QPointF at = event->position();
    // The order of these tests matters: a pause takes every press and reacts only to resume, so it
    // comes ahead of the back button.
    if (paused_) {
        if (l.resume.contains(at)) togglePause();
        return;
    }
    if (l.back.adjusted(-4, -4, 4, 4).contains(at)) {
        confirmExit();
        return;
    }
    if (noData()) {
        if (l.goBack.contains(at)) confirmExit();
        return;
    }
    if (l.pause.contains(at)) {
        togglePause();
        return;
    }
    if (!rules_.answered() && l.hint.contains(at)) {
        showHint();
        return;
    }
    for (int i = 0; i < l.slotRects.size(); ++i)
        if (l.slotRects.at(i).contains(at)) {
            tapSlot(i);
            return;
        }
    // An answered sentence takes no pool taps. A tap on a slot still reaches tapSlot, where locked
    // stops it.
    if (rules_.answered()) return;
    for (int i = 0; i < l.poolRects.size(); ++i)
        if (l.poolRects.at(i).contains(at)) {
            tapPool(i);
            return;
        }
}

void SentenceBuilderControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    background_ = QImage();
}

}  // namespace quillon

#include "moc_sentence_builder_control.cpp"
