/*
 * Runs the Maze Chase screen: a widget that feeds frames and input to a rules object and paints
 * the phase the rules are in. The rules hold the game itself, while the widget keeps view state
 * such as scrolling, the lit joystick direction and the selection animation. Solo, characters are
 * loaded first, a tap on start begins play, and the award is saved before the completion dialog
 * opens. In a room, the lead makes and pushes rounds through the round controller, and the rules
 * take each round from its start event.
 */
#include "app/custom_code/games/pacman/pacman_game_control.h"

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/arcade_view/arcade_view.h"
#include "app/custom_code/games/data/game_data_provider.h"
#include "app/custom_code/games/frame/game_ending.h"
#include "app/custom_code/games/frame/game_exit_texts.h"
#include "app/custom_code/games/frame/game_painting.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/frame/room_round_hookup.h"
#include "app/custom_code/games/frame/route_pop.h"
#include "app/custom_code/games/pacman/pacman_descriptor.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/room/round_controller.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "app/custom_code/widgets/game_exit_dialog/game_leaving.h"
#include "app/loomwork/nav/leave_check.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <chrono>
#include <cmath>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

QString studentLevelName(const LWAppState* state) {
    if (!state || !state->student()) return {};
    static const char* const names[] = {"Primary1", "Primary2", "Primary3", "Primary4", "Primary5", "Primary6"};
    // The enum's value is the index, so the names must keep its order and cover each of its
    // values.
    return QString::fromLatin1(names[int(*state->student())]);
}

}  // namespace

// The view's surface: paints the control and hands the input on.
class PacManGameControl::Surface : public ArcadeSurface {
public:
    explicit Surface(PacManGameControl& control) : control_(control) {}
    void paintSurface(QPainter& painter) override { control_.paintScreen(painter); }
    void pointerInput(const ArcadePointer& pointer) override { control_.pointer(pointer); }
    void tapInput(const ArcadeTap& tap) override { control_.tap(tap.position); }
    void dragInput(const ArcadeDrag& drag) override { control_.drag(drag); }

private:
    // A plain reference: the control owns this surface and takes it off the view in its
    // destructor.
    PacManGameControl& control_;
};

// The rules' room traffic, through the room game page's round controller.
class PacManGameControl::RoomLink : public MazeRoomLink {
public:
    RoomLink(PacManGameControl& control) : control_(control) {}
    void sendPosition(Cell cell) override {
        Json data = Json::object();
        data["nickname"] = sender().toStdString();
        data["row"] = cell.row;
        data["col"] = cell.col;
        emitEvent(MazeRoom::kPosition, data);
    }
    void sendGhosts(const Json& data) override { emitEvent(MazeRoom::kGhosts, data); }
    // The score goes two ways: to the round hookup, while there is one, and out as a game event
    // that names the player and the round.
    void reportRoundScore(qint64 roundIndex, int score) override {
        if (control_.room_) control_.room_->reportScore(score);
        Json data = Json::object();
        data["nickname"] = sender().toStdString();
        data["round_index"] = roundIndex;
        data["score"] = score;
        emitEvent(MazeRoom::kScore, data);
    }
    void reportRoundComplete(bool cleared) override {
        if (control_.room_) control_.room_->reportRoundComplete(cleared);
    }

private:
    QString sender() const { return control_.args_.nickname.value_or(QStringLiteral("Player")); }
    void emitEvent(const char* name, const Json& data) {
        // With no controller at hand the event is dropped without a word.
        if (RoundController* rounds = control_.rounds_.data()) rounds->emitEvent(QString::fromLatin1(name), data);
    }
    PacManGameControl& control_;
};


