// The floating panda offscreen on a manual frame clock and delay scheduler:
// its default and stored places, clamping and dragging, the bubble's side,
// the shrinking and dismissing timers, the page's own held line, the
// picture fallbacks, the repainted area, and the clicks it lets through.

#include "app/components/mascot/buddy_motion.h"
#include "app/components/mascot/mascot_buddy_widget.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/mascot/mascot_clock.h"
#include "app/custom_code/games/mascot/mascot_pack_service.h"
#include "app/loomwork/prefs/preferences.h"
#include "tests/games/game_env.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quillon {
namespace {

// Stacks a window, a button filling it and the panda on top, and counts the clicks that reach the
// panda or the button. page_ is declared after the clocks, the service and the store, so the panda
// is destroyed before the things it points to.
class MascotBuddyWidgetTest : public ::testing::Test {
protected:
    // The store is kept by the fixture and outlives each page, which lets a test write places
    // before opening a panda and read them back afterwards.
    MascotBuddyWidgetTest() { places_ = Preferences::open(env_.dir.filePath(QStringLiteral("places"))); }

    MascotBuddyEnvironment environment() {
        MascotBuddyEnvironment e;
        e.frames = &env_.frames;
        e.delays = &env_.delays;
        e.places = places_;
        return e;
    }
    // A page of `size` with a button over all of it, and the panda over that.
    MascotBuddyWidget* open(QSize size, PandaPageContext context = PandaPageContext::flashcards,
                            MascotBuddyEnvironment env = {}) {
        // A missing frame clock means no environment was passed. A test with its own settings must
        // start from environment(), or they are replaced here as a whole.
        if (!env.frames) env = environment();
        // The old page and its panda are destroyed here; pointers from an earlier open() dangle
        // from now on.
        page_ = std::make_unique<test::GameWindow>(size);
        button_ = new QPushButton(page_.get());
        button_->setGeometry(QRect(QPoint(0, 0), size));
        QObject::connect(button_, &QPushButton::clicked, [this] { ++pageClicks_; });
        auto* panda = new MascotBuddyWidget(
            kSize, QMargins(0, 0, 8, 90), [this] { ++taps_; }, context, page_.get(), &mascot_, std::move(env));
        panda->raise();
        page_->show();
        test::GameWindow::settle();
        return panda;
    }
    // A small first move begins the gesture, and `by` is counted from where that move ended. Tests
    // that need the exact resting place read position() afterwards.
    void drag(MascotBuddyWidget* panda, QPointF by) {
        const QPoint from = panda->pandaRect().center().toPoint();
        QTest::mousePress(panda, Qt::LeftButton, {}, from);
        QTest::mouseMove(panda, from + QPoint(10, 0));
        QTest::mouseMove(panda, from + QPoint(10, 0) + by.toPoint());
        QTest::mouseRelease(panda, Qt::LeftButton, {}, from + QPoint(10, 0) + by.toPoint());
    }
    std::optional<QPointF> stored(PandaPageContext context) const {
        const auto x = places_->getDouble(MascotBuddyWidget::placeKey(context, false));
        const auto y = places_->getDouble(MascotBuddyWidget::placeKey(context, true));
        // Half a place counts as none: both coordinates must be stored.
        if (!x || !y) return std::nullopt;
        return QPointF(*x, *y);
    }

