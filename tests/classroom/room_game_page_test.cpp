// The room game page on offscreen windows, one per device, with real room
// clients on the project's relay on 127.0.0.1, the manual timers of each
// device and the manual frame clock: the lead starts a game from the game
// hub and three devices count down, play the stand-in round in step and end
// on "Final Scores"; restarts, another game, an unknown game, the room
// closing, the exit question, the end stopping a countdown, the lesson that
// holds a pupil's countdown, the leaderboard's fallbacks, and a pupil's room
// screen opening every later game after "Back to room".

#include "app/app_root/room_games.h"
#include "app/custom_code/games/registry/game_registry.h"
#include "app/custom_code/games/room/round_controller.h"
#include "app/custom_code/games/snake/snake_game.h"
#include "app/custom_code/games/whack_bunny/whack_bunny_game.h"
#include "app/custom_code/games/stand_in/stand_in_room_round.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "app/pages/card/game/game_hub/game_hub_widget.h"
#include "app/pages/card/game/game_hub/hub_room.h"
#include "app/pages/card/game/game_hub/hub_zone_card.h"
#include "app/pages/classroom/classroom_student_screen.h"
#include "app/pages/classroom/countdown_overlay.h"
#include "app/pages/classroom/leaderboard_overlay.h"
#include "app/custom_code/widgets/multiplayer_completion/multiplayer_student_completion_screen.h"
#include "app/custom_code/widgets/multiplayer_completion/multiplayer_teacher_completion_screen.h"
#include "app/custom_code/widgets/multiplayer_completion/multiplayer_winner_screen.h"
#include "tests/classroom/classroom_fixture.h"
#include "tests/screens/gallery_checks.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <cmath>

