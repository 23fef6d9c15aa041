// The pieces every game shares: frame animations and tweens on the frame
// clock, the clocks' sleeping subscribers, stopwatches, one-shot steps that die with their control, the
// manual game time, seeded draws and the time text.

#include "app/custom_code/games/frame/control_steps.h"
#include "app/custom_code/games/frame/frame_animation.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/game_draws.h"
#include "app/custom_code/games/frame/game_time_text.h"
#include "app/custom_code/games/frame/manual_game_time.h"
#include "app/custom_code/games/frame/pausable_game_time.h"
#include "app/custom_code/games/frame/system_frame_clock.h"

#include <QObject>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace quillon {
namespace {

using Status = FrameAnimation::Status;

TEST(FrameAnimation, MovesOnlyOnFramesAndTellsItsEnds) {
    ManualFrameClock clock;
    FrameAnimation a(&clock, 100);
    std::vector<Status> statuses;
    int ticks = 0;
    a.onStatus = [&](Status s) { statuses.push_back(s); };
    a.onTick = [&] { ++ticks; };
    a.forward(0);
    EXPECT_EQ(a.value(), 0.0) << "nothing moves before a frame";
    EXPECT_EQ(clock.subscriberCount(), 1);
    clock.step(25);
    EXPECT_DOUBLE_EQ(a.value(), 0.25);
    a.stop();
    clock.advance(200);
    EXPECT_DOUBLE_EQ(a.value(), 0.25) << "a stopped animation holds";
    EXPECT_EQ(clock.subscriberCount(), 0);
    a.forward();  // from where it stands: 75 ms to go
    clock.advance(80, 16);
    EXPECT_EQ(a.value(), 1.0);
    EXPECT_TRUE(a.isCompleted());
    EXPECT_FALSE(a.isAnimating());
    EXPECT_EQ(statuses, (std::vector<Status>{Status::forward, Status::completed}));
    a.reverse();
    clock.step(50);
    EXPECT_DOUBLE_EQ(a.value(), 0.5);
    clock.step(60);
    EXPECT_EQ(a.value(), 0.0);
    EXPECT_EQ(statuses.back(), Status::dismissed);
    EXPECT_EQ(ticks, 8);
}

TEST(FrameAnimation, RepeatsAndPingPongsUntilStoppedAndLetsGoWhenDestroyed) {
    ManualFrameClock clock;
    auto a = std::make_unique<FrameAnimation>(&clock, 400);
    a->repeat();
    clock.step(500);
    EXPECT_DOUBLE_EQ(a->value(), 0.25);
    FrameAnimation b(&clock, 400);
    b.repeat(true);
    clock.step(500);  // b: 500 ms into its ping-pong, on its way back
    EXPECT_DOUBLE_EQ(b.value(), 0.75);
    EXPECT_DOUBLE_EQ(a->value(), 0.5);
    a.reset();
    EXPECT_EQ(clock.subscriberCount(), 1);
    b.reset();
    EXPECT_EQ(b.value(), 0.0);
    EXPECT_EQ(clock.subscriberCount(), 0);
}

TEST(FrameAnimation, WithoutAClockOrTimeItEndsAtOnce) {
    FrameAnimation none(nullptr, 500);
    none.forward(0);
    EXPECT_TRUE(none.isCompleted());
    ManualFrameClock clock;
    FrameAnimation instant(&clock, 0);
    instant.forward(0);
    EXPECT_EQ(instant.value(), 1.0);
    EXPECT_EQ(clock.subscriberCount(), 0);
}

TEST(Tweens, CurvesAndWeightedSequencesShapeTheValue) {
    const FrameTween fall{-0.1, 0.85};
    EXPECT_DOUBLE_EQ(fall.at(0), -0.1);
    EXPECT_DOUBLE_EQ(fall.at(1), 0.85);
    EXPECT_DOUBLE_EQ(fall.at(2), 0.85) << "held to the span";
    const FrameTween rise{0, -60, QEasingCurve(QEasingCurve::OutCubic)};
    EXPECT_LT(rise.at(0.5), -30) << "ease-out: more than half the way at half the time";

    TweenSequence shake;
    shake.add(0, 7, 25).add(7, -7, 50).add(-7, 0, 25);
    const struct {
        double t, value;
    } cases[] = {{0, 0}, {0.125, 3.5}, {0.25, 7}, {0.5, 0}, {0.75, -7}, {0.875, -3.5}, {1, 0}};
    for (const auto& c : cases) EXPECT_NEAR(shake.at(c.t), c.value, 1e-9) << c.t;

    TweenSequence fade;
    fade.add(1, 1, 40).add(1, 0, 60);
    EXPECT_DOUBLE_EQ(fade.at(0.39), 1);
    EXPECT_NEAR(fade.at(0.7), 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(fade.at(1), 0);
    EXPECT_EQ(TweenSequence().at(0.5), 0.0);
}

// A subscriber that sleeps hears no frame until its time, then every frame
// again; an earlier time wakes it. The app's clock sets its timer for the
// first frame anyone needs, so a screen of slow drifts wakes the program a
// few times a second instead of sixty.
TEST(FrameClocks, ASleepingSubscriberHearsNothingUntilItsTime) {
    ManualFrameClock manual;
    std::vector<long long> heard;
    const FrameClock::Id id = manual.subscribe([&](long long now) { heard.push_back(now); });
    manual.step(16);
    manual.sleepUntil(id, 100);
    manual.advance(64);  // 32 .. 80
    EXPECT_EQ(heard, (std::vector<long long>{16}));
    manual.step(16);  // 96: not yet
    manual.step(16);  // 112
    manual.step(16);  // awake again
    EXPECT_EQ(heard, (std::vector<long long>{16, 112, 128}));
    manual.sleepUntil(id, 10000);
    EXPECT_EQ(manual.awakeAt(manual.nowMs() + 16), 0);
    manual.sleepUntil(id, 0);
    manual.step(16);
    EXPECT_EQ(heard.back(), 144);
    EXPECT_EQ(manual.ticksHeard(), 4);
    manual.sleepUntil(id + 1, 0);  // unknown: ignored

    SystemFrameClock system;
    EXPECT_EQ(system.nextFrameAtMs(), -1) << "nobody listens: no timer";
    const long long start = system.nowMs();
    const FrameClock::Id a = system.subscribe([](long long) {});
    EXPECT_GE(system.nextFrameAtMs(), start + SystemFrameClock::kFrameMs);
    EXPECT_LE(system.nextFrameAtMs(), system.nowMs() + SystemFrameClock::kFrameMs);
    system.sleepUntil(a, start + 5000);
    EXPECT_EQ(system.nextFrameAtMs(), start + 5000) << "the one subscriber sleeps: so does the clock";
    const FrameClock::Id b = system.subscribe([](long long) {});
    EXPECT_LE(system.nextFrameAtMs(), system.nowMs() + SystemFrameClock::kFrameMs) << "a new one wants the next frame";
    system.sleepUntil(b, start + 800);
    EXPECT_EQ(system.nextFrameAtMs(), start + 800) << "the first to wake sets the timer";
    system.unsubscribe(b);
    EXPECT_EQ(system.nextFrameAtMs(), start + 5000);
    system.sleepUntil(a, 0);
    EXPECT_LE(system.nextFrameAtMs(), system.nowMs() + SystemFrameClock::kFrameMs);
    system.unsubscribe(a);
    EXPECT_EQ(system.nextFrameAtMs(), -1);
    // The slow grid's steps.
    EXPECT_EQ(FrameClock::slowStepAt(159), 80);
    EXPECT_EQ(FrameClock::nextSlowStep(159), 160);
    EXPECT_EQ(FrameClock::nextSlowStep(160), 240);
}

TEST(FrameStopwatch, MeasuresOnTheFrameClock) {
    ManualFrameClock clock;
    FrameStopwatch watch(&clock);
    clock.step(1000);
    EXPECT_EQ(watch.elapsedMs(), 0);
    watch.start();
    clock.step(1500);
    watch.stop();
    clock.step(700);
    EXPECT_EQ(watch.elapsedMs(), 1500);
    watch.start();
    clock.step(100);
    EXPECT_EQ(watch.elapsedMs(), 1600);
    watch.reset();
    clock.step(40);
    EXPECT_EQ(watch.elapsedMs(), 40);
}

TEST(ControlSteps, RunOnceWhileTheirControlExists) {
    ManualDelayScheduler delays;
    auto control = std::make_unique<QObject>();
    std::vector<int> ran;
    auto steps = std::make_unique<ControlSteps>(&delays, control.get());
    steps->after(700, [&] { ran.push_back(700); });
    const ControlSteps::Id cancelled = steps->after(100, [&] { ran.push_back(100); });
    steps->after(1200, [&] { ran.push_back(1200); });
    steps->cancel(cancelled);
    EXPECT_EQ(steps->pendingCount(), 2);
    delays.advance(800);
    EXPECT_EQ(ran, std::vector<int>{700});
    control.reset();  // the control goes: its step does nothing
    delays.advance(1000);
    EXPECT_EQ(ran, std::vector<int>{700});

    auto other = std::make_unique<QObject>();
    steps = std::make_unique<ControlSteps>(&delays, other.get());
    steps->after(50, [&] { ran.push_back(50); });
    steps.reset();  // the steps go with their owner
    EXPECT_EQ(delays.pendingCount(), 0);
    delays.advance(100);
    EXPECT_EQ(ran, std::vector<int>{700});
    ControlSteps none(nullptr, other.get());
    EXPECT_EQ(none.after(10, [] {}), 0);
}

TEST(ManualGameTime, MovesAnimationsAndStepsTogether) {
    ManualGameTime time;
    FrameAnimation fall(&time.frames, 5000);
    QObject control;
    ControlSteps steps(&time.delays, &control);
    double seenAtStep = -1;
    fall.forward(0);
    steps.after(1000, [&] { seenAtStep = fall.value(); });
    time.advance(1000);
    // The step falls due in the frame that reaches 1000 ms, before that frame's tick.
    EXPECT_NEAR(seenAtStep, 992.0 / 5000, 1e-9);
    EXPECT_DOUBLE_EQ(fall.value(), 0.2);
    EXPECT_EQ(time.nowMs(), 1000);
    EXPECT_EQ(time.delays.nowMs(), 1000);
    time.advance(10);  // a last frame shorter than 16 ms
    EXPECT_EQ(time.nowMs(), 1010);
}

TEST(GameDraws, ASeedFixesEveryDraw) {
    SeededRandomSource a(42), b(42);
    for (int i = 0; i < 1000; ++i) {
        const double r = drawReal(a);
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        ASSERT_EQ(r, drawReal(b));
    }
    QList<int> one{1, 2, 3, 4, 5, 6, 7, 8}, two = one;
    shuffleWith(a, one);
    shuffleWith(b, two);
    EXPECT_EQ(one, two);
    QList<int> sorted = one;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8})) << "a shuffle keeps every item";
    EXPECT_EQ(pickFrom(a, QList<int>{}), std::nullopt);
    EXPECT_EQ(pickFrom(a, QList<int>{9}), 9);
    EXPECT_EQ(drawBelow(a, 1), 0);
    EXPECT_EQ(drawBelow(a, 0), 0);
    // Every whole number below 3 comes up.
    std::vector<int> seen(3);
    for (int i = 0; i < 300; ++i) ++seen[size_t(drawBelow(a, 3))];
    for (const int n : seen) EXPECT_GT(n, 50);
}