    static constexpr int kSize = 120;
    test::GameEnv env_;
    ManualMascotClock mascotClock_;
    SeededRandomSource random_{5};
    MascotBuddyService mascot_{*env_.progress, mascotClock_, random_};
    std::shared_ptr<Preferences> places_;
    std::unique_ptr<test::GameWindow> page_;
    QPushButton* button_ = nullptr;
    int taps_ = 0;
    int pageClicks_ = 0;
};

TEST_F(MascotBuddyWidgetTest, DefaultPlaceIsClampedIntoTheWindow) {
    struct Case {
        QSize window;
        bool atOrigin;
    };
    for (const Case& c : {Case{{1280, 800}, false}, Case{{60, 100}, true}, Case{{70, 900}, false}}) {
        MascotBuddyWidget* panda = open(c.window);
        const double s = panda->fullSide();
        // The margins given in open() leave 8 px at the right and 90 px at the bottom, and
        // negative results become 0. With a side of 120, a 1280 by 800 window would give (1152,
        // 590); in the narrow 70 by 900 window just y stays above 0.
        const QPointF expected(std::max(0.0, c.window.width() - s - 8), std::max(0.0, c.window.height() - s - 90));
        EXPECT_EQ(panda->position(), expected) << c.window.width();
        if (c.atOrigin) {
            EXPECT_EQ(panda->position(), QPointF(0, 0));
        }
        EXPECT_EQ(panda->geometry(), QRect(QPoint(0, 0), c.window)) << "it lies over the whole page";
        // With nothing stored, the next window works out a default from its own size.
        EXPECT_FALSE(stored(PandaPageContext::flashcards)) << "the default place is not stored";
    }
}

TEST_F(MascotBuddyWidgetTest, StoredPlacesAreReadAndBadOnesGiveTheDefaultOrArePulledIn) {
    const QString kx = MascotBuddyWidget::placeKey(PandaPageContext::writing, false);
    const QString ky = MascotBuddyWidget::placeKey(PandaPageContext::writing, true);
    EXPECT_EQ(kx, QStringLiteral("mascot_pos_writing_dx"));
    struct Case {
        const char* name;
        std::function<void()> store;
        bool isDefault;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // A place is used only if both coordinates are finite numbers. One bad value discards the
    // other too: an infinite x beside a y of 200 gives the default y, not 200. Integers are
    // accepted as doubles.
    const std::vector<Case> cases = {
        {"a kept place", [&] { places_->setDouble(kx, 100), places_->setDouble(ky, 200); }, false},
        {"whole numbers", [&] { places_->setInt(kx, 100), places_->setInt(ky, 200); }, false},
        {"not numbers", [&] { places_->setString(kx, QStringLiteral("left")), places_->setDouble(ky, 200); }, true},
        {"infinite", [&] { places_->setDouble(kx, inf), places_->setDouble(ky, 200); }, true},
        {"not a number", [&] { places_->setDouble(kx, std::nan("")), places_->setDouble(ky, 200); }, true},
        {"only one", [&] { places_->remove(kx), places_->setDouble(ky, 200); }, true},
    };
    for (const Case& c : cases) {
        // The store outlives the page, so without clearing, a coordinate from the previous case
        // could complete this one.
        places_->clear();
        c.store();
        MascotBuddyWidget* panda = open({800, 600}, PandaPageContext::writing);
        const double s = panda->fullSide();
        EXPECT_EQ(panda->position(), c.isDefault ? QPointF(800 - s - 8, 600 - s - 90) : QPointF(100, 200)) << c.name;
    }

    // Far outside a smaller window: pulled inside and stored so.
    places_->setDouble(kx, 1e9);
    places_->setDouble(ky, -50);
    MascotBuddyWidget* panda = open({500, 400}, PandaPageContext::writing);
    const double s = panda->fullSide();
    // 1e9 and -50 are finite, so they are not rejected like the bad values above but clamped axis
    // by axis: x to 500 - s, y to 0.
    EXPECT_EQ(panda->position(), QPointF(500 - s, 0));
    EXPECT_EQ(stored(PandaPageContext::writing), QPointF(500 - s, 0));
}

TEST_F(MascotBuddyWidgetTest, DraggingStopsAtTheEdgesAndIsKeptPerPageContext) {
    MascotBuddyWidget* panda = open({800, 600});
    const double s = panda->fullSide();
    drag(panda, {-2000, -2000});
    EXPECT_EQ(panda->position(), QPointF(0, 0));
    EXPECT_EQ(stored(PandaPageContext::flashcards), QPointF(0, 0));
    drag(panda, {5000, 5000});
    EXPECT_EQ(panda->position(), QPointF(800 - s, 600 - s));
    EXPECT_EQ(taps_, 0) << "a drag is no tap";
    // Starting from the bottom right corner, this ends well inside the window, so the place kept
    // is not one that clamping would also produce.
    drag(panda, {-300, -200});
    const QPointF kept = panda->position();
    EXPECT_EQ(stored(PandaPageContext::flashcards), kept);

    // Another page's panda is where its own page left it; this page's comes back where it was.
    MascotBuddyWidget* writing = open({800, 600}, PandaPageContext::writing);
    // Both contexts share one store under different keys, so the writing page finds nothing stored
    // and uses its default.
    EXPECT_EQ(writing->position(), QPointF(800 - s - 8, 600 - s - 90));
    // This is a new widget, so its place can only have come from the store.
    MascotBuddyWidget* again = open({800, 600}, PandaPageContext::flashcards);
    EXPECT_EQ(again->position(), kept);
}

TEST_F(MascotBuddyWidgetTest, TheBubbleOpensTowardsTheWiderSide) {
    MascotBuddyWidget* panda = open({1000, 700});
    // The tap goes to the service and not to the widget, so the bubble shows that the panda
    // follows the service's changes.
    mascot_.onTap();
    ASSERT_TRUE(panda->bubbleShown());
    EXPECT_EQ(panda->bubbleText(), mascot_.currentDialogue()->textEn);
    // The default place is near the right edge, which leaves more room on the left.
    EXPECT_TRUE(panda->bubbleOpensLeft());
    EXPECT_DOUBLE_EQ(panda->bubbleRect().right(), panda->position().x() - 2);
    EXPECT_DOUBLE_EQ(panda->bubbleRect().top(), panda->position().y() - 10);
    EXPECT_LE(panda->bubbleRect().width(), 200);

    drag(panda, {-700, 0});
    // The panda must now be left of the middle of the 1000 px window for the next check to mean
    // anything.
    ASSERT_LT(panda->position().x(), 500);
    EXPECT_FALSE(panda->bubbleOpensLeft());
    // Measured from the side as drawn, not the full side, so the bubble stays next to the panda
    // while its size changes. The gap is 4 px here and 2 px when the bubble opens left.
    EXPECT_DOUBLE_EQ(panda->bubbleRect().left(), panda->position().x() + panda->drawnSide() + 4);

    // The bubble's tap dismisses the line in the service, for every panda.
    QTest::mouseClick(panda, Qt::LeftButton, {}, panda->bubbleRect().center().toPoint());
    EXPECT_FALSE(mascot_.showSpeech());
    EXPECT_FALSE(panda->bubbleShown());
}

TEST_F(MascotBuddyWidgetTest, ALineWhileShrunkGrowsPopsInIsDismissedAndShrinksAgain) {
    MascotBuddyWidget* panda = open({800, 600});
    const double s = panda->fullSide();
    // The 4 s timer flips the state at once, but the drawn size follows on the frame clock, so
    // both clocks have to be advanced.
    env_.delays.advance(4000);
    EXPECT_TRUE(panda->isShrunk());
    env_.frames.advance(450);
    // After 450 ms the size animation is over; a full side of 120 would now be drawn at 66.
    EXPECT_NEAR(panda->drawnSide(), 0.55 * s, 1e-6);

    mascot_.onTap();
    EXPECT_FALSE(panda->isShrunk()) << "grows back at once";
    EXPECT_TRUE(panda->bubbleShown());
    env_.frames.advance(450);
    EXPECT_NEAR(panda->drawnSide(), s, 1e-6);

    // Frame time does not count here: the 450 ms above leave the delay scheduler still at the
    // moment of the line, so dismissal comes at exactly 5000 ms.
    env_.delays.advance(4999);
    EXPECT_TRUE(mascot_.showSpeech());
    env_.delays.advance(1);
    EXPECT_FALSE(mascot_.showSpeech()) << "dismissed 5 s after the line";
    EXPECT_FALSE(panda->isShrunk());
    // The idle wait restarts at the dismissal: with the line at 0 and the dismissal at 5000, the
    // panda is still large at 8999 and shrinks at 9000.
    env_.delays.advance(3999);
    EXPECT_FALSE(panda->isShrunk());
    env_.delays.advance(1);
    EXPECT_TRUE(panda->isShrunk()) << "shrinks 4 s after the dismissal";
}

TEST_F(MascotBuddyWidgetTest, WhileAPageSpeaksTheBubbleStaysAndThePandaNeverShrinks) {
    MascotBuddyWidget* panda = open({800, 600});
    mascot_.triggerSpeaking(QStringLiteral("一二三"));
    // One minute is far beyond both the 5 s dismissal and the 4 s shrinking, so either timer would
    // have shown itself.
    env_.delays.advance(60000);
    env_.frames.advance(1000);
    EXPECT_TRUE(mascot_.showSpeech());
    EXPECT_TRUE(panda->bubbleShown());
    EXPECT_FALSE(panda->isShrunk());
    mascot_.stopSpeaking();
    EXPECT_FALSE(panda->bubbleShown());
    // The idle wait begins when the speech stops; the minute spent speaking does not count towards
    // it.
    env_.delays.advance(4000);
    EXPECT_TRUE(panda->isShrunk());
}

TEST_F(MascotBuddyWidgetTest, APagesHeldLineShowsWithoutTouchingTheService) {
    MascotBuddyWidget* panda = open({800, 600}, PandaPageContext::reading);
    // Shrunk first, so that holding a line is seen to bring the panda back to full size.
    env_.delays.advance(4000);
    ASSERT_TRUE(panda->isShrunk());
    panda->holdLine(QStringLiteral("Read along to practice!"));
    EXPECT_FALSE(panda->isShrunk());
    EXPECT_EQ(panda->bubbleText(), QStringLiteral("Read along to practice!"));
    // The held line lives in the widget alone; the service still reports no speech and no
    // dialogue.
    EXPECT_FALSE(mascot_.showSpeech());
    EXPECT_FALSE(mascot_.currentDialogue());
    // Longer than the 5 s after which a line from the service would be dismissed.
    env_.delays.advance(8000);
    EXPECT_TRUE(panda->bubbleShown()) << "the page says when its line ends";
    EXPECT_FALSE(panda->isShrunk());
    panda->releaseLine();
    EXPECT_FALSE(panda->bubbleShown());
}

TEST_F(MascotBuddyWidgetTest, ClicksBesideThePandaReachTheControlUnderIt) {
    MascotBuddyWidget* panda = open({800, 600});
    const QRectF box = panda->pandaRect();
    const QPoint beside = (box.topLeft() + QPointF(-40, box.height() / 2)).toPoint();
    const QPoint above = (box.topLeft() + QPointF(box.width() / 2, -40)).toPoint();
    // The panda widget covers the whole page, so finding the button at these points shows that the
    // widget takes the mouse only where the panda is.
    for (const QPoint at : {beside, above, QPoint(20, 20)}) {
        EXPECT_EQ(page_->childAt(at), button_) << at.x() << "," << at.y();
        // Sent to the window, so that Qt looks up the receiver itself; a click sent straight to a
        // widget would skip the lookup under test.
        QTest::mouseClick(page_->windowHandle(), Qt::LeftButton, {}, at);
    }
    test::GameWindow::settle();
    EXPECT_EQ(pageClicks_, 3);
    QTest::mouseClick(page_->windowHandle(), Qt::LeftButton, {}, box.center().toPoint());
    test::GameWindow::settle();
    EXPECT_EQ(taps_, 1);
    // The click on the panda must not reach the button as well, so the count stays at 3.
    EXPECT_EQ(pageClicks_, 3);
}

TEST_F(MascotBuddyWidgetTest, APictureThatFailsGivesTheNeutralPandaThenTheEmoji) {
    struct Case {
        bool poseLoads;
        bool fallbackLoads;
        MascotBuddyWidget::Picture shown;
    };
    // The order of fallbacks is pose, neutral picture, emoji; the last case fails both loads and
    // leaves only the emoji.
    for (const Case& c : {Case{true, true, MascotBuddyWidget::Picture::pose},
                          Case{false, true, MascotBuddyWidget::Picture::fallback},
                          Case{false, false, MascotBuddyWidget::Picture::emoji}}) {
        QStringList asked;
        MascotBuddyEnvironment env = environment();
        env.picture = [&asked, c](const MascotImageSource& source, int side) {
            asked << source.path;
            const bool fallback = source.path == MascotPackService::kFallbackAsset;
            // A null QImage is how the loader reports that a picture could not be loaded.
            if (fallback ? !c.fallbackLoads : !c.poseLoads) return QImage();
            QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::darkGreen);
            return image;
        };
        MascotBuddyWidget* panda = open({800, 600}, PandaPageContext::flashcards, env);
        EXPECT_EQ(panda->shownPicture(), c.shown);
        // The pose is requested in each case, so the fallback is a reaction to its failure and not
        // a first choice.
        EXPECT_TRUE(asked.contains(mascot_.currentPoseImageProvider().path));
        const QImage shot = page_->grab().toImage();
        // The panda sits at the bottom right by default, so this corner gives the bare background
        // to compare with.
        const QColor pageColour = shot.pixelColor(10, 10);
        const QRect box = panda->pandaRect().toRect().adjusted(8, 8, -8, -8);
        int drawn = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) drawn += shot.pixelColor(x, y) != pageColour;
        // The threshold is a twentieth of the box, low because an emoji covers far less of it than
        // a filled picture.
        EXPECT_GT(drawn, box.width() * box.height() / 20) << "something stands in for the picture";
    }
}