namespace quillon::test {
namespace {

using namespace std::chrono_literals;

// The page is tried on the stand-in round (its points, done and scores
// buttons) under the snake's and whack-a-bunny's names and arguments,
// whatever their own controls do: the stand-in shows the lead's scores of a
// snake game and each pupil's result of a whack-a-bunny game.
template <class Game>
class StandInGame : public Game {
public:
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override {
        return new StandInRoomRound(this->playArgs(runtime), parent);
    }
};

class RoomGamePageTest : public ClassroomTest {
protected:
    void SetUp() override {
        ClassroomTest::SetUp();
        GameRegistry::clearForTests();
        GameRegistry::registerGame(std::make_shared<StandInGame<SnakeGame>>());
        GameRegistry::registerGame(std::make_shared<StandInGame<WhackBunnyGame>>());
        registerRoomGames();
    }
    void advanceAll(int ms) {
        for (RoomDevice* d : {&lead, &ann, &bo}) d->advance(ms);
        GameWindow::settle();
    }
    static GameExitDialog* openQuestion(QWidget* window) {
        for (GameExitDialog* d : window->findChildren<GameExitDialog*>())
            if (!d->isFinished()) return d;
        return nullptr;
    }
    // The system's back action on the window (what Escape and the mouse's back button run).
    static void systemBack(GameWindow& window) {
        QCoro::Task<bool> popping = window.navigator->popAfterLeaveCheck();
        GameWindow::settle();
    }
    static void answer(GameExitDialog* dialog, bool leave) {
        const ExitDialogLayout l = dialog->currentLayout();
        clickAt(dialog, (leave ? l.confirmButton : l.stayButton).center());
    }
    // The page at every gallery size: each rendering kept and checked as the gallery checks it
    // (under the scores' veil the game's texts are covered, not overlapped).
    static void renderAtEverySize(GameWindow& window, const QString& name, bool underVeil = false) {
        const QSize before = window.size();
        for (const QSize size : {QSize(1280, 800), QSize(1600, 1000), QSize(700, 900), QSize(560, 900)}) {
            window.resize(size);
            GameWindow::settle();
            const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            window.grab().save(picturePath(QStringLiteral("classroom/%1_%2.png").arg(name, tag)));
            QStringList findings = squeezedOrCutControls(&window);
            if (!underVeil) findings += overlappingTexts(&window);
            for (const QString& f : findings)
                ADD_FAILURE() << name.toStdString() << " " << tag.toStdString() << ": " << f.toStdString();
        }
        window.resize(before);
        GameWindow::settle();
    }
    // Plays one round: everyone counts down, Ann scores twice and Bo once, Ann is done, the lead ends the game.
    void playOneRound(std::initializer_list<MultiplayerGamePage*> pages) {
        advanceAll(3000);
        ASSERT_TRUE(waitUntil([&] {
            for (MultiplayerGamePage* p : pages)
                if (!playing(p)) return false;
            return true;
        }));
        MultiplayerGamePage* annPage = pageOn(annWindow);
        standInOf(annPage)->pointsButton()->click();
        standInOf(annPage)->pointsButton()->click();
        standInOf(pageOn(boWindow))->pointsButton()->click();
        ASSERT_TRUE(waitUntil([&] {
            const auto& board = lead.room->lastState()->students;
            return board.size() == 2 && board[0].score == 20 && board[1].score == 10;
        }));
        standInOf(annPage)->doneButton()->click();
        ASSERT_TRUE(waitUntil([&] {
            for (MultiplayerGamePage* p : pages)
                if (standInOf(p)->phase() != StandInRoomRound::Phase::stopped) return false;
            return true;
        }));
    }
    static bool settledUntil(const std::function<bool()>& done) {
        return waitUntil([&] {
            GameWindow::settle();
            return done();
        });
    }
    static bool playing(MultiplayerGamePage* page, qint64 round = 0) {
        StandInRoomRound* s = standInOf(page);
        return s && s->phase() == StandInRoomRound::Phase::playing && s->roundIndex() == round;
    }
    // Outlives the pages, which go in TearDown.
    std::optional<SessionHubRoom> hubRoom;
};

TEST_F(RoomGamePageTest, ALeadStartsFromTheHubAndThreeDevicesPlayInStepToTheFinalScores) {
    // The real hub on the lead's room client.
    hubRoom.emplace(*lead.room);
    GameHubServices services;
    services.appState = &LWAppState::instance();
    services.game = env.context;
    services.room = &*hubRoom;
    services.roomTimers = &lead.timers;
    const QString folder = env.dir.path();
    services.preferences = [folder] { return Preferences::open(folder); };
    auto* hub = new GameHubWidget(services);
    leadWindow.navigator->push(QStringLiteral("GameHubWidget"), hub);
    GameWindow::settle();
    env.delays.advance(1500);
    env.frames.advance(1200);
    HubZoneCard* card = hub->cardWithGame(QStringLiteral("snake"));
    ASSERT_NE(card, nullptr);
    clickAt(card, card->badgeRect(int(card->zone().gameKeys.indexOf(QStringLiteral("snake")))).center());
    env.frames.advance(1000);  // the hub's page transition

    // The page opens at once with its countdown; the room state naming the
    // game comes over the relay meanwhile (its layer may already be there).
    MultiplayerGamePage* leadPage = pageOn(leadWindow);
    ASSERT_NE(leadPage, nullptr);
    EXPECT_EQ(leadPage->role(), GameRole::lead);
    EXPECT_TRUE(leadPage->countdownShowing());
    EXPECT_EQ(leadPage->countdownValue(), 3);

    // Each pupil's page opens on the start (as the pupil room screen opens it).
    ASSERT_TRUE(waitUntil([&] { return ann.lastEvent("game_started") && bo.lastEvent("game_started"); }));
    MultiplayerGamePage* annPage = openPage(annWindow, ann, GameRole::student, QStringLiteral("snake"), annSync.get());
    MultiplayerGamePage* boPage = openPage(boWindow, bo, GameRole::student, QStringLiteral("snake"));
    ASSERT_TRUE(waitUntil([&] { return standInOf(leadPage) && standInOf(annPage) && standInOf(boPage); }));
    EXPECT_EQ(standInOf(leadPage)->args().nickname, QStringLiteral("Ms Chen"));
    EXPECT_EQ(standInOf(annPage)->args().nickname, QStringLiteral("Ann"));
    EXPECT_TRUE(waitUntil([&] { return annSync->active(); })) << "the pupil takes the lead's lesson from the room";

    // 3, 2, 1, one second each, popping in on the frame clock.
    for (int shown : {2, 1}) {
        advanceAll(1000);
        for (MultiplayerGamePage* p : {leadPage, annPage, boPage}) EXPECT_EQ(p->countdownValue(), shown);
    }
    EXPECT_LT(leadPage->countdownOverlay()->scale(), 0.7);
    env.frames.advance(CountdownOverlay::kPopMs + 20);
    EXPECT_DOUBLE_EQ(leadPage->countdownOverlay()->scale(), 1.0);
    renderAtEverySize(leadWindow, QStringLiteral("room_game_counting_lead"), true);
    advanceAll(1000);
    for (MultiplayerGamePage* p : {leadPage, annPage, boPage}) EXPECT_FALSE(p->countdownShowing());

    // The lead's round comes back from the relay to every device.
    ASSERT_TRUE(waitUntil([&] { return playing(leadPage) && playing(annPage) && playing(boPage); }));
    standInOf(annPage)->pointsButton()->click();
    standInOf(annPage)->pointsButton()->click();
    standInOf(boPage)->pointsButton()->click();
    ASSERT_TRUE(waitUntil([&] { return standInOf(leadPage)->othersNotes().size() == 3; }));
    EXPECT_TRUE(standInOf(leadPage)->othersNotes().contains(QStringLiteral("Bo: 10 points")));
    EXPECT_TRUE(standInOf(leadPage)->othersNotes().contains(QStringLiteral("Ann: 20 points")));
    EXPECT_TRUE(standInOf(boPage)->othersNotes().contains(QStringLiteral("Ann: 20 points")));
    EXPECT_FALSE(standInOf(annPage)->othersNotes().join(u' ').contains(QStringLiteral("Ann:")));
    renderAtEverySize(annWindow, QStringLiteral("room_game_playing_pupil"));

    // The first "Done" ends the round for all; 3 s later the lead ends the game.
    standInOf(annPage)->doneButton()->click();
    ASSERT_TRUE(waitUntil([&] {
        for (MultiplayerGamePage* p : {leadPage, annPage, boPage})
            if (standInOf(p)->phase() != StandInRoomRound::Phase::stopped) return false;
        return true;
    }));
    EXPECT_FALSE(standInOf(boPage)->pointsButton()->isEnabled());
    lead.advance(3000);
    ASSERT_TRUE(waitUntil([&] { return leadPage->leaderboard() && annPage->leaderboard() && boPage->leaderboard(); }));
    GameWindow::settle();
    const QStringList expected = {QStringLiteral("1. Ann — 20"), QStringLiteral("2. Bo — 10"),
                                  QStringLiteral("3. Ms Chen (lead) — 0")};
    EXPECT_EQ(leadPage->leaderboardOverlay()->shownRows(), expected);
    EXPECT_EQ(boPage->leaderboardOverlay()->shownRows(), expected);
    ASSERT_NE(leadPage->leaderboardOverlay()->playAgainButton(), nullptr);
    EXPECT_EQ(annPage->leaderboardOverlay()->playAgainButton(), nullptr);
    // The scores hide the game's own end under them: none of its texts or buttons show through or take input.
    for (MultiplayerGamePage* p : {leadPage, annPage, boPage}) EXPECT_FALSE(p->gameLayer()->isVisible());
    renderAtEverySize(leadWindow, QStringLiteral("room_game_final_scores_lead"), true);
    renderAtEverySize(annWindow, QStringLiteral("room_game_final_scores_pupil"), true);

    // "Play Again" restarts everyone: the pupils' pages count down again.
    leadPage->leaderboardOverlay()->playAgainButton()->click();
    GameWindow::settle();
    EXPECT_FALSE(leadPage->leaderboard());
    EXPECT_EQ(leadPage->countdownValue(), 3);
    ASSERT_TRUE(waitUntil([&] { return countEvents(ann, "game_started") == 2 && countEvents(bo, "game_started") == 2; }));
    GameWindow::settle();
    for (MultiplayerGamePage* p : {annPage, boPage}) {
        EXPECT_FALSE(p->leaderboard());
        EXPECT_TRUE(p->countdownShowing());
        EXPECT_EQ(p->countdownValue(), 3);
        EXPECT_EQ(p->roundController()->phase(), RoundPhase::waiting);
    }
    advanceAll(3000);
    ASSERT_TRUE(waitUntil([&] { return playing(leadPage) && playing(annPage) && playing(boPage); }));
    for (MultiplayerGamePage* p : {leadPage, annPage, boPage}) EXPECT_TRUE(p->gameLayer()->isVisible());

    // Back asks before ending the game: "Keep Playing" stays, "End Game" ends it for everyone.
    systemBack(leadWindow);
    GameExitDialog* question = openQuestion(&leadWindow);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->content().title, QStringLiteral("End Game?"));
    EXPECT_EQ(question->content().message, QStringLiteral("This will end the game for everyone in the room."));
    EXPECT_EQ(question->content().stayLabel, QStringLiteral("Keep Playing"));
    EXPECT_EQ(question->content().confirmLabel, QStringLiteral("End Game"));
    answer(question, false);
    EXPECT_EQ(pageOn(leadWindow), leadPage);
    EXPECT_TRUE(playing(leadPage));
    systemBack(leadWindow);
    ASSERT_NE(openQuestion(&leadWindow), nullptr);
    answer(openQuestion(&leadWindow), true);
    ASSERT_TRUE(waitUntil([&] { return leadWindow.navigator->top()->page == hub; }));
    ASSERT_TRUE(waitUntil([&] { return annPage->leaderboard() && boPage->leaderboard(); }));
    // A pupil leaves without a question.
    systemBack(annWindow);
    EXPECT_EQ(pageOn(annWindow), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !annSync->active(); }));
}

