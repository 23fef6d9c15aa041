/*
 * Runs the pupil's side of a classroom, turning the room client's states and events into what the
 * pupil sees. States arrive in onState, which keeps the latest, redraws bar and body, reacts to
 * the lock and opens a running game; events arrive in onGameEvent and are sorted by kind. The body
 * shows a spinner until the pupil has joined, then the waiting room or a multiple-choice question.
 * Games, the quiz and the live slide are pushed on the navigator above this screen, so many
 * methods first ask where it stands in the stack, and several stack changes wait for the next
 * event-loop turn.
 */
#include "app/pages/classroom/classroom_student_screen.h"

#include "app/custom_code/games/frame/game_overlay.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/registry/game_registry.h"
#include "app/custom_code/games/room/classroom_session_service.h"
#include "app/custom_code/widgets/classroom_quiz/classroom_student_control.h"
#include "app/custom_code/widgets/classroom_quiz/quiz_views.h"
#include "app/loomwork/controls/bar_icon_button.h"
#include "app/loomwork/controls/lw_icon_view.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/controls/turning_circle_indicator.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/nav/leave_check.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/loomwork/nav/page_route.h"
#include "app/loomwork/widget_util/message_bar.h"
#include "app/loomwork/widget_util/widget_helpers.h"
#include "app/pages/classroom/classroom_join_widget.h"
#include "app/pages/classroom/presentation_views.h"
#include "app/pages/classroom/room_quiz_page.h"
#include "app/pages/classroom/waiting_room_view.h"

#include <QDebug>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillon {

namespace {

using Json = nlohmann::ordered_json;

const QColor kPupilPage(0x26, 0x32, 0x38);
const QColor kPupilBar(0x37, 0x47, 0x4F);
// Shown once when the room becomes locked; the next text answers each refused attempt to leave.
const QString kLockedMessage = QStringLiteral("🔒 Classroom locked — stay on this screen");
const QString kStayMessage = QStringLiteral("🔒 Classroom is locked — stay focused!");
const QString kNotConnected = QStringLiteral("Not connected to the room");

// The room quiz's page: the app bar "Quiz" over the pupil's quiz screen,
// which joins the quiz by itself with the room nickname and the code.
QWidget* makePupilQuizPage(const ClassroomPupilServices& services, const QString& nickname, const QString& sessionCode) {
    QuizScreenServices quiz = services.quizScreens ? services.quizScreens() : appQuizScreenServices();
    // What the quiz factory supplies wins; this screen's store and packs fill only the gaps.
    if (!quiz.progress) quiz.progress = services.progress;
    if (!quiz.mascotPacks) quiz.mascotPacks = services.mascotPacks;
    auto* page = new RoomQuizPage(QStringLiteral("Quiz"), QColor(kQuizBlue),
                                  new ClassroomStudentControl(std::move(quiz), nickname, sessionCode));
    page->setObjectName(QStringLiteral("RoomQuizPupilPage"));
    return page;
}

}  // namespace

