// The daily missions sheet: what it shows for the day's flags, where its
// cards and its Go button lead, and that it grants nothing.

#include "app/custom_code/widgets/daily_missions_panel/daily_missions_sheet.h"
#include "app/custom_code/widgets/daily_missions_panel/mission_card.h"
#include "tests/daily/daily_env.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quillon {
namespace {

using test::GameWindow;

// Opens the missions sheet over an empty page and checks that its cards, chest, streak line and Go
// button agree with the day's flags in the progress service. The navigator is left unset, so a tap
// that leads somewhere only adds a route name to the opened list, and the tests read that list
// instead of looking for a page. Flags are set either before the sheet is built or while it is
// open, with a settle before the checks. A sheet can be gone after it closes, so tests that close
// one watch it through a QPointer.
class DailyMissionsTest : public ::testing::Test {
protected:
    // Runs while the fixture's environment still exists, so work left over from a closed sheet
    // does not meet destroyed services.
    void TearDown() override { GameWindow::settle(); }
    DailyMissionsSheet* open(GameWindow& window) {
        auto* page = window.open(new QWidget);
        auto* sheet = new DailyMissionsSheet(page, daily.context);
        // The sheet is ready for checks only after settling; the first test asserts isLoaded() on
        // what this returns.
        GameWindow::settle();
        return sheet;
    }
    GameProgressService& progress() { return *daily.env.progress; }
    test::DailyEnv daily;
};

TEST_F(DailyMissionsTest, NothingDoneShowsThreeOpenMissionsALockedChestAndGoToTheDailyChallenge) {
    GameWindow window({700, 900});
    DailyMissionsSheet* sheet = open(window);
    ASSERT_TRUE(sheet->isLoaded());
    EXPECT_TRUE(sheet->sheet()->isVisible());
    ASSERT_EQ(sheet->missionCards().size(), 3);
    for (MissionCard* c : sheet->missionCards()) EXPECT_TRUE(c->isVisible());
    // The order matters beyond this test: card 0 follows the flash-card flag, card 1 the learning
    // task and card 2 the write pad, and Go takes the first open one in this order.
    const QStringList routes{QStringLiteral("DailyChallenge"), QStringLiteral("DailyLearningTask"),
                             QStringLiteral("WritePad")};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(sheet->missionCards()[i]->mission().done());
        EXPECT_EQ(sheet->missionCards()[i]->mission().routeName, routes[i]);
        EXPECT_TRUE(sheet->missionCards()[i]->shownTexts().contains(QStringLiteral("0/1")));
    }
    EXPECT_EQ(sheet->chestLabel()->objectName(), QStringLiteral("chestLocked"));
    EXPECT_TRUE(sheet->streakLabel()->text().contains(QStringLiteral("Start your streak today!")));
    EXPECT_TRUE(sheet->goButton()->isEnabled());
    EXPECT_EQ(sheet->goButton()->text(), QStringLiteral("Go! 🚀"));
    // No step pays the missions or the chest, so the sheet promises no amount.
    for (const QString& t : sheet->shownTexts()) {
        EXPECT_FALSE(t.contains(QStringLiteral("XP"))) << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("🪙"))) << t.toStdString();
        EXPECT_FALSE(t.contains(QLatin1Char('+'))) << t.toStdString();
    }
    QTest::mouseClick(sheet->goButton(), Qt::LeftButton);
    GameWindow::settle();
    EXPECT_EQ(daily.opened, QStringList{QStringLiteral("DailyChallenge")});
}

