// The arcade kit's time: the step loop in both modes on the manual frame
// clock, and game timers re-armed, periodic and orphaned.

#include "app/custom_code/games/arcade/game_timer.h"
#include "app/custom_code/games/arcade/step_loop.h"
#include "app/custom_code/games/frame/manual_game_time.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quillon {
namespace {

// Gaps of 16, 250 and 0 ms each give exactly one step of 0.016 s. Time lost in a late frame is not
// made up by extra steps.
TEST(StepLoopTest, FixedModeStepsOnceAFrameWhateverTheFrameTook) {
    ManualFrameClock clock;
    StepLoop loop(&clock, StepLoop::Mode::fixed, StepLoop::kFrameSeconds);
    std::vector<double> dts;
    loop.start([&](double dt) { dts.push_back(dt); });
    clock.step(16);
    clock.step(250);  // a late frame slows the game down
    clock.step(0);
    ASSERT_EQ(dts.size(), 3u);
    for (const double dt : dts) EXPECT_DOUBLE_EQ(dt, 0.016);
    EXPECT_EQ(loop.frameCount(), 3);
}

TEST(StepLoopTest, ElapsedModeStartsAtZeroAndClamps) {
    ManualFrameClock clock;
    StepLoop loop(&clock, StepLoop::Mode::elapsed, StepLoop::kMaxStepSeconds);
    std::vector<double> dts;
    loop.start([&](double dt) { dts.push_back(dt); });
    // The first frame has no earlier one to measure from. The gaps after it become 0.016, then 2 s
    // cut down to 0.1, then 0.
    clock.step(16);    // first frame: 0
    clock.step(16);
    clock.step(2000);  // two seconds late: the maximum
    clock.step(0);
    ASSERT_EQ(dts.size(), 4u);
    EXPECT_DOUBLE_EQ(dts[0], 0);
    EXPECT_DOUBLE_EQ(dts[1], 0.016);
    EXPECT_DOUBLE_EQ(dts[2], 0.1);
    EXPECT_DOUBLE_EQ(dts[3], 0);
    // A restart begins at 0 again.
    loop.start([&](double dt) { dts.push_back(dt); });
    // If the restart had kept the previous frame's time, this step would be 0.04.
    clock.step(40);
    EXPECT_DOUBLE_EQ(dts.back(), 0);
}

TEST(StepLoopTest, StopRestartAndDestroyInsideAStep) {
    ManualFrameClock clock;
    int steps = 0;
    StepLoop loop(&clock, StepLoop::Mode::fixed, 0.016);
    loop.start([&](double) {
        ++steps;
        loop.stop();
    });
    // Time runs on well past the first step, but stopping from inside it has already ended the
    // subscription.
    clock.advance(160);
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(loop.isRunning());
    EXPECT_EQ(clock.subscriberCount(), 0);

    // A step that restarts the loop with another step.
    int second = 0;
    // The inner start replaces the step that is still running. The first frame runs the outer step
    // and the next two run the inner one, so second ends at 2.
    loop.start([&](double) { loop.start([&](double) { ++second; }); });
    clock.step();
    clock.step();
    clock.step();
    EXPECT_EQ(second, 2);

    // A step that destroys its own loop.
    auto owned = std::make_unique<StepLoop>(&clock, StepLoop::Mode::elapsed, 0.1);
    int ownedSteps = 0;
    owned->start([&](double) {
        ++ownedSteps;
        // The loop is gone before its own step returns, so it must not touch its members after
        // calling the step.
        owned.reset();
    });
    clock.step();
    clock.step();
    EXPECT_EQ(ownedSteps, 1);
    EXPECT_EQ(owned, nullptr);
}

TEST(StepLoopTest, NoClockOrNoStepNeverSteps) {
    StepLoop none(nullptr, StepLoop::Mode::fixed, 0.016);
    // Starting without a clock is allowed and simply leaves the loop stopped.
    none.start([](double) { FAIL(); });
    EXPECT_FALSE(none.isRunning());
    ManualFrameClock clock;
    StepLoop empty(&clock, StepLoop::Mode::fixed, 0.016);
    // An empty step is refused before the loop subscribes to the clock.
    empty.start({});
    EXPECT_EQ(clock.subscriberCount(), 0);
}

TEST(GameTimerTest, ReArmingCancelsThePreviousArming) {
    ManualGameTime time;
    QObject owner;
    GameTimer toast(&time.delays, &owner);
    int hidden = 0;
    toast.once(520, [&] { ++hidden; });
    time.advance(300);
    // Armed again at 300 ms, so the due time moves from 520 to 820. At 600 nothing has fired, and
    // at 820 only the second callback runs; 11 would mean that both did.
    toast.once(520, [&] { hidden += 10; });  // a second toast
    time.advance(300);
    EXPECT_EQ(hidden, 0);
    time.advance(220);
    EXPECT_EQ(hidden, 10);
    EXPECT_FALSE(toast.isActive());
    time.advance(2000);
    EXPECT_EQ(hidden, 10);
}

TEST(GameTimerTest, PeriodicUntilCancelledFromInside) {
    ManualGameTime time;
    QObject owner;
    GameTimer holdFire(&time.delays, &owner);
    std::vector<long long> shots;
    holdFire.every(220, [&] {
        shots.push_back(time.delays.nowMs());
        // Cancelling inside the third firing must prevent a fourth, though 2000 ms has room for
        // nine periods. The recorded times are the due times, not the end of the advance.
        if (shots.size() == 3) holdFire.cancel();
    });
    time.advance(2000);
    EXPECT_EQ(shots, (std::vector<long long>{220, 440, 660}));
    EXPECT_FALSE(holdFire.isActive());

    // Re-armed from inside its own firing: the new arming stands alone.
    int once = 0;
    // The first firing at 100 ms replaces the periodic arming with a single one due 50 ms later. A
    // surviving period would arm it again and count more than one.
    holdFire.every(100, [&] { holdFire.once(50, [&] { ++once; }); });
    time.advance(1000);
    EXPECT_EQ(once, 1);
}

TEST(GameTimerTest, OrphanedTimersNeverFire) {
    ManualGameTime time;
    int fired = 0;
    auto owner = std::make_unique<QObject>();
    GameTimer orphan(&time.delays, owner.get());
    orphan.every(100, [&] { ++fired; });
    // The timer object still exists here; losing its owner alone is enough to silence it.
    owner.reset();
    time.advance(500);
    EXPECT_EQ(fired, 0);

    QObject alive;
    auto timer = std::make_unique<GameTimer>(&time.delays, &alive);
    timer->once(100, [&] { ++fired; });
    timer.reset();
    time.advance(500);
    EXPECT_EQ(fired, 0);
    // Destroying a timer also withdraws its delay from the scheduler, so nothing is left waiting.
    EXPECT_EQ(time.delays.pendingCount(), 0);

    // A timer destroyed by its own firing.
    auto self = std::make_unique<GameTimer>(&time.delays, &alive);
    // The timer is destroyed while its own callback runs, so it must neither use itself afterwards
    // nor fire again. The count of 1 comes from this timer alone.
    self->every(100, [&] {
        ++fired;
        self.reset();
    });
    time.advance(500);
    EXPECT_EQ(fired, 1);

    // Without a scheduler, arming does nothing and the timer stays inactive.
    GameTimer noScheduler(nullptr, &alive);
    noScheduler.once(10, [&] { ++fired; });
    EXPECT_FALSE(noScheduler.isActive());
}

}  // namespace
}  // namespace quillon
