// The pupil's room screen on offscreen windows with real room clients on the
// project's relay on 127.0.0.1 and a scripted lead: opening a room game once
// from its state and its "game_started", again only after the room went
// idle; the quiz once per session code; locking (pages and dialogs above
// popped, one message, the lock icon, back refused) and unlocking; the room
// closed; the waiting room's rows; the hand-over to the join form; leaving.

#include "app/custom_code/widgets/classroom_quiz/classroom_student_control.h"
#include "app/pages/classroom/classroom_join_widget.h"
#include "app/pages/classroom/classroom_student_screen.h"
#include "app/pages/classroom/waiting_room_view.h"
#include "tests/classroom/classroom_fixture.h"

#include <QDialog>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace quillon::test {
namespace {

// The messages of each screen a test opens, Ann's and Bo's alike, land in the one `messages` list.
// A count therefore covers the whole test, and a text expected once must not come from both
// pupils.
class StudentScreenTest : public ClassroomTest {
protected:
    // `ms` is the display time the screen asked for; the lock test tells the two lock messages
    // apart by it as well as by text.
    struct Message {
        QString text;
        int ms;
    };
    // Keeps the fixture's pupil services and replaces just the message display, dropping the
    // widget it is shown over. The lambda holds `this`, so the services may be used only while the
    // fixture lives.
    ClassroomPupilServices servicesFor(RoomDevice& device) {
        ClassroomPupilServices s = pupilServices(device);
        s.showMessage = [this](const QWidget*, const QString& text, int ms) { messages.push_back({text, ms}); };
        return s;
    }
    ClassroomStudentScreen* openScreen(GameWindow& window, RoomDevice& device) {
        auto* screen = new ClassroomStudentScreen(servicesFor(device));
        window.navigator->push(QString::fromLatin1(ClassroomStudentScreen::kRouteName), screen);
        // The condition is true at once, so this settles the window after the push and does not
        // wait for a result.
        settledUntil([] { return true; });
        return screen;
    }
    // Settles the windows before each check, so that page changes still queued in the event loop
    // count. Use it for facts about screens; plain `waitUntil` is enough where only a room
    // client's state is awaited.
    static bool settledUntil(const std::function<bool()>& done) {
        return waitUntil([&] {
            GameWindow::settle();
            return done();
        });
    }
    // Counts through the whole route stack, covered pages included, so a game opened twice shows
    // as 2 even if one hides the other. `inherits` compares class names as text: the namespace
    // must be spelled out, and a misspelt name simply counts 0.
    static int pagesOf(GameWindow& window, const char* className) {
        int n = 0;
        for (const LWRouteInfo& r : window.navigator->routes()) n += r.page->inherits(className) ? 1 : 0;
        return n;
    }
    static QWidget* top(GameWindow& window) { return window.navigator->top()->page; }
    // Counts exact matches, so an expected 1 proves both that the message came and that it was not
    // repeated.
    int shown(const QString& text) const {
        int n = 0;
        for (const Message& m : messages) n += m.text == text ? 1 : 0;
        return n;
    }
    std::vector<Message> messages;
};

TEST_F(StudentScreenTest, ARoomGameOpensOnceAndAgainOnlyAfterTheRoomWentIdle) {
    ClassroomStudentScreen* screen = openScreen(annWindow, ann);
    EXPECT_EQ(screen->titleText(), QStringLiteral("Room ") + code);
    startGame(QStringLiteral("whack_bunny"));  // its state and its "game_started" both name it
    ASSERT_TRUE(settledUntil([&] { return pageOn(annWindow) != nullptr; }));
    // The page may open from whichever of the two arrives first. Waiting for the event in Ann's
    // client makes sure both triggers were delivered before the pages are counted; otherwise a
    // second page could appear after the check.
    ASSERT_TRUE(waitUntil([&] { return countEvents(ann, "game_started") == 1; }));
    GameWindow::settle();
    EXPECT_EQ(pagesOf(annWindow, "quillon::MultiplayerGamePage"), 1);
    EXPECT_TRUE(screen->inGame());
    // More states with the same running game open nothing.
    ASSERT_TRUE(lead.room->setSyncMode(SyncMode::active));
    // Waits on Ann's client, because the lead's call succeeding does not yet mean that the new
    // state reached her.
    ASSERT_TRUE(waitUntil([&] { return ann.room->syncMode.value() == SyncMode::active; }));
    GameWindow::settle();
    EXPECT_EQ(pagesOf(annWindow, "quillon::MultiplayerGamePage"), 1);

    // The game ends and the pupil goes back to the screen: the same game opens again on its next start.
    ASSERT_TRUE(lead.room->endGame());
    // Ann must have seen the idle state before the game starts again. Without that step the second
    // start would look like the same running game and open nothing.
    ASSERT_TRUE(waitUntil([&] { return ann.room->lastState() && !ann.room->lastState()->currentGame.isActive(); }));
    annWindow.navigator->pop();
    ASSERT_TRUE(settledUntil([&] { return !screen->inGame(); }));
    EXPECT_EQ(top(annWindow), screen);
    // The remembered type is cleared, which lets the very same "whack_bunny" count as new below.
    EXPECT_FALSE(screen->handledGameType());
    // The leaderboard comes with the "game_ended" event, apart from the state. Waiting for it
    // keeps a late end of the first game from mixing with the second start.
    ASSERT_TRUE(settledUntil([&] { return screen->lastLeaderboard().has_value(); }));
    startGame(QStringLiteral("whack_bunny"));
    ASSERT_TRUE(settledUntil([&] { return pageOn(annWindow) != nullptr; }));
    EXPECT_EQ(pagesOf(annWindow, "quillon::MultiplayerGamePage"), 1);
}

TEST_F(StudentScreenTest, GameTypesResolveAsWrittenOrNormalisedAndUnknownOnesOpenNothing) {
    ClassroomStudentScreen* screen = openScreen(annWindow, ann);
    // Events are handed straight to the screen here, so no room state names a game. The spaces,
    // capitals and hyphen must all be evened out before the type matches the id "whack_bunny".
    screen->onGameEvent(Json{{"type", "game_started"}, {"game_type", " Whack-Bunny "}});
    GameWindow::settle();
    ASSERT_NE(pageOn(annWindow), nullptr);
    EXPECT_EQ(pageOn(annWindow)->game()->id(), QStringLiteral("whack_bunny"));
    // What is remembered is the type as it was written, not the id it resolved to.
    EXPECT_EQ(screen->handledGameType(), QStringLiteral(" Whack-Bunny "));
    annWindow.navigator->pop();
    ASSERT_TRUE(settledUntil([&] { return !screen->inGame(); }));
    // A type no descriptor matches, without a session code: nothing.
    screen->onGameEvent(Json{{"type", "game_started"}, {"game_type", "mystery"}});
    GameWindow::settle();
    EXPECT_EQ(top(annWindow), screen);
    // Fields of the wrong kind drop the frame whole.
    screen->onGameEvent(Json{{"type", "game_started"}, {"game_type", 5}});
    // The outer array is of the right kind but its entries are numbers, so the check has to reach
    // into the rows. `lastLeaderboard` staying empty below shows that no part of it was kept.
    screen->onGameEvent(Json{{"type", "game_ended"}, {"leaderboard", Json::array({1, 2})}});
    // A reason of the wrong kind voids the closing, while a closing with no reason at all is
    // honoured in the room-closed test. Missing and malformed are different cases.
    screen->onGameEvent(Json{{"type", "classroom_closed"}, {"reason", Json::array()}});
    GameWindow::settle();
    EXPECT_EQ(top(annWindow), screen);
    EXPECT_FALSE(screen->lastLeaderboard());
}

TEST_F(StudentScreenTest, AQuizOpensOncePerSessionCode) {
    ClassroomStudentScreen* screen = openScreen(annWindow, ann);
    auto quizStart = [](const char* session) {
        return Json{{"type", "game_started"}, {"game_type", "quiz"}, {"config", {{"session_code", session}}}};
    };
    // An empty session code gives the quiz nothing to join, so the pupil stays on the screen.
    screen->onGameEvent(quizStart(""));
    GameWindow::settle();
    EXPECT_EQ(top(annWindow), screen);
    screen->onGameEvent(quizStart("Q-1"));
    // Repeated without settling in between, so the second event arrives before the first page's
    // opening has been settled. It must still be recognised as the same session.
    screen->onGameEvent(quizStart("Q-1"));
    GameWindow::settle();
    EXPECT_EQ(pagesOf(annWindow, "quillon::RoomQuizPage"), 1);
    EXPECT_EQ(top(annWindow)->objectName(), QStringLiteral("RoomQuizPupilPage"));
    // The quiz screen joins with the room nickname and the announced code.
    auto* quiz = top(annWindow)->findChild<ClassroomStudentControl*>();
    ASSERT_NE(quiz, nullptr);
    EXPECT_EQ(quiz->nicknameField()->text(), QStringLiteral("Ann"));
    EXPECT_EQ(quiz->codeField()->text(), QStringLiteral("Q-1"));
    EXPECT_EQ(screen->handledSessionCode(), QStringLiteral("Q-1"));
    screen->onGameEvent(quizStart("Q-2"));
    GameWindow::settle();
    // The new session's page goes on top and the Q-1 page stays beneath it, hence 2 and not 1.
    EXPECT_EQ(pagesOf(annWindow, "quillon::RoomQuizPage"), 2);
}

TEST_F(StudentScreenTest, LockingPullsThePupilBackOnceAndKeepsThemThere) {
    ClassroomStudentScreen* screen = openScreen(annWindow, ann);
    startGame(QStringLiteral("egg_catch"));
    ASSERT_TRUE(settledUntil([&] { return pageOn(annWindow) != nullptr; }));
    auto* dialog = new QDialog(&annWindow);
    // `open()` returns at once, unlike `exec()`, so the test can go on and lock the room while the
    // dialog is up.
    dialog->open();
    ASSERT_TRUE(lead.room->setSyncMode(SyncMode::locked));
    // The game page and the dialog both lie above the screen when the lock arrives. Page and
    // message are awaited together, since either may be settled first.
    ASSERT_TRUE(settledUntil([&] { return top(annWindow) == screen && shown(QStringLiteral("🔒 Classroom locked — stay on this screen")) == 1; }));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(messages.back().ms, 3000);
    EXPECT_TRUE(screen->locked());
    EXPECT_TRUE(screen->lockIcon()->isVisible());
    EXPECT_FALSE(screen->backButton()->isVisible());
    EXPECT_TRUE(screen->lockedTag()->isVisible());
    // A second locked state shows nothing more (the game ends, or the next state would open it again).
    ASSERT_TRUE(lead.room->endGame());
    ASSERT_TRUE(waitUntil([&] { return ann.room->lastState() && !ann.room->lastState()->currentGame.isActive(); }));
    GameWindow::settle();
    EXPECT_EQ(top(annWindow), screen);
    EXPECT_EQ(shown(QStringLiteral("🔒 Classroom locked — stay on this screen")), 1);
    // System back is refused with its message.
    EXPECT_FALSE(QCoro::waitFor(annWindow.navigator->popAfterLeaveCheck()));
    EXPECT_EQ(top(annWindow), screen);
    EXPECT_EQ(shown(QStringLiteral("🔒 Classroom is locked — stay focused!")), 1);
    EXPECT_EQ(messages.back().ms, 2000);
    // Unlocked: the back arrow is back and leaves.
    ASSERT_TRUE(lead.room->setSyncMode(SyncMode::passive));
    // Waits on the screen and not on the room client, because the icon and the arrow checked next
    // belong to the screen.
    ASSERT_TRUE(waitUntil([&] { return !screen->locked(); }));
    EXPECT_TRUE(screen->backButton()->isVisible());
    EXPECT_FALSE(screen->lockIcon()->isVisible());
    screen->backButton()->click();
    ASSERT_TRUE(settledUntil([&] { return annWindow.navigator->depth() == 1; }));
}

TEST_F(StudentScreenTest, TheRoomClosedTakesThePupilToTheFirstPageWithTheReason) {
    ClassroomStudentScreen* screen = openScreen(annWindow, ann);
    // With this page the stack is three deep, so reaching depth 1 takes more than popping the top
    // page or the room screen alone.
    annWindow.navigator->push(QStringLiteral("above"), new QWidget);
    screen->onGameEvent(Json{{"type", "classroom_closed"}});
    ASSERT_TRUE(settledUntil([&] { return annWindow.navigator->depth() == 1; }));
    // The frame carried no reason, so this is the screen's own wording. The real closing below
    // brings a different text, which keeps the two counts apart in the shared list.
    EXPECT_EQ(shown(QStringLiteral("Teacher ended the classroom")), 1);

    ClassroomStudentScreen* bos = openScreen(boWindow, bo);
    ASSERT_NE(bos, nullptr);
    lead.room->closeClassroom();
    ASSERT_TRUE(settledUntil([&] { return boWindow.navigator->depth() == 1; }));
    EXPECT_EQ(shown(QStringLiteral("The teacher closed the room")), 1);
}

TEST_F(StudentScreenTest, APupilIsToldAtOnceWhenTheTeacherLeavesAndWhenTheTeacherIsBack) {
    ClassroomStudentScreen* screen = openScreen(annWindow, ann);
    EXPECT_FALSE(screen->leadAwayStrip()->isVisible());
    startGame(QStringLiteral("whack_bunny"));
    ASSERT_TRUE(settledUntil([&] { return pageOn(annWindow) != nullptr; }));

    // The teacher's program goes: the pupil is told over the game, and the screen under it says so.
    const QString hostToken = lead.room->hostToken().value_or(QString());
    ASSERT_FALSE(hostToken.isEmpty());
    lead.room->disconnect();
    const QString away = QStringLiteral("The teacher has left the room");
    ASSERT_TRUE(settledUntil([&] { return shown(away) == 1; }));
    EXPECT_TRUE(pageOn(annWindow) != nullptr);
    EXPECT_EQ(screen->leadAwayStrip()->text(), away);
    // `isVisible()` would be false here whatever the strip's own state, because the game page
    // covers the screen. `isHidden()` tells whether the strip itself was switched off.
    EXPECT_FALSE(screen->leadAwayStrip()->isHidden());
    EXPECT_TRUE(ann.room->classroomInfo.value().has_value());

    // The teacher's program started again takes the room back with its host token.
    RoomDevice again{deployment};
    auto attached = again.room->attachHostSession(code, hostToken);
    // No answer in time is turned into a failed result, so a timeout and a refusal both fail here.
    ASSERT_TRUE(finish(attached).value_or(RoomResult<bool>::failure(QStringLiteral("no answer"))).ok());
    ASSERT_TRUE(settledUntil([&] { return shown(QStringLiteral("The teacher is back")) == 1; }));
    EXPECT_TRUE(screen->leadAwayStrip()->isHidden());
    GameWindow::settle();
    EXPECT_EQ(shown(away), 1);
}

TEST_F(StudentScreenTest, TheWaitingRoomListsTheHostThePlayersAndTheLastScores) {
    ClassroomStudentScreen* screen = openScreen(annWindow, ann);
    WaitingRoomView* room = screen->waitingRoom();
    ASSERT_TRUE(settledUntil([&] { return room->playerNames().size() == 3; }));
    EXPECT_EQ(room->statusText(), QStringLiteral("Waiting for room lead to start a game…"));
    EXPECT_EQ(room->hostText(), QStringLiteral("Host: Ms Chen"));
    EXPECT_EQ(room->playerNames(), (QStringList{QStringLiteral("Ms Chen"), QStringLiteral("Ann (you)"), QStringLiteral("Bo")}));
    EXPECT_FALSE(room->firstToJoinShown());
    EXPECT_TRUE(room->scoreRows().isEmpty());
    // Remembered to prove that rows are reused: one player fewer must not lead to new rows being
    // made.
    const int made = room->rowsMade();

    // The lead only watches: in the host row, not among the players; the rows are kept.
    ASSERT_TRUE(lead.room->setLeadIsPlayer(false));
    ASSERT_TRUE(settledUntil([&] { return room->playerNames().size() == 2; }));
    EXPECT_EQ(room->hostText(), QStringLiteral("Host: Ms Chen (observing)"));
    EXPECT_EQ(room->rowsMade(), made);

    Json board = Json::array();
    // Six rows with rising scores, 10 to 60. The view keeps the order it is given and shows five,
    // so P6 is cut although it has the most points. The row without a nickname keeps its place
    // with an empty name.
    for (int i = 1; i <= 6; ++i) board.push_back(Json{{"nickname", "P" + std::to_string(i)}, {"score", 10 * i}});
    board[1].erase("nickname");
    screen->onGameEvent(Json{{"type", "game_ended"}, {"leaderboard", board}});
    GameWindow::settle();
    EXPECT_EQ(room->scoreRows(), (QStringList{QStringLiteral("P1|10 pts"), QStringLiteral("|20 pts"), QStringLiteral("P3|30 pts"),
                                             QStringLiteral("P4|40 pts"), QStringLiteral("P5|50 pts")}));
    // An end without a leaderboard clears the old scores and does not leave the last game's rows
    // standing.
    screen->onGameEvent(Json{{"type", "game_ended"}});
    GameWindow::settle();
    EXPECT_TRUE(room->scoreRows().isEmpty());

    // A copy of the real last state, so everything but the students and the lead's part stays as
    // the room sent it.
    ClassroomState empty = *ann.room->lastState();
    empty.students.clear();
    empty.leadIsPlayer = false;
    screen->onState(empty);
    EXPECT_TRUE(room->playerNames().isEmpty());
    EXPECT_TRUE(room->firstToJoinShown());
}

TEST_F(StudentScreenTest, StatesUnderAGamePageAreLaidOutWhenTheScreenShowsAgain) {
    ClassroomStudentScreen* screen = openScreen(annWindow, ann);
    ASSERT_TRUE(settledUntil([&] { return screen->waitingRoom()->playerNames().size() == 3; }));
    annWindow.navigator->push(QStringLiteral("cover"), new QWidget);
    GameWindow::settle();
    ASSERT_TRUE(lead.room->setLeadIsPlayer(false));
    // The covered screen still takes in the state at once; just the laying out of its rows is put
    // off until it shows.
    ASSERT_TRUE(waitUntil([&] { return screen->lastState() && !screen->lastState()->leadIsPlayer; }));
    EXPECT_EQ(screen->waitingRoom()->playerNames().size(), 3);  // kept, not laid out
    annWindow.navigator->pop();
    ASSERT_TRUE(settledUntil([&] { return screen->waitingRoom()->playerNames().size() == 2; }));
}

TEST_F(StudentScreenTest, ADeviceOutsideARoomIsHandedToTheJoinFormAndLeavingLeaves) {
    RoomDevice cat{deployment};
    GameWindow window;
    window.navigator->push(QStringLiteral("below"), new QWidget);
    window.show();
    auto* outside = new ClassroomStudentScreen(servicesFor(cat));
    window.navigator->push(QString::fromLatin1(ClassroomStudentScreen::kRouteName), outside);
    // Checked before anything is settled, because the hand-over then replaces this screen and the
    // pointer should not be used afterwards.
    EXPECT_FALSE(outside->joined());
    EXPECT_EQ(outside->titleText(), QStringLiteral("Join Room"));
    ASSERT_TRUE(settledUntil([&] { return qobject_cast<ClassroomJoinWidget*>(top(window)) != nullptr; }));
    // "below" and the form: the form took the screen's place and was not pushed on top, so going
    // back from it does not lead to the empty room screen.
    EXPECT_EQ(window.navigator->depth(), 2);

    ClassroomStudentScreen* screen = openScreen(annWindow, ann);
    screen->leaveButton()->click();
    ASSERT_TRUE(settledUntil([&] { return annWindow.navigator->depth() == 1; }));
    // The button gives up the room itself, not just the page: Ann's client no longer holds any
    // room.
    EXPECT_FALSE(ann.room->classroomInfo.value());
}

}  // namespace
}  // namespace quillon::test
