#include "app/custom_code/games/stroke_order_race/stroke_order_race_control.h"

#include "app/custom_code/actions/playback/playback_actions.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/data/game_data_provider.h"
#include "app/custom_code/games/frame/game_ending.h"
#include "app/custom_code/games/frame/game_exit_texts.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/frame/game_time_text.h"
#include "app/custom_code/games/frame/room_round_hookup.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/room/round_controller.h"
#include "app/custom_code/games/stroke_order_race/stroke_order_race_descriptor.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "app/custom_code/widgets/game_exit_dialog/game_leaving.h"
#include "app/loomwork/controls/responsive_layout.h"
#include "app/loomwork/nav/leave_check.h"

#include <QMouseEvent>
#include <QPointer>

#include <algorithm>

namespace quillon {

using Json = nlohmann::ordered_json;

// ---------------------------------------------------------------- creation

StrokeOrderRaceControl::StrokeOrderRaceControl(Args args, const GameContext& game, QWidget* parent)
    : QWidget(parent),
      args_(std::move(args)),
      game_(game),
      random_(game_.random ? *game_.random : static_cast<RandomSource&>(ownRandom_)),
      spinner_(game_.frames, 1200),
      steps_(game_.delays, this),
      clock_(steps_, game_.frames, [this] { return onScreen(); }, [this] { update(); }),
      music_(game_, GameMusic::Repeat::loop) {
    setObjectName(QStringLiteral("StrokeOrderRaceControl"));
    spinner_.onTick = [this] {
        if (waitingForRound()) update();
    };
    RoundController* rounds = args_.roundController;
    if (!rounds) {
        LeaveCheck::install(this, [this] { return confirmLeave(); });
        initializeGame();
        return;
    }
    RoomRoundHookup::Handlers h;
    h.generateRound = [this](qint64) { return buildRoundPayload(); };
    h.roundStart = [this](const RoundStartEvent& e) { applyRound(e); };
    h.roundStop = [this] { onRoundStop(); };
    h.othersProgress = [this](const ProgressEvent& e) { onOthersProgress(e); };
    // Every player ends on the same last character, so the first report ends
    // the round for all: the round engine's default rule.
    room_ = std::make_unique<RoomRoundHookup>(this, rounds, args_.nickname, std::move(h));
    room_->setWatching(watching());
    spinner_.repeat();
    if (!args_.hostRunsCountdown) {
        const QPointer<RoundController> controller(rounds);
        QMetaObject::invokeMethod(
            this,
            [this, controller] {
                if (controller && !roundReceived_ && onScreen()) controller->onCountdownDone();
            },
            Qt::QueuedConnection);
    }
}

StrokeOrderRaceControl::~StrokeOrderRaceControl() {
    steps_.cancelAll();
    room_.reset();
    music_.stop();
}

QString StrokeOrderRaceControl::text(const char16_t* en, const char16_t* zh) const {
    return gameText(this, QString::fromUtf16(en), QString::fromUtf16(zh));
}

bool StrokeOrderRaceControl::isLandscapePhoneNow() const { return ResponsiveContextX::isLandscapePhone(this); }

bool StrokeOrderRaceControl::onScreen() const { return isGameOnScreen(this); }

QList<ZiDataStruct> StrokeOrderRaceControl::lessonCharacters() const {
    return game_.appState ? GameDataProvider::getCurrentCharacters(*game_.appState, true) : QList<ZiDataStruct>();
}

// ---------------------------------------------------------------- a game

void StrokeOrderRaceControl::initializeGame() {
    QList<ZiDataStruct> characters = StrokeOrderRaceRules::soloCharacters(lessonCharacters(), random_);
    steps_.cancelAll();
    if (characters.isEmpty()) {
        rules_.start({}, StrokeOrderRace::kMostChars);
        rules_.finish();
        outlines_ = StrokeOutlines();
        update();
        return;
    }
    const int target = int(std::min<qsizetype>(characters.size(), StrokeOrderRace::kMostChars));
    rules_.start(std::move(characters), target);
    beginPlay();
}

void StrokeOrderRaceControl::beginPlay() {
    paused_ = false;
    ended_ = false;
    roundStopped_ = false;
    clock_.reset();
    clock_.start();
    // Before the first load: a game that ends at once stops it again.
    music_.start();
    loadCharacter(0);
    update();
}

void StrokeOrderRaceControl::loadCharacter(int index) {
    if (!rules_.load(index)) {
        update();
        onGameComplete();
        return;
    }
    outlines_ = StrokeOutlines(rules_.outlines());
    update();
    // Not awaited; the playback service plays only a tone-numbered syllable and logs its own failures.
    if (game_.playback) playPinyinAudio(*game_.playback, rules_.current()->pinyin());
}

void StrokeOrderRaceControl::tapBoard(QPointF at) {
    if (watching() || paused_ || waitingForRound() || !rules_.hasCharacter()) return;
    const int stroke = findNearestStroke(rules_.medians(), rules_.doneStrokes(), at, layout().board.width());
    if (stroke >= 0) tapStroke(stroke);
}

void StrokeOrderRaceControl::tapStroke(int stroke) {
    if (watching() || paused_ || roundStopped_) return;
    const StrokeOrderRaceRules::Tap tap = rules_.tap(stroke);
    if (tap == StrokeOrderRaceRules::Tap::ignored) return;
    const int load = rules_.loadCount();
    if (tap == StrokeOrderRaceRules::Tap::right) {
        playSound("match");
        if (game_.mascot) game_.mascot->onCorrectAnswer();
        steps_.after(StrokeOrderRace::kRightFeedbackMs, [this, load] { afterFeedback(load); });
    } else {
        playSound("nomatch");
        if (game_.mascot) game_.mascot->onWrongAnswer();
        game_.feel(HapticImpact::heavy);
        steps_.after(StrokeOrderRace::kWrongFeedbackMs, [this, load] { afterFeedback(load); });
    }
    update();
}

void StrokeOrderRaceControl::afterFeedback(int load) {
    // Another character came meanwhile (another player's completion): its board has no feedback.
    if (!onScreen() || rules_.loadCount() != load) return;
    const bool complete = rules_.endFeedback();
    update();
    if (complete && !roundStopped_) characterComplete();
}

void StrokeOrderRaceControl::characterComplete() {
    rules_.completeCharacter();
    const int index = rules_.charIndex();
    if (room_ && rules_.hasCharacter())
        room_->broadcastProgress(QString::fromLatin1(StrokeOrderRace::kCompleteAction),
                                 StrokeOrderRaceRules::completionNote(index, rules_.current()->zi()));
    moveOnAfter(index, index + 1);
    update();
}

void StrokeOrderRaceControl::moveOnAfter(int fromIndex, int nextIndex) {
    // Both the own completion and another player's note come here: the first
    // step to run loads the next character, and the other finds it gone.
    steps_.after(StrokeOrderRace::kNextCharacterMs, [this, fromIndex, nextIndex] {
        if (!onScreen() || roundStopped_ || ended_) return;
        if (!rules_.hasCharacter() || rules_.charIndex() != fromIndex) return;
        loadCharacter(nextIndex);
    });
}

void StrokeOrderRaceControl::togglePause() {
    if (watching() || waitingForRound() || rules_.finished() || ended_) return;
    paused_ = !paused_;
    if (paused_) {
        clock_.stop();
        music_.stop();
    } else {
        clock_.start();
        music_.start();
    }
    update();
}

void StrokeOrderRaceControl::playSound(const char* name) {
    if (!game_.playback) return;
    // Not awaited: the playback service logs its own failures.
    playEffect(*game_.playback, QStringLiteral("assets/audios/%1.mp3").arg(QLatin1String(name)));
}

// ---------------------------------------------------------------- the end

void StrokeOrderRaceControl::onGameComplete() {
    if (ended_) return;
    ended_ = true;
    clock_.stop();
    clock_.showElapsed();
    music_.stop();
    const int stars = rules_.stars();
    const int score = rules_.score();
    if (room_) {
        // Once a round; the round engine then ends the round for everybody.
        if (!scoreReported_) {
            scoreReported_ = true;
            room_->reportScore(score);
            room_->reportRoundComplete(true);
        }
        update();
        return;
    }
    rules_.finish();
    update();
    finishSolo(stars, score);
}

QCoro::Task<void> StrokeOrderRaceControl::finishSolo(int stars, int score) {
    GameAward award = gameAward(&describeStrokeOrderRace(), score, stars);
    return endSoloGame(this, game_, std::move(award), [this, stars](const auto&) {
        GameEndDialog end;
        end.stats.append(CompletionStatStruct(
            {.iconName = QStringLiteral("timer"), .label = text(u"Time", u"用时"), .value = clock_.text()}));
        end.stats.append(CompletionStatStruct(
            {.iconName = QStringLiteral("edit"),
             .label = text(u"Characters", u"汉字"),
             .value = QStringLiteral("%1/%2").arg(rules_.completedChars()).arg(rules_.targetChars())}));
        end.stats.append(CompletionStatStruct({.iconName = QStringLiteral("close"),
                                               .label = text(u"Mistakes", u"错误"),
                                               .value = QString::number(rules_.mistakes())}));
        end.stats.append(CompletionStatStruct({.iconName = QStringLiteral("star"),
                                               .label = text(u"Stars", u"星级"),
                                               .value = QStringLiteral("⭐").repeated(stars)}));
        end.title = text(u"🎉 Well Done! 🎉", u"🎉 做得好! 🎉");
        end.subtitle = text(u"Stroke order practice complete!", u"笔顺练习完成！");
        end.playAgainOn(this, text(u"Play Again", u"再玩一次"), &StrokeOrderRaceControl::initializeGame);
        return end;
    });
}

// ---------------------------------------------------------------- room

Json StrokeOrderRaceControl::buildRoundPayload() {
    const QList<ZiDataStruct> lesson = lessonCharacters();
    return StrokeOrderRaceRules::roundPayload(lesson, random_);
}

void StrokeOrderRaceControl::applyRound(const RoundStartEvent& event) {
    if (!onScreen()) return;
    StrokeOrderRaceRules::Round round = StrokeOrderRaceRules::readRound(event.payload);
    steps_.cancelAll();
    roundReceived_ = true;
    scoreReported_ = false;
    spinner_.stop();
    const bool empty = round.characters.isEmpty();
    rules_.start(std::move(round.characters), round.target);
    outlines_ = StrokeOutlines();
    if (!empty) {
        beginPlay();
        return;
    }
    // Nothing to play: the empty-lesson message, and the round is reported at
    // once so that it holds up nobody.
    paused_ = false;
    ended_ = false;
    roundStopped_ = false;
    clock_.reset();
    rules_.finish();
    onGameComplete();
    update();
}

void StrokeOrderRaceControl::onRoundStop() {
    if (!onScreen()) return;
    clock_.stop();
    roundStopped_ = true;
    paused_ = true;
    rules_.finish();
    update();
}

void StrokeOrderRaceControl::onOthersProgress(const ProgressEvent& event) {
    if (!onScreen() || !roundReceived_ || roundStopped_ || ended_) return;
    if (event.action != QLatin1String(StrokeOrderRace::kCompleteAction)) return;
    const std::optional<StrokeOrderRaceRules::Completion> note = StrokeOrderRaceRules::readCompletion(event.payload);
    if (!note || !rules_.hasCharacter() || note->fromIndex != rules_.charIndex()) return;
    moveOnAfter(note->fromIndex, note->nextIndex);
}

// ---------------------------------------------------------------- leaving

QCoro::Task<bool> StrokeOrderRaceControl::confirmLeave() {
    const QPointer<StrokeOrderRaceControl> self(this);
    if (room_ || noData()) co_return true;
    const GameExitTexts texts = GameExitTexts::forGame(QStringLiteral("stroke_order"));
    QCoro::Task<bool> asking = askGameExit(this, texts);
    const bool leave = co_await std::move(asking);
    if (leave && self) self->music_.stop();
    co_return leave && self;
}

QCoro::Task<void> StrokeOrderRaceControl::confirmExit() {
    QCoro::Task<void> leaving = exitGameControl(this, bool(room_), noData(), [this] { return confirmLeave(); });
    co_await std::move(leaving);
}

// ---------------------------------------------------------------- input

void StrokeOrderRaceControl::mousePressEvent(QMouseEvent* event) {
    pressedOnBoard_ = false;
    const Layout l = layout();
    const QPointF at = event->position();
    if (paused_ && !l.landscapePhone) {
        if (!l.resume.isNull() && l.resume.contains(at)) togglePause();
        return;
    }
    if (l.back.adjusted(-4, -4, 4, 4).contains(at)) {
        confirmExit();
        return;
    }
    if (l.pause.contains(at)) {
        togglePause();
        return;
    }
    if (noData()) {
        if (l.goBack.contains(at)) confirmExit();
        return;
    }
    if (!l.board.isNull() && l.board.contains(at)) pressedOnBoard_ = true;
}

void StrokeOrderRaceControl::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressedOnBoard_) return;
    pressedOnBoard_ = false;
    const QRectF board = layout().board;
    const QPointF at = event->position();
    // A tap lifted on the board.
    if (board.contains(at)) tapBoard(at - board.topLeft());
}

void StrokeOrderRaceControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    background_ = QImage();
}

}  // namespace quillon

#include "moc_stroke_order_race_control.cpp"
