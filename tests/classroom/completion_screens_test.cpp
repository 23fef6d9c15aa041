// The room game completion screens: their rules as tables (order, podium,
// ordinals, encouragement, medals, chips), each screen built with its
// confetti on the manual frame clock and a seeded source, its buttons, and
// the screens the snake's and whack-a-bunny's stand-ins reach.

#include "app/custom_code/games/stand_in/room_result_rules.h"
#include "app/custom_code/widgets/multiplayer_completion/completion_confetti.h"
#include "app/custom_code/widgets/multiplayer_completion/multiplayer_student_completion_screen.h"
#include "app/custom_code/widgets/multiplayer_completion/multiplayer_teacher_completion_screen.h"
#include "app/custom_code/widgets/multiplayer_completion/multiplayer_winner_screen.h"
#include "app/custom_code/widgets/multiplayer_completion/podium_view.h"
#include "tests/games/game_env.h"
#include "tests/screens/gallery_checks.h"

#include <QPushButton>

namespace quillon::test {
namespace {

MultiplayerScore row(const char* name, int score) { return {QString::fromUtf8(name), score, 0, 0}; }

// Equal scores must keep their given order, so the sort has to be stable. Bo stays before Di at 9
// and Ann before Cy at 5; an unstable sort could swap them and change who stands where on the
// podium.
TEST(CompletionRules, TheScoreboardIsSortedHighestFirstKeepingTheOrderOfEqualScores) {
    const QList<MultiplayerScore> given = {row("Ann", 5), row("Bo", 9), row("Cy", 5), row("Di", 9), row("Ed", 0)};
    QStringList order;
    for (const MultiplayerScore& r : sortedScores(given)) order << r.nickname;
    EXPECT_EQ(order, QStringList({"Bo", "Di", "Ann", "Cy", "Ed"}));
}

TEST(CompletionRules, PodiumsOfNoneToThreeRowsStandSecondFirstThirdWithEmptySpaces) {
    struct Case {
        int rows;
        // For the left, middle and right place, the index of the sorted row standing there, or
        // nothing. {1, 0, 2} puts the second on the left, the winner in the middle and the third
        // on the right.
        std::array<std::optional<int>, 3> stand;
    } cases[] = {{0, {std::nullopt, std::nullopt, std::nullopt}},
                 {1, {std::nullopt, 0, std::nullopt}},
                 {2, {1, 0, std::nullopt}},
                 {3, {1, 0, 2}},
                 {7, {1, 0, 2}}};
    for (const Case& c : cases) {
        EXPECT_EQ(podiumSlots(c.rows), c.stand) << c.rows;
        // The layout has to agree with `podiumSlots` for the same row count. Seven rows lay out
        // like three, since the podium has no further places.
        const auto boxes = podiumLayout(600, c.rows);
        double width = 0;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(boxes[i].row, c.stand[i]) << c.rows;
            // An empty place keeps a width of its own, so with one row the winner still stands in
            // the middle between two spaces.
            EXPECT_DOUBLE_EQ(boxes[i].box.width(), c.stand[i] ? kPodiumSlotWidth : kPodiumEmptyWidth) << c.rows;
            EXPECT_DOUBLE_EQ(boxes[i].box.bottom(), boxes[1].box.bottom());  // one bottom line
            if (i) {
                EXPECT_DOUBLE_EQ(boxes[i].box.left() - boxes[i - 1].box.right(), kPodiumGap);
            }
            width += boxes[i].box.width();
        }
        // The two gaps count as part of the group: whatever the three boxes and the gaps leave of
        // the 600 is split evenly between the sides.
        EXPECT_DOUBLE_EQ(boxes[0].box.left(), (600 - width - 2 * kPodiumGap) / 2) << "centred, " << c.rows;
    }
    const auto full = podiumLayout(600, 3);
    // Left is the second place, middle the first and right the third, so the heights read 70, 90,
    // 55 and not in falling order.
    EXPECT_EQ(full[0].pedestalHeight, 70);
    EXPECT_EQ(full[1].pedestalHeight, 90);
    EXPECT_EQ(full[2].pedestalHeight, 55);
}

TEST(CompletionRules, PlacementLinesMedalsAndEncouragement) {
    // The rows sit on the edges of the rules. 4th of 8 is still within half and 5th of 8 is not;
    // 4th of 7 is just past 3.5. A single player is first and gets the middle praise, although 1
    // is more than half of 1. The numbers 11, 12, 13 and 111 take "th" despite their last digit,
    // while 21, 22 and 23 do not.
    struct Case {
        int place, players;
        // Null means that no placement line is expected, which the loop turns into an empty
        // optional.
        const char* line;
        const char* medal;
        const char* encouragement;
    } cases[] = {
        {2, 8, "You placed 2nd of 8", "🥈", "Great job! Top 3! 🌟"},
        {3, 4, "You placed 3rd of 4", "🥉", "Great job! Top 3! 🌟"},
        // In a room of three or fewer no place is praised as the top three.
        {1, 2, "You placed 1st of 2", "🥇", "Nice effort! Keep it up! 💪"},
        {2, 2, "You placed 2nd of 2", "🥈", "Good try! Practice makes perfect! 📚"},
        {3, 3, "You placed 3rd of 3", "🥉", "Good try! Practice makes perfect! 📚"},
        {1, 1, "You placed 1st of 1", "🥇", "Nice effort! Keep it up! 💪"},
        {4, 8, "You placed 4th of 8", "\U0001F396\uFE0F", "Nice effort! Keep it up! 💪"},
        {5, 8, "You placed 5th of 8", "\U0001F396\uFE0F", "Good try! Practice makes perfect! 📚"},
        {4, 7, "You placed 4th of 7", "\U0001F396\uFE0F", "Good try! Practice makes perfect! 📚"},
        {11, 30, "You placed 11th of 30", "\U0001F396\uFE0F", "Nice effort! Keep it up! 💪"},
        {12, 30, "You placed 12th of 30", "\U0001F396\uFE0F", "Nice effort! Keep it up! 💪"},
        {13, 30, "You placed 13th of 30", "\U0001F396\uFE0F", "Nice effort! Keep it up! 💪"},
        {21, 30, "You placed 21st of 30", "\U0001F396\uFE0F", "Good try! Practice makes perfect! 📚"},
        {22, 30, "You placed 22nd of 30", "\U0001F396\uFE0F", "Good try! Practice makes perfect! 📚"},
        {23, 30, "You placed 23rd of 30", "\U0001F396\uFE0F", "Good try! Practice makes perfect! 📚"},
        {111, 120, "You placed 111th of 120", "\U0001F396\uFE0F", "Good try! Practice makes perfect! 📚"},
        // An empty leaderboard: no placement line, the military medal, the rules' encouragement.
        {0, 0, nullptr, "\U0001F396\uFE0F", "Nice effort! Keep it up! 💪"},
        {-1, 4, nullptr, "\U0001F396\uFE0F", "Nice effort! Keep it up! 💪"},
    };
    for (const Case& c : cases) {
        const auto line = placementLine(c.place, c.players, false);
        // Whether there is a line is checked on its own first, because the next step reads the
        // optional and may do so only when a line is expected.
        EXPECT_EQ(line.has_value(), c.line != nullptr) << c.place;
        if (c.line) {
            EXPECT_EQ(*line, QString::fromUtf8(c.line));
        }
        EXPECT_EQ(placeMedal(c.place), QString::fromUtf8(c.medal)) << c.place;
        EXPECT_EQ(encouragement(c.place, c.players, false), QString::fromUtf8(c.encouragement)) << c.place;
    }
    // The Chinese sentence names the number of players before the place, so the two numbers appear
    // in the opposite order to the English line.
    EXPECT_EQ(placementLine(2, 8, true), QStringLiteral("你在 8 人中排名第 2"));
    EXPECT_EQ(encouragement(5, 8, true), QStringLiteral("加油！熟能生巧！📚"));
}

TEST(CompletionRules, RewardChipsShowOnlyWhatWasEarnedAndTheWinnerBonusGiven) {
    const RewardChip xp10{QStringLiteral("⭐"), QStringLiteral("+10 XP"), QColor::fromRgba(kXpViolet)};
    // Builds the expected coin chip for an amount, so each case below states just its number.
    auto coins = [](int n) { return RewardChip{QStringLiteral("🪙"), QStringLiteral("+%1").arg(n), QColor::fromRgba(kCoinOrange)}; };
    EXPECT_EQ(rewardChips(10, 5), (QList<RewardChip>{xp10, coins(5)}));
    EXPECT_EQ(rewardChips(0, 5), (QList<RewardChip>{coins(5)}));
    EXPECT_EQ(rewardChips(0, 0), QList<RewardChip>{});
    // Negative amounts are treated like zero and give no chip, not a chip reading "+-3".
    EXPECT_EQ(rewardChips(-3, -1), QList<RewardChip>{});
    EXPECT_EQ(winnerRewardChips(0, 0, 3), (QList<RewardChip>{coins(3)}));
    // The bonus is added into the coin chip and gets no chip of its own: 4 coins and a bonus of 3
    // show as +7.
    EXPECT_EQ(winnerRewardChips(10, 4, 3), (QList<RewardChip>{xp10, coins(7)}));
    // The bonus given, not a fixed 3.
    EXPECT_EQ(winnerRewardChips(0, 4, 5), (QList<RewardChip>{coins(9)}));
    EXPECT_EQ(winnerRewardChips(10, 0, 0), (QList<RewardChip>{xp10}));
}

TEST(CompletionRules, APupilsResultFromTheLeaderboard) {
    using Json = nlohmann::ordered_json;
    // The board mixes in a string that is no row: it is skipped, and the player count is 3, not 4.
    // Ann's 40.7 is cut to 40, which puts her level with Bo in points, yet she keeps second place
    // as listed.
    const Json board = Json::parse(R"([{"nickname":"Bo","score":40},{"nickname":"Ann","score":40.7},
                                       "x",{"nickname":"Cy","score":10}])");
    struct Case {
        std::optional<QString> nickname;
        Json board;
        // Score, place and players come first. The fourth value is true just in the first case,
        // where Ann's 40 equals the 40 of the row above her. The last two follow the score: 40
        // gives 4 and 2, 25 gives 2 and 1, 10 gives 1 and 0.
        WhackRoomResult result;
    } cases[] = {
        {QStringLiteral("Ann"), board, {40, 2, 3, true, 4, 2}},
        {QStringLiteral("Cy"), board, {10, 3, 3, false, 1, 0}},
        {QStringLiteral("Dan"), board, {25, 3, 3, false, 2, 1}},  // not listed: the player count, own points
        {QStringLiteral("Ann"), Json::parse(R"([{"nickname":"Ann","score":40}])"), {40, 1, 1, false, 4, 2}},
        {QStringLiteral("Ann"), Json::array(), {25, 0, 0, false, 2, 1}},
        {std::nullopt, Json("oops"), {25, 0, 0, false, 2, 1}},
    };
    // The 25 stands for the pupil's own points in every case. It counts where the name is not
    // found or the board is empty or no array; a listed pupil gets the board's score instead.
    for (const Case& c : cases)
        EXPECT_EQ(whackRoomResult(c.board, c.nickname, 25), c.result) << c.nickname.value_or("-").toStdString();
}

