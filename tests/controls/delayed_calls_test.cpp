#include "app/loomwork/controls/delayed_calls.h"
#include "app/loomwork/controls/manual_delay_scheduler.h"
#include "app/loomwork/controls/qt_delay_scheduler.h"
#include "tests/support/test_helpers.h"

#include <gtest/gtest.h>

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
    calls.debounce(answer, 2000, [&] { ran << QStringLiteral("answer"); });
    clock->advance(1999);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_TRUE(calls.isPending(question));
    clock->advance(1);
    EXPECT_EQ(ran, (QStringList{QStringLiteral("card 2 question"), QStringLiteral("answer")}));
    EXPECT_EQ(calls.pendingCount(), 0);
    clock->advance(10000);
    EXPECT_EQ(ran.size(), 2);

    calls.debounce(answer, 2000, [&] { ran << QStringLiteral("cancelled"); });
    calls.cancel(answer);
    clock->advance(5000);
    EXPECT_EQ(ran.size(), 2);
    EXPECT_EQ(clock->pendingCount(), 0);
}

TEST(DelayedCalls, RunsOnTheRealTimers) {
    DelayedCalls calls(std::make_shared<QtDelayScheduler>());
    int ran = 0;
    calls.debounce(QStringLiteral("x"), 10, [&] { ++ran; });
    calls.debounce(QStringLiteral("x"), 10, [&] { ++ran; });
    EXPECT_TRUE(test::waitUntil([&] { return ran > 0; }));
    EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace quillon
