/*
 * Joins the bunny game's rules to the screen, the sounds, the rewards and the room. Taps arrive
 * through the arcade view, are matched against the current layout and passed to the rules; the
 * rules answer through callbacks that refresh animations, play effects, save progress or show a
 * pupil's result. Room traffic leaves through Link, by a round controller where one is given and
 * otherwise by the room client's relay actions. Ends and exits are coroutines that can outlive the
 * widget, so they hold a guarded pointer and test it after waiting.
 */
#include "app/custom_code/games/whack_bunny/whack_bunny_control.h"

#include "app/app_state/lw_app_state.h"
#include "app/backend/timers/timer_source.h"
#include "app/custom_code/actions/playback/playback_actions.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/arcade_view/arcade_view.h"
#include "app/custom_code/games/data/game_data_provider.h"
#include "app/custom_code/games/frame/game_ending.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/frame/game_titles.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/registry/room_game_host.h"
#include "app/custom_code/games/room/classroom_session_service.h"
#include "app/custom_code/games/room/round_controller.h"
#include "app/custom_code/games/stand_in/room_result_rules.h"
#include "app/custom_code/games/whack_bunny/whack_bunny_descriptor.h"
#include "app/custom_code/widgets/game_exit_dialog/game_leaving.h"
#include "app/custom_code/widgets/multiplayer_completion/multiplayer_student_completion_screen.h"
#include "app/custom_code/widgets/multiplayer_completion/multiplayer_winner_screen.h"
#include "app/custom_code/widgets/room_qr/classroom_qr_sheet.h"
#include "app/loomwork/controls/responsive_layout.h"
#include "app/loomwork/nav/leave_check.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/loomwork/nav/page_route.h"

#include <QResizeEvent>

#include <algorithm>