// Builds the views first and subscribes to the room afterwards, since the handlers draw into those
// views. If the client already holds a pupil's place in a room, the screen takes up that room at
// once; otherwise it shows the spinner and hands over to the join form.
ClassroomStudentScreen::ClassroomStudentScreen(ClassroomPupilServices services, QWidget* parent)
    : PageFrame(parent), s_(std::move(services)) {
    setObjectName(QString::fromLatin1(kRouteName));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setStyleSheet(QStringLiteral("QFrame#appBar{background:%1;}").arg(kPupilBar.name()));
    bar->setFixedHeight(56);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 16, 0);
    row->setSpacing(8);
    back_ = barIconButton(QStringLiteral("arrow_back"), QStringLiteral("backButton"), bar);
    connect(back_, &QToolButton::clicked, this, [this] {
        // Acts only while this screen is the top route, so a click that arrives when another page
        // lies above does not close that page.
        if (LWNavigator* nav = navigator(); nav && nav->top() && nav->routeOf(this) == nav->top())
            nav->popAfterLeaveCheck();
    });
    row->addWidget(back_);
    lockIcon_ = new LWIconView(MaterialIcons::icon(QStringLiteral("lock"), Qt::white, 24), bar);
    lockIcon_->setObjectName(QStringLiteral("lockIcon"));
    lockIcon_->setFixedSize(40, 24);
    row->addWidget(lockIcon_);
    title_ = plainTextLabel(QString(), 18, true, Qt::white, bar);
    title_->setObjectName(QStringLiteral("title"));
    row->addWidget(title_, 1);
    liveSlide_ = barIconButton(QStringLiteral("slideshow"), QStringLiteral("openLiveSlide"), bar);
    liveSlide_->setToolTip(QStringLiteral("Open live slide"));
    connect(liveSlide_, &QToolButton::clicked, this, &ClassroomStudentScreen::openLiveSlideScreen);
    row->addWidget(liveSlide_);
    lockedTag_ = plainTextLabel(QStringLiteral("🔒 LOCKED"), 11, true, Qt::white, bar);
    lockedTag_->setObjectName(QStringLiteral("lockedTag"));
    lockedTag_->setStyleSheet(QStringLiteral("background:#F97316;border-radius:8px;padding:3px 8px;"));
    row->addWidget(lockedTag_);
    column->addWidget(bar);
    leadAway_ = plainTextLabel(QString(), 14, true, Qt::white, this);
    leadAway_->setObjectName(QStringLiteral("leadAwayStrip"));
    leadAway_->setAlignment(Qt::AlignCenter);
    leadAway_->setWordWrap(true);
    leadAway_->setStyleSheet(QStringLiteral("background:#B45309;padding:8px 12px;"));
    leadAway_->hide();
    column->addWidget(leadAway_);

    // The order in which pages are added fixes the indexes refreshWaitingRoom uses: 0 spinner, 1
    // waiting room, 2 question. A page inserted between them shifts those numbers.
    body_ = new QStackedWidget(this);
    auto* joining = new QWidget(body_);
    joining->setObjectName(QStringLiteral("joinSpinner"));
    auto* jv = new QVBoxLayout(joining);
    jv->addStretch(1);
    jv->addWidget(new TurningCircleIndicator(Qt::white, 36, 1200, 0, joining), 0, Qt::AlignHCenter);
    jv->addStretch(1);
    body_->addWidget(joining);
    waiting_ = new WaitingRoomView(s_.mascotPacks, s_.mascotPictures, body_);
    connect(waiting_->leaveButton(), &QPushButton::clicked, this, &ClassroomStudentScreen::leaveRoom);
    body_->addWidget(waiting_);
    connect(waiting_, &WaitingRoomView::slideTapped, this, &ClassroomStudentScreen::openLiveSlideScreen);
    connect(waiting_, &WaitingRoomView::activityTapped, this, &ClassroomStudentScreen::openPresentationActivity);
    mcqView_ = new PresentationMcqView(body_);
    connect(mcqView_, &PresentationMcqView::optionTapped, this, &ClassroomStudentScreen::tapMcqOption);
    connect(mcqView_, &PresentationMcqView::submitRequested, this, &ClassroomStudentScreen::submitPresentationMcqAnswer);
    body_->addWidget(mcqView_);
    column->addWidget(body_, 1);
    // A new slide changes the slide's parts only, not the players' rows.
    connect(&slides_, &SlideFeed::changed, this, [this] {
        // The bar comes first and even while the screen is covered, because the live-slide button
        // depends on there being a current slide.
        refreshBar();
        if (!joined_) return;
        if (!isVisible()) {
            waitingDirty_ = true;
            return;
        }
        if (mcq_) mcqView_->showSlide(slides_.current(), mcq_->slideNumber());
        else
            waiting_->showPresentation(lastState_ && lastState_->isPptSession, slides_.current(), history_.entries(),
                                       width() < height());
    });

    // System back goes through here: refused while the room is locked.
    LeaveCheck::install(this, [this]() { return mayLeave(); });

    ClassroomSessionService* room = s_.room;
    if (room) {
        connect(room, &RoomGameSession::states, this, &ClassroomStudentScreen::onState);
        connect(room, &RoomGameSession::events, this, &ClassroomStudentScreen::onGameEvent);
        // This is a plain callback holding this, not a Qt connection, so it does not end with the
        // screen; the token is kept for the destructor to remove it.
        syncListener_ = room->syncMode.addListener([this] { refreshBar(); });
        const std::optional<ClassroomInfo> info = room->classroomInfo.value();
        // Only a pupil's place counts as joined; with any other role the screen goes on to the
        // join form.
        if (info && info->role == ClassroomRole::student) {
            joined_ = true;
            roomCode_ = info->classroomCode;
            nickname_ = room->nickname().value_or(QString());
            lastState_ = room->lastState();
            // Starts from the present situation: a pupil who opens the screen while the teacher is
            // away sees the strip, but no message announcing a change that happened earlier.
            leadWasAway_ = lastState_ && !lastState_->leadConnected;
            loadPresentationHistory(roomCode_);
            // Put off because startCheck may push a page, and during construction this screen is
            // not on a navigator yet: bringUp pushes it only afterwards.
            afterFirstFrame(this, [this] { startCheck(); });
        }
    }
    refreshBar();
    refreshWaitingRoom();
}