// Builds the rules before the surface and the view, because painting and input both read them.
// Solo and room play part at the room check below: solo posts the loading of characters and
// returns, while a room fills them in at once, connects the rules to the controller and ends in
// the waiting phase.
PacManGameControl::PacManGameControl(const Args& args, const GameContext& game, QWidget* parent)
    : QWidget(parent),
      game_(game),
      random_(game_.random ? *game_.random : static_cast<RandomSource&>(ownRandom_)),
      args_(args),
      loop_(game_.frames, StepLoop::Mode::elapsed, StepLoop::kMaxStepSeconds),
      selection_(game_.frames, kSelectionMs) {
    setObjectName(QStringLiteral("PacManGameControl"));
    // Without a session the game plays solo, whatever else it was given.
    const bool room = args_.session != nullptr && args_.roundController != nullptr;
    MazeChaseSetup setup;
    setup.inRoom = room;
    // The given lead flag counts only in a room; a solo player leads its own game.
    setup.isLead = room ? args_.isLead : true;
    setup.hasPlayer = args_.hasPlayer;
    setup.hostRunsCountdown = args_.hostRunsCountdown;
    setup.nickname = args_.nickname;
    setup.mode = args_.mode;
    setup.difficulty = args_.difficulty;
    setup.maze = args_.maze;
    if (game_.appState) {
        setup.selectedLevel = game_.appState->selectedLevel();
        setup.studentLevelName = studentLevelName(game_.appState);
    }
    screen_.levelLabel = mazeActiveLevelLabel(setup.selectedLevel, setup.studentLevelName);
    screen_.teacherSetup = room && args_.isLead;
    screen_.nickname = args_.nickname;
    rules_ = std::make_unique<MazeChaseRules>(setup, random_, game_.delays);
    rules_->onHaptic = [this](MazePulse pulse) {
        // Indexed by the value of MazePulse, so the entries must keep the order of that enum.
        static constexpr HapticImpact impacts[] = {HapticImpact::light, HapticImpact::medium, HapticImpact::heavy,
                                                   HapticImpact::selectionClick};
        game_.feel(impacts[int(pulse)]);
    };
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    rules_->onGameOver = [this] { saveScore(); };
    // Until something is chosen, the earlier choice equals the present one, so the first paint has
    // no change to show.
    screen_.modeBefore = rules_->mode();
    screen_.difficultyBefore = rules_->difficulty();
    screen_.layoutBefore = rules_->layout();

    surface_ = std::make_unique<Surface>(*this);
    view_ = new ArcadeView(game_.frames, this);
    view_->setSurface(surface_.get());
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(view_);
    loop_.start([this](double dt) { onFrame(dt); });

    if (!room) {
        // The system's back action asks while a game runs (a room's page has its own check).
        LeaveCheck::install(this, [this] { return confirmLeave(); });
        // The characters come after the first frame: until then the start button reads "加载中...".
        QMetaObject::invokeMethod(this, [this] { loadCharacters(); }, Qt::QueuedConnection);
        return;
    }
    // A room's lead makes rounds as soon as the page has counted down: its characters are in at once.
    rules_->setCharacters(game_.appState ? GameDataProvider::getCurrentCharacters(*game_.appState, true)
                                         : QList<ZiDataStruct>());
    screen_.charactersLoaded = true;
    link_ = std::make_unique<RoomLink>(*this);
    // The rules get a bare pointer while the control keeps ownership, which is why the destructor
    // takes the link away again.
    rules_->setRoomLink(link_.get());
    RoundController* rounds = args_.roundController;
    rounds_ = rounds;
    RoomRoundHookup::Handlers h;
    h.generateRound = [this](qint64 index) { return makeRound(index); };
    h.roundStart = [this](const RoundStartEvent& e) { rules_->applyRound(e.payload); };
    h.roundStop = [this] { rules_->roundStopped(); };
    room_ = std::make_unique<RoomRoundHookup>(this, rounds, args_.nickname, std::move(h));
    // There is no time limit yet; makeRound sets the rule again with one, once the length of the
    // round is known.
    room_->setRoundEndRule(RoundEndRule::allReported(true));
    events_ = connect(rounds, &RoundController::gameEvents, this, [this](const GameEvent& e) { onGameEvent(e); });
    // The listener reads the rows from the controller itself, so it holds a guarded pointer and
    // does nothing once the controller is gone.
    const QPointer<RoundController> watched(rounds);
    leaderboardListener_ = rounds->leaderboard.addListener([this, watched] {
        if (!watched) return;
        QList<std::pair<QString, qint64>> rows;
        for (const PlayerScore& p : watched->leaderboard.value()) rows.append({p.nickname, p.score});
        rules_->setLeaderboard(std::move(rows));
    });
    // Comes last, when the characters, the link and the handlers are in place.
    rules_->enterRoomWaiting();
}