// Each row sets the flags, opens a sheet and compares Go's target. In the second row learning and
// writing are done but the flash cards are not, so Go leads to DailyChallenge although it is the
// only mission left.
TEST_F(DailyMissionsTest, GoOpensTheFirstUnfinishedMissionJudgingWritingByItsFlagAlone) {
    struct Case {
        bool flip, learning, writing;
        int charsWritten;
        QString route;  // empty: Go is disabled
    };
    const Case cases[] = {
        {true, false, false, 0, QStringLiteral("DailyLearningTask")},
        {false, true, true, 0, QStringLiteral("DailyChallenge")},
        {true, true, false, 0, QStringLiteral("WritePad")},
        // Characters written do not make the writing mission done: Go still opens the write pad.
        {true, true, false, 3, QStringLiteral("WritePad")},
        // The flag alone makes it done, with fewer than 3 characters written.
        {true, true, true, 1, QString()},
    };
    for (const Case& c : cases) {
        // The rows need an environment each, because the flags are only ever set here and would
        // add up from row to row.
        test::DailyEnv env;
        GameProgressService& p = *env.env.progress;
        for (int i = 0; i < c.charsWritten; ++i) p.recordDailyCharWritten();
        if (c.flip) p.recordDailyFlipCardDone();
        if (c.learning) p.recordDailyLearningTaskDone();
        if (c.writing) p.recordDailyWritePadDone();
        GameWindow window({1280, 800});
        auto* sheet = new DailyMissionsSheet(window.open(new QWidget), env.context);
        GameWindow::settle();
        const bool allDone = c.route.isEmpty();
        // Compares with the flag and not the character count: 3 characters without the flag leave
        // the mission open, 1 character with it leaves the mission done.
        EXPECT_EQ(sheet->missionCards()[2]->mission().done(), c.writing);
        EXPECT_EQ(sheet->goButton()->isEnabled(), !allDone) << c.route.toStdString();
        EXPECT_EQ(sheet->chestLabel()->objectName(),
                  allDone ? QStringLiteral("chestUnlocked") : QStringLiteral("chestLocked"));
        if (allDone) {
            EXPECT_EQ(sheet->goButton()->text(), QStringLiteral("Done! ✅"));
            EXPECT_TRUE(sheet->chestLabel()->text().contains(QStringLiteral("Bonus Unlocked! Mystery Chest!")));
            // Go is disabled in this row, so there is no route to open and compare.
            continue;
        }
        sheet->go();
        GameWindow::settle();
        EXPECT_EQ(env.opened, QStringList{c.route});
    }
}

TEST_F(DailyMissionsTest, AnOpenCardOpensItsPageAndADoneCardIgnoresTaps) {
    progress().recordDailyFlipCardDone();
    GameWindow window({700, 900});
    DailyMissionsSheet* sheet = open(window);
    MissionCard* done = sheet->missionCards()[0];
    EXPECT_TRUE(done->mission().done());
    EXPECT_TRUE(done->shownTexts().contains(QStringLiteral("1/1")));
    // Clicked first, while nothing has been opened: the empty list and the unfinished sheet below
    // show that the tap had no effect at all.
    QTest::mouseClick(done, Qt::LeftButton);
    GameWindow::settle();
    EXPECT_TRUE(daily.opened.isEmpty());
    EXPECT_FALSE(sheet->isFinished());

    // Opening a mission closes the sheet, which may delete it as well. The QPointer turns null in
    // that case, so the last check accepts a deleted sheet or a finished one without touching
    // freed memory.
    QPointer<DailyMissionsSheet> alive(sheet);
    QTest::mouseClick(sheet->missionCards()[2], Qt::LeftButton);
    GameWindow::settle();
    EXPECT_EQ(daily.opened, QStringList{QStringLiteral("WritePad")});
    EXPECT_TRUE(!alive || alive->isFinished());
}

TEST_F(DailyMissionsTest, FollowsChangesWhileOpenAndANewDayClearsTheMissions) {
    GameWindow window({700, 900});
    DailyMissionsSheet* sheet = open(window);
    progress().recordDailyFlipCardDone();
    progress().recordDailyLearningTaskDone();
    progress().recordDailyWritePadDone();
    GameWindow::settle();
    EXPECT_FALSE(sheet->goButton()->isEnabled());
    // All three flags together raise the streak to 1, and the open sheet has to show it without
    // being reopened.
    EXPECT_TRUE(sheet->streakLabel()->text().contains(QStringLiteral("1-day streak! Keep it going!")));

    daily.env.clock.advanceDays(1);
    // This record sets none of the three mission flags, so the cards checked below can be open
    // only because the day changed.
    progress().recordDailyCharLearned();  // any change of progress rebuilds the sheet
    GameWindow::settle();
    for (MissionCard* c : sheet->missionCards()) EXPECT_FALSE(c->mission().done());
    EXPECT_TRUE(sheet->goButton()->isEnabled());
}

