// The maze chase's rules without a window: the eight grids and what follows
// from them, tier and difficulty from the level, the round's cells on every
// skin, movement, ghosts, scoring and the room payload as it is read.

#include "app/custom_code/games/frame/manual_game_time.h"
#include "app/custom_code/games/pacman/maze_chase_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

constexpr MazeTier kTiers[] = {MazeTier::starter, MazeTier::growing, MazeTier::explorer, MazeTier::master};
constexpr PacBoardSkin kSkins[] = {PacBoardSkin::miniMaze, PacBoardSkin::cloud, PacBoardSkin::island,
                                   PacBoardSkin::book, PacBoardSkin::lantern};

TEST(MazeLayouts, EveryGridGivesItsTunnelStartGhostCellsAndCounts) {
    struct Row {
        MazeTier tier;
        MazeLayout layout;
        int tunnel;
        Cell start, exit, respawn;
        int pellets, power, house;
    };
    const Row rows[] = {
        {MazeTier::starter, MazeLayout::classic, 4, {7, 5}, {3, 5}, {4, 4}, 36, 2, 3},
        {MazeTier::starter, MazeLayout::city, 4, {7, 5}, {3, 5}, {4, 4}, 37, 4, 3},
        {MazeTier::growing, MazeLayout::forest, 5, {9, 6}, {4, 6}, {5, 5}, 57, 4, 3},
        {MazeTier::growing, MazeLayout::space, 5, {9, 6}, {4, 6}, {5, 5}, 57, 4, 3},
        {MazeTier::explorer, MazeLayout::classic, 7, {13, 8}, {6, 8}, {7, 7}, 110, 4, 3},
        {MazeTier::explorer, MazeLayout::city, 7, {13, 8}, {6, 8}, {7, 7}, 119, 4, 3},
        {MazeTier::master, MazeLayout::classic, 9, {14, 9}, {7, 9}, {8, 7}, 131, 4, 10},
        {MazeTier::master, MazeLayout::space, 9, {17, 9}, {7, 9}, {8, 7}, 164, 4, 10},
    };
    for (const Row& r : rows) {
        const MazeTheme t = buildTheme(r.layout, r.tier);
        SCOPED_TRACE(keyOf(r.tier).toStdString() + " " + keyOf(r.layout).toStdString());
        EXPECT_EQ(t.tunnelRow(), r.tunnel);
        EXPECT_EQ(t.pacStart(), r.start);
        EXPECT_EQ(t.ghostExit(), r.exit);
        EXPECT_EQ(t.ghostRespawn(), r.respawn);
        EXPECT_EQ(t.cellsWithCode(MazeCode::pellet).size(), r.pellets);
        EXPECT_EQ(t.cellsWithCode(MazeCode::powerPellet).size(), r.power);
        EXPECT_EQ(t.cellsWithCode(MazeCode::house).size(), r.house);
        // Mirror-symmetric, and every open cell joined to the start.
        for (int row = 0; row < t.rows(); ++row)
            for (int c = 0; c < t.cols(); ++c) EXPECT_EQ(t.code({row, c}), t.code({row, t.cols() - 1 - c}));
        const ArcadeGrid grid(t.rows(), t.cols(), [&t](Cell c) { return t.code(c) != MazeCode::wall; },
                              GridWrap::oneRow, t.tunnelRow());
        int open = 0;
        for (int row = 0; row < t.rows(); ++row)
            for (int c = 0; c < t.cols(); ++c) open += t.code({row, c}) != MazeCode::wall;
        EXPECT_EQ(int(grid.connectedTo(t.pacStart()).size()), open);
    }
    // Forest plays on classic's grid, only its name and colours differ.
    EXPECT_EQ(buildTheme(MazeLayout::forest, MazeTier::explorer).grid,
              buildTheme(MazeLayout::classic, MazeTier::explorer).grid);
    EXPECT_EQ(buildTheme(MazeLayout::forest, MazeTier::explorer).name, QString::fromUtf8("森林"));
    EXPECT_EQ(boardSkinOfRound(6), PacBoardSkin::miniMaze);
    EXPECT_EQ(boardSkinOfRound(5), PacBoardSkin::lantern);
}