ClassroomStudentScreen::~ClassroomStudentScreen() {
    *alive_ = false;
    // Without this the room, which outlives the screen, would call a listener whose screen is
    // gone.
    if (s_.room && syncListener_) s_.room->syncMode.removeListener(syncListener_);
}

// Searches from the top of the stack down, so the uppermost match is returned. Both the route name
// and the page's type must fit; a route with the name but another kind of page is passed over.
ClassroomStudentScreen* ClassroomStudentScreen::onStack(const LWNavigator* nav) {
    if (!nav) return nullptr;
    const std::vector<LWRouteInfo> routes = nav->routes();
    for (auto it = routes.rbegin(); it != routes.rend(); ++it)
        if (it->name == QLatin1String(kRouteName))
            if (auto* screen = qobject_cast<ClassroomStudentScreen*>(it->page)) return screen;
    return nullptr;
}

// Reuses a pupil screen already on the stack by uncovering it, otherwise pushes a new one. A
// reused screen keeps the services it was built with, and those passed here are dropped.
ClassroomStudentScreen* ClassroomStudentScreen::bringUp(LWNavigator* nav, ClassroomPupilServices services,
                                                        bool fromFirstPage) {
    if (!nav) return nullptr;
    const QString name = QString::fromLatin1(kRouteName);
    bool onStack = false;
    for (const LWRouteInfo& r : nav->routes()) onStack = onStack || r.name == name;
    // With no such route and fromFirstPage set, the condition never holds, so the pages above the
    // first one are cleared before the push. Without fromFirstPage nothing is popped and the new
    // screen goes over the current page.
    if (onStack || fromFirstPage) nav->popUntil([&name](const LWRouteInfo& top) { return top.name == name; });
    if (nav->top() && nav->top()->name == name)
        if (auto* shown = qobject_cast<ClassroomStudentScreen*>(nav->top()->page)) return shown;
    auto* screen = new ClassroomStudentScreen(std::move(services));
    nav->push(name, screen);
    return screen;
}

// Reads the room's live sync mode and not the last stored state, so the bar and the leave check
// follow a change as soon as the listener reports it.
bool ClassroomStudentScreen::locked() const {
    return joined_ && s_.room && s_.room->syncMode.value() == SyncMode::locked;
}

QString ClassroomStudentScreen::titleText() const { return title_->text(); }

QPushButton* ClassroomStudentScreen::leaveButton() const { return waiting_->leaveButton(); }

LWNavigator* ClassroomStudentScreen::navigator() const { return navigatorOf(this); }

void ClassroomStudentScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kPupilPage);
}

void ClassroomStudentScreen::showEvent(QShowEvent* event) {
    PageFrame::showEvent(event);
    // Catches up on the drawing that was skipped while another page covered the screen.
    if (waitingDirty_) refreshWaitingRoom();
}