namespace quillon {

using Json = nlohmann::ordered_json;

// The rules' room traffic: over the round controller, or the room client's relay actions.
class WhackBunnyControl::Link : public WhackRoomLink {
public:
    explicit Link(WhackBunnyControl& control) : control_(control) {}
    // rounds_ is set only when the game runs over a round controller. On the relay path it stays
    // null, so this and the two reports below do nothing there.
    void emitEvent(const QString& event, const Json& data) override {
        if (RoundController* rounds = control_.rounds_.data()) rounds->emitEvent(event, data);
    }
    void reportScore(qint64 delta) override {
        if (RoundController* rounds = control_.rounds_.data()) rounds->reportScore(delta);
    }
    void reportRoundComplete() override {
        if (RoundController* rounds = control_.rounds_.data()) rounds->reportRoundComplete(false);
    }
    // Relay actions go through client(), which is null when there is no session or the session is
    // of another class; the action is then dropped.
    void broadcastBunnyRound(const Json& round) override {
        if (ClassroomSessionService* room = client()) room->broadcastBunnyRound(round);
    }
    void submitBunnyTap(bool correct, const QString& nickname, qint64 roundIndex, qint64 points) override {
        if (ClassroomSessionService* room = client()) room->submitBunnyTap(correct, nickname, roundIndex, points);
    }
    void submitLeadScoreDelta(qint64 delta) override {
        if (ClassroomSessionService* room = client()) room->submitLeadScoreDelta(delta);
    }
    void endGame() override {
        if (RoomGameSession* session = control_.args_.session) session->endGame();
    }
    bool isListedPlayer(const QString& nickname) const override {
        RoomGameSession* session = control_.args_.session;
        // Before the first room state has arrived nobody counts as listed.
        if (!session || !session->lastState()) return false;
        const ClassroomState& state = *session->lastState();
        // The lead is kept apart from the students in the room state, so a search of the students
        // alone would miss a lead who plays.
        if (state.lead && state.lead->nickname == nickname) return true;
        return std::any_of(state.students.begin(), state.students.end(),
                           [&](const ClassroomStudent& s) { return s.name == nickname; });
    }

private:
    // The relay's bunny actions belong to the room client itself.
    ClassroomSessionService* client() const { return qobject_cast<ClassroomSessionService*>(control_.args_.session); }
    // The control owns its link, so this reference stays valid for the link's whole life.
    WhackBunnyControl& control_;
};

namespace {

// Turns the optional arguments into definite rules settings. Without a session the player counts
// as lead, and a round controller passed without a session is ignored, as is hasPlayer. Mode and
// difficulty fall back to character and easy.
WhackSetup setupOf(const WhackBunnyControl::Args& a) {
    WhackSetup s;
    s.inRoom = a.session != nullptr;
    s.isLead = s.inRoom ? a.isLead : true;
    s.hasPlayer = s.inRoom && a.hasPlayer;
    s.hostedByRoom = a.hostedByRoom;
    s.roundPath = s.inRoom && a.roundController != nullptr;
    s.nickname = a.nickname;
    s.mode = a.mode.value_or(WhackMode::character);
    s.difficulty = a.difficulty.value_or(WhackDifficulty::easy);
    return s;
}

}  // namespace

// The order of the body matters. The rules come first, then their link and callbacks, then the
// risers and hearts that the change callback touches, then the view, and last the room signals
// that can make the rules change. A room state delivered before the risers exist would make
// syncRisers follow null pointers.
WhackBunnyControl::WhackBunnyControl(const Args& args, const GameContext& game, QWidget* parent)
    : QWidget(parent),
      game_(game),
      random_(game_.random ? *game_.random : static_cast<RandomSource&>(ownRandom_)),
      args_(args),
      combo_(game_.frames, Whack::kComboMs),
      feedbackFade_(game_.frames, 150),
      toastFade_(game_.frames, 150),
      spinner_(game_.frames, 1000),
      sprites_(args.resolvePicture) {
    setObjectName(QStringLiteral("WhackBunnyControl"));
    // A size is taken over only when both sides are given and positive; one side alone changes
    // nothing.
    if (args_.width && args_.height && *args_.width > 0 && *args_.height > 0)
        resize(int(*args_.width), int(*args_.height));
    rules_ = std::make_unique<WhackBunnyRules>(setupOf(args_), random_, game_.delays);
    link_ = std::make_unique<Link>(*this);
    // The rules get a bare pointer while link_ keeps ownership, which is why the destructor takes
    // the pointer back first.
    rules_->setRoomLink(link_.get());
    // The lesson is fetched when the rules ask for it, so a lesson changed after this control was
    // built is picked up. Without app state both lists are empty.
    rules_->lesson = [this]() -> std::pair<QList<ZiDataStruct>, QList<CiData>> {
        if (!game_.appState) return {};
        return {GameDataProvider::getCurrentCharacters(*game_.appState, true),
                GameDataProvider::getCurrentCi(*game_.appState)};
    };
    rules_->onChanged = [this] {
        syncRisers();
        update();
    };
    rules_->onSound = [this](WhackSound s) { playSound(s); };
    rules_->onHaptic = [this](WhackPulse p) {
        game_.feel(p == WhackPulse::light ? HapticImpact::light : HapticImpact::medium);
    };
    rules_->onComboFlash = [this] { combo_.forward(0); };
    // The returned task is not awaited here; the coroutine carries on by itself and guards its own
    // use of the control.
    rules_->onSave = [this] { saveProgress(); };
    rules_->onPupilGameEnded = [this](const Json& board) { onPupilGameEnded(board); };

    // The risers start from the state the holes have now, so the first picture matches the rules
    // without waiting for a change.
    for (int i = 0; i < Whack::kHoles; ++i) {
        const WhackHole& h = rules_->holes()[size_t(i)];
        risers_[size_t(i)] = std::make_unique<BunnyRiser>(game_.frames, i, h.isActive, h.image);
    }
    spinner_.repeat();
    for (auto& heart : hearts_) {
        // Hearts are put at 1 and stopped, so a new game opens with full hearts instead of fading
        // them in.
        heart = std::make_unique<FrameAnimation>(game_.frames, 300);
        heart->forward(1);
        heart->stop();
    }

    view_ = new ArcadeView(game_.frames, this);
    view_->setObjectName(QStringLiteral("WhackBunnyView"));
    view_->setGeometry(rect());
    // The view calls back into this control for its content and input, so the destructor has to
    // clear the surface again.
    view_->setSurface(this);

    // A solo game needs no room wiring. It installs the leave question instead, so that leaving a
    // running game asks first.
    if (!rules_->inRoom()) {
        LeaveCheck::install(this, [this] { return confirmLeave(); });
        return;
    }
    RoomGameSession* session = args_.session;
    // The connections are collected so the destructor can cut them while rules_ still exists.
    // QObject would drop them by itself only in the base destructor, after the members are gone.
    connections_.append(connect(session, &RoomGameSession::events, this, [this](const Json& f) { onRoomFrame(f); }));
    connections_.append(connect(session, &RoomGameSession::states, this,
                                [this](const ClassroomState& s) { rules_->onClassroomState(s); }));
    if (RoundController* rounds = args_.roundController) {
        rounds_ = rounds;
        if (rounds->isLead()) {
            const QPointer<WhackBunnyControl> self(this);
            // This is a plain callback on a controller the control does not own, so it captures a
            // guarded pointer and checks both the control and the controller before pushing the
            // round.
            rounds->onGenerateRound = [self](qint64 index) {
                if (self && self->rounds_) self->rounds_->pushRound(index, self->rules_->roundPayload());
            };
        }
        connections_.append(connect(rounds, &RoundController::onRoundStart, this,
                                    [this](const RoundStartEvent&) { rules_->onRoundStart(); }));
        connections_.append(connect(rounds, &RoundController::onRoundStop, this, [this] { rules_->onRoundStop(); }));
        connections_.append(
            connect(rounds, &RoundController::gameEvents, this, [this](const GameEvent& e) { rules_->onGameEvent(e); }));
        // A state announced before this control was connected would otherwise be missed, so the
        // last known one is replayed.
        if (session->lastState()) rules_->onClassroomState(*session->lastState());
        return;
    }
    // The relay path: the lead starts, a late pupil catches up, after the first frame.
    const QPointer<WhackBunnyControl> self(this);
    // Queued, so it runs from the event loop after the constructor has returned. By then the last
    // state below has already been given to the rules, and a control that is gone or no longer on
    // screen does nothing.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self || !isGameOnScreen(self)) return;
            RoomGameSession* s = self->args_.session;
            self->rules_->afterFirstFrame(s ? s->lastState() : std::nullopt);
        },
        Qt::QueuedConnection);
    if (session->lastState()) rules_->onClassroomState(*session->lastState());
}

