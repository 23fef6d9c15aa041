// Input mapping: keyboard directions and the held-key vector, directions of
// offsets with their thresholds, pads owned by one pointer, sticks, and the
// tap-or-drag rule.

#include "app/custom_code/games/arcade/input_mapping.h"
#include "app/custom_code/games/arcade/pointer_gestures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace quillon {
namespace {

QPointF vectorOf(const std::vector<int>& keys) {
    HeldKeys held;
    for (const int key : keys) held.press(key);
    return held.moveVector();
}

TEST(InputMappingTest, HeldKeysGiveANormalisedVector) {
    const double d = 1 / std::sqrt(2.0);
    struct Case {
        // A vector, not an initializer list: a list's keys would end with the table's braces.
        std::vector<int> keys;
        QPointF vector;
    };
    const std::vector<Case> cases = {
        {{Qt::Key_W, Qt::Key_S}, {0, 0}},                // opposites cancel
        {{Qt::Key_Left, Qt::Key_D}, {0, 0}},
        {{Qt::Key_W, Qt::Key_D}, {d, -d}},               // diagonal at full speed
        {{Qt::Key_Down, Qt::Key_A}, {-d, d}},
        {{Qt::Key_W, Qt::Key_Up}, {0, -1}},              // the same way twice counts once
        {{Qt::Key_Space, Qt::Key_Right}, {1, 0}},        // other keys are no direction
        {{}, {0, 0}},
    };
    for (const Case& c : cases) {
        const QPointF v = vectorOf(c.keys);
        EXPECT_NEAR(v.x(), c.vector.x(), 1e-9);
        EXPECT_NEAR(v.y(), c.vector.y(), 1e-9);
    }
    HeldKeys held;
    EXPECT_TRUE(held.press(Qt::Key_A));
    EXPECT_FALSE(held.press(Qt::Key_A));
    held.release(Qt::Key_A);
    held.release(Qt::Key_A);  // released twice
    EXPECT_TRUE(held.isEmpty());
    EXPECT_EQ(directionOfKey(Qt::Key_S), Direction::down);
    EXPECT_EQ(directionOfKey(Qt::Key_Q), std::nullopt);
}

TEST(InputMappingTest, DirectionOfAnOffset) {
    struct Case {
        QPointF offset;
        double minDistance;
        std::optional<Direction> direction;
    };
    const std::vector<Case> cases = {
        {{5, 2}, 0, Direction::right},  {{-5, 2}, 0, Direction::left},  {{1, 4}, 0, Direction::down},
        {{3, 3}, 0, Direction::down},   // ties are vertical
        {{-3, -3}, 0, Direction::up},   {{0, 0}, 0, Direction::up},     // no minimum: still a direction
        {{10, -5}, 11.88, std::nullopt}, {{12, 0}, 11.88, Direction::right}, {{0, -11.88}, 11.88, Direction::up},
        {{NAN, 1}, 0, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(directionOfOffset(c.offset, c.minDistance), c.direction) << c.offset.x() << "," << c.offset.y();
}

TEST(InputMappingTest, DirectionGateCountsOnlyEverySoOften) {
    DirectionGate gate(120);
    EXPECT_EQ(gate.take({5, 0}, 1000), Direction::right);  // the first always counts
    EXPECT_EQ(gate.take({0, 5}, 1100), std::nullopt);      // too soon, whatever its direction
    EXPECT_EQ(gate.take({0, 5}, 1120), Direction::down);
    DirectionGate withMinimum(100, 10);
    EXPECT_EQ(withMinimum.take({3, 0}, 0), std::nullopt);  // too short, yet it restarts the interval
    EXPECT_EQ(withMinimum.take({30, 0}, 50), std::nullopt);
    EXPECT_EQ(withMinimum.take({30, 0}, 100), Direction::right);
}

TEST(InputMappingTest, APadBelongsToItsFirstPointer) {
    PadOwner pad;
    EXPECT_TRUE(pad.claim(1));
    EXPECT_FALSE(pad.claim(2));  // a second finger on a held pad
    EXPECT_FALSE(pad.release(2));
    EXPECT_TRUE(pad.owns(1));
    EXPECT_TRUE(pad.release(1));  // the first finger lifts: free, though the second still touches
    EXPECT_EQ(pad.owner(), std::nullopt);
    EXPECT_FALSE(pad.release(1));  // an up without a down
    EXPECT_TRUE(pad.claim(2));
}

TEST(InputMappingTest, StickDeflectionWithRadiusAndDeadZone) {
    const QSizeF pad(108, 108);  // radius 35.64
    const auto near = [](QPointF a, QPointF b) { return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9; };
    EXPECT_TRUE(near(stickDeflection({54, 54}, pad), {0, 0}));
    EXPECT_TRUE(near(stickDeflection({154, 54}, pad), {1, 0}));  // shortened to the radius
    EXPECT_TRUE(near(stickDeflection({54, 54 - 17.82}, pad), {0, -0.5}));
    EXPECT_TRUE(near(stickDeflection({54 + 1.782, 54}, pad, 0.33, 0.08), {0, 0}));      // 0.05: inside the dead zone
    EXPECT_TRUE(near(stickDeflection({54 + 3.2076, 54}, pad, 0.33, 0.08), {0.09, 0}));  // 0.09: passes
    EXPECT_TRUE(near(stickDeflection({10, 10}, QSizeF(0, 0)), {0, 0}));
}

TEST(PointerGesturesTest, TapsDragsAndStrayPointers) {
    PointerGestures gestures;
    std::vector<DragPhase> drags;
    std::vector<QPointF> deltas;
    int taps = 0;
    gestures.onTap = [&](const ArcadeTap&) { ++taps; };
    gestures.onDrag = [&](const ArcadeDrag& drag) {
        drags.push_back(drag.phase);
        deltas.push_back(drag.delta);
    };
    const auto feed = [&](PointerPhase phase, int id, QPointF at, bool primary = true) {
        ArcadePointer p;
        p.phase = phase;
        p.id = id;
        p.kind = PointerKind::touch;
        p.position = at;
        p.primaryHeld = primary;
        gestures.feed(p);
    };
    // A press that moves less than the slop is a tap.
    feed(PointerPhase::down, 1, {100, 100});
    feed(PointerPhase::move, 1, {105, 103});
    feed(PointerPhase::up, 1, {105, 103});
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(drags.empty());
    // Past the slop it is a drag, and no tap.
    feed(PointerPhase::down, 1, {100, 100});
    feed(PointerPhase::down, 2, {300, 300});  // a second finger is not part of it
    feed(PointerPhase::move, 2, {400, 300});
    feed(PointerPhase::move, 1, {120, 100});
    feed(PointerPhase::move, 1, {130, 95});
    feed(PointerPhase::up, 2, {400, 300});
    feed(PointerPhase::up, 1, {130, 95});
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(drags, (std::vector<DragPhase>{DragPhase::start, DragPhase::update, DragPhase::update, DragPhase::end}));
    EXPECT_EQ(deltas[1], QPointF(20, 0));
    EXPECT_EQ(deltas[2], QPointF(10, -5));
    // Ups and moves without a down, and a cancel, change nothing or end the drag.
    drags.clear();
    feed(PointerPhase::up, 7, {0, 0});
    feed(PointerPhase::move, 7, {50, 0});
    feed(PointerPhase::down, 3, {0, 0});
    feed(PointerPhase::move, 3, {0, 40});
    feed(PointerPhase::cancel, 3, {0, 40});
    EXPECT_EQ(drags, (std::vector<DragPhase>{DragPhase::start, DragPhase::update, DragPhase::cancel}));
    EXPECT_EQ(taps, 1);
    // A mouse down without its primary button starts nothing.
    feed(PointerPhase::down, -1, {0, 0}, false);
    feed(PointerPhase::up, -1, {0, 0}, false);
    EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace quillon