TEST_F(RoomGamePageTest, APupilsRestartCountsOnlyAfterItsFirstTwoSecondsAndABadGameTypeMeansTheSameGame) {
    startGame(QStringLiteral("snake"));
    MultiplayerGamePage* page = openPage(annWindow, ann, GameRole::student, QStringLiteral("snake"));
    ann.advance(1500);
    EXPECT_EQ(page->countdownValue(), 2);
    ASSERT_TRUE(lead.room->restartGame(QStringLiteral("snake")));
    ASSERT_TRUE(waitUntil([&] { return countEvents(ann, "game_started") == 2; }));
    GameWindow::settle();
    // The start that opened the page: it keeps counting.
    EXPECT_EQ(page->countdownValue(), 2);
    ann.advance(2000);
    EXPECT_FALSE(page->countdownShowing());
    ann.advance(1500);  // 5 s after opening
    ASSERT_TRUE(lead.room->restartGame(QStringLiteral("snake")));
    ASSERT_TRUE(waitUntil([&] { return countEvents(ann, "game_started") == 3; }));
    GameWindow::settle();
    EXPECT_TRUE(page->countdownShowing());
    EXPECT_EQ(page->countdownValue(), 3);

    // A "game_type" that is not a text: the state's game, a restart again.
    ann.advance(1000);
    emit ann.room->events(Json{{"type", "game_started"}, {"game_type", 7}});
    GameWindow::settle();
    EXPECT_EQ(pageOn(annWindow), page);
    EXPECT_EQ(page->countdownValue(), 3);
}

