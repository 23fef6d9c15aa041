// The home's panda banner on a manual delay scheduler: the tap's line in the
// app's language and its one timer, the drag limits, a pose change without a
// bubble, a banner gone before its timer, and its look in the app's theme.

#include "app/components/mascot/avatar_mascot_banner.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/mascot/mascot_clock.h"
#include "tests/games/game_env.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace quillon {
namespace {

bool inPools(const QString& text, bool zh) {
    // A line from a pool outside these three counts as not found, so the tap test also pins which
    // pools a tap may draw from.
    for (const MascotPool pool : {MascotPool::idle, MascotPool::hint, MascotPool::streak})
        for (const MascotDialogue& line : mascotPool(pool))
            if ((zh ? line.textZh : line.textEn) == text) return true;
    return false;
}

// Member order matters here: window_ is declared after env_ and mascot_, so it is destroyed first
// and takes its child banner along while the delays and the service still exist.
class AvatarMascotBannerTest : public ::testing::Test {
protected:
    AvatarMascotBanner* open(bool dark = false, const QString& language = QStringLiteral("en"), bool compact = false) {
        // Assigning the new window destroys the previous one with its banner, so a pointer from an
        // earlier open() must not be used again.
        window_ = std::make_unique<test::GameWindow>(QSize(1000, 800), dark, language);
        AvatarMascotBannerEnvironment env;
        env.mascot = &mascot_;
        env.delays = &env_.delays;
        // Plain colours stand in for the pictures: yellow for a path containing "celebrat", dark
        // green otherwise, so one pixel tells which pose was drawn.
        env.picture = [](const MascotImageSource& source, int side) {
            QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
            image.fill(source.path.contains(QLatin1String("celebrat")) ? Qt::yellow : Qt::darkGreen);
            return image;
        };
        auto* banner = new AvatarMascotBanner(compact, [this] { order_ << QStringLiteral("page"); }, window_.get(), env);
        banner->move(1000 - 12 - banner->width(), 10);
        window_->show();
        test::GameWindow::settle();
        return banner;
    }
    void tap(AvatarMascotBanner* banner) {
        QTest::mouseClick(banner, Qt::LeftButton, {}, banner->tapArea().center());
    }