// Derives the whole bar from the current fields, so callers change the fields first and then call
// this. It keeps nothing of its own and may be repeated freely.
void ClassroomStudentScreen::refreshBar() {
    const bool isLocked = locked();
    const bool leadAway = joined_ && lastState_ && !lastState_->leadConnected;
    if (leadAway) leadAway_->setText(leadAwayText());
    leadAway_->setVisible(leadAway);
    title_->setText(joined_ ? QStringLiteral("Room ") + roomCode_ : QStringLiteral("Join Room"));
    // Hiding the arrow is only the visible half of the lock; mayLeave refuses the other ways of
    // going back.
    back_->setVisible(!isLocked);
    liveSlide_->setVisible(joined_ && slides_.current().has_value());
    lockIcon_->setVisible(isLocked);
    lockedTag_->setVisible(isLocked);
}

QString ClassroomStudentScreen::leadAwayText() const {
    return localizationsAt(this).getVariableText(QStringLiteral("The teacher has left the room"),
                                                 QStringLiteral("老师已离开房间"));
}

QString ClassroomStudentScreen::leadBackText() const {
    return localizationsAt(this).getVariableText(QStringLiteral("The teacher is back"), QStringLiteral("老师回来了"));
}

// Speaks on a change, not on each state: starting from a present teacher, states with the teacher
// present, away, away, present give two messages, one at the second state and one at the fourth.
void ClassroomStudentScreen::followLead(const ClassroomState& state) {
    const bool away = !state.leadConnected;
    if (away != leadWasAway_) {
        leadWasAway_ = away;
        // Said over whatever page covers the screen (a game, the quiz).
        showMessage(away ? leadAwayText() : leadBackText(), MessageBarHost::kDefaultDurationMs);
    }
}

// Chooses the body page and fills it from the stored fields. Called after any change to the joined
// flag, the leaderboard, the open question or the history.
void ClassroomStudentScreen::refreshWaitingRoom() {
    if (!joined_) {
        body_->setCurrentIndex(0);
        scheduleJoinHandOver();
        return;
    }
    // The page is switched even while covered; only the costlier filling waits for showEvent.
    body_->setCurrentIndex(mcq_ ? 2 : 1);
    // While a page covers the screen the data is kept and laid out once it shows.
    if (!isVisible()) {
        waitingDirty_ = true;
        return;
    }
    waitingDirty_ = false;
    if (mcq_) {
        refreshMcq();
        return;
    }
    waiting_->showRoom(lastState_, leaderboard_, nickname_);
    waiting_->showPresentation(lastState_ && lastState_->isPptSession, slides_.current(), history_.entries(),
                               width() < height());
}

void ClassroomStudentScreen::refreshMcq() {
    if (!mcq_) return;
    mcqView_->showActivity(*mcq_, nickname_);
    mcqView_->showSlide(slides_.current(), mcq_->slideNumber());
    mcqView_->setProblem(mcqProblem_);
}

void ClassroomStudentScreen::scheduleJoinHandOver() {
    // Refreshes can come several times before the join is settled; the flag lets one hand-over be
    // queued, not one for each of them.
    if (joinHandOverScheduled_) return;
    joinHandOverScheduled_ = true;
    QPointer<ClassroomStudentScreen> self(this);
    // Waits a turn because the constructor gets here before the screen has a route.
    QTimer::singleShot(0, this, [this] {
        LWNavigator* nav = navigator();
        const LWRouteInfo* mine = nav ? nav->routeOf(this) : nullptr;
        // replaceTop swaps whatever is on top, so with another page above, or with this screen off
        // the stack, it would replace the wrong page.
        if (!nav || !mine || nav->top() != mine) return;
        nav->replaceTop(QStringLiteral("ClassroomJoinWidget"), new ClassroomJoinWidget(s_));
    });
}

// Answers at once, without awaiting anything, and a refusal tells the pupil why.
QCoro::Task<bool> ClassroomStudentScreen::mayLeave() {
    if (!locked()) co_return true;
    showMessage(kStayMessage, 2000);
    co_return false;
}