TEST_F(RoomGamePageTest, AnotherGameReplacesThePageInTheSameLessonSessionAndAnUnknownGameClosesIt) {
    startGame(QStringLiteral("snake"),
              Json{{"hostLesson", {{"bookName", "小学华文"}, {"lesson", "1A01 上学歌"}, {"level", "1A"}}}});
    MultiplayerGamePage* first = openPage(annWindow, ann, GameRole::student, QStringLiteral("snake"), annSync.get());
    ASSERT_EQ(annSync->sessionCount(), 1);
    const QPointer<MultiplayerGamePage> old(first);

    startGame(QStringLiteral("flip_game"),
              Json{{"hostLesson", {{"bookName", "小学华文"}, {"lesson", "1A01 上学歌"}, {"level", "1A"}}}});
    ASSERT_TRUE(waitUntil([&] { return pageOn(annWindow) && pageOn(annWindow) != first; }));
    GameWindow::settle();
    MultiplayerGamePage* second = pageOn(annWindow);
    EXPECT_EQ(second->game()->id(), QStringLiteral("flip_game"));
    EXPECT_EQ(second->role(), GameRole::student);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(annWindow.navigator->depth(), 2);
    EXPECT_EQ(annSync->sessionCount(), 1);
    ASSERT_TRUE(waitUntil([&] { return second->gameLayer() != nullptr; }));

    ASSERT_TRUE(lead.room->startGame(Json::object(), QStringLiteral("mystery_game")));
    ASSERT_TRUE(waitUntil([&] { return pageOn(annWindow) == nullptr; }));
    EXPECT_EQ(annWindow.navigator->depth(), 1);
    ASSERT_TRUE(waitUntil([&] { return !annSync->active(); }));
}

TEST_F(RoomGamePageTest, TheRoomClosingClosesThePupilsPages) {
    startGame(QStringLiteral("egg_catch"));
    openPage(annWindow, ann, GameRole::student, QStringLiteral("egg_catch"));
    openPage(boWindow, bo, GameRole::student, QStringLiteral("egg_catch"));
    lead.room->closeClassroom();
    ASSERT_TRUE(waitUntil([&] { return pageOn(annWindow) == nullptr && pageOn(boWindow) == nullptr; }));
}