TEST(GameTimeText, ShowsMinutesAndSeconds) {
    const struct {
        long long ms;
        const char* text;
    } cases[] = {{0, "00:00"}, {999, "00:00"}, {1000, "00:01"}, {187000, "03:07"}, {4500000, "75:00"}, {-5, "00:00"}};
    for (const auto& c : cases) EXPECT_EQ(gameTimeText(c.ms), QString::fromLatin1(c.text)) << c.ms;
}

// A solo game's time stands still while held: no frame, no step falls due,
// the clock reads the same; let go, every step waits what it had left.
TEST(PausableGameTime, HeldItStandsStillAndLetGoItGoesOnWhereItStood) {
    ManualGameTime time;
    GameContext base;
    base.frames = &time.frames;
    base.delays = &time.delays;
    auto* owner = new QWidget;
    QWidget* inside = new QWidget(owner);
    const GameContext game = PausableGameTime::take(base, owner);
    ASSERT_NE(game.frames, base.frames);
    PausableGameTime* held = PausableGameTime::of(inside);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held, PausableGameTime::behind(game));

    int frames = 0;
    std::vector<int> ran;
    const auto id = game.frames->subscribe([&](long long) { ++frames; });
    game.delays->schedule(100, [&] { ran.push_back(100); });
    game.delays->schedule(300, [&] { ran.push_back(300); });
    time.advance(160);
    EXPECT_EQ(ran, std::vector<int>{100});
    const long long at = game.frames->nowMs();
    const int framesBefore = frames;
    {
        const GameTimeHold hold(inside);
        EXPECT_TRUE(held->isHeld());
        game.delays->schedule(50, [&] { ran.push_back(50); });
        time.advance(5000);
        EXPECT_EQ(frames, framesBefore);
        EXPECT_EQ(game.frames->nowMs(), at);
        EXPECT_EQ(ran, std::vector<int>{100});
    }
    EXPECT_FALSE(held->isHeld());
    time.advance(48);
    EXPECT_EQ(ran, (std::vector<int>{100}));
    time.advance(16);
    EXPECT_EQ(ran, (std::vector<int>{100, 50})) << "the step held with 50 ms to go waits 50 ms more";
    time.advance(80);
    EXPECT_EQ(ran, (std::vector<int>{100, 50, 300})) << "the 300 ms step had 140 ms left when held";
    EXPECT_GT(frames, framesBefore);
    EXPECT_LE(game.frames->nowMs(), at + 160);
    game.frames->unsubscribe(id);

    // The owner gone while held: the time runs on, and a hold of that owner
    // let go later leaves the time's next game alone.
    auto hold = std::make_unique<GameTimeHold>(inside);
    game.delays->schedule(10, [&] { ran.push_back(10); });
    delete owner;
    time.advance(16);
    EXPECT_EQ(ran.back(), 10);
    auto* next = new QWidget;
    const GameContext again = PausableGameTime::take(base, next);
    PausableGameTime* nextTime = PausableGameTime::behind(again);
    ASSERT_NE(nextTime, nullptr);
    const GameTimeHold nextHold(next);
    hold.reset();
    EXPECT_TRUE(nextTime->isHeld());
    delete next;
}