// Everything that can call in from outside is cut before the members are destroyed. The view is a
// child widget, deleted by the base class after this object's own members, so it must forget its
// surface here. The generate callback is cleared only by the lead, who set it.
WhackBunnyControl::~WhackBunnyControl() {
    for (const auto& c : connections_) disconnect(c);
    if (rounds_ && rounds_->isLead()) rounds_->onGenerateRound = nullptr;
    if (view_) view_->setSurface(nullptr);
    rules_->setRoomLink(nullptr);
    rules_->onChanged = nullptr;
}

QString WhackBunnyControl::text(const char16_t* en, const char16_t* zh) const {
    return gameText(this, QString::fromUtf16(en), QString::fromUtf16(zh));
}

bool WhackBunnyControl::chinese() const { return localizationsAt(this).languageIndex() == 1; }

bool WhackBunnyControl::landscapePhoneNow() const { return ResponsiveContextX::isLandscapePhone(this); }

bool WhackBunnyControl::picturesUsable() const {
    // The cache lookup is reached through a const_cast because this query is const. Both the
    // garden and the dirt picture must be there; one alone does not count.
    auto& cache = const_cast<SpriteCache&>(sprites_);
    return cache.has(QString::fromLatin1(Whack::kGardenImage)) && cache.has(QString::fromLatin1(Whack::kDirtImage));
}

