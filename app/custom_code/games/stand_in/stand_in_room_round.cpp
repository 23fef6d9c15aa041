/*
 * Plays one participant's part in a room game. Signals from the round controller set the phase,
 * round index and notes, and refresh() draws the labels and buttons from them. A tap on the points
 * button goes the other way: it raises the local total, reports the step and broadcasts the new
 * total, which other participants list as a note. The lead's control also supplies the content of
 * each round on request. After the game a whack_bunny pupil gets a result screen from the relay's
 * leaderboard, and a snake lead can open the scores; resultScreen_ is tested first, so neither
 * opens over an existing one.
 */
#include "app/custom_code/games/stand_in/stand_in_room_round.h"

#include "app/backend/timers/timer_source.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/game_exit_texts.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/registry/room_game_host.h"
#include "app/custom_code/games/room/classroom_session_service.h"
#include "app/custom_code/games/room/round_controller.h"
#include "app/custom_code/games/stand_in/room_result_rules.h"
#include "app/custom_code/widgets/multiplayer_completion/multiplayer_student_completion_screen.h"
#include "app/custom_code/widgets/multiplayer_completion/multiplayer_teacher_completion_screen.h"
#include "app/custom_code/widgets/multiplayer_completion/multiplayer_winner_screen.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/loomwork/nav/page_route.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace quillon {

namespace {

// Newest notes come first, so the oldest are dropped beyond this number.
constexpr int kMaxNotesShown = 6;
// Two room ids get extra screens: this one gives the lead a Scores button, the next gives pupils a
// result screen.
constexpr auto kSnakeRoomId = "snake";
constexpr auto kWhackBunnyRoomId = "whack_bunny";
// Wait between the game_ended frame and the pupil's result screen. It applies only with a host,
// whose timers run it.
constexpr std::chrono::milliseconds kResultDelay{400};

// Plain text matters because the notes contain other participants' nicknames, which Qt might
// otherwise read as markup. The white text relies on the dark background that paintEvent() fills.
QLabel* makeLabel(QWidget* parent, int px, bool bold) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setBold(bold);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(pal);
    return l;
}

// colour goes into the style sheet as it is, so any form a style sheet accepts will do, such as
// #7C4DFF or rgba(...). It applies to the enabled state only.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& colour) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumHeight(44);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 12px; "
                                    "padding: 10px 18px; font-weight: bold; font-size: 16px; }"
                                    "QPushButton:disabled { background: rgba(255, 255, 255, 40); "
                                    "color: rgba(255, 255, 255, 110); }")
                         .arg(colour));
    return b;
}

}  // namespace