TEST(MazeLayouts, TierAndDifficultyComeFromTheLevelText) {
    struct Row {
        const char* selected;
        const char* student;
        MazeTier tier;
        PacDiff difficulty;
    };
    const Row rows[] = {
        {"P5", "Primary1", MazeTier::master, PacDiff::hard},
        {"   ", "Primary2", MazeTier::growing, PacDiff::easy},
        {"P7", "Primary1", MazeTier::growing, PacDiff::medium},
        {"level 73", "", MazeTier::explorer, PacDiff::medium},
        {"", "Primary4", MazeTier::explorer, PacDiff::medium},
        {"", "", MazeTier::growing, PacDiff::medium},
        {" P1 ", "Primary6", MazeTier::starter, PacDiff::easy},
    };
    for (const Row& r : rows) {
        const std::optional<int> level =
            activeLevelNumber(QString::fromLatin1(r.selected), QString::fromLatin1(r.student));
        EXPECT_EQ(tierOfLevel(level), r.tier) << r.selected;
        EXPECT_EQ(difficultyOfLevel(level), r.difficulty) << r.selected;
    }
    EXPECT_EQ(layoutOfKey(QStringLiteral("City")), MazeLayout::classic);
    EXPECT_EQ(difficultyOfKey(QStringLiteral("impossible")), PacDiff::easy);
    EXPECT_EQ(modeOfKey(QStringLiteral("word")), PacMode::word);
    EXPECT_FALSE(tierOfKey(QStringLiteral("huge")).has_value());
}

// Every tier, maze family and skin: the player can move, at least three
// labelled pellets can be reached, and the start is joined to the ghosts' exit.
TEST(MazeBoard, EveryRoundOfEveryMazeCanBePlayed) {
    for (MazeTier tier : kTiers) {
        for (MazeLayout layout : {MazeLayout::classic, MazeLayout::city}) {
            const MazeTheme t = buildTheme(layout, tier);
            for (PacBoardSkin skin : kSkins) {
                SCOPED_TRACE(keyOf(tier).toStdString() + " " + keyOf(layout).toStdString() + " " +
                             keyOf(skin).toStdString());
                const RoundCells cells = roundCellsFor(t, skin);
                ASSERT_TRUE(cells.contains(cells.start));
                int moves = 0;
                for (Direction d : kDirections) {
                    const Cell n{cells.start.row + rowStepOf(d), cells.start.col + columnStepOf(d)};
                    moves += cells.contains(n);
                }
                EXPECT_GE(moves, 1);
                EXPECT_TRUE(cells.reachable.contains(t.ghostExit()));
                for (const Cell& h : t.cellsWithCode(MazeCode::house)) EXPECT_TRUE(cells.contains(h));
                int pellets = 0;
                for (const Cell& p : t.cellsWithCode(MazeCode::pellet)) pellets += cells.reachable.contains(p);
                EXPECT_GE(pellets, 3);
                // The cells are the logical board's, whatever size a device paints.
                EXPECT_EQ(roundCellsFor(t, skin).walkable, cells.walkable);
            }
        }
    }
}

TEST(MazeBoard, TheLanternsCornersAreHeldToHalfItsBox) {
    const QRectF wide(0, 0, 2000, 400);
    const QPainterPath lantern = makeBoardPath(PacBoardSkin::lantern, wide);
    // The box is 240 high: corners 0.48 x 400 = 192 high would overlap; held to 120, the
    // outline is one closed lantern that reaches the box's sides at mid-height.
    EXPECT_TRUE(lantern.contains(QPointF(1000, 200)));
    EXPECT_TRUE(lantern.contains(QPointF(1000, 85)));
    EXPECT_FALSE(lantern.contains(QPointF(1000, 70)));
    EXPECT_TRUE(lantern.contains(QPointF(85, 200)));
    EXPECT_NEAR(lantern.boundingRect().height(), 240, 0.5);
    EXPECT_NEAR(lantern.boundingRect().width(), 1840, 0.5);
}