double WhackBunnyControl::feedbackShown() const { return feedbackFade_.value(); }
double WhackBunnyControl::toastShown() const { return toastFade_.value(); }
double WhackBunnyControl::heartShown(int heart) const {
    // A lost heart stays visible at a fifth of full strength: value 0 gives 0.2, 0.5 gives 0.6 and
    // 1 gives 1. The clamp keeps an index outside the row of hearts from reading past the array.
    return 0.2 + 0.8 * hearts_[size_t(std::clamp(heart, 0, Whack::kLives - 1))]->value();
}

void WhackBunnyControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No layout manages the view, so its geometry has to follow the control by hand.
    if (view_) view_->setGeometry(rect());
}

// The screen is worked out from the rules at every call and not stored, so it cannot drift from
// them. Mode selection wins over the rest; a pupil without a running game is either finalizing or
// waiting; anyone else is on the playing screen, running or not.
WhackBunnyControl::Screen WhackBunnyControl::screen() const {
    const WhackBunnyRules& r = *rules_;
    if (r.modeSelectShown()) return Screen::modeSelect;
    if (r.isPupil()) {
        if (!r.running()) return r.finalizing() ? Screen::finalizing : Screen::pupilWaiting;
        return Screen::pupilGame;
    }
    return Screen::playing;
}

// The risers follow the grid that is shown; the fades follow their flags.
void WhackBunnyControl::syncRisers() {
    const bool pupil = rules_->isPupil();
    const auto& holes = pupil ? rules_->studentHoles() : rules_->holes();
    for (int i = 0; i < Whack::kHoles; ++i) {
        const WhackHole& h = holes[size_t(i)];
        // A flash takes the place of the hole's own picture, and a correct flash wins if both are
        // set for one hole.
        const QString image = rules_->flashCorrect(i) ? QString::fromLatin1(Whack::kCorrectImage)
                              : rules_->flashWrong(i) ? QString::fromLatin1(Whack::kWrongImage)
                                                      : h.image;
        risers_[size_t(i)]->update(h.isActive, image);
    }
    // Starts a fade only when it is not already heading or resting that way. This method runs on
    // every change of the rules, so without the check a flag that stays on would call forward
    // again each time.
    const auto follow = [](FrameAnimation& a, bool on) {
        if (on && a.status() != FrameAnimation::Status::forward && a.status() != FrameAnimation::Status::completed)
            a.forward();
        else if (!on && a.status() != FrameAnimation::Status::reverse && a.status() != FrameAnimation::Status::dismissed)
            a.reverse();
    };
    follow(feedbackFade_, rules_->feedbackVisible());
    for (int i = 0; i < Whack::kLives; ++i) follow(*hearts_[size_t(i)], heartOpacity(i, rules_->lives()) >= 1);
    follow(toastFade_, rules_->otherScoredVisible());
    // Without a frame source the clock reads 0, and new pops are born at 0.
    const long long now = game_.frames ? game_.frames->nowMs() : 0;
    // The map is rebuilt from the pops that still exist, so finished ones drop out. With 4 and 5
    // known and the rules now listing 5 and 6, pop 4 goes, 5 keeps its birth time and 6 gets the
    // present one.
    std::map<long long, long long> born;
    for (const WhackScorePop& pop : rules_->scorePops()) {
        const auto it = popBorn_.find(pop.id);
        born[pop.id] = it != popBorn_.end() ? it->second : now;
    }
    popBorn_ = std::move(born);
}

void WhackBunnyControl::playSound(WhackSound sound) {
    // Without a playback service the game runs silently.
    if (!game_.playback) return;
    QString key;
    double volume = 1.0;
    switch (sound) {
    case WhackSound::correct: key = QStringLiteral("assets/audios/match.mp3"); break;
    case WhackSound::wrong:
        key = QStringLiteral("assets/audios/nomatch.mp3");
        volume = 0.5;
        break;
    case WhackSound::pop:
        key = QStringLiteral("assets/audios/flip.mp3");
        volume = 0.4;
        break;
    // Popping up and hiding share one clip and differ in loudness alone, 0.4 against 0.25.
    case WhackSound::hide:
        key = QStringLiteral("assets/audios/flip.mp3");
        volume = 0.25;
        break;
    }
    // Not awaited: the playback service logs its own failures.
    playEffect(*game_.playback, key, volume);
}