StandInRoomRound::StandInRoomRound(RoomPlayArgs args, QWidget* parent) : QWidget(parent), args_(std::move(args)) {
    setObjectName(QStringLiteral("StandInRoomRound"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 16);
    auto* top = new QHBoxLayout;
    exit_ = makeButton(this, "exitButton", QStringLiteral("rgba(255, 255, 255, 30)"));
    top->addStretch(1);
    top->addWidget(exit_);
    outer->addLayout(top);
    outer->addStretch(1);

    auto* column = new QVBoxLayout;
    column->setSpacing(10);
    auto* emoji = makeLabel(this, 56, false);
    emoji->setText(GameExitTexts::forGame(args_.gameId).emoji);
    title_ = makeLabel(this, 26, true);
    status_ = makeLabel(this, 16, false);
    score_ = makeLabel(this, 22, true);
    notesLabel_ = makeLabel(this, 14, false);
    notesLabel_->setObjectName(QStringLiteral("othersNotes"));
    column->addWidget(emoji);
    column->addWidget(title_);
    column->addWidget(status_);
    column->addWidget(score_);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    pointsButton_ = makeButton(this, "pointsButton", QStringLiteral("#7C4DFF"));
    done_ = makeButton(this, "doneButton", QStringLiteral("#4CAF50"));
    cleared_ = makeButton(this, "clearedButton", QStringLiteral("#FF8F00"));
    row->addStretch(1);
    row->addWidget(pointsButton_);
    row->addWidget(done_);
    row->addWidget(cleared_);
    row->addStretch(1);
    column->addLayout(row);
    scores_ = makeButton(this, "scoresButton", QStringLiteral("#FFC107"));
    scores_->hide();
    column->addWidget(scores_, 0, Qt::AlignHCenter);
    column->addWidget(notesLabel_);
    outer->addLayout(column);
    outer->addStretch(2);

    // May be null. The control then stays in its first phase, and the button handlers do nothing.
    RoundController* rc = args_.roundController;
    connect(exit_, &QPushButton::clicked, this, [this] {
        // With a host, leaving is the host's decision; without one the control closes its own
        // route.
        if (args_.host)
            args_.host->leaveGame();
        else
            popRouteOf(this);
    });
    connect(pointsButton_, &QPushButton::clicked, this, [this] {
        RoundController* c = args_.roundController;
        // refresh() disables the button in the same cases; the test here also covers a missing
        // controller.
        if (!c || phase_ != Phase::playing || !plays()) return;
        // Raised before the broadcast so that total includes this tap: the third tap of a game
        // sends a total of three steps. reportScore() gets the single step and not the sum.
        points_ += kPointsPerTap;
        c->reportScore(kPointsPerTap);
        c->broadcastProgress(QStringLiteral("points"),
                             nlohmann::ordered_json{{"points", kPointsPerTap}, {"total", points_}});
        refresh();
    });
    // Done and Cleared differ only in the flag, false or true. Neither changes phase_, so the
    // buttons stay enabled until the controller signals the stop.
    connect(done_, &QPushButton::clicked, this, [this] {
        if (args_.roundController && phase_ == Phase::playing && plays())
            args_.roundController->reportRoundComplete(false);
    });
    connect(cleared_, &QPushButton::clicked, this, [this] {
        if (args_.roundController && phase_ == Phase::playing && plays())
            args_.roundController->reportRoundComplete(true);
    });
    connect(scores_, &QPushButton::clicked, this, &StandInRoomRound::showLeadScores);

    if (rc) {
        if (rc->isLead()) {
            // The callback holds the controller weakly and a copy of the game id, and does not use
            // this control at all.
            const QPointer<RoundController> controller(rc);
            const QString game = args_.gameId;
            rc->onGenerateRound = [controller, game](qint64 index) {
                if (!controller) return;
                // The seed is the round index plus one, so index 0 gives seed 1 and index 4 gives
                // seed 5.
                controller->pushRound(index, nlohmann::ordered_json{{"stand_in", game.toStdString()}, {"seed", index + 1}});
            };
        }
        // Connected once the widgets exist, because startRound() calls refresh(), and for a round
        // already running that happens right below.
        connect(rc, &RoundController::onRoundStart, this, &StandInRoomRound::startRound);
        connect(rc, &RoundController::onRoundStop, this, &StandInRoomRound::stopRound);
        connect(rc, &RoundController::onProgress, this, &StandInRoomRound::onProgress);
        // A round that started before this control existed.
        if (rc->phase() == RoundPhase::playing && rc->currentRound()) startRound(*rc->currentRound());
    }
    // A control that was not told whether it leads counts as a pupil here. The lead gets no result
    // screen of this kind.
    if (args_.gameId == QLatin1String(kWhackBunnyRoomId) && args_.session && !args_.lead.value_or(false))
        connect(args_.session, &RoomGameSession::events, this, &StandInRoomRound::onRoomEvent);
    retranslate();
}

// Signal connections end with the object by themselves, but onGenerateRound is a plain callback
// and has to be cleared by hand.
StandInRoomRound::~StandInRoomRound() {
    // The controller outlives its controls: it must not call into this one.
    if (args_.roundController && args_.roundController->isLead()) args_.roundController->onGenerateRound = nullptr;
}

// False in one case only: lead is true and player is explicitly false. A lead with player unset
// plays, and so does anyone who is not the lead.
bool StandInRoomRound::plays() const {
    // A lead without a player of its own only watches; a control not told of a player plays.
    return !(args_.lead.value_or(false) && !args_.player.value_or(true));
}

QString StandInRoomRound::text(const char16_t* en, const char16_t* zh) const {
    return gameText(this, QString::fromUtf16(en), QString::fromUtf16(zh));
}

// The host's context comes first; the app-wide one serves a control opened without a host.
const GameContext& StandInRoomRound::gameContext() const {
    return args_.host ? args_.host->gameContext() : appGameContext();
}

void StandInRoomRound::startRound(const RoundStartEvent& event) {
    // A payload without a readable index counts as round 0 and therefore also resets the points.
    roundIndex_ = readRoundIndex(event.payload).value_or(0);
    // Points add up over the rounds of one game: a pupil who ends round 0 with 20 starts round 1
    // with 20.
    if (roundIndex_ == 0) points_ = 0;
    phase_ = Phase::playing;
    refresh();
}

// points_ is kept, as showPupilResult() may still need it. everStopped_ is not cleared by a later
// round, so the lead's Scores button stays once it has appeared.
void StandInRoomRound::stopRound() {
    phase_ = Phase::stopped;
    everStopped_ = true;
    refresh();
}

void StandInRoomRound::onProgress(const ProgressEvent& event) {
    const QString self = args_.nickname.value_or(QStringLiteral("Player"));
    // Skips this participant's own broadcasts. They are told apart by nickname alone, with Player
    // standing for a missing one.
    if (event.from == self) return;
    // The object and key tests must come first, because reading a missing key of a const JSON
    // value is undefined. A total that is missing, a string or a fraction such as 12.5 shows as 0.
    const qint64 total = event.payload.is_object() && event.payload.contains("total") &&
                                 event.payload["total"].is_number_integer()
                             ? event.payload["total"].get<qint64>()
                             : 0;
    // Shows the sender's running total and not the single tap, so one pupil can fill several lines
    // with rising numbers.
    notes_.prepend(text(u"%1: %2 points", u"%1：%2 分").arg(event.from).arg(total));
    while (notes_.size() > kMaxNotesShown) notes_.removeLast();
    refresh();
}

void StandInRoomRound::onRoomEvent(const nlohmann::ordered_json& frame) {
    // value() throws on anything but an object, so the type of the frame is tested first.
    if (!frame.is_object() || frame.value("type", std::string()) != "game_ended") return;
    // Copied, because the frame is a reference from the signal while the timer below runs later.
    // Without a leaderboard the value is null, which reads as a board with no rows.
    const nlohmann::ordered_json board = frame.contains("leaderboard") ? frame["leaderboard"] : nlohmann::ordered_json();
    if (!args_.host) {
        showPupilResult(board);
        return;
    }
    const QPointer<StandInRoomRound> self(this);
    resultTimer_ = args_.host->timers().startSingleShot(kResultDelay, [self, board] {
        if (self) self->showPupilResult(board);
    });
}

void StandInRoomRound::showPupilResult(const nlohmann::ordered_json& leaderboard) {
    LWNavigator* nav = navigatorOf(this);
    // A repeated game_ended frame is ignored while a result screen is up.
    if (!nav || resultScreen_) return;
    const WhackRoomResult r = whackRoomResult(leaderboard, args_.nickname, points_);
    const QPointer<StandInRoomRound> self(this);
    // The screen does not exist yet when this is made, so the callback looks up resultScreen_ when
    // it runs. Called again after the screen is gone, it does nothing.
    auto done = [self] {
        if (!self || !self->resultScreen_) return;
        popRouteOf(self->resultScreen_);
        self->refresh();
    };
    QWidget* screen = nullptr;
    // Decided by score and not by place: with 30 and 30 on the board, the pupil listed second also
    // gets the winner screen.
    if (r.winner)
        screen = new MultiplayerWinnerScreen(r.score, r.playerCount, done, r.xp, r.coins, kWhackWinnerBonus,
                                             gameContext());
    else
        screen = new MultiplayerStudentCompletionScreen(r.score, r.place, r.playerCount, done, r.xp, r.coins,
                                                        gameContext());
    // Set before the push, so the test at the top already holds while the route opens.
    resultScreen_ = screen;
    nav->push(screen->objectName(), screen);
}

void StandInRoomRound::showLeadScores() {
    LWNavigator* nav = navigatorOf(this);
    RoundController* rc = args_.roundController;
    if (!nav || !rc || resultScreen_) return;
    QList<MultiplayerScore> rows;
    for (const PlayerScore& p : rc->leaderboard.value()) {
        MultiplayerScore row;
        row.nickname = p.nickname;
        // The controller counts in 64 bits and the screen in int. The clamp keeps a huge score at
        // the limit instead of letting it wrap: 3000000000 shows as 2147483647.
        row.score = int(std::clamp<qint64>(p.score, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        rows.append(row);
    }
    const QPointer<StandInRoomRound> self(this);
    RoomGameHost* host = args_.host;
    auto close = [self] {
        if (self && self->resultScreen_) popRouteOf(self->resultScreen_);
    };
    // Title and emoji are fixed to snake because refresh() offers the button in that game only.
    auto* screen = new MultiplayerTeacherCompletionScreen(
        gameTitleAt(this, QStringLiteral("snake")), QStringLiteral("🐍"), rows,
        [close, host] {
            // The score screen is closed before the host acts, here and in the second callback.
            // host is captured by itself, so it is still called when this control is gone.
            close();
            if (host) host->playAgain();
        },
        [close, host] {
            close();
            if (host) host->endSession();
        },
        gameContext());
    resultScreen_ = screen;
    nav->push(screen->objectName(), screen);
}

void StandInRoomRound::refresh() {
    // False for a lead who only watches, so all three buttons stay disabled for the whole round.
    const bool playing = phase_ == Phase::playing && plays();
    pointsButton_->setEnabled(playing);
    done_->setEnabled(playing);
    cleared_->setEnabled(playing);
    switch (phase_) {
    case Phase::waiting: status_->setText(text(u"Waiting for the round…", u"等待回合开始…")); break;
    case Phase::playing:
        // Round indexes start at 0 and the text counts from 1, so index 0 reads as round 1.
        status_->setText(plays() ? text(u"Round %1: earn points, then tap Done or Cleared.",
                                        u"第 %1 回合：先得分，再点“完成”或“全部通过”。")
                                       .arg(roundIndex_ + 1)
                                 : text(u"Round %1: the pupils are playing.", u"第 %1 回合：学生们正在游戏。")
                                       .arg(roundIndex_ + 1));
        break;
    case Phase::stopped: status_->setText(text(u"Round over.", u"本回合结束。")); break;
    }
    score_->setText(text(u"%1 points", u"%1 分").arg(points_));
    score_->setVisible(plays());
    notesLabel_->setText(notes_.join(u'\n'));
    // Needs the snake game, the lead and at least one stopped round; before that there is no
    // finished round to list.
    const bool leadScores = args_.gameId == QLatin1String(kSnakeRoomId) && args_.lead.value_or(false) && everStopped_;
    scores_->setVisible(leadScores);
}

void StandInRoomRound::retranslate() {
    title_->setText(text(u"Room round", u"课堂回合"));
    exit_->setText(text(u"Exit", u"退出"));
    pointsButton_->setText(text(u"+%1 points", u"+%1 分").arg(kPointsPerTap));
    done_->setText(text(u"Done", u"完成"));
    cleared_->setText(text(u"Cleared", u"全部通过"));
    scores_->setText(text(u"Scores", u"总分"));
    // The status, score and notes texts depend on the state and are set in refresh(), so a
    // language change has to end with it.
    refresh();
}

void StandInRoomRound::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) retranslate();
}

void StandInRoomRound::showEvent(QShowEvent* event) {
    // The texts are set again here because gameText() is asked with this control, which may have
    // had no window when it was constructed.
    retranslate();
    QWidget::showEvent(event);
}

void StandInRoomRound::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x0E, 0x14, 0x22));
}

}  // namespace quillon

#include "moc_stand_in_room_round.cpp"