// Cuts off whatever could still call in before the members go: first the frames, then game events
// and the leaderboard, then the round hookup, and finally the view's surface and the rules' link.
PacManGameControl::~PacManGameControl() {
    loop_.stop();
    disconnect(events_);
    // The listener can be taken back only while the controller still exists.
    if (leaderboardListener_ && rounds_) rounds_->leaderboard.removeListener(leaderboardListener_);
    room_.reset();
    // The view is a child widget, which the QWidget base deletes after this class's members are
    // gone. Without this line it would hold a pointer to a destroyed surface in between.
    if (view_) view_->setSurface(nullptr);
    rules_->setRoomLink(nullptr);
}

QCoro::Task<void> PacManGameControl::loadCharacters() {
    // The widget can be destroyed while the coroutine is suspended, so self is tested after the
    // await, before any member is touched.
    const QPointer<PacManGameControl> self(this);
    if (GameProgressService* progress = game_.progress) {
        QCoro::Task<void> loading = progress->load();
        co_await std::move(loading);
        if (!self) co_return;
    }
    rules_->setCharacters(game_.appState ? GameDataProvider::getCurrentCharacters(*game_.appState, true)
                                         : QList<ZiDataStruct>());
    // Means that loading has finished, even with an empty list; startGame tests the list
    // separately.
    screen_.charactersLoaded = true;
    update();
}

void PacManGameControl::onFrame(double dt) {
    if (!isGameOnScreen(this)) {
        // Its page has left: nothing of the game runs on.
        loop_.stop();
        return;
    }
    rules_->frame(dt);
}

// Takes in positions and ghosts and passes over other events. Standings reach the rules through
// the leaderboard listener instead.
void PacManGameControl::onGameEvent(const GameEvent& event) {
    if (event.event == QLatin1String(MazeRoom::kPosition)) {
        // Counted under the name the relay stamped, never the one the data claims.
        rules_->applyOtherPosition(event.from.value_or(QString()), event.data);
    } else if (event.event == QLatin1String(MazeRoom::kGhosts)) {
        // Ghosts follow the lead's device alone: an event not flagged as coming from the host is
        // dropped.
        if (event.fromHost) rules_->applyHostGhosts(event.data);
    }
}

// ---- room rounds

Json PacManGameControl::makeRound(qint64 index) {
    const MazeRoundData round = rules_->generateRound(index);
    // The round ends on the first cleared board, once every player reported, or when its
    // clock (with the 3 s countdown and a second to spare) has run out on the lead's device.
    const auto limit = std::chrono::milliseconds(qint64(std::lround(round.timeSecs * 1000)) + 4000);
    // A round of 60 s gives a limit of 64000 ms. The rule is set before the payload is returned,
    // so it is in place by the time that round is pushed.
    if (room_) room_->setRoundEndRule(RoundEndRule::allReported(true, limit));
    return writeMazeRound(round);
}

// Sends the round out without applying it; the rules receive it from the roundStart handler.
void PacManGameControl::pushRoomRound(qint64 index) {
    RoundController* rounds = rounds_.data();
    if (!rounds || !rules_->isLead()) return;
    const Json payload = makeRound(index);
    rounds->pushRound(index, payload);
}

void PacManGameControl::hostControl() {
    if (!inRoom() || !rules_->isLead()) return;
    if (rules_->roundNumber() >= MazeChaseRules::kRounds) {
        // A new room game: the lead chooses the maze again.
        rules_->returnToSetup();
        screen_.setupScroll = 0;
        return;
    }
    // The next round not yet played (before the first one: the first).
    const qint64 index = rules_->mpRoundApplied() ? rules_->roundNumber() : rules_->roundNumber() - 1;
    pushRoomRound(index);
}

// ---- starting and ending