void WhackBunnyControl::onRoomFrame(const Json& frame) {
    // The start is counted before the rules see the frame, so whatever they trigger from it
    // already reads the new count. The object test comes first because value() throws on JSON that
    // is not an object.
    if (frame.is_object() && frame.value("type", Json()) == "game_started") ++gamesStarted_;
    rules_->onRoomFrame(frame);
}

// ---------------------------------------------------------------- the end

QCoro::Task<void> WhackBunnyControl::saveProgress() {
    // Waiting for the award can outlast the widget, so after it the members are reached through
    // self, and only once self has been tested.
    const QPointer<WhackBunnyControl> self(this);
    // Score and stars are taken before the wait, so the award is for the game that just ended.
    const int score = rules_->score();
    const int stars = WhackBunnyRules::starsOf(score);
    GameAward award = gameAward(&describeWhackBunny(), score, stars, WhackBunnyRules::bonusOf(score));
    QCoro::Task<std::optional<GameReward>> awarding = awardGame(game_, std::move(award));
    const std::optional<GameReward> reward = co_await std::move(awarding);
    if (!self) co_return;
    self->reward_ = reward;
    // The award is made in every case, but the completion dialog belongs to a solo game that is
    // still on screen; hosted and room games stop here.
    if (self->args_.hostedByRoom || self->rules_->inRoom() || !isGameOnScreen(self)) co_return;
    const WhackBunnyRules& r = *self->rules_;
    QString title = self->text(u"Great Job!", u"太棒了！");
    QString subtitle = self->text(u"%1 complete", u"%1完成").arg(gameTitle(QStringLiteral("whack_bunny")).in(self->chinese()));
    QList<CompletionStatStruct> stats;
    stats.append(CompletionStatStruct(
        {.iconName = QStringLiteral("🏆"), .label = self->text(u"Score", u"得分"), .value = QString::number(r.score())}));
    stats.append(CompletionStatStruct(
        {.iconName = QStringLiteral("✅"), .label = self->text(u"Hits", u"命中"), .value = QString::number(r.hits())}));
    stats.append(CompletionStatStruct({.iconName = QStringLiteral("🔥"),
                                       .label = self->text(u"Best Combo", u"最高连击"),
                                       .value = QString::fromUtf8("×") + QString::number(r.bestCombo())}));
    stats.append(CompletionStatStruct(
        {.iconName = QStringLiteral("❌"), .label = self->text(u"Missed", u"未接"), .value = QString::number(r.missed())}));
    // The dialog shows what the award recorded.
    CompletionOptions options = rewardedCompletion(stars, reward);
    options.secondButtonText = self->text(u"Exit", u"退出");
    // The button can be pressed after the control has gone, so both actions test self before using
    // it.
    options.onSecondAction = [self]() -> QCoro::Task<void> {
        if (self) popRouteOf(self);
        co_return;
    };
    QString again = self->text(u"Play Again", u"再来一次");
    // Playing again leads back to the mode selection and does not start a game directly.
    CompletionAction playAgain = [self]() -> QCoro::Task<void> {
        if (self) self->rules_->showModeSelect();
        co_return;
    };
    // The context is copied into the coroutine's frame, so the dialog does not depend on a member
    // of a control that may be destroyed while it is open.
    const GameContext game = self->game_;
    QWidget* context = self;
    co_await showGameCompletionDialog(game, context, std::move(title), std::move(subtitle), std::move(stats),
                                      std::move(playAgain), std::move(again), std::move(options));
}

