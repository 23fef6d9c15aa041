// The character snake in a room whose lead only watches ("I join game" off),
// through the room game pages on the project's relay on 127.0.0.1: the lead
// watches the pupils' snakes, its round's end shows the standings and no
// score or cheer of its own, it earns nothing, and the room's "Final Scores"
// hide every device's snake screen under them.

#include "app/custom_code/games/snake/snake_game_control.h"
#include "app/pages/classroom/leaderboard_overlay.h"
#include "tests/classroom/classroom_fixture.h"

namespace quillon::test {
namespace {

class SnakeWatchedRoomTest : public ClassroomTest {
protected:
    bool leadJoins() const override { return false; }
    void SetUp() override {
        ClassroomTest::SetUp();
        env.context.appState = &LWAppState::instance();
    }
    static SnakeGameControl* snakeOn(GameWindow& window) {
        MultiplayerGamePage* page = pageOn(window);
        return page ? qobject_cast<SnakeGameControl*>(page->gameLayer()) : nullptr;
    }
};

TEST_F(SnakeWatchedRoomTest, TheWatchingLeadSeesTheRoundsEndWithoutAScoreOfItsOwnAndTheScoresCoverIt) {
    startGame(QStringLiteral("snake"));
    openPage(leadWindow, lead, GameRole::lead, QStringLiteral("snake"));
    openPage(annWindow, ann, GameRole::student, QStringLiteral("snake"));
    openPage(boWindow, bo, GameRole::student, QStringLiteral("snake"));
    SnakeGameControl *teacher = snakeOn(leadWindow), *annSnake = snakeOn(annWindow), *boSnake = snakeOn(boWindow);
    ASSERT_TRUE(teacher && annSnake && boSnake);
    EXPECT_TRUE(teacher->rules().watching());
    for (RoomDevice* d : {&lead, &ann, &bo}) d->advance(3000);
    ASSERT_TRUE(waitUntil([&] {
        return teacher->rules().phase() == SnakePhase::mpSpectate && annSnake->rules().phase() == SnakePhase::playing &&
               boSnake->rules().phase() == SnakePhase::playing;
    }));

    // Ann and Bo run out of lives: once both have reported, the round ends for the room.
    annSnake->rules().setScoreForTest(20);
    for (SnakeGameControl* s : {annSnake, boSnake})
        while (s->rules().phase() == SnakePhase::playing) s->rules().onFlameCollision();
    ASSERT_TRUE(waitUntil([&] { return teacher->rules().phase() == SnakePhase::gameOver; }));
    GameWindow::settle();
    const SnakeGameControl::EndTexts t = teacher->endTexts();
    EXPECT_EQ(t.cheer, QStringLiteral("Round over!"));
    EXPECT_TRUE(t.score.isEmpty()) << t.score.toStdString();
    EXPECT_TRUE(t.figures.isEmpty());
    EXPECT_FALSE(t.reward.has_value());
    EXPECT_FALSE(teacher->reward().has_value()) << "a watching lead earns nothing";
    ASSERT_TRUE(waitUntil([&] { return !teacher->endTexts().rows.isEmpty(); }));
    EXPECT_TRUE(teacher->endTexts().rows.first().contains(QStringLiteral("Ann: 20")));

    // 3 s later the room's scores: they cover each device's snake screen.
    lead.advance(3000);
    ASSERT_TRUE(waitUntil([&] {
        for (GameWindow* w : {&leadWindow, &annWindow, &boWindow})
            if (!pageOn(*w) || !pageOn(*w)->leaderboard()) return false;
        return true;
    }));
    GameWindow::settle();
    for (GameWindow* w : {&leadWindow, &annWindow, &boWindow}) {
        EXPECT_TRUE(pageOn(*w)->leaderboardOverlay()->isVisible());
        EXPECT_FALSE(pageOn(*w)->gameLayer()->isVisible());
    }
    EXPECT_EQ(pageOn(leadWindow)->leaderboardOverlay()->shownRows().first(), QStringLiteral("1. Ann — 20"));
}

}  // namespace
}  // namespace quillon::test