void PacManGameControl::startGame() {
    // Covers a tap on start before loading has finished as well as a list that came back empty.
    if (!screen_.charactersLoaded || rules_->characters().isEmpty()) return;
    if (rules_->phase() != MazePhase::setup) return;
    // The new number lets saveScore notice that an award still under way belongs to an earlier
    // game.
    ++gameNumber_;
    reward_.reset();
    rewardSaved_ = false;
    if (inRoom() && rules_->isLead()) {
        // The lead's first round goes to every device, its own included.
        pushRoomRound(0);
        return;
    }
    rules_->startGame();
}

QCoro::Task<void> PacManGameControl::saveScore() {
    // The game number and the score are taken before the await, since a new game may start while
    // the award is being saved.
    const QPointer<PacManGameControl> self(this);
    const int game = gameNumber_;
    const int score = rules_->score();
    GameAward award = gameAward(&describePacman(), score, MazeChaseRules::starsOf(score), MazeChaseRules::bonusXpOf(score));
    QCoro::Task<std::optional<GameReward>> awarding = awardGame(game_, std::move(award));
    const std::optional<GameReward> reward = co_await std::move(awarding);
    // A reward that arrives for an earlier game is dropped, so it can't show up in the present
    // game's dialog.
    if (!self || self->gameNumber_ != game) co_return;
    self->reward_ = reward;
    // Set even when no reward came back: the dialog waits for the attempt to end, not for its
    // success.
    self->rewardSaved_ = true;
    self->maybeOpenCompletion();
}

void PacManGameControl::maybeOpenCompletion() {
    // Solo only, and only once the award attempt is over. The flag is set before the call is
    // queued, so a second call in the meantime can't queue a second dialog.
    if (inRoom() || completionShown_ || !rewardSaved_ || rules_->phase() != MazePhase::gameOver) return;
    completionShown_ = true;
    // After the current frame, and only while the control is still shown.
    const QPointer<PacManGameControl> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self) self->openCompletion();
        },
        Qt::QueuedConnection);
}

QCoro::Task<void> PacManGameControl::openCompletion() {
    const QPointer<PacManGameControl> self(this);
    // Both conditions are tested again because the page or the phase may have changed while the
    // call was queued. Clearing the flag lets a later game open its dialog.
    if (!isGameOnScreen(this) || rules_->phase() != MazePhase::gameOver) {
        completionShown_ = false;
        co_return;
    }
    ++completionsOpened_;
    const MazeChaseRules& r = *rules_;
    QList<CompletionStatStruct> stats;
    stats.append(CompletionStatStruct({.iconName = QStringLiteral("star"),
                                       .label = gameText(this, QStringLiteral("Score"), QStringLiteral("得分")),
                                       .value = QString::number(r.score())}));
    stats.append(CompletionStatStruct({.iconName = QStringLiteral("check_circle"),
                                       .label = gameText(this, QStringLiteral("Targets"), QStringLiteral("目标")),
                                       .value = QStringLiteral("%1/%2").arg(r.targetsEaten()).arg(r.targetsTotal())}));
    stats.append(CompletionStatStruct({.iconName = QStringLiteral("flash_on"),
                                       .label = gameText(this, QStringLiteral("Best Combo"), QStringLiteral("最高连击")),
                                       .value = QStringLiteral("×%1").arg(r.bestCombo())}));
    stats.append(CompletionStatStruct({.iconName = QStringLiteral("timer"),
                                       .label = gameText(this, QStringLiteral("Round"), QStringLiteral("关卡")),
                                       .value = QStringLiteral("%1/5").arg(r.roundNumber())}));
    // The stars shown follow the score; the XP and coins are what the award gave.
    CompletionOptions options = rewardedCompletion(mazeDialogStars(r.score()), reward_);
    options.secondButtonText = gameText(this, QStringLiteral("Exit"), QStringLiteral("退出"));
    // Both actions hold the guarded pointer, as they run at some later time when the control may
    // be gone.
    options.onSecondAction = [self]() -> QCoro::Task<void> {
        if (!self) co_return;
        // Cleared before leaving, so the dialog can open again if the player stays after all.
        self->completionShown_ = false;
        QCoro::Task<void> leaving = self->confirmExit();
        co_await std::move(leaving);
    };
    CompletionAction playAgain = [self]() -> QCoro::Task<void> {
        if (!self) co_return;
        self->completionShown_ = false;
        self->rules_->returnToSetup();
        self->screen_.setupScroll = 0;
        co_return;
    };
    QString title = gameText(this, QStringLiteral("Game Over!"), QStringLiteral("游戏结束！"));
    QString subtitle =
        gameText(this, QStringLiteral("Great run. Ready for another round?"), QStringLiteral("跑得真棒！再来一局吗？"));
    QString again = gameText(this, QStringLiteral("Play Again"), QStringLiteral("再玩一次"));
    // A copy in the coroutine's own frame stays valid even if the control is destroyed while the
    // dialog is open.
    const GameContext game = game_;
    // Every argument is a named value: no temporaries live across the await.
    co_await showGameCompletionDialog(game, this, std::move(title), std::move(subtitle), std::move(stats),
                                      std::move(playAgain), std::move(again), std::move(options));
}