// A game's slow drift sleeps on its game time as on the app's clock: the app's
// clock sleeps while every listener does, and a span held moves the waking
// by as much.
TEST(PausableGameTime, ASleepingListenerLetsTheClockBelowSleep) {
    ManualGameTime time;
    GameContext base;
    base.frames = &time.frames;
    base.delays = &time.delays;
    auto* owner = new QWidget;
    const GameContext game = PausableGameTime::take(base, owner);
    std::vector<long long> heard;
    int other = 0;
    const auto a = game.frames->subscribe([&](long long now) { heard.push_back(now); });
    const auto b = game.frames->subscribe([&](long long) { ++other; });
    time.frames.step(16);
    game.frames->sleepUntil(a, 200);
    time.frames.step(16);
    EXPECT_EQ(heard, std::vector<long long>{16});
    EXPECT_EQ(other, 2) << "the other listener is awake: every frame";
    game.frames->sleepUntil(b, 300);
    time.frames.step(16);  // the frame's end tells the clock below
    EXPECT_EQ(other, 2);
    EXPECT_EQ(time.frames.awakeAt(time.frames.nowMs() + 16), 0) << "both asleep: the clock below sleeps";
    {
        const GameTimeHold hold(owner);
        time.frames.advance(1000);  // held: left out of the game's time
    }
    time.frames.step(16);  // let go, the first frame's end puts the clock below back to sleep
    const long long held = time.frames.nowMs() - game.frames->nowMs();
    EXPECT_EQ(held, 1008);  // the 63 frames of the hold
    EXPECT_EQ(time.frames.awakeAt(200 + held - 1), 0);
    EXPECT_EQ(time.frames.awakeAt(200 + held), 1) << "the first listener wakes at 200 of the game's time";
    time.frames.advance(144);  // to 1216, the game's 208
    EXPECT_EQ(heard, (std::vector<long long>{16, 208}));
    EXPECT_EQ(other, 2);
    game.frames->sleepUntil(a, 10000);
    time.frames.step(16);
    EXPECT_EQ(time.frames.awakeAt(time.frames.nowMs() + 16), 0);
    const auto c = game.frames->subscribe([](long long) {});
    EXPECT_EQ(time.frames.awakeAt(time.frames.nowMs() + 16), 1) << "a new listener wakes the clock below";
    game.frames->unsubscribe(c);
    game.frames->unsubscribe(a);
    game.frames->unsubscribe(b);
    delete owner;
}

TEST(GameContext, FeelsThroughItsHookOrNotAtAll) {
    GameContext c;
    c.feel(HapticImpact::heavy);  // no hook: nothing
    std::vector<HapticImpact> felt;
    c.haptic = [&](HapticImpact h) { felt.push_back(h); };
    c.feel(HapticImpact::selectionClick);
    EXPECT_EQ(felt, std::vector<HapticImpact>{HapticImpact::selectionClick});
}

}  // namespace
}  // namespace quillon
