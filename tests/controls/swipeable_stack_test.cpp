/*
 * Drives a stack of four coloured cards with mouse drags and with its controller, then checks
 * which cards show and which events are reported. The fixture builds the stack through make, which
 * each test must call first, and drag plays a whole gesture and waits for the animation to end.
 * The log collects the callbacks as text in the order they arrive, so a test can compare both the
 * events and their sequence.
 */
#include "app/loomwork/controls/loomwork_swipeable_stack.h"
#include "tests/support/test_helpers.h"

#include <QTest>

#include <gtest/gtest.h>

namespace quillon {
namespace {

const QColor kCardColours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};

// A plain QWidget paints its palette's window colour only with auto fill on; the pixel checks rely
// on that colour to tell the cards apart.
QWidget* colouredCard(QWidget* parent, int index) {
    auto* card = new QWidget(parent);
    card->setAutoFillBackground(true);
    QPalette pal = card->palette();
    pal.setColor(QPalette::Window, kCardColours[index % 4]);
    card->setPalette(pal);
    return card;
}

struct Log {
    QStringList events;
    // The callbacks hold a pointer to this log, so it must stay in place and outlive the stack
    // that calls them.
    LoomworkSwipeableStack::Callbacks callbacks() {
        auto rec = [this](const char* what) {
            return [this, what](int i) { events << QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(i); };
        };
        return {rec("swipe"), rec("left"), rec("right"), rec("up"), rec("down")};
    }
};

class SwipeableStackTest : public ::testing::Test {
protected:
    void make(bool loop) {
        stack = std::make_unique<LoomworkSwipeableStack>(colouredCard, &controller, 4, log.callbacks(), loop, 3, 0.9);
        stack->resize(300, 400);
        stack->show();
    }
    // Drags the top card by delta, in steps, and lets any swipe finish.
    void drag(QPoint delta) {
        const QPoint start = stack->rect().center();
        QTest::mousePress(stack.get(), Qt::LeftButton, {}, start);
        // Moves in four equal parts: a drag of -100 passes -25, -50 and -75 before it reaches its
        // end.
        for (int step = 1; step <= 4; ++step) {
            // The event is built by hand so that it carries the held left button, as a real drag
            // does.
            QMouseEvent move(QEvent::MouseMove, QPointF(start + delta * step / 4),
                             stack->mapToGlobal(QPointF(start + delta * step / 4)), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(stack.get(), &move);
        }
        QTest::mouseRelease(stack.get(), Qt::LeftButton, {}, start + delta);
        // Waiting here lets the next gesture start on a stack at rest.
        EXPECT_TRUE(test::waitUntil([&] { return !stack->isAnimating(); }));
    }

    // Members are destroyed in reverse order, so the stack goes before the controller and the log
    // it points to; keep it declared last.
    CardSwiperController controller;
    Log log;
    std::unique_ptr<LoomworkSwipeableStack> stack;
};

TEST_F(SwipeableStackTest, ShowsThreeCardsWithTheNextOnesPeekingBelow) {
    make(false);
    EXPECT_EQ(stack->shownIndices(), (QList<int>{0, 1, 2}));
    EXPECT_EQ(stack->cardRect(), QRect(20, 25, 260, 350));
    const QImage shot = stack->grab().toImage();
    EXPECT_EQ(shot.pixelColor(150, 200), QColor(Qt::red));    // the top card
    // The top card ends at y 375, so a point at 385 can only show a card behind it.
    EXPECT_EQ(shot.pixelColor(150, 385), QColor(Qt::green));  // card 1: scaled 0.9 and 40 lower
}

TEST_F(SwipeableStackTest, SwipesReportTheCardAndTheirDirection) {
    make(false);
    drag({-100, 10});
    EXPECT_EQ(log.events, (QStringList{QStringLiteral("swipe 0"), QStringLiteral("left 0")}));
    EXPECT_EQ(stack->topIndex(), 1);

    // A short drag springs back.
    drag({30, -30});
    EXPECT_EQ(log.events.size(), 2);
    EXPECT_EQ(stack->topIndex(), 1);
    EXPECT_TRUE(stack->topCard()->isVisible());

    drag({0, -80});
    // The drag is longer downwards (70) than sideways (55), yet it counts as right: a sufficient
    // horizontal distance is judged before the vertical one.
    drag({55, 70});  // horizontal first
    EXPECT_EQ(log.events.mid(2), (QStringList{QStringLiteral("swipe 1"), QStringLiteral("up 1"),
                                              QStringLiteral("swipe 2"), QStringLiteral("right 2")}));
    controller.swipe();  // from code: to the right
    EXPECT_TRUE(test::waitUntil([&] { return !stack->isAnimating(); }));
    EXPECT_EQ(log.events.mid(6), (QStringList{QStringLiteral("swipe 3"), QStringLiteral("right 3")}));
    EXPECT_FALSE(stack->topIndex());  // no loop: used up
    EXPECT_TRUE(stack->shownIndices().isEmpty());
}

TEST_F(SwipeableStackTest, ALoopingStackStartsOver) {
    make(true);
    // Four swipes use up all four cards; the stack then shows card 0 on top again instead of
    // running empty.
    for (int i = 0; i < 4; ++i) {
        controller.swipeDown();
        EXPECT_TRUE(test::waitUntil([&] { return !stack->isAnimating(); }));
    }
    EXPECT_EQ(log.events.last(), QStringLiteral("down 3"));
    EXPECT_EQ(stack->topIndex(), 0);
    EXPECT_EQ(stack->shownIndices(), (QList<int>{0, 1, 2}));
}

TEST_F(SwipeableStackTest, TiltIsAtMostThirtyDegrees) {
    make(false);
    EXPECT_DOUBLE_EQ(stack->tiltFor(0), 0);
    // The values fit a tilt that reaches 30 degrees at half the card's width of 260: 65 / 130 * 30
    // = 15. Beyond that it is held at 30, with the sign of the drag.
    EXPECT_DOUBLE_EQ(stack->tiltFor(65), 15);
    EXPECT_DOUBLE_EQ(stack->tiltFor(-1000), -30);
}

}  // namespace
}  // namespace quillon
