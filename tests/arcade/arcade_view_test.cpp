// ArcadeView with QTest events on the manual game time: a scene of sprites
// steered by keys and touches at the frame clock's pace, keys with
// auto-repeat, pointers of every kind, taps against drags, a second touch on
// an owned pad, repaints only while shown, and a view of zero size.

#include "app/custom_code/games/arcade/arcade_scene.h"
#include "app/custom_code/games/arcade/input_mapping.h"
#include "app/custom_code/games/arcade/sprite_cache.h"
#include "app/custom_code/games/arcade/step_loop.h"
#include "app/custom_code/games/arcade_view/arcade_view.h"
#include "app/custom_code/games/frame/manual_game_time.h"
#include "tests/support/arcade_driver.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace quillon {
namespace {

using test::ArcadeDriver;

// A ship picture and a sprite whose picture is missing (drawn as a disc).
class Sprite : public SceneItem {
public:
    Sprite(SpriteCache& sprites, QString picture, QPointF at) : sprites_(sprites), picture_(std::move(picture)), at(at) {}
    void paint(QPainter& painter) override {
        sprites_.drawOr(painter, picture_, QRectF(at - QPointF(20, 20), QSizeF(40, 40)), 0, 1,
                        [](QPainter& p, const QRectF& box) {
                            p.setBrush(Qt::magenta);
                            p.setPen(Qt::NoPen);
                            p.drawEllipse(box);
                        });
    }
    QPointF velocity;
    void step(double dt) override { at += velocity * dt; }

private:
    SpriteCache& sprites_;
    QString picture_;

public:
    QPointF at;
};

// The test game: arrows and WASD steer the ship at 100 px a second, a tap
// puts it where the finger is, the space bar is handled and nothing else.
class SpriteScene : public ArcadeScene {
public:
    SpriteScene(SpriteCache& sprites, const QString& shipPicture) {
        ship = emplace<Sprite>(sprites, shipPicture, QPointF(100, 100));
        rock = emplace<Sprite>(sprites, QStringLiteral("/no/such/rock.png"), QPointF(300, 100));
        rock->setPriority(-1);
    }
    void paintBackground(QPainter& painter) override { painter.fillRect(QRectF(QPointF(0, 0), size()), Qt::black); }
    void step(double) override { ship->velocity = held.moveVector() * 100; }
    KeyResult keyInput(const ArcadeKey& key) override {
        keys.push_back(key.phase);
        if (key.phase == KeyPhase::up) held.release(key.key);
        else held.press(key.key);
        return directionOfKey(key.key) || key.key == Qt::Key_Space ? KeyResult::handled : KeyResult::ignored;
    }
    void tapInput(const ArcadeTap& tap) override {
        taps.push_back(tap);
        ship->at = tap.position;
    }
    void dragInput(const ArcadeDrag& drag) override {
        drags.push_back(drag);
        // Swipes turn at most every 120 ms, as the snake's board does.
        if (drag.phase == DragPhase::update)
            if (const std::optional<Direction> d = swipes.take(drag.delta, clock ? clock->nowMs() : 0)) turns.push_back(*d);
    }
    void pointerInput(const ArcadePointer& pointer) override {
        pointers.push_back(pointer);
        // A pad in the bottom-left corner, owned by one pointer at a time.
        if (pointer.phase == PointerPhase::down && pointer.position.y() > 150 && pointer.position.x() < 100) pad.claim(pointer.id);
        if (pointer.phase == PointerPhase::move && pad.owns(pointer.id)) padMoves.push_back(pointer.id);
        if (pointer.phase == PointerPhase::up || pointer.phase == PointerPhase::cancel) pad.release(pointer.id);
    }

