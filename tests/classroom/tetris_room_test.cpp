// Falling blocks in a room, through the room game pages on the project's
// relay on 127.0.0.1: after the page's 3-2-1 every player gets the lead's
// round (the same characters and the same first pieces), each clear scores
// in the room, a full field or the end of the clock leaves a card that waits
// for the round's end, and the room's "Final Scores" cover every field. A
// lead who only watches gets an empty field with no buttons, moves nothing
// and scores nothing.

#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/room/round_controller.h"
#include "app/custom_code/games/tetris/tetris_game_control.h"
#include "app/pages/classroom/leaderboard_overlay.h"
#include "tests/classroom/classroom_fixture.h"

#include <set>

namespace quillon::test {
namespace {

// Fills the bottom row but for the columns the falling piece lands in, then drops it: one line cleared.
void clearOneLine(TetrisFlameGame& game) {
    game._initGrid();
    const int drop = game._ghostRow() - game.activePiece()->row;
    std::set<int> landing;
    for (const Cell& c : game._getActiveCells())
        if (c.row + drop == Tetris::kRows - 1) landing.insert(c.col);
    for (int col = 0; col < Tetris::kCols; ++col)
        if (!landing.contains(col))
            game.gridForTests()[Tetris::kRows - 1][size_t(col)] = GridCell{QStringLiteral("口"), Qt::gray};
    game.hardDrop();
}

// Fills the column under the spawn: the next piece cannot come in.
void fillToTheTop(TetrisFlameGame& game) {
    for (int r = 1; r < Tetris::kRows; ++r) game.gridForTests()[size_t(r)][4] = GridCell{QStringLiteral("口"), Qt::gray};
    game.hardDrop();
}

class TetrisRoomBase : public ClassroomTest {
protected:
    static TetrisGameControl* blocksOn(GameWindow& window) {
        MultiplayerGamePage* page = pageOn(window);
        return page ? qobject_cast<TetrisGameControl*>(page->gameLayer()) : nullptr;
    }
    void openRound() {
        startGame(QStringLiteral("tetris"));
        openPage(leadWindow, lead, GameRole::lead, QStringLiteral("tetris"));
        openPage(annWindow, ann, GameRole::student, QStringLiteral("tetris"));
        openPage(boWindow, bo, GameRole::student, QStringLiteral("tetris"));
        teacher = blocksOn(leadWindow);
        annBlocks = blocksOn(annWindow);
        boBlocks = blocksOn(boWindow);
        ASSERT_TRUE(teacher && annBlocks && boBlocks);
        for (TetrisGameControl* c : {teacher, annBlocks, boBlocks}) {
            EXPECT_TRUE(c->inRoom());
            EXPECT_TRUE(c->waitingForRound());
            EXPECT_FALSE(c->isPlaying()) << "nothing falls before the round";
        }
        for (RoomDevice* d : {&lead, &ann, &bo}) d->advance(3000);
        ASSERT_TRUE(waitUntil([&] {
            return !teacher->waitingForRound() && !annBlocks->waitingForRound() && !boBlocks->waitingForRound();
        }));
        GameWindow::settle();
    }
    qint64 roomScore(const char* name) {
        for (const PlayerScore& p : pageOn(leadWindow)->roundController()->leaderboard.value())
            if (p.nickname == QLatin1String(name)) return p.score;
        return -1;
    }
    // Steps the shared game time, emptying the fields of the given players as
    // it goes so that only the clock ends their round.
    void runClock(int ms, std::initializer_list<TetrisGameControl*> keepAlive) {
        for (int t = 0; t < ms; t += 2000) {
            for (TetrisGameControl* c : keepAlive)
                if (c->isPlaying()) c->engine()->_initGrid();
            env.time.advance(2000);
        }
    }
    bool finalScoresEverywhere() {
        return waitUntil([&] {
            for (GameWindow* w : {&leadWindow, &annWindow, &boWindow})
                if (!pageOn(*w) || !pageOn(*w)->leaderboard()) return false;
            return true;
        });
    }
    TetrisGameControl *teacher = nullptr, *annBlocks = nullptr, *boBlocks = nullptr;
};

class TetrisRoomTest : public TetrisRoomBase {};

TEST_F(TetrisRoomTest, EveryPlayerRacesTheLeadsRoundAndTheRoomCountsTheClears) {
    openRound();
    for (TetrisGameControl* c : {teacher, annBlocks, boBlocks}) {
        EXPECT_TRUE(c->isPlaying());
        EXPECT_FALSE(c->pauseButton()->isVisible()) << "no pause in a race";
        EXPECT_TRUE(c->button(TetrisGameControl::Button::drop)->isVisible());
        EXPECT_EQ(c->secondsLeft(), 120);
        EXPECT_EQ(c->timeText(), QStringLiteral("02:00"));
        EXPECT_FALSE(c->roomNotice().has_value());
    }
    EXPECT_EQ(annBlocks->characters(), teacher->characters());
    EXPECT_EQ(boBlocks->characters(), teacher->characters());
    // One seed for the room: every field starts on the same pieces.
    EXPECT_EQ(annBlocks->engine()->activePiece()->type, teacher->engine()->activePiece()->type);
    EXPECT_EQ(annBlocks->engine()->activeCharacter(), teacher->engine()->activeCharacter());
    EXPECT_EQ(boBlocks->engine()->nextType(), teacher->engine()->nextType());
    EXPECT_EQ(boBlocks->engine()->nextChars(), teacher->engine()->nextChars());

    // Ann clears a line: 100 on her screen and in the room.
    clearOneLine(*annBlocks->engine());
    EXPECT_EQ(annBlocks->score(), 100);
    ASSERT_TRUE(waitUntil([&] { return roomScore("Ann") == 100; }));

    // Bo's field fills up: he is done and waits; the round goes on for the others.
    RoundController* leadRounds = pageOn(leadWindow)->roundController();
    fillToTheTop(*boBlocks->engine());
    GameWindow::settle();
    ASSERT_TRUE(boBlocks->roomNotice().has_value());
    EXPECT_EQ(boBlocks->roomNotice()->title, QStringLiteral("Game Over!"));
    EXPECT_EQ(boBlocks->roomNotice()->line, QStringLiteral("Waiting for the round to end…"));
    EXPECT_EQ(openCompletionDialog(boBlocks), nullptr) << "no solo dialog in a room";
    ASSERT_TRUE(waitUntil([&] { return leadRounds->reportedPlayers().contains(QStringLiteral("Bo")); }));
    EXPECT_EQ(leadRounds->phase(), RoundPhase::playing);
    EXPECT_TRUE(annBlocks->isPlaying());

    // The clock runs out for Ann and the lead: both report, the round ends for the room.
    runClock(60000, {teacher, annBlocks});
    EXPECT_EQ(annBlocks->secondsLeft(), 60);
    runClock(60000, {teacher, annBlocks});
    GameWindow::settle();
    ASSERT_TRUE(waitUntil([&] { return leadRounds->phase() != RoundPhase::playing; }));
    ASSERT_TRUE(waitUntil([&] {
        for (TetrisGameControl* c : {teacher, annBlocks, boBlocks})
            if (!c->roomNotice() || c->roomNotice()->title != QStringLiteral("Round over!")) return false;
        return true;
    }));
    EXPECT_EQ(annBlocks->timeText(), QStringLiteral("00:00"));
    EXPECT_EQ(annBlocks->score(), 100);

    // The room's scores cover every field.
    lead.advance(3000);
    ASSERT_TRUE(finalScoresEverywhere());
    GameWindow::settle();
    for (GameWindow* w : {&leadWindow, &annWindow, &boWindow}) {
        EXPECT_TRUE(pageOn(*w)->leaderboardOverlay()->isVisible());
        EXPECT_FALSE(pageOn(*w)->gameLayer()->isVisible());
    }
    EXPECT_EQ(pageOn(annWindow)->leaderboardOverlay()->shownRows().first(), QStringLiteral("1. Ann — 100"));
}

TEST_F(TetrisRoomTest, APlayerWhoseClockRanOutSeesTimeUpAndMovesNoMore) {
    openRound();
    runClock(120000, {annBlocks});
    GameWindow::settle();
    ASSERT_TRUE(annBlocks->roomNotice().has_value());
    // The others are done already or still in the round: Ann's card is hers.
    if (annBlocks->roomNotice()->title != QStringLiteral("Round over!")) {
        EXPECT_EQ(annBlocks->roomNotice()->title, QStringLiteral("Time's up!"));
        EXPECT_EQ(annBlocks->roomNotice()->line, QStringLiteral("Waiting for the round to end…"));
    }
    EXPECT_FALSE(annBlocks->isPlaying());
    const int col = annBlocks->engine()->activePiece() ? annBlocks->engine()->activePiece()->col : -1;
    QTest::mouseClick(annBlocks->button(TetrisGameControl::Button::left), Qt::LeftButton);
    GameWindow::settle();
    EXPECT_EQ(annBlocks->engine()->activePiece() ? annBlocks->engine()->activePiece()->col : -1, col);
    const qint64 before = roomScore("Ann");
    env.time.advance(5000);
    EXPECT_EQ(roomScore("Ann"), before) << "nothing more reaches the room";
}

class TetrisWatchedRoomTest : public TetrisRoomBase {
protected:
    bool leadJoins() const override { return false; }
};

TEST_F(TetrisWatchedRoomTest, TheWatchingLeadSeesAnEmptyFieldMovesNothingAndScoresNothing) {
    openRound();
    EXPECT_TRUE(teacher->watching());
    EXPECT_FALSE(annBlocks->watching());
    EXPECT_FALSE(teacher->engine()->activePiece().has_value()) << "nothing falls on a watching lead's field";
    for (int i = 0; i < TetrisGameControl::kButtons; ++i)
        EXPECT_FALSE(teacher->button(TetrisGameControl::Button(i))->isVisible()) << i;
    EXPECT_TRUE(annBlocks->button(TetrisGameControl::Button::drop)->isVisible());
    EXPECT_GT(teacher->playArea().height(), annBlocks->playArea().height()) << "the field takes the buttons' row";
    ArcadeKey drop;
    drop.key = Qt::Key_Space;
    EXPECT_EQ(teacher->keyInput(drop), KeyResult::ignored);
    EXPECT_EQ(teacher->secondsLeft(), 120) << "the lead follows the round's clock";

    // The pupils fill their fields: the round ends with nobody's score from the lead.
    clearOneLine(*annBlocks->engine());
    env.time.advance(500);  // the row's clear, then the next piece
    for (TetrisGameControl* c : {annBlocks, boBlocks}) fillToTheTop(*c->engine());
    RoundController* leadRounds = pageOn(leadWindow)->roundController();
    ASSERT_TRUE(waitUntil([&] { return leadRounds->phase() != RoundPhase::playing; }));
    ASSERT_TRUE(waitUntil([&] { return teacher->roomNotice().has_value(); }));
    EXPECT_EQ(teacher->roomNotice()->title, QStringLiteral("Round over!"));
    for (const PlayerScore& p : leadRounds->leaderboard.value()) EXPECT_FALSE(p.isLead) << "the lead is no player";
    EXPECT_EQ(roomScore("Ann"), 100);
    lead.advance(3000);
    ASSERT_TRUE(finalScoresEverywhere());
    EXPECT_EQ(pageOn(leadWindow)->leaderboardOverlay()->shownRows().size(), 2);
}

}  // namespace
}  // namespace quillon::test