// ---- leaving

QCoro::Task<bool> PacManGameControl::confirmLeave() {
    const QPointer<PacManGameControl> self(this);
    const MazePhase phase = rules_->phase();
    // No game is under way in these phases, so leaving needs no question. Exit in the completion
    // dialog comes through here too, with the phase at gameOver.
    if (phase == MazePhase::setup || phase == MazePhase::gameOver) co_return true;
    const GameExitTexts texts = GameExitTexts::forGame(QStringLiteral("pacman"));
    QCoro::Task<bool> asking = askGameExit(this, texts);
    const bool leave = co_await std::move(asking);
    // If the control vanished while the question was open, the answer is no, whatever was chosen.
    co_return leave && self;
}

QCoro::Task<void> PacManGameControl::confirmExit() {
    // In a room the page decides (the lead is asked before the game ends for everybody).
    return exitGameControl(this, inRoom(), false, [this] { return confirmLeave(); });
}

void PacManGameControl::handleExit() {
    if (inRoom() || args_.hostedByRoomPage) {
        exitGameControl(this, true, true, {});
        return;
    }
    // Solo, the close button asks as the back arrow does while a game is under way.
    confirmExit();
}

// ---- layout and input

MazeGameLayout PacManGameControl::gameLayout() const {
    // Worked out afresh at each call, so hit tests follow a resize. The flag is true only in a
    // room whose leaderboard has rows.
    return mazeGameLayout(QSizeF(size()), rules_->inRoom() && !rules_->leaderboard().isEmpty());
}

QString PacManGameControl::infoText() const {
    // Index 1 is taken as Chinese, the same test paintScreen makes.
    return mazeInfoText(screen_.levelLabel, rules_->layout(), rules_->tier(), rules_->difficulty(),
                        localizationsAt(this).languageIndex() == 1);
}

MazeSetupLayout PacManGameControl::setupLayout() const {
    // A room's lead sees the maze choices expanded from the start; otherwise a tap on the maze bar
    // expands them.
    return mazeSetupLayout(QSizeF(size()), screen_.teacherSetup || screen_.mazeSetupExpanded, infoText());
}

MazeWaitingLayout PacManGameControl::waitingLayout() const { return mazeWaitingLayout(QSizeF(size()), *rules_); }

// Turns a rectangle of the scrolled content into widget coordinates. With the scroll area's top at
// 80 and a scroll of 30, content at y 100 lands at 150. The scroll is clamped again because a
// resize may have lowered its maximum since it was stored.
QRectF PacManGameControl::onScreen(const QRectF& setupRect) const {
    const MazeSetupLayout l = setupLayout();
    const double scroll = std::clamp(screen_.setupScroll, 0.0, l.maxScroll());
    return setupRect.translated(0, l.scrollArea.top() - scroll);
}

void PacManGameControl::selectionChanged() {
    // Restarts from 0, so a quick second choice runs its own full animation.
    selection_.forward(0);
    update();
}