class CompletionScreensTest : public ::testing::Test {
protected:
    // Hands back the screen with its own type, so a test can reach buttons and confetti without a
    // cast.
    template <class Screen>
    Screen* show(GameWindow& window, Screen* screen) {
        window.open(screen);
        return screen;
    }
    // A member of the fixture, so it outlives the windows, which are local to the tests, and the
    // screens in them that use its context and frame clock.
    GameEnv env;
};

TEST_F(CompletionScreensTest, EachScreenBurstsItsConfettiFromTheTopCentreAndStopsListeningWhenItEnds) {
    GameWindow window({1280, 800});
    int plays = 0, ends = 0, dones = 0;
    auto* lead = show(window, new MultiplayerTeacherCompletionScreen(
                                  QStringLiteral("Character Snake"), QStringLiteral("🐍"), {row("Ann", 3), row("Bo", 7)},
                                  [&] { ++plays; }, [&] { ++ends; }, env.context));
    EXPECT_EQ(lead->confettiLayer()->controller().options().particlesPerEmission, 60);
    // No frame has passed yet: the whole first burst of 60 exists as soon as the screen is open.
    EXPECT_EQ(lead->confettiLayer()->controller().particles().size(), 60u);
    EXPECT_EQ(lead->sorted().front().nickname, QStringLiteral("Bo"));
    lead->playAgainButton()->click();
    lead->endSessionButton()->click();
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(lead->playAgainButton()->width(), lead->endSessionButton()->width());
    // Time moves just when the test says so. After nine seconds the burst is over, and the layer
    // must have let go of the frame clock so that a finished screen costs no more frames.
    env.frames.advance(9000);
    EXPECT_FALSE(lead->confettiLayer()->listening());
    EXPECT_TRUE(lead->confettiLayer()->controller().isFinished());

    auto* winner = show(window, new MultiplayerWinnerScreen(120, 6, [&] { ++dones; }, 12, 0, 3, env.context));
    // Refers to the controller inside the screen, so the later checks see its current state; it is
    // valid while the winner screen exists.
    const ConfettiController& burst = winner->confettiLayer()->controller();
    env.frames.advance(4000);
    EXPECT_GT(burst.emissions(), 1) << "the winner's burst repeats while it plays";
    EXPECT_TRUE(burst.isEmitting());
    // Now 5200 ms into the winner's burst: still emitting at 4000, stopped by here. The lead's
    // nine seconds were over before this screen was made and do not count.
    env.frames.advance(1200);
    EXPECT_FALSE(burst.isEmitting());
    for (const ConfettiParticle& p : burst.particles()) {
        EXPECT_GE(p.size.width(), 20);
        EXPECT_LE(p.size.width(), 30);
    }
    // No coins were earned, but the bonus of 3 still gives a coin chip beside the 12 XP.
    EXPECT_EQ(winner->chips(), winnerRewardChips(12, 0, 3));
    EXPECT_EQ(winner->bonusText(), QStringLiteral("(includes 3 winner bonus!)"));
    winner->continueButton()->click();
    EXPECT_EQ(dones, 1);
}

