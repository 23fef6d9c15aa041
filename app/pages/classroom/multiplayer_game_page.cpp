/*
 * Runs one room game from countdown to final scores, driven by the session's two signals: states
 * refresh what is shown, events restart, end, replace or close the game. Three layers share the
 * page's area, the game's control lowest, then the countdown, then the leaderboard, and rebuild()
 * alone decides which are visible. The countdown's end hands over to the round controller, which
 * the game's control borrows. Timers and coroutines can outlast the page, so each holds a copy of
 * the alive flag and checks it before touching a member.
 */
#include "app/pages/classroom/multiplayer_game_page.h"

#include "app/backend/timers/real_timer_source.h"
#include "app/custom_code/games/registry/game_registry.h"
#include "app/custom_code/games/room/classroom_session_service.h"
#include "app/custom_code/games/room/mp_lesson_sync.h"
#include "app/custom_code/games/room/round_controller.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "app/loomwork/nav/leave_check.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/loomwork/nav/page_route.h"
#include "app/pages/classroom/countdown_overlay.h"
#include "app/pages/classroom/leaderboard_overlay.h"

#include <QDateTime>
#include <QDebug>
#include <QPainter>
#include <QTimer>

namespace quillon {

namespace {

using Json = nlohmann::ordered_json;

// Gives an empty string for a frame that is no object or has no string type; onEvent matches no
// branch on it and ignores the frame.
std::string typeOf(const Json& frame) {
    if (!frame.is_object()) return {};
    const auto it = frame.find("type");
    return it != frame.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

RoomPageContext RoomPageContext::forApp(MpLessonSync* lessonSync) {
    // One timer source serves every page made with this context and lives until the program ends,
    // as the context keeps only a plain pointer to it.
    static RealTimerSource timers;
    RoomPageContext c;
    c.timers = &timers;
    c.game = appGameContext();
    c.lessonSync = lessonSync;
    c.nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    return c;
}

MultiplayerGamePage::MultiplayerGamePage(std::shared_ptr<MultiplayerGame> game, GameRole role,
                                         ClassroomSessionService* session, RoomPageContext context, QWidget* parent)
    : QWidget(parent), game_(std::move(game)), role_(role), session_(session), context_(std::move(context)) {
    setObjectName(QStringLiteral("MultiplayerGamePage"));
    Q_ASSERT(session_ && context_.timers && game_);
    if (!context_.nowMs) context_.nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };

    // The room as it is now, then every change of it.
    lastState_ = session_->lastState();
    statesConnection_ = connect(session_, &RoomGameSession::states, this, &MultiplayerGamePage::onState);
    eventsConnection_ = connect(session_, &RoomGameSession::events, this, &MultiplayerGamePage::onEvent);

    // A pupil takes over the lead's lesson for the game.
    if (!isLead() && lastState_ && context_.lessonSync) {
        const Json& config = lastState_->currentGame.config;
        const auto it = config.is_object() ? config.find("hostLesson") : config.end();
        // Runs up to its first wait before returning, so lessonReady_ is already false when the
        // countdown starts. Should it finish at once, the round controller, not made yet, is not
        // touched, because countdownAtZero_ is still false.
        if (config.is_object() && it != config.end() && it->is_object() && !it->empty()) enterLesson(*it);
    }

    // 4-5
    createdMs_ = context_.nowMs();
    std::optional<QString> nickname;
    if (isLead()) {
        if (lastState_ && lastState_->lead && !lastState_->lead->nickname.isEmpty())
            nickname = lastState_->lead->nickname;
    } else {
        nickname = session_->nickname();
    }
    // Must exist before the first rebuild(), which can build the game's control and hands it this
    // pointer.
    roundController_ =
        std::make_unique<RoundController>(isLead(), nickname, *session_, game_->totalRounds(), *context_.timers);

    LeaveCheck::install(this, [this] { return mayLeave(); });
    countdown_ = new CountdownOverlay(context_.game.frames, this);

    // 6
    startCountdown();
    rebuild();
}

MultiplayerGamePage::~MultiplayerGamePage() {
    *alive_ = false;
    // The countdown and both subscriptions go before anything they reach, so no tick or room
    // message arrives at a half-destroyed page.
    countdownTimer_.reset();
    disconnect(statesConnection_);
    disconnect(eventsConnection_);
    // The game's control borrows the controller: it goes first.
    delete gameLayer_.data();
    roundController_->dispose();
    if (lessonEntered_ && context_.lessonSync) {
        // Runs on by itself; the page does not wait for the list to be rebuilt.
        QCoro::Task<void> leaving = context_.lessonSync->leaveMpSession();
    }
}

// ---------------------------------------------------------------- lesson

QCoro::Task<void> MultiplayerGamePage::enterLesson(Json lessonMap) {
    const std::shared_ptr<bool> alive = alive_;
    MpLessonSync* sync = context_.lessonSync;
    lessonEntered_ = true;
    lessonReady_ = false;
    try {
        QCoro::Task<void> entering = sync->enterMpSession(std::move(lessonMap));
        co_await std::move(entering);
    } catch (const std::exception& e) {
        // A failed lesson still counts as ready below; otherwise the pupil would stay on the last
        // number for good.
        qDebug().noquote() << "[MultiplayerGamePage] lesson not applied:" << e.what();
    }
    if (!*alive) co_return;
    lessonReady_ = true;
    if (countdownAtZero_) finishCountdown();
}

// ---------------------------------------------------------------- countdown

void MultiplayerGamePage::startCountdown() {
    countdownValue_ = 3;
    countdownShowing_ = true;
    countdownAtZero_ = false;
    countdownTimer_.reset();
    countdown_->setValue(countdownValue_);
    scheduleTick();
    rebuild();
}

void MultiplayerGamePage::scheduleTick() {
    const std::shared_ptr<bool> alive = alive_;
    countdownTimer_ = context_.timers->startSingleShot(kCountdownStep, [this, alive] {
        if (*alive) tick();
    });
}

void MultiplayerGamePage::tick() {
    countdownTimer_.reset();
    if (!countdownShowing_) return;
    // Ticks at 1 and 2 seconds show 2 and 1. The tick at 3 seconds reaches zero, which is not
    // passed to the overlay, so 1 stays up while a lesson is awaited.
    if (--countdownValue_ > 0) {
        countdown_->setValue(countdownValue_);
        scheduleTick();
        return;
    }
    countdownValue_ = 0;
    countdownAtZero_ = true;
    // A pupil's game starts only on the lead's lesson: the last number stays up until it is applied.
    if (lessonReady_) finishCountdown();
}

// The overlay is hidden before the controller is told, so the first round does not begin behind
// it.
void MultiplayerGamePage::finishCountdown() {
    countdownAtZero_ = false;
    countdownTimer_.reset();
    countdownShowing_ = false;
    rebuild();
    roundController_->onCountdownDone();
}

// Clearing countdownAtZero_ matters as much as stopping the timer: a lesson that arrives late
// would otherwise still finish the countdown and start a round. The caller has to rebuild.
void MultiplayerGamePage::stopCountdown() {
    countdownTimer_.reset();
    countdownAtZero_ = false;
    countdownShowing_ = false;
}

// ---------------------------------------------------------------- room

void MultiplayerGamePage::onState(const ClassroomState& state) {
    lastState_ = state;
    rebuild();
}

void MultiplayerGamePage::onEvent(const Json& frame) {
    const std::string type = typeOf(frame);
    if (type == "game_ended") {
        // The countdown stops here: a round must not start after the game.
        stopCountdown();
        // A frame without a leaderboard passes a null value on, and the scores are shown all the
        // same.
        showLeaderboard(readLeaderboardRows(frame.contains("leaderboard") ? frame["leaderboard"] : Json()));
        return;
    }
    if (type == "game_started") {
        QString gameType;
        const auto it = frame.find("game_type");
        if (it != frame.end() && it->is_string()) gameType = QString::fromStdString(it->get<std::string>());
        // The type comes from the frame, else from the last room state, else it is taken to be
        // this page's own game, which means a restart.
        if (gameType.isEmpty()) gameType = lastState_ ? lastState_->currentGame.type : game_->id();
        if (gameType.isEmpty()) gameType = game_->id();
        if (gameType != game_->id()) {
            std::shared_ptr<MultiplayerGame> next = GameRegistry::byId(gameType);
            if (!next) qDebug().noquote() << "[MultiplayerGamePage] unknown game:" << gameType;
            const std::shared_ptr<bool> alive = alive_;
            // Put off to the next turn of the event loop, because replacing or leaving can destroy
            // this page while it is still handling the session's signal. An unknown game leaves
            // the page.
            QTimer::singleShot(0, this, [this, alive, next] {
                if (!*alive) return;
                if (next)
                    replaceBy(next);
                else
                    leaveThroughGuard();
            });
            return;
        }
        if (isLead()) return;  // the lead's own "Play Again" already restarted
        // The start message of the game this page was opened for may still arrive here. With the
        // page made at 10000 ms, one at 11500 is ignored while the countdown shows, and one at
        // 12500 restarts. Scores on show or a finished countdown mean a restart at any time.
        const bool fresh = context_.nowMs() - createdMs_ < kRestartWindowMs;
        if (!fresh || leaderboard_ || !countdownShowing_) {
            // The new game is played here: whatever result screen the last one left on top goes.
            popRoutesAbove();
            roundController_->reset();
            // Has to come before startCountdown(), whose rebuild keeps the countdown hidden while
            // a leaderboard is set.
            dropLeaderboard();
            startCountdown();
        }
        return;
    }
    if (type == "classroom_closed") {
        // No room, no game to end: the lead is not asked.
        leaving_ = true;
        leaveThroughGuard();
    }
}

// Sets leaderboard_ first: it hides the game in rebuild() and lets mayLeave() answer yes without
// asking. A second end message replaces the overlay of the first.
void MultiplayerGamePage::showLeaderboard(QList<LeaderboardRow> rows) {
    leaderboard_ = rows;
    delete leaderboardOverlay_;
    const std::shared_ptr<bool> alive = alive_;
    auto leave = [this, alive] {
        if (!*alive) return;
        // Sent here because mayLeave() skips its own endGame() once the scores show.
        if (isLead()) session_->endGame();
        leaveThroughGuard();
    };
    std::function<void()> again;
    if (isLead())
        again = [this, alive] {
            if (*alive) playAgain();
        };
    leaderboardOverlay_ = new LeaderboardOverlay(std::move(rows), leave, again, this);
    leaderboardOverlay_->show();
    rebuild();
}

void MultiplayerGamePage::dropLeaderboard() {
    leaderboard_.reset();
    if (leaderboardOverlay_) {
        leaderboardOverlay_->hide();
        // "Play Again" gets here from a click on the overlay's own button, so deleting it at once
        // would destroy the button in the middle of its signal.
        leaderboardOverlay_->deleteLater();
        leaderboardOverlay_ = nullptr;
    }
}

// ---------------------------------------------------------------- building

std::optional<RoomPlayer> MultiplayerGamePage::localPlayer() const {
    if (!lastState_) return std::nullopt;
    const QList<RoomPlayer> players = lastState_->gamePlayers();
    if (isLead()) {
        for (const RoomPlayer& p : players)
            if (p.isLead) return p;
        return std::nullopt;
    }
    const std::optional<QString>& nickname = session_->nickname();
    if (!nickname) return std::nullopt;
    for (const RoomPlayer& p : players)
        if (!p.isLead && p.nickname == *nickname) return p;
    return std::nullopt;
}

// The player is looked up once, when the control is built. The controller is only lent, and the
// host pointer lets the game call this page's playAgain, leaveGame and endSession.
GameRuntime MultiplayerGamePage::buildRuntime() {
    GameRuntime runtime = GameRuntime::make(session_, role_, localPlayer(), roundController_.get());
    runtime.host = this;
    return runtime;
}

// Can be called after any change, since it derives everything from the current members. A
// descriptor that returns no control is asked again on the next call.
void MultiplayerGamePage::rebuild() {
    // The game's control is made once, with the first state that names the game.
    if (!gameLayer_ && lastState_ && lastState_->currentGame.type == game_->id()) {
        gameLayer_ = game_->buildPlay(buildRuntime(), this);
        if (gameLayer_) {
            gameLayer_->setParent(this);
            gameLayer_->show();
        }
    }
    // The final scores hide the game under them: its own end screen's texts
    // would show through the veil and its buttons and keys would still act.
    if (gameLayer_) gameLayer_->setVisible(!leaderboard_);
    countdown_->setVisible(countdownShowing_ && !leaderboard_);
    if (leaderboardOverlay_) leaderboardOverlay_->setVisible(leaderboard_.has_value());
    layOut();
    // A game control made after the countdown would lie over it as the newer sibling, so the order
    // is set again on each call.
    countdown_->raise();
    if (leaderboardOverlay_) leaderboardOverlay_->raise();
}

void MultiplayerGamePage::layOut() {
    const QRect area = rect();
    if (gameLayer_) gameLayer_->setGeometry(area);
    countdown_->setGeometry(area);
    if (leaderboardOverlay_) leaderboardOverlay_->setGeometry(area);
}

void MultiplayerGamePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

void MultiplayerGamePage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(kBackground));
}