void PacManGameControl::tapSetup(QPointF at) {
    const MazeSetupLayout l = setupLayout();
    // Back and start are tested first, in widget coordinates, because they don't scroll with the
    // choices. The back button accepts taps up to 6 pixels outside its edge.
    if (l.back.adjusted(-6, -6, 6, 6).contains(at)) {
        confirmExit();
        return;
    }
    if (l.start.contains(at)) {
        startGame();
        return;
    }
    if (!l.scrollArea.contains(at)) return;
    // The reverse of onScreen: with the area's top at 80 and a scroll of 30, a tap at y 150
    // becomes content y 100.
    const QPointF c = at + QPointF(0, std::clamp(screen_.setupScroll, 0.0, l.maxScroll()) - l.scrollArea.top());
    // Has to run before the rules take the new choice, or the earlier value would already equal
    // the new one.
    const auto remember = [this] {
        screen_.modeBefore = rules_->mode();
        screen_.difficultyBefore = rules_->difficulty();
        screen_.layoutBefore = rules_->layout();
    };
    // The button's place is cast straight to the enum, so the layout's arrays must keep the enum's
    // order. A tap on the present choice changes nothing and starts no animation.
    for (int i = 0; i < 3; ++i) {
        if (l.modes[size_t(i)].contains(c) && rules_->mode() != PacMode(i)) {
            remember();
            rules_->chooseMode(PacMode(i));
            selectionChanged();
            return;
        }
        if (l.difficulties[size_t(i)].contains(c) && rules_->difficulty() != PacDiff(i)) {
            remember();
            rules_->chooseDifficulty(PacDiff(i));
            selectionChanged();
            return;
        }
    }
    // The bar only expands the maze choices. It picks nothing, so there is nothing to remember or
    // animate.
    if (!l.mazeBar.isEmpty() && l.mazeBar.contains(c)) {
        screen_.mazeSetupExpanded = true;
        update();
        return;
    }
    for (int i = 0; i < 4; ++i) {
        if (!l.mazes[size_t(i)].isEmpty() && l.mazes[size_t(i)].contains(c) && rules_->layout() != MazeLayout(i)) {
            remember();
            rules_->chooseLayout(MazeLayout(i));
            selectionChanged();
            return;
        }
    }
}

void PacManGameControl::tap(QPointF at) {
    switch (rules_->phase()) {
    case MazePhase::setup: tapSetup(at); return;
    case MazePhase::playing:
        if (gameLayout().close.adjusted(-4, -4, 4, 4).contains(at)) handleExit();
        return;
    case MazePhase::mpWaiting: {
        // An empty rectangle means there is no button to press; hostControl still checks for
        // itself that this device leads.
        const QRectF host = waitingLayout().hostButton;
        if (!host.isEmpty() && host.contains(at)) hostControl();
        return;
    }
    case MazePhase::countdown:
    case MazePhase::roundEnd:
    case MazePhase::gameOver: return;
    }
}

void PacManGameControl::pointer(const ArcadePointer& p) {
    if (rules_->phase() != MazePhase::playing) {
        // If the phase changed under a held finger, that finger's next event frees the pad and
        // puts out its light.
        if (pad_.release(p.id)) screen_.joystickDir.reset();
        return;
    }
    const MazeGameLayout l = gameLayout();
    switch (p.phase) {
    case PointerPhase::down:
        // A press outside the joystick, or one that fails to claim the pad, is ignored. A
        // successful one falls through to the move case, so it steers at once without waiting for
        // a movement.
        if (!l.joystick.contains(p.position) || !pad_.claim(p.id)) return;
        [[fallthrough]];
    case PointerPhase::move: {
        // Only ownership is tested from here on, so the finger keeps steering after it slides off
        // the pad.
        if (!pad_.owns(p.id)) return;
        const QPointF local = p.position - l.joystick.topLeft();
        const double half = l.joystick.width() / 2;
        // The threshold grows with the pad: at a width of 100, half is 50 and the threshold 11
        // pixels. When no direction comes back, the last one stays.
        const std::optional<Direction> d = directionOfOffset(local - QPointF(half, half), 0.22 * half);
        if (d && d != screen_.joystickDir) {
            screen_.joystickDir = d;
            rules_->setNextDir(*d);
            update();
        }
        return;
    }
    case PointerPhase::up:
    case PointerPhase::cancel:
        // Letting go only puts out the light; the rules keep the direction last given.
        if (pad_.release(p.id)) screen_.joystickDir.reset();
        return;
    case PointerPhase::hover: return;
    }
}