    Sprite* ship = nullptr;
    Sprite* rock = nullptr;
    HeldKeys held;
    PadOwner pad;
    std::vector<KeyPhase> keys;
    std::vector<ArcadeTap> taps;
    std::vector<ArcadeDrag> drags;
    std::vector<ArcadePointer> pointers;
    std::vector<int> padMoves;
    DirectionGate swipes{120};
    std::vector<Direction> turns;
    const FrameClock* clock = nullptr;
};

class ArcadeViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QImage ship(16, 16, QImage::Format_ARGB32);
        ship.fill(Qt::cyan);
        shipFile = dir.filePath(QStringLiteral("ship.png"));
        ASSERT_TRUE(ship.save(shipFile));
        scene = std::make_unique<SpriteScene>(sprites, shipFile);
        scene->clock = &time.frames;
        QCoro::waitFor(scene->loadOnce());
        view = std::make_unique<ArcadeView>(&time.frames);
        view->resize(400, 200);
        view->setSurface(scene.get());
        view->show();
        loop.start([this](double dt) { scene->stepFrame(dt); });
        driver = std::make_unique<ArcadeDriver>(*view, time);
        ArcadeDriver::settle();
    }
    void TearDown() override { view->setSurface(nullptr); }

    QTemporaryDir dir;
    QString shipFile;
    ManualGameTime time;
    SpriteCache sprites;
    std::unique_ptr<SpriteScene> scene;
    std::unique_ptr<ArcadeView> view;
    StepLoop loop{&time.frames, StepLoop::Mode::fixed, StepLoop::kFrameSeconds};
    std::unique_ptr<ArcadeDriver> driver;
};

TEST_F(ArcadeViewTest, ASceneOfSpritesRunsAtTheFrameClocksPaceSteeredByKeysAndTouches) {
    ASSERT_EQ(scene->size(), QSizeF(400, 200));
    driver->frames(1);
    QImage shot = view->grab().toImage();
    EXPECT_EQ(shot.pixelColor(100, 100), QColor(Qt::cyan));     // the ship's picture
    EXPECT_EQ(shot.pixelColor(300, 100), QColor(Qt::magenta));  // the missing rock's fallback
    EXPECT_EQ(shot.pixelColor(200, 100), QColor(Qt::black));

    driver->keyDown(Qt::Key_D);
    driver->keyDown(Qt::Key_S);
    driver->frames(50);  // 50 fixed steps of 0.016 s at 100 px/s, diagonally
    driver->keyUp(Qt::Key_D);
    driver->keyUp(Qt::Key_S);
    // The ship moves on the velocity the scene set in the frame before, so
    // it starts and stops one frame late: 49 steps of 1.6 px.
    const double diagonal = 49 * 1.6 / std::sqrt(2.0);
    EXPECT_NEAR(scene->ship->at.x(), 100 + diagonal, 1e-6);
    EXPECT_NEAR(scene->ship->at.y(), 100 + diagonal, 1e-6);
    driver->frames(10);
    EXPECT_NEAR(scene->ship->at.x(), 100 + diagonal + 1.6 / std::sqrt(2.0), 1e-6);

    driver->touchTap(0, {250, 60});
    ASSERT_EQ(scene->taps.size(), 1u);
    EXPECT_EQ(scene->taps[0].kind, PointerKind::touch);
    EXPECT_EQ(scene->ship->at, QPointF(250, 60));
    driver->frames(1);
    EXPECT_EQ(view->grab().toImage().pixelColor(250, 60), QColor(Qt::cyan));
}