TEST_F(CompletionScreensTest, ThePupilScreenShowsItsPlaceInEitherLanguageAndAnEmptyBoardStillShows) {
    struct Case {
        const char* language;
        int place, players;
        const char* placement;
    } cases[] = {{"en", 2, 5, "You placed 2nd of 5"}, {"zh_Hans", 2, 5, "你在 5 人中排名第 2"}, {"en", 0, 0, ""}};
    for (const Case& c : cases) {
        GameWindow window({700, 900}, true, QString::fromLatin1(c.language));
        int dones = 0;
        // No XP and 5 coins, which is why exactly one chip is expected below.
        auto* screen = show(window, new MultiplayerStudentCompletionScreen(30, c.place, c.players, [&] { ++dones; }, 0, 5,
                                                                           env.context));
        // For place 0 the text is empty, yet medal, confetti, chip and button are checked just as
        // for a placed pupil.
        EXPECT_EQ(screen->placementText(), QString::fromUtf8(c.placement)) << c.language << c.place;
        EXPECT_EQ(screen->medalText(), placeMedal(c.place));
        EXPECT_EQ(screen->confettiLayer()->controller().options().particlesPerEmission, 40);
        EXPECT_EQ(screen->chips().size(), 1);
        screen->continueButton()->click();
        EXPECT_EQ(dones, 1);
    }
}