void ClassroomStudentScreen::showMessage(const QString& text, int ms) const {
    LWNavigator* nav = navigator();
    // The navigator serves as context so that the message is tied to the window area over all
    // pages and not to this screen, which may be covered or about to go. Off the stack, the screen
    // itself has to do.
    const QWidget* context = nav ? static_cast<const QWidget*>(nav) : this;
    if (s_.showMessage) {
        s_.showMessage(context, text, ms);
        return;
    }
    if (MessageBarHost* host = MessageBarHost::maybeOf(context)) host->showMessageBar(text, std::nullopt, ms);
}

// Tries the type exactly as sent and then its normalised form, skipping the second lookup when
// both are the same. Null sends the caller on to the session-code path.
std::shared_ptr<MultiplayerGame> ClassroomStudentScreen::resolveGame(const QString& type) const {
    if (auto game = GameRegistry::byId(type)) return game;
    const QString normal = normalisedGameType(type);
    if (normal != type) return GameRegistry::byId(normal);
    return nullptr;
}

// Opens what a state or event names, once per start. States repeat while a game runs, so without
// the two remembered values each would push another page: three states naming the same registered
// game lead to one push. A type that resolves to a game never reaches the session code.
void ClassroomStudentScreen::openGameOrSession(const QString& type, const std::optional<QString>& sessionCode) {
    if (std::shared_ptr<MultiplayerGame> game = resolveGame(type)) {
        if (handledGameType_ != type) {
            handledGameType_ = type;
            pushMultiplayerGame(std::move(game));
        }
        return;
    }
    const QString code = sessionCode.value_or(QString());
    // Unlike the game type, the code is not forgotten when a state reports no active game, so the
    // same session is not opened a second time; a new code is needed.
    if (!code.isEmpty() && handledSessionCode_ != code) {
        handledSessionCode_ = code;
        handleGameStarted(type, code);
    }
}

// Catches a game that began before this screen was listening. The last state has precedence, and
// the client's pending start event is used only when that state opens nothing.
void ClassroomStudentScreen::startCheck() {
    if (lastState_ && lastState_->currentGame.isActive()) {
        const CurrentGame& game = lastState_->currentGame;
        const QString code = game.sessionCode.value_or(QString());
        // Worked out before the call below, which records the session code as handled and would
        // make this test come out false.
        const bool opens = resolveGame(game.type) != nullptr || (!code.isEmpty() && handledSessionCode_ != code);
        openGameOrSession(game.type, game.sessionCode);
        if (opens) return;
    }
    if (!s_.room) return;
    const std::optional<GameStartEvent> start = s_.room->gameStartEvent.value();
    if (start && !start->sessionCode.isEmpty() && handledSessionCode_ != start->sessionCode) {
        handledSessionCode_ = start->sessionCode;
        handleGameStarted(start->gameType, start->sessionCode);
    }
}

void ClassroomStudentScreen::pushMultiplayerGame(std::shared_ptr<MultiplayerGame> game) {
    // One game page at a time: while one lies above this screen, a further game is not stacked
    // over it.
    if (inGame() || !s_.room) return;
    LWNavigator* nav = navigator();
    if (!nav) return;
    // The stack is followed, not the page: a game page is replaced by the
    // next game's page, and a popped page is deleted only later.
    if (followedNavigator_ != nav) {
        // Leaves a former navigator before following the new one, so that a single connection
        // reports stack changes.
        if (followedNavigator_) disconnect(followedNavigator_, &LWNavigator::stackChanged, this, nullptr);
        followedNavigator_ = nav;
        connect(nav, &LWNavigator::stackChanged, this, &ClassroomStudentScreen::followStack);
    }
    RoomPageContext context = s_.gamePages ? s_.gamePages() : RoomPageContext::forApp();
    auto* page = new MultiplayerGamePage(std::move(game), GameRole::student, s_.room, std::move(context));
    nav->push(page->objectName(), page);
}