TEST_F(RoomGamePageTest, TheEndStopsARunningCountdownSoNoRoundStartsAfterTheGame) {
    startGame(QStringLiteral("snake"));
    MultiplayerGamePage* page = openPage(leadWindow, lead, GameRole::lead, QStringLiteral("snake"));
    lead.advance(1500);
    ASSERT_TRUE(lead.room->endGame());
    ASSERT_TRUE(waitUntil([&] { return page->leaderboard().has_value(); }));
    EXPECT_FALSE(page->countdownShowing());
    EXPECT_FALSE(page->countdownOverlay()->isVisible());
    lead.advance(5000);
    ASSERT_TRUE(passedThroughRelay(lead, {&ann}));
    EXPECT_EQ(page->roundController()->phase(), RoundPhase::waiting);
    EXPECT_FALSE(ann.lastEvent("classroom_game_event", "round_data"));
    // With the scores up, back leaves without a question.
    systemBack(leadWindow);
    EXPECT_EQ(pageOn(leadWindow), nullptr);
}

TEST_F(RoomGamePageTest, APupilsCountdownEndsOnlyOnceTheLeadsLessonIsApplied) {
    startGame(QStringLiteral("snake"),
              Json{{"hostLesson", {{"bookName", "小学华文"}, {"lesson", "1A02 我爱妈妈"}, {"level", "1A"}}}});
    annGate.emplace();
    annGate->start();
    MultiplayerGamePage* page = openPage(annWindow, ann, GameRole::student, QStringLiteral("snake"),
                                         annSync.get());
    EXPECT_EQ(LWAppState::instance().selectedLesson(), QStringLiteral("1A02 我爱妈妈"));
    EXPECT_FALSE(page->lessonReady());
    ann.advance(4000);
    EXPECT_TRUE(page->countdownShowing());
    EXPECT_EQ(page->countdownOverlay()->value(), 1);
    annGate->finish();
    ASSERT_TRUE(waitUntil([&] { return !page->countdownShowing(); }));
    EXPECT_TRUE(page->lessonReady());
    EXPECT_EQ(annRebuilds, 1);
}

TEST_F(RoomGamePageTest, FinalScoresShowTheRelaysOrderWithFallbacksForLeadAndPupil) {
    startGame(QStringLiteral("bird_nest"));
    MultiplayerGamePage* leadPage = openPage(leadWindow, lead, GameRole::lead, QStringLiteral("bird_nest"));
    MultiplayerGamePage* annPage = openPage(annWindow, ann, GameRole::student, QStringLiteral("bird_nest"));
    Json odd = Json::array();
    odd.push_back({{"nickname", "Ann"}, {"score", 12.9}});
    odd.push_back({{"nickname", "<b>Bo</b>"}, {"score", "7"}});
    odd.push_back(5);
    odd.push_back({{"score", std::nan("")}});
    odd.push_back({{"nickname", "Ms Chen"}, {"score", -2}, {"is_lead", true}});
    struct Case {
        const char* name;
        Json frame;
        QStringList rows;
    } cases[] = {
        {"odd entries", Json{{"type", "game_ended"}, {"leaderboard", odd}},
         {QStringLiteral("1. Ann — 12"), QStringLiteral("2. <b>Bo</b> — 0"), QStringLiteral("3.  — 0"),
          QStringLiteral("4. Ms Chen (lead) — -2")}},
        {"not a list", Json{{"type", "game_ended"}, {"leaderboard", {{"Ann", 3}}}}, {}},
        {"no leaderboard", Json{{"type", "game_ended"}}, {}},
    };
    for (const Case& c : cases) {
        for (RoomDevice* d : {&lead, &ann}) emit d->room->events(c.frame);
        GameWindow::settle();
        for (MultiplayerGamePage* page : {leadPage, annPage}) {
            LeaderboardOverlay* board = page->leaderboardOverlay();
            ASSERT_NE(board, nullptr) << c.name;
            EXPECT_TRUE(board->isVisible()) << c.name;
            EXPECT_EQ(board->shownRows(), c.rows) << c.name;
            EXPECT_EQ(board->showsNoScores(), c.rows.isEmpty()) << c.name;
            EXPECT_EQ(board->playAgainButton() != nullptr, page == leadPage) << c.name;
            EXPECT_TRUE(board->backButton()->isVisible()) << c.name;
            for (QLabel* l : board->findChildren<QLabel*>()) EXPECT_EQ(l->textFormat(), Qt::PlainText) << c.name;
        }
    }
    // Wide screens: 1.5 times the height within 300..420; others at most 420.
    EXPECT_EQ(LeaderboardOverlay::contentWidth({1280, 800}), 420);
    EXPECT_EQ(LeaderboardOverlay::contentWidth({900, 240}), 360);
    EXPECT_EQ(LeaderboardOverlay::contentWidth({900, 150}), 300);
    EXPECT_EQ(LeaderboardOverlay::contentWidth({560, 900}), 420);
    EXPECT_EQ(LeaderboardOverlay::contentWidth({360, 640}), 328);
    // "Back to room": the lead ends the game first; the page goes without a question.
    const int endsBefore = countEvents(ann, "game_ended");
    leadPage->leaderboardOverlay()->backButton()->click();
    GameWindow::settle();
    EXPECT_EQ(pageOn(leadWindow), nullptr);
    ASSERT_TRUE(waitUntil([&] { return countEvents(ann, "game_ended") == endsBefore + 1; }));
}