TEST_F(ArcadeViewTest, KeysTellRepeatsApartAndPassOnWhatIsIgnored) {
    driver->keyDown(Qt::Key_Space, QStringLiteral(" "));
    EXPECT_TRUE(driver->lastKeyAccepted());
    driver->keyRepeat(Qt::Key_Space, QStringLiteral(" "));
    driver->keyRepeat(Qt::Key_Space, QStringLiteral(" "));
    driver->keyUp(Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(scene->keys, (std::vector<KeyPhase>{KeyPhase::down, KeyPhase::repeat, KeyPhase::repeat, KeyPhase::up}));
    driver->keyDown(Qt::Key_Q);
    EXPECT_FALSE(driver->lastKeyAccepted());
    driver->keyUp(Qt::Key_Q);
    driver->keyUp(Qt::Key_Z);  // an up without a down
    EXPECT_EQ(scene->keys.size(), 7u);
    view->takeFocus();
    EXPECT_EQ(view->focusPolicy(), Qt::StrongFocus);
}

TEST_F(ArcadeViewTest, PointersOfEveryKindWithTapsAgainstDrags) {
    // No button: a hover. Two moves, as Qt drops a move to where the mouse already is.
    driver->mouseMove({21, 17});
    driver->mouseMove({22, 18});
    driver->click({50, 50});
    driver->mouseDrag({100, 100}, {160, 100});
    driver->penDown({200, 50});
    driver->penMove({230, 50});
    driver->penUp({230, 50});
    ASSERT_FALSE(scene->pointers.empty());
    EXPECT_EQ(scene->pointers.front().phase, PointerPhase::hover);
    EXPECT_FALSE(scene->pointers.front().primaryHeld);
    ASSERT_EQ(scene->taps.size(), 1u);
    EXPECT_EQ(scene->taps[0].position, QPointF(50, 50));
    EXPECT_EQ(scene->taps[0].kind, PointerKind::mouse);
    // The mouse drag and the pen's stroke (past the slop) are drags, not taps.
    std::vector<std::pair<DragPhase, PointerKind>> drags;
    for (const ArcadeDrag& d : scene->drags) drags.emplace_back(d.phase, d.kind);
    using P = std::pair<DragPhase, PointerKind>;
    // The mouse moves 15 px a step: past the slop at the first step.
    EXPECT_EQ(drags, (std::vector<P>{P{DragPhase::start, PointerKind::mouse}, P{DragPhase::update, PointerKind::mouse},
                                     P{DragPhase::update, PointerKind::mouse}, P{DragPhase::update, PointerKind::mouse},
                                     P{DragPhase::update, PointerKind::mouse}, P{DragPhase::end, PointerKind::mouse}, P{DragPhase::start, PointerKind::pen},
                                     P{DragPhase::update, PointerKind::pen}, P{DragPhase::end, PointerKind::pen}}));
    QPointF moved;
    for (const ArcadeDrag& d : scene->drags)
        if (d.kind == PointerKind::mouse) moved += d.delta;
    EXPECT_EQ(moved, QPointF(60, 0));
    int penDowns = 0;
    for (const ArcadePointer& p : scene->pointers)
        if (p.kind == PointerKind::pen && p.phase == PointerPhase::down) {
            ++penDowns;
            EXPECT_EQ(p.id, kPenPointerId);
            EXPECT_TRUE(p.primaryHeld);
        }
    EXPECT_EQ(penDowns, 1);
}

TEST_F(ArcadeViewTest, ASecondTouchOnAnOwnedPadIsIgnoredAndMouseFromTouchCountsOnce) {
    driver->touchDown(1, {40, 180});
    driver->touchDown(2, {60, 170});
    driver->touchMove(2, {70, 170});
    driver->touchMove(1, {45, 180});
    driver->touchUp(1, {45, 180});
    driver->touchMove(2, {75, 170});  // still not its pad: it went down while the pad was held
    driver->touchUp(2, {75, 170});
    EXPECT_EQ(scene->padMoves, (std::vector<int>{1}));
    EXPECT_EQ(scene->pad.owner(), std::nullopt);

    const size_t before = scene->pointers.size();
    driver->mouseFromTouch(QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton);
    driver->mouseFromTouch(QEvent::MouseButtonRelease, {50, 50}, Qt::NoButton);
    EXPECT_EQ(scene->pointers.size(), before);

    // Ups and moves of pointers that never went down reach nobody.
    driver->touchUp(9, {10, 10});
    driver->mouseUp({10, 10});
    EXPECT_EQ(scene->pointers.size(), before);
}

TEST_F(ArcadeViewTest, SwipesTurnByTheirMovementWithTiesVerticalAndAMinimumInterval) {
    driver->touchSwipe(3, {100, 100}, {140, 140});  // equal moves both ways: down
    driver->touchSwipe(3, {140, 140}, {60, 140});   // within 120 ms of the last turn: dropped
    driver->frames(8);                              // 128 ms
    driver->touchSwipe(3, {140, 140}, {60, 145});
    driver->frames(8);
    driver->mouseDrag({50, 150}, {50, 60});
    EXPECT_EQ(scene->turns, (std::vector<Direction>{Direction::down, Direction::left, Direction::up}));
    EXPECT_TRUE(scene->taps.empty());
}

TEST_F(ArcadeViewTest, RepaintsEveryFrameOnlyWhileShownAndNotAtZeroSize) {
    driver->frames(1);
    const long long shown = view->framePaintCount();
    driver->frames(5);
    EXPECT_GE(view->framePaintCount(), shown + 5);
    view->hide();
    EXPECT_FALSE(view->isListeningToFrames());
    const long long hidden = view->framePaintCount();
    driver->frames(5);
    EXPECT_EQ(view->framePaintCount(), hidden);
    view->show();
    view->resize(0, 0);
    ArcadeDriver::settle();
    EXPECT_EQ(scene->size(), QSizeF(0, 0));
    driver->frames(3);
    const long long zero = view->framePaintCount();
    driver->frames(3);
    EXPECT_EQ(view->framePaintCount(), zero);
}

}  // namespace
}  // namespace quillon