TEST_F(MascotBuddyWidgetTest, AnimationTicksRepaintOnlyThePandasBox) {
    MascotBuddyWidget* panda = open({1280, 800});
    const int before = env_.frames.subscriberCount();
    ASSERT_GE(before, 1);
    env_.frames.step();
    env_.frames.step();
    // Allows for movement and glow around the panda: a box 120 px wide gives 192 squared, or
    // 36864, against 102400 for a tenth of the page.
    const double box = std::pow(panda->pandaRect().width() * 1.6, 2);
    EXPECT_GT(panda->lastTickArea(), 0);
    EXPECT_LT(panda->lastTickArea(), box);
    EXPECT_LT(panda->lastTickArea(), 1280.0 * 800 / 10);
    page_.reset();
    // Compared with the earlier count, not with zero, so other subscribers on the clock do not
    // matter.
    EXPECT_EQ(env_.frames.subscriberCount(), before - 1) << "a panda gone leaves the clock";
}

// Left alone, the panda bobs and glows slowly: a tick repaints only when the
// bob has moved a whole pixel or the glow a step, a few times a second, not
// on every frame, and the clock wakes it only for those ticks; a tap's
// wiggle wakes it and repaints every frame while it runs.
TEST_F(MascotBuddyWidgetTest, AnIdlePandaRepaintsOnlyWhenWhatItShowsChanges) {
    MascotBuddyWidget* panda = open({1280, 800});
    // Past the shrinking for idleness.
    env_.delays.advance(5000);
    // 60 steps of 16 ms are 960 ms, enough for the shrinking animation to end before counting
    // starts.
    for (int i = 0; i < 60; ++i) env_.frames.step(16);
    const int before = panda->repaintingTicks();
    const int heardBefore = env_.frames.ticksHeard();
    for (int i = 0; i < 250; ++i) env_.frames.step(16);  // 4 s
    const int idle = panda->repaintingTicks() - before;
    EXPECT_GT(idle, 4) << "the bob and the glow still move";
    EXPECT_LT(idle, 4 * 20) << "at most about 20 repaints a second";
    const int heard = env_.frames.ticksHeard() - heardBefore;
    // Over 4 s the spare wake-ups may number 4000 / 400 + 1 = 11 beyond the ticks that repaint.
    EXPECT_LE(heard, idle + 4 * 1000 / 400 + 1) << "woken for its changes, and at most every 0.4 s besides";
    EXPECT_EQ(env_.frames.awakeAt(env_.frames.nowMs()), 0) << "asleep until its next change";
    panda->tap();
    // Read after the tap, so a repaint made by tap() itself is not counted among the ten frames.
    const int tapped = panda->repaintingTicks();
    for (int i = 0; i < 10; ++i) env_.frames.step(16);
    EXPECT_EQ(panda->repaintingTicks() - tapped, 10);
}