TEST_F(RoomGamePageTest, TheSnakesLeadReachesItsScoresAndPlaysAgainFromThem) {
    startGame(QStringLiteral("snake"));
    MultiplayerGamePage* leadPage = openPage(leadWindow, lead, GameRole::lead, QStringLiteral("snake"));
    MultiplayerGamePage* annPage = openPage(annWindow, ann, GameRole::student, QStringLiteral("snake"));
    MultiplayerGamePage* boPage = openPage(boWindow, bo, GameRole::student, QStringLiteral("snake"));
    ASSERT_TRUE(waitUntil([&] { return standInOf(leadPage) && standInOf(annPage) && standInOf(boPage); }));
    EXPECT_FALSE(standInOf(leadPage)->scoresButton()->isVisible());
    EXPECT_FALSE(standInOf(annPage)->scoresButton()->isVisible());
    playOneRound({leadPage, annPage, boPage});
    ASSERT_TRUE(standInOf(leadPage)->scoresButton()->isVisible());
    EXPECT_FALSE(standInOf(annPage)->scoresButton()->isVisible());
    standInOf(leadPage)->scoresButton()->click();
    GameWindow::settle();
    auto* screen = qobject_cast<MultiplayerTeacherCompletionScreen*>(leadWindow.navigator->top()->page);
    ASSERT_NE(screen, nullptr);
    QStringList order;
    for (const MultiplayerScore& r : screen->sorted()) order << QStringLiteral("%1 %2").arg(r.nickname).arg(r.score);
    EXPECT_EQ(order, QStringList({"Ann 20", "Bo 10", "Ms Chen 0"}));
    screen->playAgainButton()->click();
    GameWindow::settle();
    EXPECT_EQ(pageOn(leadWindow), leadPage);
    EXPECT_TRUE(leadPage->countdownShowing());
    ASSERT_TRUE(waitUntil([&] { return countEvents(ann, "game_started") == 2; }));
}

TEST_F(RoomGamePageTest, PlayAgainBringsEveryPupilFromItsResultScreenIntoTheNewGamesCountdown) {
    startGame(QStringLiteral("whack_bunny"));
    MultiplayerGamePage* leadPage = openPage(leadWindow, lead, GameRole::lead, QStringLiteral("whack_bunny"));
    MultiplayerGamePage* annPage = openPage(annWindow, ann, GameRole::student, QStringLiteral("whack_bunny"));
    MultiplayerGamePage* boPage = openPage(boWindow, bo, GameRole::student, QStringLiteral("whack_bunny"));
    ASSERT_TRUE(waitUntil([&] { return standInOf(leadPage) && standInOf(annPage) && standInOf(boPage); }));
    playOneRound({leadPage, annPage, boPage});
    lead.advance(3000);  // the lead ends the game
    ASSERT_TRUE(waitUntil([&] { return annPage->leaderboard() && boPage->leaderboard(); }));
    advanceAll(400);  // each pupil's result opens over its page
    ASSERT_TRUE(settledUntil([&] {
        return qobject_cast<MultiplayerWinnerScreen*>(annWindow.navigator->top()->page) &&
               qobject_cast<MultiplayerStudentCompletionScreen*>(boWindow.navigator->top()->page);
    }));

    leadPage->playAgain();
    ASSERT_TRUE(waitUntil([&] { return countEvents(ann, "game_started") == 2 && countEvents(bo, "game_started") == 2; }));
    // Whatever screen a pupil was on, the new game is in front with its 3-2-1.
    ASSERT_TRUE(settledUntil([&] { return pageOn(annWindow) == annPage && pageOn(boWindow) == boPage; }));
    for (GameWindow* w : {&annWindow, &boWindow}) {
        for (const LWRouteInfo& r : w->navigator->routes()) {
            EXPECT_FALSE(qobject_cast<MultiplayerWinnerScreen*>(r.page));
            EXPECT_FALSE(qobject_cast<MultiplayerStudentCompletionScreen*>(r.page));
        }
    }
    for (MultiplayerGamePage* p : {annPage, boPage}) {
        EXPECT_FALSE(p->leaderboard());
        EXPECT_TRUE(p->countdownShowing());
        EXPECT_EQ(p->countdownValue(), 3);
    }
    advanceAll(3000);
    ASSERT_TRUE(waitUntil([&] { return playing(leadPage) && playing(annPage) && playing(boPage); }));
}