TEST_F(CompletionScreensTest, TheThreeScreensRenderWholeAtEveryGallerySizeThemeAndLanguage) {
    // The long nickname and the tie at 35 are there to strain the rows; a name that pushes or cuts
    // its neighbours is found by the checks below.
    const QList<MultiplayerScore> board = {row("Ann", 40), row("Bo", 35), row("A very long nickname indeed", 35),
                                           row("Di", 12), row("Ed", 3)};
    // Two themes, two languages and four sizes make 16 rounds of three screens, so 48 pictures.
    for (const bool dark : {false, true})
        for (const char* language : {"en", "zh_Hans"})
            for (const QSize size : {QSize(1280, 800), QSize(1600, 1000), QSize(700, 900), QSize(560, 900)}) {
                // Gives for example "1280x800_dark_en"; "zh_Hans" is shortened to "zh". Together
                // with the screen's object name this keeps the pictures from overwriting one
                // another.
                const QString tag = QStringLiteral("%1x%2_%3_%4")
                                        .arg(size.width())
                                        .arg(size.height())
                                        .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                             QString::fromLatin1(language).left(2));
                // Factories and not finished screens, because each screen is built anew for its
                // own window with that round's theme and language.
                const std::function<QWidget*()> screens[] = {
                    [&] {
                        return new MultiplayerTeacherCompletionScreen(QStringLiteral("Character Snake"), QStringLiteral("🐍"),
                                                                      board, [] {}, [] {}, env.context);
                    },
                    [&] { return new MultiplayerStudentCompletionScreen(35, 2, 5, [] {}, 12, 4, env.context); },
                    [&] { return new MultiplayerWinnerScreen(40, 5, [] {}, 12, 4, 3, env.context); },
                };
                for (const auto& make : screens) {
                    GameWindow window(size, dark, QString::fromLatin1(language));
                    QWidget* screen = window.open(make());
                    // Far enough for the confetti to be in flight in the picture; the same manual
                    // step makes each round comparable.
                    env.frames.advance(600);
                    const QString name = screen->objectName() + u'_' + tag;
                    window.grab().save(picturePath(QStringLiteral("classroom/") + name + QStringLiteral(".png")));
                    // The picture is saved before this, and each finding is added without
                    // stopping, so one run lists the faults of all sizes and screens.
                    for (const QString& f : squeezedOrCutControls(&window) + overlappingTexts(&window))
                        ADD_FAILURE() << name.toStdString() << ": " << f.toStdString();
                }
            }
}

}  // namespace
}  // namespace quillon::test