TEST(BuddyMotion, RunsBothWaysRepeatsAndFollowsSequences) {
    BuddyMotion size(400, QEasingCurve(QEasingCurve::Linear), 1.0);
    size.reverse(0);
    // 100 of 400 ms back from 1.0 takes off a quarter.
    EXPECT_DOUBLE_EQ(size.value(100), 0.75);
    size.forward(100);  // turns back from where it stands
    // From 0.75, 50 ms add 0.125. The remaining quarter needs just 100 ms, so the motion has ended
    // by 200.
    EXPECT_DOUBLE_EQ(size.value(150), 0.875);
    EXPECT_FALSE(size.isAnimating(200));
    EXPECT_DOUBLE_EQ(size.value(1000), 1.0);

    BuddyMotion bounce(2000, QEasingCurve(QEasingCurve::Linear));
    bounce.repeatBackAndForth(0);
    // One way takes 2000 ms, so 3000 is halfway back and 4000 completes a round trip at 0.
    EXPECT_DOUBLE_EQ(bounce.value(1000), 0.5);
    EXPECT_DOUBLE_EQ(bounce.value(3000), 0.5);
    EXPECT_DOUBLE_EQ(bounce.value(4000), 0.0);

    // The third number is a weight: 30, 30 and 40 of 100 put the joints at 0.3 and 0.6 of the
    // sequence.
    const BuddyTween reaction[] = {{1.0, 1.3, 30}, {1.3, 0.9, 30}, {0.9, 1.0, 40}};
    EXPECT_DOUBLE_EQ(tweenSequence(reaction, 0.0), 1.0);
    EXPECT_DOUBLE_EQ(tweenSequence(reaction, 0.3), 1.3);
    // Compared with a tolerance because floating-point rounding can put 0.6 just beside the joint.
    EXPECT_NEAR(tweenSequence(reaction, 0.6), 0.9, 1e-12);
    EXPECT_DOUBLE_EQ(tweenSequence(reaction, 1.0), 1.0);
}

}  // namespace
}  // namespace quillon
