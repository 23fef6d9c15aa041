#include "app/components/mascot/mascot_buddy_widget.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"

#include <gtest/gtest.h>

using namespace quillon;

TEST(MascotBuddy, ScreenLinesAreSpokenAndStoppedWithOneNoticeEach) {
    MascotBuddyService mascot;
    int notices = 0;
    mascot.addListener([&] { ++notices; });

    mascot.triggerSpeaking(QStringLiteral("写得好！"));
    ASSERT_TRUE(mascot.currentDialogue().has_value());
    EXPECT_EQ(mascot.currentDialogue()->english, QStringLiteral("写得好！"));
    EXPECT_EQ(mascot.currentDialogue()->chinese, QStringLiteral("写得好！"));
    EXPECT_EQ(mascot.mood(), MascotMood::encouragement);
    EXPECT_TRUE(mascot.isSpeaking());
    EXPECT_TRUE(mascot.isExcited());
    EXPECT_EQ(mascot.currentPose(), PandaPose::excited);

    mascot.stopSpeaking();
    mascot.stopSpeaking();  // already quiet: nobody is told again
    EXPECT_FALSE(mascot.isSpeaking());
    EXPECT_EQ(mascot.mood(), MascotMood::idle);
    EXPECT_EQ(notices, 2);

    mascot.setPageContext(PandaPageContext::writing);
    mascot.setPageContext(PandaPageContext::writing);
    EXPECT_EQ(notices, 3);
    EXPECT_EQ(mascot.currentPose(), PandaPose::writing);
}

TEST(MascotBuddy, StreakCountersFollowRightAndWrongAnswers) {
    MascotBuddyService mascot;
    mascot.onCorrectAnswer();
    mascot.onCorrectAnswer();
    mascot.onCorrectStroke();
    EXPECT_EQ(mascot.correctAnswersInARow(), 2);
    EXPECT_EQ(mascot.correctStrokesInARow(), 1);
    mascot.onWrongAnswer();
    mascot.onWrongStroke();
    EXPECT_EQ(mascot.correctAnswersInARow(), 0);
    EXPECT_EQ(mascot.correctStrokesInARow(), 0);
}

TEST(MascotBuddy, TheCornerFollowsItsParentAndLetsClicksThrough) {
    MascotBuddyService mascot;
    QWidget screen;
    screen.resize(800, 600);
    int taps = 0;
    auto* corner = new MascotBuddyWidget(
        90, QMargins(0, 0, 16, 24), [&] { ++taps; }, PandaPageContext::flashcards, &screen, &mascot);
    screen.show();
    EXPECT_EQ(corner->geometry(), QRect(800 - 16 - 90, 600 - 24 - 90, 90, 90));
    EXPECT_EQ(mascot.pageContext(), PandaPageContext::flashcards);
    EXPECT_TRUE(corner->testAttribute(Qt::WA_TransparentForMouseEvents));

    screen.resize(500, 900);
    EXPECT_EQ(corner->pos(), QPoint(500 - 16 - 90, 900 - 24 - 90));
    corner->tap();
    EXPECT_EQ(taps, 1);
}
