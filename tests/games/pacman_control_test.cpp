// The maze chase's control and board painter: a solo game from its page
// through five rounds to the reward on the real progress service, the
// joystick, the board the same at two window sizes, the pictures of every
// skin probed by pixel, and broken sprites drawn as shapes.

#include "app/custom_code/games/arcade_view/arcade_view.h"
#include "app/loomwork/util/assets.h"
#include "app/custom_code/games/pacman/pacman_game_control.h"
#include "app/pages/card/game/game_page/game_page.h"
#include "app/pages/card/game/game_pages.h"
#include "tests/games/game_env.h"
#include "tests/support/arcade_driver.h"
#include "tests/support/log_capture.h"

#include <QImage>
#include <QPainter>

namespace quillon {
namespace {

using test::GameEnv;
using test::GameWindow;

// The shipped pictures, from the source tree.
void useShippedAssets() { setAssetsRoot(qEnvironmentVariable("QUILLON_SOURCE_DIR") + QStringLiteral("/assets/app_assets")); }

class PacmanControlTest : public ::testing::Test {
protected:
    void SetUp() override { useShippedAssets(); }
    PacManGameControl* open(GameWindow& w) {
        auto* page = qobject_cast<GamePage*>(buildGamePage(QStringLiteral("pacman"), env.context));
        w.open(page);
        return qobject_cast<PacManGameControl*>(page->control());
    }
    void TearDown() override {
        GameWindow::settle();
        setAssetsRoot(QString());
    }
    GameEnv env;
};

TEST_F(PacmanControlTest, ASoloGameStartsAtOnceAndRecordsItsRewardAfterTheLastLife) {
    GameWindow window;
    PacManGameControl* c = open(window);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->inRoom());
    EXPECT_TRUE(c->spritesUsable());
    EXPECT_EQ(c->rules().phase(), MazePhase::countdown);
    EXPECT_TRUE(c->statusText().contains(QString::fromUtf8("准备好了吗？ 3")));
    env.time.advance(3000);
    ASSERT_EQ(c->rules().phase(), MazePhase::playing);
    EXPECT_EQ(c->rules().characters().size(), 6) << "no lesson: the six built-in characters";
    EXPECT_TRUE(c->statusText().startsWith(QString::fromUtf8("吃: ")));
    EXPECT_TRUE(c->statusText().endsWith(QStringLiteral("R1/5")));
    // The loop runs on the frame clock: the round's clock goes down.
    const double before = c->rules().timeLeft();
    env.time.advance(1000);
    EXPECT_LT(c->rules().timeLeft(), before - 0.9);

    // The joystick steers: a press right of its centre queues a right turn.
    test::ArcadeDriver drive(*c->view(), env.time);
    const QRectF pad = c->layout().joystick;
    const QPointF origin = c->view()->mapFrom(c, QPointF(0, 0));
    drive.mouseDown(origin + pad.center() + QPointF(30, 0));
    EXPECT_EQ(c->joystickDir(), Direction::right);
    EXPECT_EQ(c->rules().nextDir(), Direction::right);
    drive.mouseMove(origin + pad.center() + QPointF(0, -30));
    EXPECT_EQ(c->rules().nextDir(), Direction::up);
    drive.mouseUp(origin + pad.center() + QPointF(0, -30));
    EXPECT_FALSE(c->joystickDir().has_value());
    EXPECT_EQ(c->rules().nextDir(), Direction::up);

    // Three lives lost: the game is over and the reward recorded under "pacman".
    c->rules().setScoreForTest(1250);
    for (int life = 0; life < 3; ++life) {
        std::vector<MazeGhost>& ghosts = c->rules().ghostsForTest();
        ASSERT_FALSE(ghosts.empty());
        ghosts[0].mode = GhostMode::roaming;
        ghosts[0].row = c->rules().pac().row;
        ghosts[0].col = c->rules().pac().col;
        c->rules().checkGhostCollision();
        env.time.advance(1000);
    }
    EXPECT_EQ(c->rules().phase(), MazePhase::gameOver);
    ASSERT_TRUE(test::waitUntil([&] { return c->rewardSaved(); }));
    EXPECT_EQ(env.progress->gamesPlayed(), 1);
    EXPECT_EQ(env.progress->highScore(QStringLiteral("pacman")), 1250);
}

TEST_F(PacmanControlTest, TwoWindowSizesPlayTheSameCellsAndLabels) {
    QList<QSet<Cell>> walkable;
    QList<QHash<Cell, QString>> labels;
    for (QSize size : {QSize(1280, 800), QSize(560, 900)}) {
        GameEnv own;
        GameWindow window(size);
        auto* page = qobject_cast<GamePage*>(buildGamePage(QStringLiteral("pacman"), own.context));
        window.open(page);
        auto* c = qobject_cast<PacManGameControl*>(page->control());
        own.time.advance(3000);
        walkable.append(c->rules().cells().walkable);
        labels.append(c->rules().pelletChars());
        EXPECT_EQ(c->layout().landscape, size.width() > size.height());
        window.close();
        GameWindow::settle();
    }
    EXPECT_EQ(walkable[0], walkable[1]);
    EXPECT_EQ(labels[0], labels[1]);
}

// A board with every cell's code known, painted at a fixed size.
class PacmanPainterTest : public ::testing::Test {
protected:
    static MazeChaseSetup setup(bool watching) {
        MazeChaseSetup s;
        s.selectedLevel = QStringLiteral("P3");
        if (watching) {
            s.inRoom = true;
            s.isLead = true;
            s.hasPlayer = false;
        }
        return s;
    }
    QImage paint(const MazeChaseRules& rules, QSize size = {800, 600}) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        paintMazeBoard(p, size, rules, &shapes, caches);
        return image;
    }
    // The centre of a cell on a board of size.
    static QPointF centreOf(const MazeChaseRules& rules, Cell cell, QSizeF size = {800, 600}) {
        const QRectF inner = mazeInnerRect(mazeBoardRect(size));
        const double cw = inner.width() / rules.theme().cols(), ch = inner.height() / rules.theme().rows();
        return inner.topLeft() + QPointF(cell.col * cw + cw / 2, cell.row * ch + ch / 2);
    }
    ManualGameTime time;
    SeededRandomSource random{5};
    MazePaintCaches caches;
    // No pictures: the player and the ghosts are vector shapes.
    MazeSprites shapes{[](const QString&) { return QString(); }};
};

