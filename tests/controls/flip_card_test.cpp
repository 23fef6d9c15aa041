/*
 * Checks that the card turns only from code, shows the right face afterwards and can be reversed
 * midway. The tests pause the turn animation and set its time by hand, so angles and pixels do not
 * depend on the real clock, then let it run to the end.
 */
#include "app/loomwork/controls/flip_card.h"
#include "tests/support/test_helpers.h"

#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace quillon {
namespace {

QWidget* face(const QColor& colour) {
    auto* w = new QWidget;
    // Without this the palette's Window colour would not be painted on a child widget, and the
    // pixel checks would find no face.
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
    return w;
}

TEST(FlipCard, TurnsFromCodeInTheSetTimeAndNotByTouch) {
    FlipCard card(face(Qt::red), face(Qt::blue), Qt::Horizontal, 400);
    card.resize(200, 120);
    card.show();
    QSignalSpy done(&card, &FlipCard::flipDone);
    EXPECT_TRUE(card.isFront());
    EXPECT_TRUE(card.front()->isVisible());
    EXPECT_FALSE(card.back()->isVisible());

    QTest::mouseClick(&card, Qt::LeftButton);
    EXPECT_FALSE(card.isTurning());

    card.toggleCard();
    EXPECT_TRUE(card.isTurning());
    EXPECT_EQ(card.turnAnimation()->duration(), 400);
    // Half way: the card stands edge-on, so its sides are empty.
    card.turnAnimation()->pause();
    card.turnAnimation()->setCurrentTime(200);
    EXPECT_DOUBLE_EQ(card.angle(), 90);
    card.turnAnimation()->setCurrentTime(100);
    QImage shot = card.grab().toImage();
    // A quarter of the way the face is already narrower, so x = 3 is empty while the centre is
    // still red.
    EXPECT_NE(shot.pixelColor(3, 60), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(100, 60), QColor(Qt::red));
    card.turnAnimation()->resume();

    ASSERT_TRUE(test::waitUntil([&] { return done.count() == 1; }));
    // The signal carries whether the front is showing now: false after the first turn.
    EXPECT_FALSE(done.at(0).at(0).toBool());
    EXPECT_FALSE(card.isFront());
    EXPECT_TRUE(card.back()->isVisible());
    EXPECT_FALSE(card.front()->isVisible());
    EXPECT_EQ(card.grab().toImage().pixelColor(3, 60), QColor(Qt::blue));

    card.toggleCard();
    ASSERT_TRUE(test::waitUntil([&] { return done.count() == 2; }));
    EXPECT_TRUE(card.isFront());
}

TEST(FlipCard, TurningAgainMidWayGoesBackToTheFace) {
    FlipCard card(face(Qt::red), face(Qt::blue), Qt::Horizontal, 400);
    card.resize(100, 100);
    card.show();
    card.toggleCard();
    card.turnAnimation()->pause();
    card.turnAnimation()->setCurrentTime(100);  // a quarter of the way
    card.toggleCard();
    EXPECT_TRUE(card.isFront());
    // Only 100 of the 400 ms were used, so the return takes 100, not the remaining 300 or a full
    // turn.
    EXPECT_EQ(card.turnAnimation()->duration(), 100);  // only the way back
    EXPECT_TRUE(test::waitUntil([&] { return !card.isTurning(); }));
    EXPECT_TRUE(card.front()->isVisible());
}

}  // namespace
}  // namespace quillon
