// The character finder in a room: the lead ("Ms Chen") and two pupils on the
// project's relay on 127.0.0.1, each on its own room game page, all on one
// manual game time: the same grid everywhere, the lead finding words too,
// finds shared with their colours, a find already made showing only the
// toast, the round stop freezing the boards, and a malformed grid giving
// each device a local board.

#include "app/custom_code/games/character_finder/character_finder_control.h"
#include "app/custom_code/games/room/round_controller.h"
#include "tests/classroom/classroom_fixture.h"

namespace quillon::test {
namespace {

using Json = nlohmann::ordered_json;

void findPlaced(CharacterFinderControl* c, const PlacedWord& w) {
    c->tapCell(w.horizontal ? w.startRow : w.startRow + 1, w.horizontal ? w.startCol + 1 : w.startCol);
    c->tapCell(w.startRow, w.startCol);
}

class CharacterFinderRoomTest : public ClassroomTest {
protected:
    void SetUp() override {
        ClassroomTest::SetUp();
        env.context.appState = &LWAppState::instance();
    }
    static CharacterFinderControl* finderOn(GameWindow& window) {
        MultiplayerGamePage* page = pageOn(window);
        return page ? qobject_cast<CharacterFinderControl*>(page->gameLayer()) : nullptr;
    }
    void startRound() {
        startGame(QStringLiteral("character_finder"));
        for (auto [window, device, role] : {std::tuple{&leadWindow, &lead, GameRole::lead},
                                            std::tuple{&annWindow, &ann, GameRole::student},
                                            std::tuple{&boWindow, &bo, GameRole::student}})
            openPage(*window, *device, role, QStringLiteral("character_finder"));
        finders = {finderOn(leadWindow), finderOn(annWindow), finderOn(boWindow)};
        for (CharacterFinderControl* c : finders) {
            ASSERT_NE(c, nullptr);
            EXPECT_TRUE(c->waitingForRound());
        }
        for (RoomDevice* d : {&lead, &ann, &bo}) d->advance(3000);
        ASSERT_TRUE(waitUntil([&] {
            for (CharacterFinderControl* c : finders)
                if (!c->rules().hasStarted()) return false;
            return true;
        }));
    }
    std::vector<CharacterFinderControl*> finders;
};

TEST_F(CharacterFinderRoomTest, EveryDeviceSearchesTheLeadsGridAndSeesTheOthersFinds) {
    startRound();
    CharacterFinderControl *teacher = finders[0], *annFinder = finders[1], *boFinder = finders[2];
    const FinderBoard& board = teacher->rules().board();
    ASSERT_GE(board.placed.size(), 4);
    for (CharacterFinderControl* c : {annFinder, boFinder}) {
        EXPECT_EQ(c->rules().board().grid, board.grid);
        EXPECT_EQ(c->rules().board().placed, board.placed);
    }

    // Ann finds a word: blue on the others' grids, with the toast; her points reach the room.
    const PlacedWord first = board.placed[0];
    findPlaced(annFinder, first);
    ASSERT_TRUE(annFinder->rules().isFound(first.word.ci));
    ASSERT_TRUE(waitUntil([&] {
        return boFinder->rules().foundByOther(first.word.ci) && teacher->rules().foundByOther(first.word.ci);
    }));
    bool byOther = false;
    EXPECT_TRUE(boFinder->rules().cellFound(first.startRow, first.startCol, &byOther));
    EXPECT_TRUE(byOther);
    EXPECT_TRUE(annFinder->rules().cellFound(first.startRow, first.startCol, &byOther));
    EXPECT_FALSE(byOther) << "green on Ann's own grid";
    EXPECT_EQ(boFinder->toast(), QStringLiteral("✓ Ann → ") + first.word.ci);
    ASSERT_TRUE(waitUntil([&] {
        for (const PlayerScore& p : pageOn(leadWindow)->roundController()->leaderboard.value())
            if (p.nickname == QLatin1String("Ann")) return p.score == 150;
        return false;
    }));

    // The lead finds words too: there is no watching mode.
    const PlacedWord second = board.placed[1];
    findPlaced(teacher, second);
    EXPECT_TRUE(teacher->rules().isFound(second.word.ci));
    ASSERT_TRUE(waitUntil([&] { return boFinder->rules().foundByOther(second.word.ci); }));
    EXPECT_EQ(boFinder->toast(), QStringLiteral("✓ Ms Chen → ") + second.word.ci);

    // Bo taps Ann's word's cells: it is already found here, nothing is scored or sent.
    findPlaced(boFinder, first);
    EXPECT_EQ(boFinder->rules().score(), 0);
    // A find already made here shows only the toast; a note of the wrong kind is ignored.
    env.time.advance(1600);
    EXPECT_FALSE(boFinder->toast());
    RoundController* annRounds = pageOn(annWindow)->roundController();
    annRounds->broadcastProgress(QStringLiteral("found_word"), Json{{"ci", Json::array({"学生"})}});
    annRounds->broadcastProgress(QStringLiteral("found_word"), Json{{"ci", first.word.ci.toStdString()}});
    ASSERT_TRUE(waitUntil([&] { return boFinder->toast().has_value(); }));
    EXPECT_EQ(boFinder->toast(), QStringLiteral("✓ Ann → ") + first.word.ci);
    EXPECT_EQ(boFinder->rules().found().size(), 2);

    // The lead ends the round: every board freezes, its clock stopped, its cells taking no finds.
    const int left = boFinder->rules().secondsLeft();
    pageOn(leadWindow)->roundController()->reportRoundComplete(false);
    ASSERT_TRUE(waitUntil([&] { return annFinder->rules().isOver() && boFinder->rules().isOver(); }));
    env.time.advance(3000);
    EXPECT_EQ(boFinder->rules().secondsLeft(), left);
    findPlaced(boFinder, board.placed[2]);
    EXPECT_EQ(boFinder->rules().found().size(), 2);
}

TEST_F(CharacterFinderRoomTest, AMalformedGridGivesEachDeviceABoardOfItsOwn) {
    startGame(QStringLiteral("character_finder"));
    openPage(annWindow, ann, GameRole::student, QStringLiteral("character_finder"));
    openPage(boWindow, bo, GameRole::student, QStringLiteral("character_finder"));
    CharacterFinderControl* annFinder = finderOn(annWindow);
    CharacterFinderControl* boFinder = finderOn(boWindow);
    // The lead's round has a grid of five rows, each of six: read cell by cell it would run off the grid.
    Json grid = Json::array();
    for (int r = 0; r < 5; ++r) grid.push_back(Json::array({"人", "大", "小", "上", "下", "中"}));
    const Json placed = Json::array({Json{{"ci", "学生"}, {"chars", {"学", "生"}}, {"startRow", 5}, {"startCol", 0}}});
    RoundController leadRounds(true, QStringLiteral("Ms Chen"), *lead.room, 1, lead.timers);
    leadRounds.pushRound(0, Json{{"grid", grid}, {"placedWords", placed}});
    ASSERT_TRUE(waitUntil([&] { return annFinder->rules().hasStarted() && boFinder->rules().hasStarted(); }));
    const QStringList fourBuiltIn = {QStringLiteral("学生"), QStringLiteral("老师"), QStringLiteral("朋友"),
                                     QStringLiteral("中国")};
    for (CharacterFinderControl* c : {annFinder, boFinder}) {
        const FinderBoard& b = c->rules().board();
        ASSERT_EQ(b.grid.size(), 6);
        for (const QStringList& row : b.grid) EXPECT_EQ(row.size(), 6);
        EXPECT_GE(b.placed.size(), 3);
        for (const PlacedWord& w : b.placed) EXPECT_TRUE(fourBuiltIn.contains(w.word.ci)) << w.word.ci.toStdString();
        EXPECT_EQ(c->rules().secondsLeft(), 120);
    }
    // Every word of a local board can be found there.
    for (const PlacedWord& w : annFinder->rules().board().placed) findPlaced(annFinder, w);
    EXPECT_TRUE(annFinder->rules().allFound());
}

}  // namespace
}  // namespace quillon::test