// Tells whether a game page lies anywhere above this screen, not just on top. Routes run from
// bottom to top: [screen, game, other page] gives true, while [game, screen] gives false, because
// pages count only after this screen's own route has been passed.
bool ClassroomStudentScreen::inGame() const {
    const LWNavigator* nav = navigator();
    const LWRouteInfo* mine = nav ? nav->routeOf(this) : nullptr;
    if (!mine) return false;
    bool above = false;
    for (const LWRouteInfo& r : nav->routes()) {
        if (above && qobject_cast<const MultiplayerGamePage*>(r.page)) return true;
        above = above || r.id == mine->id;
    }
    return false;
}

void ClassroomStudentScreen::followStack() {
    // Once the game page is gone the type is forgotten, so a later state that still names that
    // game can open it again.
    if (!inGame()) handledGameType_.reset();
}

void ClassroomStudentScreen::handleGameStarted(const QString& gameType, const QString& sessionCode) {
    if (sessionCode.isEmpty() || !s_.room) return;
    // The pending event is used up here for every game type, so a later startCheck does not find
    // the same start again.
    s_.room->clearGameStartEvent();
    if (gameType != QLatin1String("quiz")) return;
    // The room's own record of the nickname comes first; the stored one serves when the client has
    // none.
    const QString nickname = s_.room->nickname().value_or(nickname_);
    if (LWNavigator* nav = navigator())
        nav->push(QStringLiteral("RoomQuizPupilPage"), makePupilQuizPage(s_, nickname, sessionCode));
}

// The order matters: the previous lock mode and the other-room test are taken before the fields
// are overwritten, and the fields are set before the redraws that read them.
void ClassroomStudentScreen::onState(const ClassroomState& state) {
    const SyncMode previous = previousSyncMode_;
    previousSyncMode_ = state.syncMode;
    // Compared with the trimmed code, so spaces around it do not count as another room and cause a
    // reload on each state.
    const bool otherRoom = history_.loadedRoom() != state.classroomCode.trimmed();
    lastState_ = state;
    joined_ = true;
    roomCode_ = state.classroomCode;
    if (otherRoom) loadPresentationHistory(state.classroomCode);
    followLead(state);
    refreshBar();
    refreshWaitingRoom();
    // Reacts to the change only: free to locked brings the pupil back here, while later states of
    // a room that is still locked leave a game opened since then alone.
    if (state.syncMode == SyncMode::locked && previous != SyncMode::locked) {
        QTimer::singleShot(0, this, [this] {
            popAboveMe();
            showMessage(kLockedMessage, 3000);
        });
    }
    if (state.currentGame.isActive()) {
        openGameOrSession(state.currentGame.type, state.currentGame.sessionCode);
        return;
    }
    // No game is running, so the next start of the same type counts as new.
    handledGameType_.reset();
}

// Dialogs and overlays hang on the window and are not routes, so popping pages does not remove
// them. Overlays already finished are skipped so as not to be ended twice, and rejecting a dialog
// counts as a cancel.
void ClassroomStudentScreen::closeDialogsAbove() {
    QWidget* top = window();
    for (GameOverlay* layer : top->findChildren<GameOverlay*>(Qt::FindDirectChildrenOnly))
        if (!layer->isFinished()) layer->finish(0);
    for (QDialog* dialog : top->findChildren<QDialog*>())
        if (dialog->isVisible()) dialog->reject();
}

void ClassroomStudentScreen::popAboveMe() {
    closeDialogsAbove();
    LWNavigator* nav = navigator();
    if (!nav || !nav->canPop()) return;
    const LWRouteInfo* mine = nav->routeOf(this);
    // Without a route of its own the condition below would match nothing, and popping would run
    // past the pages that were meant.
    if (!mine) return;
    // The id is copied so that the comparison does not depend on a navigator entry while entries
    // are being removed.
    const int id = mine->id;
    nav->popUntil([id](const LWRouteInfo& top) { return top.id == id; });
}