// The leaderboard is taken by value because the coroutine uses it after the wait, when a caller's
// reference could be dead. The award is requested first and the screen decided afterwards, so a
// pupil whose result is skipped is still paid.
QCoro::Task<void> WhackBunnyControl::awardPupil(Json leaderboard, int points, int game) {
    const QPointer<WhackBunnyControl> self(this);
    const int score = points;
    GameAward award = gameAward(&describeWhackBunny(), score, WhackBunnyRules::starsOf(score), WhackBunnyRules::bonusOf(score));
    QCoro::Task<std::optional<GameReward>> awarding = awardGame(game_, std::move(award));
    const std::optional<GameReward> reward = co_await std::move(awarding);
    if (!self) co_return;
    self->reward_ = reward;
    // The lead's "Play Again" came first: the result of the game before would cover the new one.
    if (self->gamesStarted_ != game) co_return;
    self->showPupilResult(leaderboard, reward, points);
}

void WhackBunnyControl::onPupilGameEnded(const Json& leaderboard) {
    // The pupil's screen opens 400 ms after the room's end, on the room page's timers.
    // Counted now: a next game's start would begin the pupil's points afresh.
    const int points = rules_->studentPoints();
    // Marks which game the result belongs to. If the second game ends, this is 2; should another
    // start during the delay or the award, gamesStarted_ becomes 3 and awardPupil leaves the
    // screen closed.
    const int game = gamesStarted_;
    // Without a host there are no room page timers to wait on, so the award starts at once.
    if (!args_.host) {
        awardPupil(leaderboard, points, game);
        return;
    }
    const QPointer<WhackBunnyControl> self(this);
    // The lambda keeps its own copy of the leaderboard, since the caller's reference does not last
    // until the timer fires.
    resultTimer_ = args_.host->timers().startSingleShot(std::chrono::milliseconds(400), [self, leaderboard, points, game] {
        if (self) self->awardPupil(leaderboard, points, game);
    });
}

void WhackBunnyControl::showPupilResult(const Json& leaderboard, std::optional<GameReward> reward, int points) {
    LWNavigator* nav = navigatorOf(this);
    // While a result screen is held no second one is pushed, and a control that has left the
    // screen shows none.
    if (!nav || resultScreen_ || !isGameOnScreen(this)) return;
    const WhackRoomResult r = whackRoomResult(leaderboard, args_.nickname, points);
    // A missing reward is shown as zero XP and zero coins; the result still appears.
    const int xp = reward ? reward->xp : 0;
    const int coins = reward ? reward->coins : 0;
    const QPointer<WhackBunnyControl> self(this);
    // Runs when the result screen is finished with. It removes that screen's route and repaints
    // the game underneath, and does nothing once either of the two is gone.
    auto done = [self] {
        if (!self || !self->resultScreen_) return;
        popRouteOf(self->resultScreen_);
        self->update();
    };
    // The host's context is preferred, with the control's own as the fallback when there is no
    // host.
    const GameContext& context = args_.host ? args_.host->gameContext() : game_;
    QWidget* screen = nullptr;
    if (r.winner)
        screen = new MultiplayerWinnerScreen(r.score, r.playerCount, done, xp, coins, kWhackWinnerBonus, context);
    else
        screen = new MultiplayerStudentCompletionScreen(r.score, r.place, r.playerCount, done, xp, coins, context);
    resultScreen_ = screen;
    nav->push(screen->objectName(), screen);
}

// ---------------------------------------------------------------- leaving

QCoro::Task<bool> WhackBunnyControl::confirmLeave() {
    // Rooms have their own way out, and a game that is not running has nothing to lose, so both
    // leave without a question.
    if (inRoom() || !rules_->running()) co_return true;
    const QPointer<WhackBunnyControl> self(this);
    QCoro::Task<bool> asking = askWordGameExit(this, QColor(0xFF4CAF50), QString::fromUtf8("🐰"),
                                               text(u"Keep Playing", u"继续玩"));
    const bool leave = co_await std::move(asking);
    // A control destroyed during the question counts as a refusal, because there is no game left
    // to quit.
    if (!leave || !self) co_return false;
    // Leaving pays nothing: the round stops without its save.
    self->rules_->quitGame();
    co_return true;
}

