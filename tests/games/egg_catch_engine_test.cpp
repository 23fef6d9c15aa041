// The egg catch field stepped with a fixed dt and a seeded source: its
// layout, a drop held until the layout exists, eggs in lanes, the catch band
// and its strict edge on the swaying position, cracks and effect lifetimes,
// keys and drags; and its drawing probed by pixel.

#include "app/custom_code/games/egg_catch/egg_catch_flame_game.h"
#include "app/custom_code/games/egg_catch/egg_catch_painter.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace quillon {
namespace {

constexpr double kDt = 0.016;
constexpr double kPi = std::numbers::pi;

struct Field {
    explicit Field(QSizeF size = {1000, 600}, bool load = true) {
        game.resize(size);
        if (load) QCoro::waitFor(game.loadOnce());
    }
    SeededRandomSource random{11};
    std::vector<std::pair<bool, int>> catches;
    std::vector<int> cracks;
    EggCatchFlameGame game{random, [this](bool c, int lane) { catches.push_back({c, lane}); },
                           [this](int lane) { cracks.push_back(lane); }};
};

QList<EggData> threeEggs() {
    return {{QStringLiteral("zhōng"), true}, {QStringLiteral("guó"), false}, {QStringLiteral("？"), false}};
}

// One egg whose phase reaches `phaseAfter` in the next step, whose bottom then lies `below` under the basket's top.
EggCatchFlameGame::FallingEgg eggAt(const EggCatchFlameGame& g, double x, double below, double phaseAfter) {
    EggCatchFlameGame::FallingEgg e;
    e.data = {QStringLiteral("xué"), true};
    e.x = x;
    const double grav = 0.06 * g.size().height();
    e.y = g.basketY() - EggCatchFlameGame::kEggBottom + below - grav * kDt * kDt;
    e.phase = phaseAfter - 3 * kDt;
    e.lane = 1;
    return e;
}

TEST(EggCatchEngineTest, LayoutCloudsAndAResizeThatKeepsTheBasketInside) {
    Field f;
    EXPECT_DOUBLE_EQ(f.game.groundY(), 540);
    EXPECT_DOUBLE_EQ(f.game.basketY(), 485);
    EXPECT_DOUBLE_EQ(f.game.basketWidth(), 260);
    EXPECT_DOUBLE_EQ(f.game.basketX(), 500);
    ASSERT_EQ(f.game.clouds().size(), 4u);
    for (const auto& c : f.game.clouds()) {
        EXPECT_GE(c.x, 0);
        EXPECT_LT(c.x, 1000);
        EXPECT_GE(c.y, 20);
        EXPECT_LT(c.y, 80);
        EXPECT_GE(c.width, 60);
        EXPECT_LT(c.width, 100);
        EXPECT_GE(c.speed, 8);
        EXPECT_LT(c.speed, 20);
    }
    // A cloud past the right edge comes back in from the left.
    const double w = f.game.clouds()[0].width;
    for (int i = 0; i < 20000 && f.game.clouds()[0].x >= 0; ++i) f.game.update(kDt);
    EXPECT_DOUBLE_EQ(f.game.clouds()[0].x, -w + 0) << "put back at minus its width";

    // Not moved yet: a resize centres it.
    f.game.resize(QSizeF(800, 600));
    EXPECT_DOUBLE_EQ(f.game.basketX(), 400);
    f.game.resize(QSizeF(1000, 600));
    // Moved right, then the field narrows: the basket is kept inside, and not centred again.
    f.game.setBasketXForTest(850);
    f.game.resize(QSizeF(500, 600));
    EXPECT_DOUBLE_EQ(f.game.basketWidth(), 130);
    EXPECT_DOUBLE_EQ(f.game.basketX(), 435);
    f.game.resize(QSizeF(1000, 400));
    EXPECT_DOUBLE_EQ(f.game.basketX(), 435);
    EXPECT_DOUBLE_EQ(f.game.groundY(), 340);
}

TEST(EggCatchEngineTest, ADropAskedForBeforeTheLayoutIsPlacedOnceItExists) {
    Field f(QSizeF(0, 0), false);
    f.game.dropEggs(threeEggs());
    EXPECT_TRUE(f.game.eggs().empty());
    EXPECT_TRUE(f.game.hasHeldDrop());
    EXPECT_FALSE(f.game.dropping());
    QCoro::waitFor(f.game.loadOnce());
    EXPECT_TRUE(f.game.eggs().empty()) << "no size yet: still no layout";
    f.game.resize(QSizeF(900, 600));
    ASSERT_EQ(f.game.eggs().size(), 3u);
    EXPECT_TRUE(f.game.dropping());
    EXPECT_FALSE(f.game.hasHeldDrop());
    for (int i = 0; i < 3; ++i) {
        const auto& e = f.game.eggs()[size_t(i)];
        EXPECT_EQ(e.lane, i);
        EXPECT_DOUBLE_EQ(e.x, i * 300 + 150);
        EXPECT_GE(e.y, -70);
        EXPECT_LE(e.y, -40);
        EXPECT_EQ(e.velocity, 0);
        EXPECT_GE(e.rotation, -0.15);
        EXPECT_LT(e.rotation, 0.15);
        EXPECT_GE(e.phase, 0);
        EXPECT_LT(e.phase, 2 * kPi);
        EXPECT_EQ(e.data, threeEggs()[i]);
    }
    // A resize keeps the eggs in their lanes.
    f.game.resize(QSizeF(600, 600));
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(f.game.eggs()[size_t(i)].x, i * 200 + 100);
    // Stopping forgets a held drop too.
    Field g(QSizeF(0, 0), false);
    g.game.dropEggs(threeEggs());
    g.game.stop();
    g.game.resize(QSizeF(900, 600));
    QCoro::waitFor(g.game.loadOnce());
    EXPECT_TRUE(g.game.eggs().empty());
}

TEST(EggCatchEngineTest, DropsFillTheFirstThreeLanesAndClearTheFallFlags) {
    Field f;
    QList<EggData> five = threeEggs();
    five << EggData{QStringLiteral("a"), false} << EggData{QStringLiteral("b"), false};
    f.game.keyInput({KeyPhase::down, Qt::Key_Down, {}});
    ASSERT_TRUE(f.game.fastDrop());
    f.game.dropEggs(five);
    EXPECT_EQ(f.game.eggs().size(), 3u);
    EXPECT_FALSE(f.game.fastDrop());
    f.game.dropEggs(threeEggs().mid(0, 2));
    ASSERT_EQ(f.game.eggs().size(), 2u);
    EXPECT_EQ(f.game.eggs()[1].lane, 1) << "the right lane stays empty";
    f.game.stop();
    EXPECT_TRUE(f.game.eggs().empty());
    EXPECT_FALSE(f.game.dropping());
}

TEST(EggCatchEngineTest, TheCatchBandIsTestedOnTheSwayingPositionWithAStrictEdge) {
    struct Case {
        const char* name;
        double basketOffset;  // basket centre minus the egg's lane centre
        double phaseAfter;
        double below;  // the egg's bottom under the basket's top after the step
        bool caught;
    };
    const Case cases[] = {
        {"centred, top of the band", 0, kPi, 0.5, true},
        {"centred, bottom of the band", 0, kPi, 49.5, true},
        {"above the band", 0, kPi, -1, false},
        {"half a basket away: not caught", -130, kPi, 10, false},
        {"just inside the edge", -129.9, kPi, 10, true},
        // Swayed 4 to the right: the lane centre would be inside, the swaying egg is not.
        {"swayed out", -127, kPi / 2, 10, false},
        {"swayed in", 131, kPi / 2, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Field f;
        f.game.dropEggs({});
        ASSERT_TRUE(f.game.dropping());
        f.game.setBasketXForTest(500 + c.basketOffset);
        f.game.eggsForTest().push_back(eggAt(f.game, 500, c.below, c.phaseAfter));
        f.game.update(kDt);
        EXPECT_EQ(f.catches.size(), c.caught ? 1u : 0u);
        EXPECT_EQ(f.game.eggs().size(), c.caught ? 0u : 1u);
        if (c.caught) {
            ASSERT_EQ(f.game.catchEffects().size(), 1u);
            EXPECT_NEAR(f.game.catchEffects()[0].x, 500 + 4 * std::sin(c.phaseAfter), 1e-9);
            EXPECT_DOUBLE_EQ(f.game.catchEffects()[0].y, f.game.basketY());
            EXPECT_EQ(f.catches[0], (std::pair<bool, int>{true, 1}));
        }
    }
}

TEST(EggCatchEngineTest, MissedEggsCrackAtTheGroundAndEffectsPlayOut) {
    Field f;
    f.game.setBasketXForTest(1000.0 / 3);  // between the lanes: nothing is caught
    f.game.dropEggs(threeEggs());
    f.game.keyInput({KeyPhase::down, Qt::Key_Up, {}});
    f.game.keyInput({KeyPhase::up, Qt::Key_Up, {}});
    int steps = 0;
    while (f.cracks.size() < 3 && steps < 2000) {
        f.game.update(kDt);
        ++steps;
    }
    EXPECT_TRUE(f.catches.empty());
    ASSERT_EQ(f.cracks.size(), 3u);
    // g = 36 px/s² falls about 580 px in about 5.7 s.
    EXPECT_NEAR(steps * kDt, 5.8, 0.5);
    EXPECT_TRUE(f.game.dropping()) << "an empty drop keeps dropping until the next one";
    ASSERT_EQ(f.game.cracks().size(), 3u);
    for (const auto& c : f.game.cracks()) {
        EXPECT_DOUBLE_EQ(c.y, 540);
        for (const auto& s : c.fragments) {
            EXPECT_GE(s.dx, -1);
            EXPECT_LT(s.dx, 1);
            EXPECT_GT(s.dy, -1.5);
            EXPECT_LE(s.dy, 0);
            EXPECT_GE(s.spin, -3);
            EXPECT_LT(s.spin, 3);
            EXPECT_GE(s.size, 4);
            EXPECT_LT(s.size, 10);
        }
    }
    for (int i = 0; i < 70; ++i) f.game.update(kDt);  // 1.12 s
    EXPECT_TRUE(f.game.cracks().empty());

    Field g;
    g.game.dropEggs(threeEggs());
    while (g.catches.empty()) g.game.update(kDt);
    ASSERT_EQ(g.game.catchEffects().size(), 1u);
    for (int i = 0; i < 43; ++i) g.game.update(kDt);  // 0.688 s
    EXPECT_EQ(g.game.catchEffects().size(), 1u);
    g.game.update(kDt);
    EXPECT_TRUE(g.game.catchEffects().empty());
    EXPECT_EQ(g.catches[0], (std::pair<bool, int>{false, 1})) << "the middle lane's egg is guó";
}

TEST(EggCatchEngineTest, KeysMoveTheBasketAndChooseTheFallSpeed) {
    struct Case {
        KeyPhase phase;
        int key;
        KeyResult result;
        double basketMove;
        int slow, fast;  // -1: unchanged from the start (slow on)
    };
    const double step = 0.4 * 260;
    const Case cases[] = {
        {KeyPhase::down, Qt::Key_Left, KeyResult::handled, -step, -1, -1},
        {KeyPhase::repeat, Qt::Key_A, KeyResult::handled, -step, -1, -1},
        {KeyPhase::down, Qt::Key_Right, KeyResult::handled, step, -1, -1},
        {KeyPhase::repeat, Qt::Key_D, KeyResult::handled, step, -1, -1},
        {KeyPhase::down, Qt::Key_W, KeyResult::handled, 0, 1, 0},
        {KeyPhase::down, Qt::Key_Down, KeyResult::handled, 0, 0, 1},
        {KeyPhase::repeat, Qt::Key_S, KeyResult::handled, 0, 0, 1},
        {KeyPhase::down, Qt::Key_Space, KeyResult::handled, 0, 0, 1},
        {KeyPhase::down, Qt::Key_Q, KeyResult::ignored, 0, -1, -1},
        {KeyPhase::up, Qt::Key_Up, KeyResult::ignored, 0, 0, -1},
        {KeyPhase::up, Qt::Key_Left, KeyResult::ignored, 0, -1, -1},
        {KeyPhase::up, Qt::Key_Space, KeyResult::ignored, 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Field f;
        f.game.keyInput({KeyPhase::down, Qt::Key_Up, {}});  // slow on
        const double before = f.game.basketX();
        EXPECT_EQ(f.game.keyInput({c.phase, c.key, {}}), c.result);
        EXPECT_DOUBLE_EQ(f.game.basketX(), before + c.basketMove);
        EXPECT_EQ(f.game.slowDrop(), c.slow == -1 ? true : c.slow == 1);
        EXPECT_EQ(f.game.fastDrop(), c.fast == 1);
    }
    // Down, then up: slow on, fast off; releasing up clears slow.
    Field f;
    f.game.keyInput({KeyPhase::down, Qt::Key_Down, {}});
    f.game.keyInput({KeyPhase::down, Qt::Key_Up, {}});
    EXPECT_TRUE(f.game.slowDrop());
    EXPECT_FALSE(f.game.fastDrop());
    f.game.keyInput({KeyPhase::up, Qt::Key_Up, {}});
    EXPECT_FALSE(f.game.slowDrop());
    // The basket never leaves the field.
    for (int i = 0; i < 10; ++i) f.game.keyInput({KeyPhase::repeat, Qt::Key_Left, {}});
    EXPECT_DOUBLE_EQ(f.game.basketX(), 130);
    for (int i = 0; i < 10; ++i) f.game.keyInput({KeyPhase::repeat, Qt::Key_Right, {}});
    EXPECT_DOUBLE_EQ(f.game.basketX(), 870);
}

TEST(EggCatchEngineTest, DragsMoveTheBasketAndSteepMovesChooseTheFallSpeed) {
    struct Case {
        QPointF position, delta;
        bool slow, fast;
        double basketX;
    };
    const Case cases[] = {
        {{300, 100}, {0, 4}, false, true, 300},    // steeply down
        {{300, 100}, {0, -4}, true, false, 300},   // steeply up
        {{300, 100}, {0, 3}, false, false, 300},   // not more than 3
        {{300, 100}, {2, 4}, false, false, 300},   // not more than twice the sideways move
        {{20, 100}, {-30, 1}, false, false, 130},  // clamped to the field
        {{990, 100}, {3, 7}, false, true, 870},
    };
    for (const Case& c : cases) {
        Field f;
        f.game.keyInput({KeyPhase::down, Qt::Key_Up, {}});
        f.game.dragInput({DragPhase::start, QPointF(600, 100), {}, QPointF(600, 100)});
        EXPECT_DOUBLE_EQ(f.game.basketX(), 600);
        EXPECT_FALSE(f.game.slowDrop()) << "a drag start clears both flags";
        f.game.dragInput({DragPhase::update, c.position, c.delta, QPointF(600, 100)});
        EXPECT_EQ(f.game.slowDrop(), c.slow);
        EXPECT_EQ(f.game.fastDrop(), c.fast);
        EXPECT_DOUBLE_EQ(f.game.basketX(), c.basketX);
    }
}

// ---------------------------------------------------------------- drawing

QImage render(EggCatchFlameGame& game) {
    QImage image(game.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    game.paintFrame(p);
    return image;
}

int distance(QColor a, QRgb b) {
    const QColor c = QColor::fromRgb(b);
    return std::abs(a.red() - c.red()) + std::abs(a.green() - c.green()) + std::abs(a.blue() - c.blue());
}

TEST(EggCatchEngineTest, TheSceneDrawsSkyGroundBasketEggsLabelsAndEffects) {
    Field f;
    // Nothing is drawn before the layout.
    Field bare(QSizeF(400, 300), false);
    EXPECT_EQ(render(bare.game).pixel(200, 150), qRgb(0, 0, 0));

    f.game.setBasketXForTest(500);
    QImage image = render(f.game);
    EXPECT_LT(distance(image.pixelColor(500, 2), EggTheme::skyTop), 12);
    EXPECT_LT(distance(image.pixelColor(12, 528), EggTheme::skyBottom), 24);
    EXPECT_EQ(image.pixel(500, 590), EggTheme::ground);
    EXPECT_EQ(image.pixel(2, 541), EggTheme::grass) << "the grass strip";
    // The basket's body, between its weave lines; the sky beside it.
    const QColor body = image.pixelColor(500, 485 + 20);
    EXPECT_GT(body.red(), body.blue() + 60) << "brown";
    EXPECT_LT(distance(image.pixelColor(340, 505), EggTheme::skyBottom), 60);

    // One egg, upright and still, at (200, 200) in lane 0: its shell above the label, its dark label at the centre.
    EggCatchFlameGame::FallingEgg egg;
    egg.data = {QStringLiteral("hǎo"), true};
    egg.x = 200;
    egg.y = 200;
    egg.phase = 0;
    egg.lane = 0;
    f.game.eggsForTest().push_back(egg);
    image = render(f.game);
    EXPECT_LT(distance(image.pixelColor(200, 170), EggTheme::shell), 30) << "the shell";
    EXPECT_GT(image.pixelColor(200, 202).red(), image.pixelColor(200, 202).blue()) << "the band's warm tint under";
    int dark = 0;
    for (int x = 175; x < 225; ++x)
        for (int y = 188; y < 212; ++y)
            if (image.pixelColor(x, y).lightness() < 90) ++dark;
    EXPECT_GT(dark, 20) << "the label's strokes";
    // A "？" egg is drawn like any other.
    f.game.eggsForTest()[0].data.label = QStringLiteral("？");
    image = render(f.game);
    EXPECT_LT(distance(image.pixelColor(200, 170), EggTheme::shell), 30);
    f.game.eggsForTest().clear();

    // A fresh crack shows its yolk at the ground line; at the end of its second it has faded away.
    f.game.setBasketXForTest(870);
    f.game.dropEggs({{QStringLiteral("x"), false}});
    while (f.cracks.empty()) f.game.update(kDt);
    const double cx = f.game.cracks()[0].x;
    image = render(f.game);
    const QColor yolk = image.pixelColor(int(cx), 540);
    EXPECT_GT(yolk.red(), 200);
    EXPECT_GT(yolk.green(), 150) << "yolk and white over the green grass";
    for (int i = 0; i < 61; ++i) f.game.update(kDt);
    ASSERT_EQ(f.game.cracks().size(), 1u);
    EXPECT_GE(f.game.cracks()[0].elapsed, 0.97);
    image = render(f.game);
    EXPECT_LT(distance(image.pixelColor(int(cx), 536), EggTheme::grass), 60) << "almost gone";

    // A right catch's ring is green, a wrong one's red.
    for (bool right : {true, false}) {
        Field g;
        g.game.dropEggs({{QStringLiteral("a"), right}, {QStringLiteral("b"), right}});
        g.game.setBasketXForTest(1000.0 / 6);
        while (g.catches.empty()) g.game.update(kDt);
        for (int i = 0; i < 6; ++i) g.game.update(kDt);
        const QImage shot = render(g.game);
        const auto& effect = g.game.catchEffects().at(0);
        const double t = effect.elapsed / 0.7;
        const QPoint particle(int(std::lround(effect.x + std::cos(2 * t) * (20 + 40 * t))),
                              int(std::lround(effect.y - 30 * t + std::sin(2 * t) * (20 + 40 * t) * 0.5)));
        const QColor c = shot.pixelColor(particle);
        if (right) {
            EXPECT_GT(c.green(), c.red()) << "green";
        } else {
            EXPECT_GT(c.red(), c.green() + 40) << "red";
        }
    }
    // Drawing again makes no new egg pictures or labels.
    const int sprites = f.game.painter().eggSpritesMade(), labels = f.game.painter().labelsMade();
    render(f.game);
    EXPECT_EQ(f.game.painter().eggSpritesMade(), sprites);
    EXPECT_EQ(f.game.painter().labelsMade(), labels);
}

}  // namespace
}  // namespace quillon