// ---------------------------------------------------------------- leaving

void MultiplayerGamePage::playAgain() {
    if (!isLead()) return;
    dropLeaderboard();
    roundController_->reset();
    session_->restartGame(game_->id());
    startCountdown();
}

void MultiplayerGamePage::leaveGame() { leaveThroughGuard(); }

void MultiplayerGamePage::endSession() {
    if (isLead()) session_->endGame();
    // Set before leaving so that mayLeave() neither asks the lead nor sends endGame() a second
    // time.
    leaving_ = true;
    leaveThroughGuard();
}

// Asks only a lead whose game is still running, and ends the game for the room on a yes. If the
// page goes while the dialog is open the answer is no, and nothing is sent.
QCoro::Task<bool> MultiplayerGamePage::mayLeave() {
    if (leaving_ || !isLead() || leaderboard_) co_return true;
    const std::shared_ptr<bool> alive = alive_;
    QCoro::Task<bool> asking = showKidGameExitDialog(this, QColor::fromRgba(0xFFFF7043), QStringLiteral("📣"),
                                                     QStringLiteral("End Game"),
                                                     QStringLiteral("This will end the game for everyone in the room."),
                                                     QStringLiteral("Keep Playing"), QStringLiteral("End Game?"));
    const bool confirmed = co_await std::move(asking);
    if (!*alive || !confirmed) co_return false;
    // Sends nothing once the room has closed (the client has left it).
    session_->endGame();
    co_return true;
}

