// The mascot buddy service on a manual clock and a seeded source: which
// triggers speak, from which pool, under which throttle; the poses, the
// tiers and the pose pictures.

#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/mascot/mascot_clock.h"
#include "app/custom_code/games/mascot/panda_pose_pictures.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/util/random_source.h"
#include "app/pages/card/game/game_hub/hub_mascot.h"
#include "tests/content/manual_content_clock.h"
#include "tests/support/test_helpers.h"
#include "tests/games/game_env.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QPainter>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

namespace quillon {
namespace {

// Drives the mascot service through its triggers and compares the line, mood, pose and
// notifications that come out with tables of expected results. The fixture owns the progress
// service, clock and random source that the mascot is built on; tests move the clock or the level
// by hand and then ask the mascot again. A test that needs an unused mascot replaces mascot_,
// because the run of right answers and the time of the last line live in the service. Pool checks
// look for the spoken line among the lines of mascotPool(), since which one is drawn depends on
// the random source. The last tests cover the pose pictures and the adapter through which the hub
// sees the service.
bool inPool(const MascotDialogue& line, MascotPool pool) {
    const auto lines = mascotPool(pool);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class MascotBuddyTest : public ::testing::Test {
protected:
    // Gives the progress service a stored streak. The old service is dropped before the
    // preferences are written, and the new one loads them from the same folder. The mascot is
    // rebuilt last, because the one before it was built on the service that is now gone.
    void setStreak(int days) {
        env_.progress.reset();
        auto prefs = Preferences::open(env_.dir.path());
        prefs->setInt(QStringLiteral("gp_streak"), days);
        prefs->setString(QStringLiteral("gp_lastDailyDate"), QStringLiteral("2024-06-11"));
        const QString folder = env_.dir.path();
        env_.progress = std::make_unique<GameProgressService>([folder] { return Preferences::open(folder); }, env_.clock);
        QCoro::waitFor(env_.progress->load());
        mascot_ = std::make_unique<MascotBuddyService>(*env_.progress, clock_, random_);
    }
    // Builds the mascot on first use, so tests go through this method and not the field, which is
    // null until then or until a test fills it.
    MascotBuddyService& mascot() {
        if (!mascot_) mascot_ = std::make_unique<MascotBuddyService>(*env_.progress, clock_, random_);
        return *mascot_;
    }
    // Counts the notifications while `act` runs.
    int notifications(const std::function<void()>& act) {
        // The listener holds a reference to the local n, so it has to be removed before returning.
        // What is counted is what the mascot announces while act runs, not anything later.
        int n = 0;
        const int id = mascot().addListener([&] { ++n; });
        act();
        mascot().removeListener(id);
        return n;
    }

    test::GameEnv env_;
    ManualMascotClock clock_;
    // The fixed seed makes each run draw the same lines. Mascots rebuilt within one test go on
    // drawing from this same source and do not start the sequence again.
    SeededRandomSource random_{11};
    // Declared last so that it is destroyed first, before the progress service, clock and random
    // source it was built on.
    std::unique_ptr<MascotBuddyService> mascot_;
};

// Each step is an event and how long after the previous one it comes; the
// table says which steps speak.
TEST_F(MascotBuddyTest, TriggerRunsAndThrottles) {
    enum Ev { start, right, wrong, stroke, badStroke, setBack };
    struct Step {
        // The clock moves by afterMs first and the event follows, so {right, 3000, false} is a
        // right answer 3000 ms after the previous step that must stay silent.
        Ev event;
        qint64 afterMs;
        bool speaks;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // Both the place in the run and the time since the last line decide. In the 10th-answer case,
    // lines come at 0, 4000 and 8000 ms for answers 1, 3 and 5; answer 9 at 12000 is silent
    // although 4000 ms have passed, and answer 10 speaks at 16000. In the shared-run case the
    // stroke is third in the run and silent; with a count of its own it would be a first stroke
    // and speak.
    const std::vector<Case> cases = {
        {"answers at once after a start",
         {{start, 0, true}, {right, 0, false}, {right, 0, false}, {right, 0, false}}},
        {"answers spaced out: 1st, 3rd and 5th speak",
         {{right, 0, true}, {right, 3000, false}, {right, 0, true}, {right, 3000, false}, {right, 0, true},
          {right, 5000, false}}},
        {"the 3 s gap is measured from any line", {{start, 0, true}, {right, 2999, false}}},
        {"a 10th answer speaks", {{right, 0, true}, {right, 0, false}, {right, 4000, true}, {right, 4000, false},
                                  {right, 0, true}, {right, 4000, false}, {right, 0, false}, {right, 0, false},
                                  {right, 0, false}, {right, 4000, true}}},
        {"a wrong answer within 4 s is silent but resets the run",
         {{right, 0, true}, {wrong, 3999, false}, {right, 1, true}}},
        {"a wrong answer after 4 s speaks", {{right, 0, true}, {wrong, 4000, true}}},
        {"strokes speak for the 1st, 5th and 9th in a row",
         {{stroke, 0, true}, {stroke, 5000, false}, {stroke, 5000, false}, {stroke, 5000, false},
          {stroke, 5000, true}, {stroke, 5000, false}, {stroke, 0, false}, {stroke, 0, false}, {stroke, 4000, true}}},
        {"a wrong stroke always speaks and resets", {{stroke, 0, true}, {badStroke, 0, true}, {stroke, 4000, true}}},
        {"a run is shared by answers and strokes", {{right, 0, true}, {right, 0, false}, {stroke, 5000, false}}},
        {"a wall clock set back does not silence the throttle",
         {{right, 0, true}, {setBack, 0, false}, {wrong, 4000, true}, {setBack, 0, false}, {right, 3000, true}}},
    };
    for (const Case& c : cases) {
        // A new mascot per case starts with an empty run. The clock is shared and keeps its time
        // from case to case, which does no harm because the steps are relative.
        mascot_ = std::make_unique<MascotBuddyService>(*env_.progress, clock_, random_);
        clock_.advanceMs(60'000);  // nothing spoken yet on the fresh service
        int index = 0;
        for (const Step& s : c.steps) {
            clock_.advanceMs(s.afterMs);
            const int told = notifications([&] {
                switch (s.event) {
                case start: mascot().onGameStart(QStringLiteral("quiz")); break;
                case right: mascot().onCorrectAnswer(); break;
                case wrong: mascot().onWrongAnswer(); break;
                case stroke: mascot().onCorrectStroke(); break;
                case badStroke: mascot().onWrongStroke(); break;
                // Moves the wall time back a day without touching the mascot, so no notification
                // is expected. A throttle that subtracted wall times would then see a negative gap
                // and stay silent for about a day.
                case setBack: clock_.setWallTime(clock_.now().addDays(-1)); break;
                }
            });
            // Every line spoken is told once; a dropped line tells nobody.
            EXPECT_EQ(told, s.speaks ? 1 : 0) << c.name << ", step " << index;
            if (s.speaks) {
                // The time of the last line is wall time, so it has to match the clock even after
                // the clock was set back.
                EXPECT_EQ(mascot().lastSpokeAt(), clock_.now()) << c.name << ", step " << index;
            }
            ++index;
        }
    }
}

TEST_F(MascotBuddyTest, LinesComeFromThePoolOfTheirTrigger) {
    struct Case {
        std::function<void(MascotBuddyService&)> trigger;
        MascotPool pool;
        MascotMood mood;
    };
    // A perfect game goes before the star count: 2 stars with true gives the perfect pool. Without
    // it, 5 stars fall in the three-star pool and 0 in the one below, and the mood is celebration
    // even for 0.
    const std::vector<Case> cases = {
        {[](MascotBuddyService& m) { m.onAppOpen(); }, MascotPool::greeting, MascotMood::greeting},
        {[](MascotBuddyService& m) { m.onGameStart({}); }, MascotPool::gameStart, MascotMood::encouragement},
        {[](MascotBuddyService& m) { m.onCorrectAnswer(); }, MascotPool::correctAnswer, MascotMood::celebration},
        {[](MascotBuddyService& m) { m.onWrongStroke(); }, MascotPool::wrongStroke, MascotMood::consolation},
        {[](MascotBuddyService& m) { m.onGameComplete(2, true); }, MascotPool::perfect, MascotMood::celebration},
        {[](MascotBuddyService& m) { m.onGameComplete(5); }, MascotPool::threeStars, MascotMood::celebration},
        {[](MascotBuddyService& m) { m.onGameComplete(0); }, MascotPool::underThreeStars, MascotMood::celebration},
        {[](MascotBuddyService& m) { m.onLevelUp(); }, MascotPool::levelUp, MascotMood::levelUp},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // With a new mascot each trigger is the first event, so neither the run nor the throttle
        // can hold the line back.
        mascot_ = std::make_unique<MascotBuddyService>(*env_.progress, clock_, random_);
        cases[i].trigger(mascot());
        // Stops here if nothing was said, since the next line dereferences the dialogue.
        ASSERT_TRUE(mascot().currentDialogue()) << i;
        EXPECT_TRUE(inPool(*mascot().currentDialogue(), cases[i].pool)) << i;
        EXPECT_EQ(mascot().currentMood(), cases[i].mood) << i;
        EXPECT_TRUE(mascot().showSpeech()) << i;
        // Showing a line and speaking are separate states: these triggers open the bubble, while
        // speaking is turned on by triggerSpeaking(), as the pose test shows.
        EXPECT_FALSE(mascot().isSpeaking()) << i;
    }
    // The pen emoji carries the emoji presentation selector.
    EXPECT_EQ(mascotPool(MascotPool::correctStroke)[2].textEn, QStringLiteral("You're getting it! ✍️"));
    EXPECT_TRUE(mascotPool(MascotPool::wrongStroke)[0].textZh.endsWith(QString::fromUtf8("\xF0\x9F\x96\x8A\xEF\xB8\x8F")));
}

TEST_F(MascotBuddyTest, TapsAndOpeningsFollowTheStreak) {
    struct Case {
        int streak;
        int tapLines;       // the different lines a tap can give
        bool openWithStreak;  // onAppOpen speaks a streak line
    };
    // The two thresholds differ: a streak of 2 already adds three streak lines to the taps, 10 + 3
    // = 13, but opening the app mentions the streak from 3 on.
    for (const Case c : {Case{1, 10, false}, Case{2, 13, false}, Case{3, 13, true}}) {
        setStreak(c.streak);
        ASSERT_EQ(env_.progress->streak(), c.streak);
        QSet<QString> seen;
        // Far more taps than there are lines, so that each possible line turns up at least once;
        // the set then holds the number of different English texts.
        for (int i = 0; i < 400; ++i) {
            mascot().onTap();
            const MascotDialogue& line = *mascot().currentDialogue();
            EXPECT_TRUE(inPool(line, MascotPool::idle) || inPool(line, MascotPool::hint) ||
                        (c.streak >= 2 && inPool(line, MascotPool::streak)))
                << line.textEn.toStdString();
            seen.insert(line.textEn);
        }
        EXPECT_EQ(seen.size(), c.tapLines) << c.streak;
        mascot().onAppOpen();
        EXPECT_EQ(inPool(*mascot().currentDialogue(), MascotPool::streak), c.openWithStreak) << c.streak;
        EXPECT_EQ(inPool(*mascot().currentDialogue(), MascotPool::greeting), !c.openWithStreak) << c.streak;
    }
}

TEST_F(MascotBuddyTest, PosesFollowSpeakingMoodAndPage) {
    MascotBuddyService& m = mascot();
    // The poses for a mascot with no mood to show. The order matters: the loop ends on flashcards,
    // and the repeated page and the final pointing pose further down build on that.
    const std::pair<PandaPageContext, PandaPose> idle[] = {
        {PandaPageContext::home, PandaPose::neutral},       {PandaPageContext::gameHub, PandaPose::thinking},
        {PandaPageContext::reading, PandaPose::reading},    {PandaPageContext::writing, PandaPose::writing},
        {PandaPageContext::flashcards, PandaPose::pointing}};
    for (const auto& [page, pose] : idle) {
        EXPECT_EQ(notifications([&] { m.setPageContext(page); }), 1);
        EXPECT_EQ(m.currentPose(), pose) << pageContextName(page).toStdString();
    }
    EXPECT_EQ(notifications([&] { m.setPageContext(PandaPageContext::flashcards); }), 1);  // unchanged, told all the same

    m.onAppOpen();
    EXPECT_EQ(m.currentPose(), PandaPose::waving);
    // No time has passed since the opening line, yet this one is spoken: a wrong stroke is not
    // held back by the throttle.
    m.onWrongStroke();
    EXPECT_EQ(m.currentPose(), PandaPose::encouraging);
    m.onLevelUp();
    EXPECT_EQ(m.currentPose(), PandaPose::celebrating);
    m.dismissSpeech();
    EXPECT_FALSE(m.showSpeech());
    EXPECT_EQ(m.currentPose(), PandaPose::celebrating);  // the mood outlives the bubble

    const std::optional<QDateTime> spoke = m.lastSpokeAt();
    // The given text serves as both the English and the Chinese line. Speaking takes precedence
    // over the mood for the pose, so it is excited while the mood stays at levelUp; the
    // encouragement belongs to the line alone.
    m.triggerSpeaking(QStringLiteral("十"));
    EXPECT_TRUE(m.isSpeaking());
    EXPECT_TRUE(m.showSpeech());
    EXPECT_EQ(m.currentDialogue()->textEn, QStringLiteral("十"));
    EXPECT_EQ(m.currentDialogue()->textZh, QStringLiteral("十"));
    EXPECT_EQ(m.currentDialogue()->mood, MascotMood::encouragement);
    EXPECT_EQ(m.currentMood(), MascotMood::levelUp);
    EXPECT_EQ(m.lastSpokeAt(), spoke);
    EXPECT_EQ(m.currentPose(), PandaPose::excited);
    // Unlike dismissSpeech(), this also sets the mood back to idle, so the pose follows the page
    // again: pointing, for flashcards.
    m.stopSpeaking();
    EXPECT_FALSE(m.isSpeaking());
    EXPECT_EQ(m.currentMood(), MascotMood::idle);
    EXPECT_EQ(m.currentPose(), PandaPose::pointing);

    // Without packs the pictures are the built-in assets.
    EXPECT_EQ(m.currentPoseAsset(), QStringLiteral("assets/images/game_ui/panda_pointing.png"));
    // The neutral pose has a file name that does not follow from the pose's name, unlike pointing.
    EXPECT_EQ(m.assetPathForPose(PandaPose::neutral), QStringLiteral("assets/images/game_ui/panda_mascot.png"));
    EXPECT_EQ(m.currentPoseImageProvider(),
              MascotImageSource::asset(QStringLiteral("assets/images/game_ui/panda_pointing.png")));
}

TEST_F(MascotBuddyTest, TiersFollowTheLevel) {
    struct Case {
        int level;
        MascotTier tier;
        const char* emoji;
        double scale;
        unsigned glow;
    };
    // The levels sit at the edges of the tiers: 2 is still egg and 3 is baby, 10 is junior and 11
    // scholar, 20 is scholar and 21 master.
    for (const Case c : {Case{1, MascotTier::egg, "🥚", 0.7, 0xFFE0E0E0}, Case{2, MascotTier::egg, "🥚", 0.7, 0xFFE0E0E0},
                         Case{3, MascotTier::baby, "🐣", 0.8, 0xFFFFE082},
                         Case{10, MascotTier::junior, "⭐", 0.9, 0xFF4DD0E1},
                         Case{11, MascotTier::scholar, "📚", 1.0, 0xFFCE93D8},
                         Case{20, MascotTier::scholar, "📚", 1.0, 0xFFCE93D8},
                         Case{21, MascotTier::master, "👑", 1.05, 0xFFFFCA28}}) {
        // The mascot is not rebuilt between levels, so this also checks that it reads the level
        // from the progress service when asked and keeps no copy.
        env_.progress->setDevLevelOverride(c.level);
        EXPECT_EQ(mascot().tier(), c.tier) << c.level;
        EXPECT_EQ(mascot().tierEmoji(), QString::fromUtf8(c.emoji)) << c.level;
        EXPECT_DOUBLE_EQ(mascot().tierScale(), c.scale) << c.level;
        // rgba() packs alpha in the top byte, so the leading FF in the table requires an opaque
        // glow.
        EXPECT_EQ(mascot().tierGlowColor().rgba(), c.glow) << c.level;
    }
}

TEST(PandaPoses, TheTenPosesDifferAndAnswerTheBuiltInAssets) {
    QList<QImage> images;
    for (int i = 0; i < kPandaPoseCount; ++i) {
        // Relies on the poses being numbered from 0 without gaps; the same numbering lets j stand
        // for both the image's index and its pose below.
        const auto pose = static_cast<PandaPose>(i);
        EXPECT_EQ(builtInPoseForAsset(MascotBuddyService::builtInAssetPath(pose)), pose);
        const QImage image = pandaPoseImage(pose, 96);
        // The loops below read pixels up to 95 in both directions, so a wrong size has to stop the
        // test first.
        ASSERT_EQ(image.size(), QSize(96, 96));
        int drawn = 0;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x) drawn += qAlpha(image.pixel(x, y)) > 0;
        // At least partly opaque pixels must cover more than a quarter of the picture: over 2304
        // of 9216.
        EXPECT_GT(drawn, 96 * 96 / 4) << poseName(pose).toStdString();
        // Compares with the poses already drawn, so each pair is checked once: 45 pairs for ten
        // poses.
        for (int j = 0; j < images.size(); ++j) {
            int differing = 0;
            for (int y = 0; y < 96; ++y)
                for (int x = 0; x < 96; ++x) differing += images[j].pixel(x, y) != image.pixel(x, y);
            EXPECT_GT(differing, 150) << poseName(pose).toStdString() << " looks like "
                                      << poseName(static_cast<PandaPose>(j)).toStdString();
        }
        images << image;
    }
    // A path that belongs to no built-in pose gives an empty result, not a default pose.
    EXPECT_FALSE(builtInPoseForAsset(QStringLiteral("assets/images/game_ui/panda_dancing.png")));
    // The ten side by side, for people to look at.
    QImage sheet(96 * kPandaPoseCount, 96, QImage::Format_ARGB32);
    // A new QImage has undefined contents, so it is filled before the partly transparent poses are
    // drawn over it.
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    for (int i = 0; i < images.size(); ++i) p.drawImage(96 * i, 0, images[i]);
    p.end();
    sheet.save(test::picturePath(QStringLiteral("mascot/panda_poses.png")));
}

TEST_F(MascotBuddyTest, TheHubSeesTheRealLinesAndPoses) {
    test::ManualContentClock clock;
    MascotPictureLoader pictures(clock, {});
    ServiceHubMascot hub(mascot(), pictures);
    EXPECT_FALSE(hub.isSpeaking());
    hub.onAppOpen();
    // The hub's idea of speaking is wider than the service's: after the same trigger the service
    // itself reports isSpeaking() as false and only shows the bubble.
    EXPECT_TRUE(hub.isSpeaking());
    EXPECT_TRUE(inPool(*hub.currentDialogue(), MascotPool::greeting));
    EXPECT_EQ(hub.currentPose(), PandaPose::waving);
    const QImage waving = hub.currentPoseImage().toImage();
    EXPECT_EQ(waving.size(), QSize(ServiceHubMascot::kPictureSide, ServiceHubMascot::kPictureSide));
    // QImage counts two images of different formats as unequal, and the trip through a pixmap may
    // change the format, so the expected picture is converted first.
    EXPECT_EQ(waving, pandaPoseImage(PandaPose::waving, ServiceHubMascot::kPictureSide).convertToFormat(waving.format()));
}

}  // namespace
}  // namespace quillon