void ClassroomStudentScreen::onGameEvent(const Json& frame) {
    // The shape is checked in one place; a frame that does not fit changes nothing.
    const std::optional<PupilRoomEvent> event = readPupilRoomEvent(frame);
    if (!event) {
        qDebug().noquote() << "[ClassroomService] a room event of the wrong shape was dropped";
        return;
    }
    switch (event->kind) {
    case PupilRoomEvent::Kind::gameStarted:
        openGameOrSession(event->gameType, event->sessionCode);
        break;
    case PupilRoomEvent::Kind::gameEnded:
        // Kept in a field because the game page may still cover this screen; the ranking is then
        // laid out when the screen shows again.
        leaderboard_ = event->leaderboard;
        refreshWaitingRoom();
        break;
    case PupilRoomEvent::Kind::classroomClosed: {
        // Copied for the deferred call, since the event itself ends with this method.
        const QString reason = event->reason;
        QTimer::singleShot(0, this, [this, reason] {
            closeDialogsAbove();
            LWNavigator* nav = navigator();
            // The message goes to the window's message area: this screen goes with the pop.
            showMessage(reason, MessageBarHost::kDefaultDurationMs);
            // A condition that never holds clears the stack as far as popUntil goes, whichever
            // pages lie there.
            if (nav) nav->popUntil([](const LWRouteInfo&) { return false; });
        });
        break;
    }
    case PupilRoomEvent::Kind::presentationActivity:
        handlePresentationActivity(event->data);
        break;
    case PupilRoomEvent::Kind::presentationSlide:
        // Taken in under a game page too; the picture decodes off the UI thread.
        slides_.take(event->data);
        break;
    case PupilRoomEvent::Kind::presentationActivityClosed:
        handlePresentationActivityClosed();
        break;
    case PupilRoomEvent::Kind::other:
        break;
    }
}

// ---- the presentation's activities ----------------------------------------------

std::shared_ptr<Preferences> ClassroomStudentScreen::preferences() const {
    // Turns a store that cannot be opened into null, so that loading and saving need no exception
    // handling of their own.
    try {
        return s_.preferences ? s_.preferences() : Preferences::openDefault();
    } catch (const PreferencesError& e) {
        qDebug().noquote() << "[ClassroomService] the activity history cannot be stored:" << e.what();
        return nullptr;
    }
}

QDateTime ClassroomStudentScreen::now() const { return s_.now ? s_.now() : QDateTime::currentDateTime(); }

// A blank code opens no store but still goes through load, so the history object learns of the
// room change. May redraw, hence the constructor calls it after the views exist.
void ClassroomStudentScreen::loadPresentationHistory(const QString& code) {
    const std::shared_ptr<Preferences> prefs = code.trimmed().isEmpty() ? nullptr : preferences();
    const PresentationActivityHistory::Loaded loaded = history_.load(prefs.get(), code);
    if (loaded == PresentationActivityHistory::Loaded::kept)
        qDebug().noquote() << "[ClassroomService] a stored activity history that cannot be read was left alone";
    // Redraws only for the two results that altered the list.
    if (loaded == PresentationActivityHistory::Loaded::emptied || loaded == PresentationActivityHistory::Loaded::replaced)
        refreshWaitingRoom();
}

// A failed write is logged and nothing more; the entries in memory stay in use.
void ClassroomStudentScreen::persistPresentationHistory() {
    if (roomCode_.trimmed().isEmpty()) return;
    if (const std::shared_ptr<Preferences> prefs = preferences())
        if (!history_.save(prefs.get(), roomCode_))
            qDebug().noquote() << "[ClassroomService] the activity history could not be written";
}