class MazeRulesTest : public ::testing::Test {
protected:
    MazeChaseSetup solo(const char* level) {
        MazeChaseSetup s;
        s.selectedLevel = QString::fromLatin1(level);
        return s;
    }
    // Starts a solo game and runs the countdown: round 1 is playing.
    void start(MazeChaseRules& r) {
        r.startGame();
        time.advance(3000);
        ASSERT_EQ(r.phase(), MazePhase::playing);
    }
    // One player step (and whatever ghost step falls due with it), in frames of at most 0.1 s.
    static void step(MazeChaseRules& r) {
        double left = playerStepSeconds(r.difficulty());
        while (left > 0.1 + 1e-9) {
            r.frame(0.1);
            left -= 0.1;
        }
        r.frame(left + 1e-6);
    }
    // The cell next to target that the player can come from, with the direction toward it.
    static std::pair<Cell, Direction> approach(const MazeChaseRules& r, Cell target) {
        for (Direction d : kDirections) {
            const Cell from{target.row - rowStepOf(d), target.col - columnStepOf(d)};
            if (r.isWalkable(from)) return {from, d};
        }
        return {target, Direction::left};
    }
    static void eat(MazeChaseRules& r, Cell target) {
        const auto [from, dir] = approach(r, target);
        r.placePlayer(from, dir);
        step(r);
    }
    static QList<Cell> labelled(const MazeChaseRules& r, bool targets) {
        QList<Cell> out;
        for (auto it = r.pelletChars().begin(); it != r.pelletChars().end(); ++it)
            if ((it.value() == r.targetText()) == targets) out.append(it.key());
        std::sort(out.begin(), out.end(), [](Cell a, Cell b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
        return out;
    }

    ManualGameTime time;
    SeededRandomSource random{11};
};

TEST_F(MazeRulesTest, QueuedTurnsTheTunnelALateFrameAndStepTimes) {
    MazeChaseRules r(solo("P1"), random, &time.delays);
    start(r);
    r.ghostsForTest().clear();
    ASSERT_EQ(r.tier(), MazeTier::starter);
    // Up is a wall at (7, 5): the player keeps going left and turns at the first open cell.
    r.placePlayer({7, 5}, Direction::left);
    r.setNextDir(Direction::up);
    for (int i = 0; i < 5; ++i) r.frame(0.1);
    EXPECT_EQ(r.pac(), (Cell{7, 5})) << "no step before 0.55 s";
    r.frame(0.06);
    EXPECT_EQ(r.pac(), (Cell{7, 4}));
    EXPECT_EQ(r.pacDir(), Direction::left);
    step(r);
    EXPECT_EQ(r.pac(), (Cell{6, 4}));
    EXPECT_EQ(r.pacDir(), Direction::up);

    // Leaving column 0 on the tunnel row enters the last column.
    r.placePlayer({4, 0}, Direction::left);
    step(r);
    EXPECT_EQ(r.pac(), (Cell{4, 10}));

    // A frame two seconds late moves the game by 0.1 s only.
    const double before = r.timeLeft();
    r.frame(2.0);
    EXPECT_NEAR(before - r.timeLeft(), 0.1, 1e-9);
}

TEST_F(MazeRulesTest, GhostsComeOutEveryThreeSecondsAndChaseByTheShortestPath) {
    for (const auto& [tier, diff, count] : {std::tuple{MazeTier::starter, PacDiff::hard, 2},
                                            std::tuple{MazeTier::growing, PacDiff::easy, 2},
                                            std::tuple{MazeTier::explorer, PacDiff::hard, 5},
                                            std::tuple{MazeTier::master, PacDiff::medium, 3},
                                            std::tuple{MazeTier::master, PacDiff::hard, 5}})
        EXPECT_EQ(ghostCountOf(tier, diff), count);

    MazeChaseSetup setup = solo("P5");  // master, hard: five ghosts
    MazeChaseRules r(setup, random, &time.delays);
    start(r);
    const std::vector<MazeGhost>& ghosts = r.ghosts();
    ASSERT_EQ(ghosts.size(), 5u);
    EXPECT_EQ(ghosts[0].mode, GhostMode::roaming);
    EXPECT_EQ(ghosts[0].cell(), r.theme().ghostExit());
    for (size_t i = 1; i < 5; ++i) {
        EXPECT_EQ(ghosts[i].mode, GhostMode::waiting);
        EXPECT_EQ(ghosts[i].colorIndex, int(i % 4));
    }
    r.placePlayer({1, 1}, Direction::left);
    r.ghostsForTest()[0].mode = GhostMode::eaten;  // out of the way
    for (int i = 0; i < 31; ++i) r.frame(0.1);  // just over 3 s
    EXPECT_NE(r.ghosts()[1].mode, GhostMode::waiting);
    EXPECT_EQ(r.ghosts()[2].mode, GhostMode::waiting);

    // Ties between shortest paths go to the first neighbour in the order up, down, left, right.
    MazeChaseRules starter(solo("P1"), random, &time.delays);
    EXPECT_EQ(starter.bfsStep({3, 2}, {4, 3}), (Cell{4, 2}));
    EXPECT_EQ(starter.bfsStep({4, 0}, {4, 10}), (Cell{4, 10})) << "through the tunnel";
    EXPECT_FALSE(starter.bfsStep({3, 2}, {3, 2}).has_value());
    EXPECT_FALSE(starter.bfsStep({3, 2}, {0, 0}).has_value()) << "a wall gives no step";
}

TEST_F(MazeRulesTest, FrightTwoGhostsEatenInOneCheckAndTheirRespawn) {
    MazeChaseRules r(solo("P1"), random, &time.delays);
    start(r);
    std::vector<MazeGhost>& ghosts = r.ghostsForTest();
    ASSERT_EQ(ghosts.size(), 2u);
    ghosts[1].mode = GhostMode::waiting;
    // The power pellet at (1, 1) frightens the ghost that is out, not the one waiting.
    eat(r, {1, 1});
    EXPECT_EQ(r.ghosts()[0].mode, GhostMode::frightened);
    EXPECT_DOUBLE_EQ(r.ghosts()[0].frightLeft, MazeChaseRules::kFrightSeconds);
    EXPECT_EQ(r.ghosts()[1].mode, GhostMode::waiting);

    // Two frightened ghosts on the player's cell: both eaten, the second from the score after the first.
    r.setScoreForTest(1000);
    for (MazeGhost& g : ghosts) {
        g.mode = GhostMode::frightened;
        g.frightLeft = 3;
        g.row = r.pac().row;
        g.col = r.pac().col;
    }
    r.checkGhostCollision();
    const int first = 1000 / 20 + 200;
    EXPECT_EQ(r.score(), 1000 + first + (1000 + first) / 20 + 200);
    EXPECT_EQ(r.ghostsEaten(), 2);
    EXPECT_EQ(r.ghosts()[0].mode, GhostMode::eaten);
    time.advance(3000);
    EXPECT_EQ(r.ghosts()[0].mode, GhostMode::roaming);
    EXPECT_EQ(r.ghosts()[0].cell(), r.theme().ghostRespawn());

    // The fright runs out into chasing.
    ghosts[0].mode = GhostMode::frightened;
    ghosts[0].frightLeft = 0.05;
    ghosts[0].row = 1;
    ghosts[0].col = 9;
    r.frame(0.06);
    EXPECT_EQ(r.ghosts()[0].mode, GhostMode::chasing);
}

TEST_F(MazeRulesTest, ScoringCombosWrongPelletsLivesAndRounds) {
    MazeChaseRules r(solo("P1"), random, &time.delays);
    start(r);
    r.ghostsForTest().clear();
    const QList<Cell> targets = labelled(r, true);
    const QList<Cell> decoys = labelled(r, false);
    ASSERT_EQ(targets.size(), 3);
    ASSERT_GE(decoys.size(), 2);
    EXPECT_EQ(r.targetsTotal(), 3);

    // A wrong pellet at a low score leaves 0; the combo starts again.
    eat(r, decoys[0]);
    EXPECT_EQ(r.score(), 0);
    eat(r, targets[0]);
    EXPECT_EQ(r.score(), 100);
    eat(r, decoys[1]);
    EXPECT_EQ(r.score(), 70);
    EXPECT_EQ(r.combo(), 0);
    eat(r, targets[1]);
    EXPECT_EQ(r.score(), 170);
    eat(r, targets[2]);
    EXPECT_EQ(r.score(), 370);
    EXPECT_EQ(r.bestCombo(), 2);
    EXPECT_EQ(r.phase(), MazePhase::roundEnd);
    EXPECT_TRUE(r.roundCleared());

    // A lost life carries into the next round; a timed-out round is not cleared but the game goes on.
    time.advance(2200 + 3000);
    ASSERT_EQ(r.phase(), MazePhase::playing);
    EXPECT_EQ(r.roundNumber(), 2);
    EXPECT_EQ(r.boardSkin(), PacBoardSkin::cloud);
    EXPECT_EQ(r.score(), 370);
    std::vector<MazeGhost>& ghosts = r.ghostsForTest();
    ghosts.resize(1);
    ghosts[0].mode = GhostMode::roaming;
    ghosts[0].row = r.pac().row;
    ghosts[0].col = r.pac().col;
    r.checkGhostCollision();
    EXPECT_EQ(r.lives(), 2);
    EXPECT_TRUE(r.hitPause());
    time.advance(900);
    EXPECT_FALSE(r.hitPause());
    EXPECT_EQ(r.pac(), r.cells().start);
    r.ghostsForTest().clear();
    for (int i = 0; i < 90 * 10 + 1 && r.phase() == MazePhase::playing; ++i) r.frame(0.1);
    EXPECT_EQ(r.phase(), MazePhase::roundEnd);
    EXPECT_FALSE(r.roundCleared());
    time.advance(2200 + 3000);
    EXPECT_EQ(r.roundNumber(), 3);
    EXPECT_EQ(r.lives(), 2);

    // Stars and bonus XP of a finished game.
    for (const auto& [score, stars, bonus] :
         {std::tuple{1199, 1, 59}, std::tuple{1200, 2, 60}, std::tuple{2999, 2, 149}, std::tuple{3000, 3, 150}}) {
        EXPECT_EQ(MazeChaseRules::starsOf(score), stars);
        EXPECT_EQ(MazeChaseRules::bonusXpOf(score), bonus);
    }
}

TEST_F(MazeRulesTest, LabelsLieOnlyOnReachablePelletsAndAnUnlabelledPelletIsFloor) {
    // Primary 3: explorer. Round 2 is the cloud, whose outline leaves parts of the maze out.
    MazeChaseRules r(solo("P3"), random, &time.delays);
    start(r);
    const QList<Cell> firstTargets = labelled(r, true);
    ASSERT_EQ(firstTargets.size(), 3);
    for (const Cell& t : firstTargets) eat(r, t);
    time.advance(2200 + 3000);
    ASSERT_EQ(r.boardSkin(), PacBoardSkin::cloud);
    EXPECT_TRUE(r.isWalkable(r.pac()));
    for (auto it = r.pelletChars().begin(); it != r.pelletChars().end(); ++it)
        EXPECT_TRUE(r.cells().reachable.contains(it.key()));
    Cell unlabelled{-1, -1};
    for (const Cell& p : r.theme().cellsWithCode(MazeCode::pellet))
        if (!r.pelletChars().contains(p) && r.isWalkable(p)) unlabelled = p;
    if (unlabelled.row >= 0) {
        r.setScoreForTest(500);
        r.ghostsForTest().clear();
        eat(r, unlabelled);
        EXPECT_EQ(r.score(), 500) << "no label: plain floor";
    }
}

TEST(MazeRoundPayload, OutsideRoundsTakeOnlyWhatTheirKindsAllow) {
    Json p = Json::parse(R"({"round_index": 2, "target_char": "学", "decoys": ["大", 7, "一二三四五六七八九十一二三四五六七"],
                             "time_secs": 1e9, "mode": 3, "difficulty": "hard", "maze_layout": "city:master",
                             "pellet_map": [{"r": 1, "c": 2, "ch": "学"}, {"r": "1", "c": 3, "ch": "x"}, {"r": 1.5, "c": 1, "ch": "y"}]})");
    MazeRoundData r = readMazeRound(p);
    EXPECT_EQ(r.index, 2);
    EXPECT_EQ(r.decoys, QStringList{QString::fromUtf8("大")});
    EXPECT_DOUBLE_EQ(r.timeSecs, 60);
    EXPECT_EQ(r.mode, QStringLiteral("character"));
    EXPECT_EQ(r.difficulty, QStringLiteral("hard"));
    ASSERT_EQ(r.pellets.size(), 1);
    EXPECT_EQ(r.pellets[0].cell, (Cell{1, 2}));
    for (const auto& [value, seconds] : {std::pair{Json(45.0), 45.0}, std::pair{Json(9), 60.0}, std::pair{Json(300), 300.0},
                                         std::pair{Json("90"), 60.0}}) {
        p["time_secs"] = value;
        EXPECT_DOUBLE_EQ(readMazeRound(p).timeSecs, seconds);
    }
    Json many = Json::array();
    for (int i = 0; i < 30; ++i) many.push_back("d");
    p["decoys"] = many;
    EXPECT_EQ(readMazeRound(p).decoys.size(), 12);
    EXPECT_EQ(readMazeRound(Json::array()).target, QString());

    const QList<MazeGhostUpdate> ghosts = readGhostUpdates(
        Json::parse(R"({"ghosts": [{"row": 3, "col": 4, "mode": "frightened", "fright": 9}, {"row": "x", "fright": 2.5}, 5]})"));
    ASSERT_EQ(ghosts.size(), 3);
    EXPECT_EQ(ghosts[0].row, 3);
    EXPECT_FALSE(ghosts[0].fright.has_value());
    EXPECT_FALSE(ghosts[1].row.has_value());
    EXPECT_EQ(ghosts[1].fright, 2.5);
    EXPECT_TRUE(ghosts[2].mode.isEmpty());
}

}  // namespace
}  // namespace quillon
