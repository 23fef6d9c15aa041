/*
 * Checks that debounced calls under one name collapse into the last one, and that a coroutine
 * waiting on a scheduler resumes once, whether its delay passes or the scheduler is destroyed.
 * With ManualDelayScheduler the test moves time itself through advance(), so single milliseconds
 * can be checked. QtDelayScheduler repeats the main cases on real timers, which need the event
 * loop and therefore waitUntil.
 */
#include "app/custom_code/games/frame/delay_wait.h"
#include "app/loomwork/controls/delayed_calls.h"
#include "app/loomwork/controls/manual_delay_scheduler.h"
#include "app/loomwork/controls/qt_delay_scheduler.h"
#include "tests/support/test_helpers.h"

#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

#include <memory>

namespace quillon {
namespace {

TEST(DelayedCalls, TheLastCallUnderANameRunsOnceAfterTheDelay) {
    auto clock = std::make_shared<ManualDelayScheduler>();
    DelayedCalls calls(clock);
    QStringList ran;
    const QString question = QStringLiteral("_model.questionFieldTextController");
    const QString answer = QStringLiteral("_model.inputTextFieldTextController");

    calls.debounce(question, 2000, [&] { ran << QStringLiteral("card 1 question"); });
    clock->advance(1500);
    // Another card's field of the same kind replaces the pending report.
    calls.debounce(question, 2000, [&] { ran << QStringLiteral("card 2 question"); });
    // Asked for at 1500, so this and the replaced question are both due at 3500.
    calls.debounce(answer, 2000, [&] { ran << QStringLiteral("answer"); });
    // Now at 3499: the first question's own time, 2000, is long past, yet it must not have run.
    clock->advance(1999);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_TRUE(calls.isPending(question));
    clock->advance(1);
    // Both fall due in the same step and run in the order they were asked for.
    EXPECT_EQ(ran, (QStringList{QStringLiteral("card 2 question"), QStringLiteral("answer")}));
    EXPECT_EQ(calls.pendingCount(), 0);
    clock->advance(10000);
    EXPECT_EQ(ran.size(), 2);

    calls.debounce(answer, 2000, [&] { ran << QStringLiteral("cancelled"); });
    calls.cancel(answer);
    clock->advance(5000);
    EXPECT_EQ(ran.size(), 2);
    // Cancelling must also take the entry off the scheduler, not just silence the callback.
    EXPECT_EQ(clock->pendingCount(), 0);
}

TEST(DelayedCalls, RunsOnTheRealTimers) {
    DelayedCalls calls(std::make_shared<QtDelayScheduler>());
    int ran = 0;
    calls.debounce(QStringLiteral("x"), 10, [&] { ++ran; });
    // Replaces the first call before the event loop has had a chance to fire its timer.
    calls.debounce(QStringLiteral("x"), 10, [&] { ++ran; });
    EXPECT_TRUE(test::waitUntil([&] { return ran > 0; }));
    EXPECT_EQ(ran, 1);
}

// Waits twice on the scheduler, noting each wake.
QCoro::Task<void> waitTwice(DelayScheduler& scheduler, std::shared_ptr<int> wakes) {
    // The counter is shared, so the coroutine keeps it alive itself. The scheduler is only a
    // reference: if it is destroyed during the first wait, the second wait is requested while it
    // is being torn down.
    DelayAwaiter first = delayFor(scheduler, 100);
    co_await first;
    ++*wakes;
    DelayAwaiter second = delayFor(scheduler, 100);
    co_await second;
    ++*wakes;
}

// A wait the scheduler drops (it goes away first) ends, once, instead of
// leaving the coroutine's frame hanging; one that comes runs once.
TEST(DelayAwaiter, AWaitEndsOnceWhenItComesOrWhenTheSchedulerGoesFirst) {
    for (const bool manual : {true, false}) {
        SCOPED_TRACE(manual ? "manual scheduler" : "timers");
        const auto make = [manual]() -> std::unique_ptr<DelayScheduler> {
            if (manual) return std::make_unique<ManualDelayScheduler>();
            return std::make_unique<QtDelayScheduler>();
        };
        auto wakes = std::make_shared<int>(0);
        std::unique_ptr<DelayScheduler> scheduler = make();
        // The task starts at once and is already suspended in its first wait when this returns.
        QCoro::Task<void> waiting = waitTwice(*scheduler, wakes);
        if (manual) {
            // The cast holds because make() built this type under the same flag.
            static_cast<ManualDelayScheduler&>(*scheduler).advance(100);
        } else {
            EXPECT_TRUE(test::waitUntil([&] { return *wakes == 1; }));
        }
        EXPECT_EQ(*wakes, 1);
        // The second wait is pending here, so destroying the scheduler has to resume it, taking
        // the count from 1 to 2.
        scheduler.reset();
        EXPECT_EQ(*wakes, 2) << "the dropped wait resumed";
        EXPECT_TRUE(waiting.isReady());

        // A scheduler gone before the first wait comes: both waits end.
        auto early = std::make_shared<int>(0);
        scheduler = make();
        QCoro::Task<void> dropped = waitTwice(*scheduler, early);
        scheduler.reset();
        // Read straight after reset(), so both waits must end during the destruction, without the
        // event loop.
        EXPECT_EQ(*early, 2);
        EXPECT_TRUE(dropped.isReady());
    }
}

}  // namespace
}  // namespace quillon