// Ann's own room screen opens her pages; she leaves each game's "Final Scores"
// by "Back to room" (after her result screen, before it opens, or from a
// game the lead's next one replaced) and is brought into every later game.
TEST_F(RoomGamePageTest, APupilBackInTheRoomFromFinalScoresIsBroughtIntoEveryLaterGame) {
    auto* screen = new ClassroomStudentScreen(pupilServices(ann));
    annWindow.navigator->push(QString::fromLatin1(ClassroomStudentScreen::kRouteName), screen);
    GameWindow::settle();
    ASSERT_TRUE(lead.room->setSyncMode(SyncMode::active));
    auto resultContinue = [&]() -> QPushButton* {
        QWidget* top = annWindow.navigator->top()->page;
        if (auto* won = qobject_cast<MultiplayerWinnerScreen*>(top)) return won->continueButton();
        if (auto* placed = qobject_cast<MultiplayerStudentCompletionScreen*>(top)) return placed->continueButton();
        return nullptr;
    };
    enum class Way { afterResult, atOnce, afterAnotherGame };
    struct Case {
        const char* name;
        Way way;
        bool restart;  // the next game is the lead's "Play Again" of the same game
    } cases[] = {
        {"after the result screen, then Play Again", Way::afterResult, true},
        {"before the result screen opens, then Play Again", Way::atOnce, true},
        {"from a game the next one replaced, then a new start", Way::afterAnotherGame, false},
        {"after the result screen, then a new start", Way::afterResult, false},
    };
    startGame(QStringLiteral("whack_bunny"));
    for (const Case& c : cases) {
        ASSERT_TRUE(settledUntil([&] { return pageOn(annWindow) != nullptr; })) << c.name;
        const QString game = pageOn(annWindow)->game()->id();
        if (c.way == Way::afterAnotherGame) {
            // The lead's next game, started while Ann's scores are up, takes the page's place.
            ASSERT_TRUE(lead.room->endGame());
            ASSERT_TRUE(settledUntil([&] { return pageOn(annWindow)->leaderboard().has_value(); })) << c.name;
            startGame(QStringLiteral("snake"));
            ASSERT_TRUE(settledUntil([&] { return pageOn(annWindow) && pageOn(annWindow)->game()->id() == "snake"; }))
                << c.name;
        }
        MultiplayerGamePage* page = pageOn(annWindow);
        ASSERT_TRUE(lead.room->endGame());
        ASSERT_TRUE(settledUntil([&] { return page->leaderboard().has_value(); })) << c.name;
        if (c.way == Way::afterResult) {
            ann.advance(400);
            ASSERT_TRUE(settledUntil([&] { return resultContinue() != nullptr; })) << c.name;
            resultContinue()->click();
            ASSERT_TRUE(settledUntil([&] { return pageOn(annWindow) == page; })) << c.name;
        }
        page->leaderboardOverlay()->backButton()->click();
        GameWindow::settle();
        ann.advance(400);
        ASSERT_TRUE(settledUntil([&] { return annWindow.navigator->top()->page == screen; })) << c.name;
        // And it stays there once what the pop posted (the page's deferred delete) has run.
        turnEventLoop();
        GameWindow::settle();
        EXPECT_EQ(annWindow.navigator->top()->page, screen) << c.name;
        EXPECT_FALSE(screen->inGame()) << c.name;

        if (c.restart)
            ASSERT_TRUE(lead.room->restartGame(game));
        else
            ASSERT_TRUE(lead.room->startGame(Json::object(), QStringLiteral("whack_bunny")));
        ASSERT_TRUE(settledUntil([&] { return pageOn(annWindow) != nullptr; })) << c.name;
        EXPECT_TRUE(pageOn(annWindow)->countdownShowing()) << c.name;
        EXPECT_EQ(pageOn(annWindow)->countdownValue(), 3) << c.name;
        EXPECT_TRUE(screen->inGame()) << c.name;
    }
}

