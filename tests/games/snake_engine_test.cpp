// The snake's board engine on its own: steps, wrap-around, collisions,
// turns, growth, ghosts, the hidden own snake, its key and drag handlers,
// and pixel probes of what its items draw.

#include "app/custom_code/games/snake/snake_engine.h"
#include "app/loomwork/util/random_source.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

#include <gtest/gtest.h>

namespace quillon::test {
namespace {

struct Board {
    explicit Board(bool player = true) {
        engine = std::make_unique<SnakeEngine>(
            std::nullopt,
            player ? SnakeEngine::EatHook([this](bool ok, SnakeCell c) {
                eats.push_back({ok, c});
                foodsAtEat = engine->foods();
            })
                   : SnakeEngine::EatHook(),
            [this] { ++collisions; }, SnakeTheme{}, [this] { ++ticks; }, &random, [this] { return now; });
        engine->resize(QSizeF(8 * 40, 10 * 40));
        engine->loadOnce();
    }
    // One step at speed 1.
    void step() { engine->stepFrame(1.0); }
    QImage render() {
        QImage image(320, 400, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter p(&image);
        engine->paintFrame(p);
        return image;
    }
    SeededRandomSource random{5};
    long long now = 1'700'000'000'000;  // the drag throttle's clock: milliseconds since 1970
    std::unique_ptr<SnakeEngine> engine;
    std::vector<std::pair<bool, SnakeCell>> eats;
    SnakeFoods foodsAtEat;
    int collisions = 0, ticks = 0;
};

TEST(SnakeEngineTest, TheBoardIsCentredInWholeCells) {
    Board b;
    b.engine->resize(QSizeF(333, 420));
    EXPECT_EQ(b.engine->cellSize(), 41);
    EXPECT_DOUBLE_EQ(b.engine->gridOrigin().x(), (333 - 8 * 41) / 2.0);
    EXPECT_DOUBLE_EQ(b.engine->gridOrigin().y(), (420 - 10 * 41) / 2.0);
}

TEST(SnakeEngineTest, TheSnakeWrapsAtEveryEdge) {
    struct Case {
        SnakeCell head;
        SnakeDir dir;
        SnakeCell next;
    };
    const Case cases[] = {{{7, 3}, SnakeDir::right, {0, 3}},
                          {{0, 3}, SnakeDir::left, {7, 3}},
                          {{2, 0}, SnakeDir::up, {2, 9}},
                          {{2, 9}, SnakeDir::down, {2, 0}}};
    for (const Case& c : cases) {
        Board b;
        b.engine->startGame({c.head}, c.dir, 1);
        b.step();
        ASSERT_EQ(b.engine->body().size(), 1);
        EXPECT_EQ(b.engine->body()[0], c.next) << c.head.x << "," << c.head.y;
        EXPECT_EQ(b.ticks, 1);
    }
}

TEST(SnakeEngineTest, TheTailCellIsACollisionAndTheSnakeStaysPut) {
    Board b;
    // A square loop: heading up from (1,1), the tail at (1,0)... the head moves onto the tail's cell.
    const SnakeCells ring = {{1, 1}, {2, 1}, {2, 0}, {1, 0}};
    b.engine->startGame(ring, SnakeDir::left, 1);
    b.engine->changeDirection(SnakeDir::up);
    b.step();
    EXPECT_EQ(b.collisions, 1);
    EXPECT_EQ(b.engine->body(), ring);
    EXPECT_EQ(b.ticks, 0);
}

TEST(SnakeEngineTest, AFrameMakesAtMostOneStep) {
    Board b;
    b.engine->startGame({{3, 3}, {2, 3}}, SnakeDir::right, 2);
    b.engine->stepFrame(1.2);  // progress 2.4: one step, then from 0
    EXPECT_EQ(b.engine->body()[0], (SnakeCell{4, 3}));
    EXPECT_DOUBLE_EQ(b.engine->stepProgress(), 0);
    b.engine->stepFrame(0.3);  // 0.6
    EXPECT_EQ(b.engine->body()[0], (SnakeCell{4, 3}));
    EXPECT_NEAR(b.engine->stepProgress(), 0.6, 1e-9);
}

TEST(SnakeEngineTest, TurnsAreTestedAgainstTheLastStepsHeading) {
    Board b;
    b.engine->startGame({{3, 3}, {2, 3}}, SnakeDir::right, 1);
    b.engine->changeDirection(SnakeDir::up);
    b.engine->changeDirection(SnakeDir::left);  // reverses right: refused
    EXPECT_EQ(b.engine->nextDirection(), SnakeDir::up);
    b.step();
    EXPECT_EQ(b.engine->body()[0], (SnakeCell{3, 2}));
    b.engine->changeDirection(SnakeDir::down);  // reverses up
    EXPECT_EQ(b.engine->nextDirection(), SnakeDir::up);
}

TEST(SnakeEngineTest, RightFoodGrowsWrongFoodDoesNotAndBothAreGoneBeforeTheCall) {
    Board b;
    b.engine->startGame({{3, 3}, {2, 3}}, SnakeDir::right, 1);
    b.engine->setFoods({{{4, 3}, {QStringLiteral("大"), true}}, {{5, 3}, {QStringLiteral("小"), false}}});
    b.step();
    ASSERT_EQ(b.eats.size(), 1u);
    EXPECT_TRUE(b.eats[0].first);
    EXPECT_EQ(b.foodsAtEat.size(), 1);
    EXPECT_EQ(b.engine->body().size(), 3);
    EXPECT_EQ(b.engine->prevBody().size(), 3);
    // During a growing step only the head moves: the rest stays where it was.
    EXPECT_EQ(b.engine->prevBody()[1], (SnakeCell{3, 3}));
    EXPECT_EQ(b.engine->body()[1], (SnakeCell{3, 3}));
    b.step();
    ASSERT_EQ(b.eats.size(), 2u);
    EXPECT_FALSE(b.eats[1].first);
    EXPECT_EQ(b.engine->body().size(), 3);
    EXPECT_TRUE(b.engine->foods().isEmpty());
    EXPECT_EQ(b.engine->effectCount(), 1);  // a trail dot per step, the first one faded
}

TEST(SnakeEngineTest, GhostsKeepTheirColoursAndNewOnesTakeTheirPlace) {
    Board b;
    const SnakeGhost g{{{1, 1}}, SnakeDir::up};
    b.engine->setOtherSnakes({{QStringLiteral("Ann"), g}, {QStringLiteral("Bo"), g}});
    EXPECT_EQ(b.engine->ghostColor(QStringLiteral("Ann")), QColor(0xFFFF6B6B));
    EXPECT_EQ(b.engine->ghostColor(QStringLiteral("Bo")), QColor(0xFF4ECDC4));
    b.engine->setOtherSnakes({{QStringLiteral("Cy"), g}, {QStringLiteral("Bo"), g}});
    EXPECT_FALSE(b.engine->ghostColor(QStringLiteral("Ann")).isValid());
    EXPECT_EQ(b.engine->ghostColor(QStringLiteral("Bo")), QColor(0xFF4ECDC4));
    EXPECT_EQ(b.engine->ghostColor(QStringLiteral("Cy")), QColor(0xFFFF6B6B));
    b.engine->setOtherSnakes({});
    EXPECT_EQ(b.engine->ghostCount(), 0);
}

TEST(SnakeEngineTest, AHiddenOwnSnakeNeverSteps) {
    Board b(false);
    b.engine->startGame({{4, 5}}, SnakeDir::right, 1);
    b.engine->hideOwnSnake();
    for (int i = 0; i < 5; ++i) b.step();
    EXPECT_TRUE(b.engine->running());
    EXPECT_TRUE(b.engine->body().isEmpty());
    EXPECT_FALSE(b.engine->hasOwnSnake());
    EXPECT_EQ(b.ticks, 0);
}

TEST(SnakeEngineTest, ItsOwnKeysAndDragsTurnWithinTheirRules) {
    Board b;
    b.engine->startGame({{3, 3}, {2, 3}}, SnakeDir::right, 1);
    EXPECT_EQ(b.engine->keyInput({KeyPhase::up, Qt::Key_Up, {}}), KeyResult::ignored);
    EXPECT_EQ(b.engine->keyInput({KeyPhase::repeat, Qt::Key_W, {}}), KeyResult::handled);
    EXPECT_EQ(b.engine->nextDirection(), SnakeDir::up);
    EXPECT_EQ(b.engine->keyInput({KeyPhase::down, Qt::Key_Space, {}}), KeyResult::ignored);
    b.engine->panUpdate(QPointF(0, 5));  // down: the first drag is never held back
    EXPECT_EQ(b.engine->nextDirection(), SnakeDir::down);
    b.now += 100;
    b.engine->panUpdate(QPointF(0, -5));  // within 120 ms: nothing
    EXPECT_EQ(b.engine->nextDirection(), SnakeDir::down);
    b.now += 20;
    b.engine->panUpdate(QPointF(0, 0));  // no movement asks for up
    EXPECT_EQ(b.engine->nextDirection(), SnakeDir::up);
}

TEST(SnakeEngineTest, EffectsLiveTheirTime) {
    Board b;
    b.engine->startGame({{3, 3}}, SnakeDir::right, 0);
    b.engine->spawnEatParticles({2, 2}, true);
    b.engine->spawnComboParticles(5);
    EXPECT_EQ(b.engine->effectCount(), 2);
    b.engine->stepFrame(0.1);  // joined after the step
    b.engine->stepFrame(0.45);
    EXPECT_EQ(b.engine->effectCount(), 1);  // the eat burst is gone at 0.5 s
    b.engine->stepFrame(0.3);
    EXPECT_EQ(b.engine->effectCount(), 0);
}

// ---------------------------------------------------------------- pixels

QColor at(const QImage& image, QPointF p) { return image.pixelColor(p.toPoint()); }
bool greenish(const QColor& c) { return c.green() > 120 && c.green() > c.red() + 30 && c.green() > c.blue(); }

TEST(SnakeEngineTest, ASnakeAcrossAnEdgeIsDrawnAsTwoRibbons) {
    Board b;
    // Head at the left edge, the body across the right edge.
    b.engine->startGame({{0, 4}, {7, 4}, {6, 4}}, SnakeDir::right, 0);
    const QImage image = b.render();
    EXPECT_TRUE(greenish(at(image, b.engine->cellCenter({0, 4}))));
    EXPECT_TRUE(greenish(at(image, b.engine->cellCenter({7, 4}) - QPointF(8, 0))));
    // No ribbon across the board between them.
    EXPECT_FALSE(greenish(at(image, b.engine->cellCenter({3, 4}))));
}

TEST(SnakeEngineTest, AOneCellSnakeIsASingleDiscAndAGhostsHeadShowsItsColour) {
    Board b;
    b.engine->startGame({{2, 2}}, SnakeDir::right, 0);
    b.engine->setOtherSnakes({{QStringLiteral("Ann"), SnakeGhost{{{5, 7}}, SnakeDir::up}}});
    const QImage image = b.render();
    const QPointF c = b.engine->cellCenter({2, 2});
    EXPECT_TRUE(greenish(at(image, c + QPointF(0, 0.3 * 40))));  // inside the disc
    EXPECT_FALSE(greenish(at(image, c + QPointF(0, 0.46 * 40))));  // no ribbon beyond it
    const QColor ghost = at(image, b.engine->cellCenter({5, 7}) + QPointF(-0.25 * 40, 0));
    EXPECT_GT(ghost.red(), 180);
    EXPECT_LT(ghost.green(), 140);
}

// Each ghost's look is kept between its moves: after a move it is drawn at its
// new cells, at most a frame late when more ghosts move at once than a frame
// paints anew.
TEST(SnakeEngineTest, MovedGhostsAreDrawnWhereTheyNowAre) {
    Board b;
    b.engine->startGame({{0, 0}}, SnakeDir::right, 0);
    const auto ghosts = [](int col) {
        SnakeGhosts all;
        for (int g = 0; g < 8; ++g)
            all.append({QStringLiteral("P%1").arg(g), SnakeGhost{{{col, g + 1}}, SnakeDir::up}});
        return all;
    };
    const auto drawnAt = [&](const QImage& image, int col) {
        int n = 0;
        for (int g = 0; g < 8; ++g) {
            const QColor c = at(image, b.engine->cellCenter({col, g + 1}));
            n += std::max({c.red(), c.green(), c.blue()}) > 150;  // a ghost's head, not the dark board
        }
        return n;
    };
    b.engine->setOtherSnakes(ghosts(2));
    EXPECT_EQ(drawnAt(b.render(), 2), 8);
    b.engine->setOtherSnakes(ghosts(5));
    const QImage first = b.render();
    EXPECT_EQ(drawnAt(first, 5), SnakeEngine::kGhostRepaintsPerFrame);
    EXPECT_EQ(drawnAt(first, 2), 8 - SnakeEngine::kGhostRepaintsPerFrame);
    const QImage next = b.render();
    EXPECT_EQ(drawnAt(next, 5), 8);
    EXPECT_EQ(drawnAt(next, 2), 0);
}

TEST(SnakeEngineTest, AFramesRegionHoldsWhatMovesWhereItStoodAndStillGhostsNot) {
    Board b;
    b.engine->startGame({{1, 1}, {0, 1}}, SnakeDir::right, 1);
    b.engine->setOtherSnakes({{QStringLiteral("P"), SnakeGhost{{{6, 8}, {5, 8}}, SnakeDir::right}}});
    const auto holds = [&](const QRegion& r, SnakeCell cell) { return r.contains(b.engine->cellCenter(cell).toPoint()); };
    QRegion r = b.engine->boardRegion();
    EXPECT_TRUE(holds(r, {1, 1}));
    EXPECT_TRUE(holds(r, {6, 8})) << "a ghost not yet painted";
    b.render();
    b.engine->stepFrame(0.5);
    b.engine->boardRegion();  // the frame that painted the ghost's look
    r = b.engine->boardRegion();
    EXPECT_TRUE(holds(r, {1, 1}));
    EXPECT_FALSE(holds(r, {6, 8})) << "a ghost that stands still is copied as it was";
    EXPECT_FALSE(holds(r, {5, 5}));
    // Moved three cells down, the snake's old cells are still in the next frame's region.
    b.engine->resetSnake({{1, 4}, {0, 4}});
    r = b.engine->boardRegion();
    EXPECT_TRUE(holds(r, {1, 4}));
    EXPECT_TRUE(holds(r, {1, 1}));
    EXPECT_FALSE(holds(b.engine->boardRegion(), {1, 1}));
}

}  // namespace
}  // namespace quillon::test