TEST_F(PacmanPainterTest, CellsOutsideEachSkinsOutlineStayDarkAndTargetsGlowGreen) {
    MazeChaseRules rules(setup(false), random, &time.delays);
    rules.startGame();
    for (int round = 1; round <= 5; ++round) {
        time.advance(3000);
        ASSERT_EQ(rules.phase(), MazePhase::playing);
        ASSERT_EQ(rules.roundNumber(), round);
        rules.ghostsForTest().clear();
        const QImage image = paint(rules);
        SCOPED_TRACE(keyOf(rules.boardSkin()).toStdString());
        // A wall cell well outside the outline is not drawn: its centre keeps the dark inner fill
        // (cells the frame line crosses are left out of the probe).
        const QPainterPath outline = makeBoardPath(rules.boardSkin(), mazeBoardRect({800, 600}));
        const QRectF inner = mazeInnerRect(mazeBoardRect({800, 600}));
        const QSizeF cell(inner.width() / rules.theme().cols(), inner.height() / rules.theme().rows());
        int hidden = 0, drawn = 0;
        for (const Cell& wall : rules.theme().cellsWithCode(MazeCode::wall)) {
            const QPointF centre = centreOf(rules, wall);
            const QColor at = image.pixelColor(centre.toPoint());
            if (!rules.cells().visible.contains(wall)) {
                const QRectF middle(centre - QPointF(0.3 * cell.width(), 0.3 * cell.height()), cell * 0.6);
                if (outline.intersects(middle)) continue;
                EXPECT_LT(at.red() + at.green() + at.blue(), 3 * 60) << wall.row << "," << wall.col;
                ++hidden;
            } else {
                ++drawn;
            }
        }
        EXPECT_GT(drawn, 0);
        if (rules.boardSkin() != PacBoardSkin::miniMaze) {
            EXPECT_GT(hidden, 0);
        }
        // Target pellets have a dark green disc, decoys an amber ring and no disc.
        for (auto it = rules.pelletChars().begin(); it != rules.pelletChars().end(); ++it) {
            const QPointF c = centreOf(rules, it.key());
            const double e = 0.48 * std::min(mazeInnerRect(mazeBoardRect({800, 600})).width() / rules.theme().cols(),
                                             mazeInnerRect(mazeBoardRect({800, 600})).height() / rules.theme().rows());
            const QColor edge = image.pixelColor((c + QPointF(e - 0.5, 0)).toPoint());
            if (it.value() == rules.targetText()) {
                EXPECT_GT(edge.green(), edge.red()) << "target";
            } else {
                EXPECT_GT(edge.red(), edge.blue()) << "decoy";
            }
        }
        // End the round by its clock and go on.
        for (int i = 0; i < 700 && rules.phase() == MazePhase::playing; ++i) rules.frame(0.1);
        time.advance(2200);
    }
}

TEST_F(PacmanPainterTest, AWatchingLeadSeesNoPlayerOfItsOwnAndBrokenSpritesAreShapes) {
    MazeChaseRules watching(setup(true), random, &time.delays);
    EXPECT_TRUE(watching.isSpectator());
    MazeChaseRules playing(setup(false), random, &time.delays);
    for (MazeChaseRules* r : {&watching, &playing}) {
        r->ghostsForTest().clear();
        r->placePlayer(r->theme().ghostExit(), Direction::right);
    }
    const QPointF at = centreOf(playing, playing.theme().ghostExit()) + QPointF(-4, 4);
    const QColor player = paint(playing).pixelColor(at.toPoint());
    const QColor none = paint(watching).pixelColor(at.toPoint());
    EXPECT_GT(player.red(), 200);
    EXPECT_GT(player.green(), 150);
    EXPECT_LT(none.red(), 60);

    useShippedAssets();
    test::LogCapture log;
    MazeSprites broken([](const QString& name) { return QStringLiteral("/nonexistent/") + name; });
    EXPECT_FALSE(broken.usable());
    EXPECT_EQ(log.countStartingWith(QStringLiteral("Zid-Iz sprite load failed, using painter fallback: ")), 1);
    MazeSprites shipped;
    EXPECT_TRUE(shipped.usable());
    setAssetsRoot(QString());
}

}  // namespace
}  // namespace quillon