TEST_F(RoomGamePageTest, ARoomThatIsGoneAfterARelayRestartClosesTheLeadsPageWithoutAsking) {
    startGame(QStringLiteral("snake"));
    MultiplayerGamePage* leadPage = openPage(leadWindow, lead, GameRole::lead, QStringLiteral("snake"));
    openPage(annWindow, ann, GameRole::student, QStringLiteral("snake"));
    advanceAll(3000);
    ASSERT_TRUE(waitUntil([&] { return playing(leadPage); }));
    // The relay comes back without the room: there is no game left to end.
    stopRelay();
    ASSERT_TRUE(waitUntil([&] { return !lead.room->isConnected() && !ann.room->isConnected(); }));
    startRelay();
    advanceAll(1500);
    ASSERT_TRUE(settledUntil([&] { return pageOn(leadWindow) == nullptr && pageOn(annWindow) == nullptr; }));
    EXPECT_EQ(openQuestion(&leadWindow), nullptr);
    EXPECT_EQ(lead.lastEvent("classroom_closed")->value("reason", ""), "No room with this code");
}

// The same room on a relay that keeps its rooms in a file through a restart.
class RelayRestartTest : public RoomGamePageTest {
protected:
    void SetUp() override {
        storePath = storeDir.filePath(QStringLiteral("rooms.json"));
        RoomGamePageTest::SetUp();
    }
    QTemporaryDir storeDir;
};

TEST_F(RelayRestartTest, ARelayAwayForAMinuteLeavesEveryDeviceInItsGame) {
    startGame(QStringLiteral("snake"));
    MultiplayerGamePage* leadPage = openPage(leadWindow, lead, GameRole::lead, QStringLiteral("snake"));
    MultiplayerGamePage* annPage = openPage(annWindow, ann, GameRole::student, QStringLiteral("snake"));
    MultiplayerGamePage* boPage = openPage(boWindow, bo, GameRole::student, QStringLiteral("snake"));
    advanceAll(3000);
    ASSERT_TRUE(waitUntil([&] { return playing(leadPage) && playing(annPage) && playing(boPage); }));
    standInOf(annPage)->pointsButton()->click();
    ASSERT_TRUE(waitUntil([&] { return lead.room->lastState()->students.value(0).score == 10; }));

    stopRelay();
    ASSERT_TRUE(waitUntil([&] { return !lead.room->isConnected() && !ann.room->isConnected() && !bo.room->isConnected(); }));
    // A minute of attempts that meet no relay. Each attempt logs its start and,
    // once it has failed, sets the next one: every step waits for the attempts
    // it started to fail before the clocks move on.
    const QString connecting = QStringLiteral("[ClassroomService] connecting to ");
    const auto unsettledAttempts = [&] {
        int n = logged(connecting);
        for (RoomDevice* d : {&lead, &ann, &bo}) n -= d->room->reconnectAttempts();
        return n;
    };
    const int settled = unsettledAttempts();
    for (int elapsed = 0; elapsed < 60'000; elapsed += 2000) {
        advanceAll(2000);
        ASSERT_TRUE(waitUntil([&] { return unsettledAttempts() == settled; })) << "at " << elapsed << " ms";
    }
    for (RoomDevice* d : {&lead, &ann, &bo}) EXPECT_GE(d->room->reconnectAttempts(), 5);
    // Ann scores meanwhile: her frame waits for the room.
    standInOf(annPage)->pointsButton()->click();
    startRelay();
    advanceAll(12'000);
    ASSERT_TRUE(settledUntil([&] {
        return lead.room->isConnected() && ann.room->isConnected() && bo.room->isConnected() &&
               lead.room->heldFrames() == 0 && ann.room->heldFrames() == 0;
    }));
    // Everybody is still in the room and on the game, with the score kept and the held points counted.
    for (RoomDevice* d : {&lead, &ann, &bo}) {
        EXPECT_FALSE(d->lastEvent("classroom_closed")) << d->lastEvent("classroom_closed")->dump();
        EXPECT_EQ(d->room->classroomInfo.value()->classroomCode, code);
    }
    ASSERT_TRUE(waitUntil([&] { return lead.room->lastState()->students.value(0).score == 20; }));
    ASSERT_TRUE(settledUntil([&] { return pageOn(leadWindow) == leadPage && pageOn(annWindow) == annPage; }));
    EXPECT_EQ(pageOn(boWindow), boPage);
    EXPECT_EQ(openQuestion(&leadWindow), nullptr);
    EXPECT_TRUE(playing(leadPage) && playing(annPage) && playing(boPage));
    // The room goes on: Bo's points reach the lead.
    standInOf(boPage)->pointsButton()->click();
    ASSERT_TRUE(waitUntil([&] {
        for (const ClassroomStudent& s : lead.room->lastState()->students)
            if (s.name == QStringLiteral("Bo")) return s.score == 10;
        return false;
    }));
}

}  // namespace
}  // namespace quillon::test