TEST_F(DailyMissionsTest, TheLayoutFollowsTheWindowAndSpeaksChinese) {
    {
        // The braces end each window's life before the next one opens, so the two layouts never
        // exist side by side.
        GameWindow window({1280, 800}, true, QStringLiteral("zh_Hans"));
        DailyMissionsSheet* sheet = open(window);
        EXPECT_TRUE(sheet->isLandscape());
        EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("每日任务"));
        EXPECT_TRUE(sheet->shownTexts().contains(QStringLiteral("今日任务")));
        // In landscape the sheet takes 92 percent of the window's height, 736 of 800; the
        // tolerance of 1 allows for rounding to whole pixels.
        EXPECT_NEAR(sheet->sheet()->height(), 800 * 0.92, 1);
    }
    {
        GameWindow window({800, 800});
        DailyMissionsSheet* sheet = open(window);
        EXPECT_FALSE(sheet->isLandscape());  // equal sides count as portrait
        // Portrait uses 86 percent, 688 of 800, which leaves 112 pixels of height outside the
        // sheet for the press near the top edge below.
        EXPECT_NEAR(sheet->sheet()->height(), 800 * 0.86, 1);
        // A press on the dimmed area closes it.
        QPointer<DailyMissionsSheet> alive(sheet);
        QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(400, 20));
        GameWindow::settle();
        EXPECT_TRUE(!alive || alive->isFinished());
    }
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// The sheet at every size, light and dark, English and Chinese, kept under
// the build's pictures folder: nothing done, then two of three done.
TEST_F(DailyMissionsTest, PicturesOfTheSheet) {
    const QString folder = test::picturePath(QStringLiteral("daily"));
    // QImage::save does not create folders, so the path has to exist first; mkpath also succeeds
    // when it already does.
    QDir().mkpath(folder);
    // Nothing done must come first: the progress is shared by both rounds and a recorded flag
    // stays set for the day.
    for (const bool some : {false, true}) {
        if (some) {
            progress().recordDailyFlipCardDone();
            progress().recordDailyLearningTaskDone();
        }
        // Four sizes, two themes and two languages give 16 pictures for each state, 32 in all.
        for (const QSize size : {QSize(1280, 800), QSize(1600, 1000), QSize(700, 900), QSize(560, 900)})
            for (const bool dark : {false, true})
                for (const QString& lang : {QStringLiteral("en"), QStringLiteral("zh_Hans")}) {
                    GameWindow window(size, dark, lang);
                    DailyMissionsSheet* sheet = open(window);
                    const QImage image = window.grab().toImage();
                    // The grabbed picture is measured in device pixels, so this equality relies on
                    // a device pixel ratio of 1.
                    EXPECT_EQ(image.size(), size);
                    // A card narrower than its minimum hint would have its content squeezed, so
                    // this guards every size and language, the 560 wide window above all.
                    for (MissionCard* c : sheet->missionCards()) EXPECT_GE(c->width(), c->minimumSizeHint().width());
                    // Each arg() fills the lowest numbered marker left, so the calls must keep
                    // this order. State, size, theme and language are all in the name, as in
                    // missions_two_560x900_dark_zh_Hans.png, so no picture overwrites another.
                    image.save(QDir(folder).filePath(QStringLiteral("missions_%1_%2x%3_%4_%5.png")
                                                         .arg(some ? QStringLiteral("two") : QStringLiteral("none"))
                                                         .arg(size.width())
                                                         .arg(size.height())
                                                         .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                                         .arg(lang)));
                }
    }
}

}  // namespace
}  // namespace quillon