    test::GameEnv env_;
    ManualMascotClock clock_;
    // A fixed seed makes the service's random choices repeat from run to run.
    SeededRandomSource random_{3};
    MascotBuddyService mascot_{*env_.progress, clock_, random_};
    std::unique_ptr<test::GameWindow> window_;
    QStringList order_;
};

TEST_F(AvatarMascotBannerTest, ATapSaysALineInTheAppsLanguageForThreeSeconds) {
    for (const bool zh : {false, true}) {
        AvatarMascotBanner* banner = open(false, zh ? QStringLiteral("zh_Hans") : QStringLiteral("en"));
        const int listener = mascot_.addListener([&] { order_ << QStringLiteral("service"); });
        // Cleared after opening, so the first entry can come only from the tap.
        order_.clear();
        EXPECT_FALSE(banner->bubbleShown());
        tap(banner);
        // Removed inside the loop; otherwise the second language's pass would have two listeners
        // writing to order_.
        mascot_.removeListener(listener);
        ASSERT_FALSE(order_.isEmpty());
        EXPECT_EQ(order_.first(), QStringLiteral("page")) << "the page hears the tap first";
        ASSERT_TRUE(banner->bubbleShown());
        EXPECT_TRUE(inPools(banner->bubbleText(), zh)) << banner->bubbleText().toStdString();
        // The bubble is checked on both sides of its limit: still up at 2999 ms, gone at 3000 ms.
        env_.delays.advance(2999);
        EXPECT_TRUE(banner->bubbleShown());
        env_.delays.advance(1);
        EXPECT_FALSE(banner->bubbleShown());
    }
}

TEST_F(AvatarMascotBannerTest, ASecondTapKeepsItsLineForItsFullTime) {
    AvatarMascotBanner* banner = open();
    tap(banner);
    env_.delays.advance(2000);
    // This moves the service's clock and not the delay scheduler, so it does not age the bubble's
    // timer.
    clock_.advanceMs(10000);
    tap(banner);
    const QString second = banner->bubbleText();
    // Now 3000 ms after the first tap but 1000 ms after the second, whose own limit falls at 5000
    // ms on the scheduler.
    env_.delays.advance(1000);
    EXPECT_TRUE(banner->bubbleShown()) << "the first tap's time no longer counts";
    EXPECT_EQ(banner->bubbleText(), second);
    env_.delays.advance(1999);
    EXPECT_TRUE(banner->bubbleShown());
    env_.delays.advance(1);
    EXPECT_FALSE(banner->bubbleShown());
    // Zero pending shows that the first tap's timer was replaced, not left to run out.
    EXPECT_EQ(env_.delays.pendingCount(), 0);
}

TEST_F(AvatarMascotBannerTest, DraggingStopsAtItsLimits) {
    AvatarMascotBanner* banner = open();
    const QPoint start = banner->pos();
    struct Case {
        QPointF by;
        QPointF offset;
    };
    // The offset carries over from case to case: x is held to -550..100 and y to -64..440, so the
    // vertical cases still expect the x of 100 left by the second one.
    for (const Case& c : {Case{{-5000, 0}, {-550, 0}}, Case{{5000, 0}, {100, 0}}, Case{{0, -5000}, {100, -64}},
                          Case{{0, 5000}, {100, 440}}}) {
        banner->dragBy(c.by);
        EXPECT_EQ(banner->dragOffset(), c.offset);
        EXPECT_EQ(banner->pos(), start + c.offset.toPoint());
    }
    // A real drag moves it too, and is no tap.
    const QPoint from = banner->tapArea().center();
    QTest::mousePress(banner, Qt::LeftButton, {}, from);
    QTest::mouseMove(banner, from + QPoint(-20, 0));
    QTest::mouseMove(banner, from + QPoint(-60, -30));
    QTest::mouseRelease(banner, Qt::LeftButton, {}, from + QPoint(-60, -30));
    // The drag starts from an x offset of 100, so any move to the left shows as a smaller value;
    // the exact distance is left open.
    EXPECT_LT(banner->dragOffset().x(), 100);
    EXPECT_FALSE(banner->bubbleShown());
}

TEST_F(AvatarMascotBannerTest, APoseChangeRedrawsWithoutABubble) {
    AvatarMascotBanner* banner = open();
    const QString before = banner->shownPose();
    mascot_.onGameComplete(3);
    ASSERT_EQ(mascot_.currentMood(), MascotMood::celebration);
    EXPECT_NE(banner->shownPose(), before);
    // Only the beginning is compared, so shownPose() may carry more than the asset path.
    EXPECT_TRUE(banner->shownPose().startsWith(mascot_.currentPoseAsset()));
    EXPECT_FALSE(banner->bubbleShown());
    const QImage shot = banner->grab().toImage();
    // The celebration picture is filled with yellow, so this pixel proves the new pose was painted
    // and not just recorded.
    EXPECT_EQ(shot.pixelColor(banner->tapArea().center() + QPoint(0, -8)), QColor(Qt::yellow));
}

TEST_F(AvatarMascotBannerTest, ABannerGoneBeforeItsTimerLeavesNothingBehind) {
    AvatarMascotBanner* banner = open();
    tap(banner);
    EXPECT_EQ(env_.delays.pendingCount(), 1);
    // Deleting a child widget also takes it out of its parent, so the window does not delete it
    // again later.
    delete banner;
    EXPECT_EQ(env_.delays.pendingCount(), 0);
    // Runs past the bubble's 3 s, when a timer left behind would call into the deleted banner.
    env_.delays.advance(3000);
    EXPECT_EQ(mascot_.listenerCount(), 0);
}

TEST_F(AvatarMascotBannerTest, TheBubbleFollowsTheAppsThemeNotThePlatforms) {
    for (const bool dark : {false, true}) {
        AvatarMascotBanner* banner = open(dark);
        tap(banner);
        const QImage shot = banner->grab().toImage();
        // Samples a point inside the bubble near the banner's top right corner; its lightness must
        // be below 80 in the dark theme and at least 80 in the light one.
        const QColor inside = shot.pixelColor(banner->width() - 6, 12);
        EXPECT_EQ(inside.lightness() < 80, dark) << inside.name().toStdString();
    }
}

}  // namespace
}  // namespace quillon