void ClassroomStudentScreen::handlePresentationActivity(const Json& data) {
    // A room game opened from here is in front: such activities are neither shown nor kept.
    if (inGame()) return;
    // Taken off the navigator and waiting to be deleted, the screen is gone.
    const LWNavigator* nav = navigator();
    if (!nav || !nav->routeOf(this)) return;
    std::optional<PresentationActivityEvent> event = readPresentationActivityEvent(data);
    if (!event) {
        qDebug().noquote() << "[ClassroomService] an activity that cannot be read was dropped";
        return;
    }
    // Taking the same activity twice would add a second history entry and, for a question, replace
    // the open one together with the pupil's choice.
    if (history_.lastKey() == presentationActivityKey(event->activity, event->slideNumber)) return;
    // A multiple-choice activity takes over the body and stays until closed or replaced. Any other
    // type opens as a dialog and leaves an open question in place.
    const bool multipleChoice = event->activity.type == QLatin1String("multiple_choice");
    if (multipleChoice) {
        mcq_.emplace(event->activity, event->slideNumber);
        mcqProblem_.clear();
    }
    history_.take(*event, now());
    persistPresentationHistory();
    refreshWaitingRoom();
    if (!multipleChoice) {
        // Copies for the deferred call, which runs after the local event is gone.
        const PowerPointActivity activity = event->activity;
        const std::optional<qint64> slide = event->slideNumber;
        QTimer::singleShot(0, this, [this, activity, slide] { showActivityDialog(activity, slide); });
    }
}

// Drops the open question, with any choice not yet sent, but keeps its history entry. Forgetting
// the last key lets the teacher send the same activity again.
void ClassroomStudentScreen::handlePresentationActivityClosed() {
    mcq_.reset();
    mcqProblem_.clear();
    history_.forgetLastKey();
    refreshWaitingRoom();
}

void ClassroomStudentScreen::showActivityDialog(const PowerPointActivity& activity, std::optional<qint64> slideNumber) {
    const LWNavigator* nav = navigator();
    // Asked again because the call may be deferred, and the screen can leave the stack in the
    // meantime.
    if (!nav || !nav->routeOf(this)) return;
    auto* dialog = new PresentationActivityDialog(this, activity, slideNumber);
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    // It lies over the window, not over this screen: it goes when the screen does.
    connect(this, &QObject::destroyed, dialog, &QObject::deleteLater);
    dialog->showOver();
}

void ClassroomStudentScreen::openPresentationActivity(int index) {
    // The index comes from a tapped row, and the list may have changed since that row was drawn.
    if (index < 0 || index >= history_.entries().size()) return;
    const ReceivedPresentationActivity& entry = history_.entries()[index];
    showActivityDialog(entry.activity, entry.slideNumber);
}

void ClassroomStudentScreen::openLiveSlideScreen() {
    if (!slides_.current()) return;
    if (LWNavigator* nav = navigator())
        nav->push(QString::fromLatin1(LivePresentationSlideScreen::kRouteName),
                  new LivePresentationSlideScreen(s_.room, *slides_.current()));
}

void ClassroomStudentScreen::tapMcqOption(int index) {
    // A tap that the question turns down causes no redraw.
    if (!mcq_ || !mcq_->tap(index)) return;
    refreshMcq();
}

// Sends the chosen answer to the host and marks the question submitted only if the send succeeded.
// A failed send leaves it open with a notice, so the pupil can press submit again; a submitted one
// ignores further presses.
void ClassroomStudentScreen::submitPresentationMcqAnswer() {
    if (!mcq_ || mcq_->submitted()) return;
    const std::optional<Json> answer = mcq_->answer(nickname_, now());
    if (!answer) return;  // nothing chosen: the pupil may still choose
    const bool sent = s_.room && s_.room->sendGameEvent(QStringLiteral("presentation_mcq_answer"), *answer,
                                                        QStringLiteral("host"));
    if (sent) {
        mcq_->markSubmitted();
        mcqProblem_.clear();
    } else {
        mcqProblem_ = kNotConnected;
    }
    refreshMcq();
}

// Disconnects before trying to close. The leave check still runs and reads the room's sync mode as
// it stands after the disconnect, and with another page on top nothing is popped.
void ClassroomStudentScreen::leaveRoom() {
    if (s_.room) s_.room->disconnect();
    refreshBar();
    if (LWNavigator* nav = navigator(); nav && nav->top() && nav->routeOf(this) == nav->top()) nav->popAfterLeaveCheck();
}

}  // namespace quillon

#include "moc_classroom_student_screen.cpp"