QCoro::Task<void> MultiplayerGamePage::leaveThroughGuard() {
    LWNavigator* nav = navigatorOf(this);
    if (!nav) co_return;
    const QPointer<LWNavigator> navigator(nav);
    // With the page on top the navigator asks the installed guard itself, so mayLeave() is not
    // called here as well. No member is used after the wait, as the page may be gone by then.
    if (canPopRouteOf(this)) {
        QCoro::Task<bool> popping = nav->popAfterLeaveCheck();
        co_await std::move(popping);
        co_return;
    }
    // Something stands above the page (a completion screen): ask, then close both.
    const std::shared_ptr<bool> alive = alive_;
    QCoro::Task<bool> asking = mayLeave();
    const bool leave = co_await std::move(asking);
    // The dialog may have stayed open for long, so the page and the navigator are both checked
    // again and the route is looked up only now.
    if (!leave || !*alive || !navigator) co_return;
    const LWRouteInfo* route = navigator->routeOf(this);
    if (!route) co_return;
    // The id is copied because the route pointer may not survive the pops. The page itself is
    // popped only if it is really the top one afterwards.
    const int id = route->id;
    navigator->popUntil([id](const LWRouteInfo& top) { return top.id == id; });
    if (navigator->top() && navigator->top()->id == id) navigator->pop();
}

void MultiplayerGamePage::popRoutesAbove() {
    LWNavigator* nav = navigatorOf(this);
    const LWRouteInfo* route = nav ? nav->routeOf(this) : nullptr;
    // Without a navigator or route, or with the page already on top, there is nothing to close.
    if (!route || nav->top() == route) return;
    const int id = route->id;
    nav->popUntil([id](const LWRouteInfo& top) { return top.id == id; });
}

void MultiplayerGamePage::replaceBy(std::shared_ptr<MultiplayerGame> next) {
    LWNavigator* nav = navigatorOf(this);
    const LWRouteInfo* route = nav ? nav->routeOf(this) : nullptr;
    if (!route) return;
    const int id = route->id;
    // The new page enters its lesson session before this one leaves its own.
    auto* page = new MultiplayerGamePage(std::move(next), role_, session_, context_);
    replaced_ = true;
    nav->popUntil([id](const LWRouteInfo& top) { return top.id == id; });
    // From here on only the local pointers are used, since the pop can destroy this page.
    nav->pop();
    nav->push(page->objectName(), page);
}

}  // namespace quillon

#include "moc_multiplayer_game_page.cpp"