void PacManGameControl::drag(const ArcadeDrag& d) {
    if (rules_->phase() == MazePhase::setup) {
        // A drag scrolls the setup screen's choices.
        if (d.phase == DragPhase::update) scrollSetup(-d.delta.y());
        return;
    }
    if (rules_->isSpectator()) return;
    const MazeGameLayout l = gameLayout();
    switch (d.phase) {
    case DragPhase::start:
        swipeStart_.reset();
        // A drag that begins on the joystick is left to pointer, so one finger doesn't steer by
        // both ways.
        if (l.area.contains(d.origin) && !l.joystick.contains(d.origin)) swipeStart_ = d.origin;
        return;
    case DragPhase::update: {
        if (!swipeStart_ || rules_->phase() != MazePhase::playing) return;
        // Measured from where the swipe began: a long drag chooses by its whole distance.
        const QPointF moved = d.position - *swipeStart_;
        // Put as a negated comparison, so a distance that is not a number is turned away as well.
        if (!(std::hypot(moved.x(), moved.y()) >= kSwipeThreshold)) return;
        const std::optional<Direction> dir = directionOfOffset(moved, 0);
        // The start point stays after a turn, so the same drag can choose another direction
        // further on.
        if (dir && *dir != rules_->nextDir()) rules_->setNextDir(*dir);
        return;
    }
    case DragPhase::end:
    case DragPhase::cancel: swipeStart_.reset(); return;
    }
}

void PacManGameControl::scrollSetup(double dy) {
    // std::clamp requires an upper bound no lower than 0, so maxScroll must not be negative.
    const double max = setupLayout().maxScroll();
    screen_.setupScroll = std::clamp(screen_.setupScroll + dy, 0.0, max);
    update();
}

void PacManGameControl::wheelEvent(QWheelEvent* event) {
    if (rules_->phase() != MazePhase::setup) {
        QWidget::wheelEvent(event);
        return;
    }
    const QPoint pixels = event->pixelDelta();
    // Touchpads give exact pixels, which are preferred. A wheel gives 120 units a notch, turned
    // into 48 pixels: one notch towards the user is -120 and scrolls down by 48.
    const double dy = !pixels.isNull() ? -pixels.y() : -event->angleDelta().y() / 120.0 * 48;
    scrollSetup(dy);
    event->accept();
}

// ---- painting

void PacManGameControl::paintScreen(QPainter& p) {
    const QSizeF area(size());
    screen_.chinese = localizationsAt(this).languageIndex() == 1;
    // Before the first choice the animation is still dismissed, which must count as finished; its
    // own value would show a change only just beginning.
    screen_.selection = selection_.status() == FrameAnimation::Status::dismissed ? 1.0 : selection_.value();
    // Goes from 0 to 1 once a second by the frame clock, so 250 ms into a second gives 0.25.
    // Without a clock it stays at 0.
    screen_.spin = game_.frames ? double(game_.frames->nowMs() % 1000) / 1000.0 : 0.0;
    switch (rules_->phase()) {
    case MazePhase::setup: paintMazeSetup(p, area, *rules_, screen_); return;
    case MazePhase::countdown: paintMazeCountdown(p, area, *rules_, screen_.chinese); return;
    // Only the running game is handed the sprites and the paint caches.
    case MazePhase::playing: paintMazeGame(p, area, *rules_, screen_, &sprites_, caches_); return;
    case MazePhase::roundEnd: paintMazeRoundEnd(p, area, *rules_, screen_.chinese); return;
    case MazePhase::gameOver: paintMazeGameOver(p, area, inRoom(), screen_.spin); return;
    case MazePhase::mpWaiting: paintMazeWaiting(p, area, *rules_, screen_); return;
    }
}

}  // namespace quillon

#include "moc_pacman_game_control.cpp"