QCoro::Task<void> WhackBunnyControl::confirmExit() {
    // Hosted and room games hand the whole exit to the shared routine and must not pop the route
    // below as well.
    if (args_.hostedByRoom || inRoom()) {
        QCoro::Task<void> leaving = exitGameControl(this, true, true, {});
        co_await std::move(leaving);
        co_return;
    }
    const QPointer<WhackBunnyControl> self(this);
    // The question is asked only while a game runs; from a stopped one the route is popped
    // straight away.
    if (rules_->running()) {
        QCoro::Task<bool> asking = confirmLeave();
        const bool leave = co_await std::move(asking);
        if (!leave || !self) co_return;
    }
    popRouteOf(self);
}

// ---------------------------------------------------------------- input

void WhackBunnyControl::pointerInput(const ArcadePointer& pointer) {
    // A tap counts at the press, so a held finger or a drag hits once and releasing it does
    // nothing.
    if (pointer.phase == PointerPhase::down) tapAt(pointer.position);
}

void WhackBunnyControl::tapAt(QPointF point) {
    // The layout is computed anew for the tap and used for the whole decision, so the screen and
    // its rectangles belong together.
    const Layout l = layout();
    switch (l.screen) {
    case Screen::modeSelect: {
        if (l.back.contains(point)) {
            popRouteOf(this);
            return;
        }
        // Both tables must keep the order of the layout's cards and buttons, because index i picks
        // the rectangle and the value alike.
        static constexpr WhackMode modes[] = {WhackMode::character, WhackMode::pinyin, WhackMode::word};
        static constexpr WhackDifficulty levels[] = {WhackDifficulty::easy, WhackDifficulty::medium,
                                                     WhackDifficulty::hard};
        for (int i = 0; i < 3; ++i) {
            if (l.modeCards[size_t(i)].contains(point)) return rules_->setMode(modes[i]);
            if (l.difficultyButtons[size_t(i)].contains(point)) return rules_->setDifficulty(levels[i]);
        }
        if (l.start.contains(point)) rules_->startGame();
        return;
    }
    case Screen::playing:
    case Screen::pupilGame: {
        if (l.back.contains(point)) {
            // The exit runs on as a coroutine after this handler has returned, since it may have
            // to wait for the player's answer.
            confirmExit();
            return;
        }
        // Only the lead's badge opens the QR sheet; the pupil's chip takes no taps.
        if (l.screen == Screen::playing && !l.codeBadge.isEmpty() && l.codeBadge.contains(point)) {
            showClassroomQrDialog(this, args_.roomCode.value_or(QString()));
            return;
        }
        // A cell's tap target reaches up over its bubble.
        for (int i = 0; i < Whack::kHoles; ++i) {
            const QRectF cell = l.grid.cells[size_t(i)];
            // An empty cell has no place on the screen, but the upward reach below could still
            // give it a target.
            if (cell.isEmpty()) continue;
            const double lift = bubbleLift(holeDrawnHeight(cell.height()));
            // The target grows upwards only. With a cell 100 high and a lift of 80, the top moves
            // by 100 - 80 - 56 = -36, so 36 units above the cell count too; with a lift of 30 the
            // sum is 14 and is held to 0.
            const QRectF target = cell.adjusted(0, std::min(0.0, cell.height() - lift - 56), 0, 0);
            // The strip above a cell can overlap another cell. The loop returns at its first
            // match, so the lower index wins and one tap hits one hole.
            if (cell.contains(point) || (target.contains(point) && point.y() < cell.top())) {
                // A pupil taps the grid sent by the lead, anyone else the rules' own grid, the
                // same choice syncRisers makes for the pictures.
                if (l.screen == Screen::pupilGame)
                    rules_->tapHoleStudent(i);
                else
                    rules_->tapHole(i);
                return;
            }
        }
        return;
    }
    case Screen::pupilWaiting:
        if (l.back.contains(point)) confirmExit();
        return;
    // Nothing can be tapped while the result is being settled, not even the way back.
    case Screen::finalizing: return;
    }
}

}  // namespace quillon

#include "moc_whack_bunny_control.cpp"
