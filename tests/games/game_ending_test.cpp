// The pieces every game's end and clock stand on: the solo ending (the award
// under the game's reward key, then the dialog with what the award brought
// or why it brought nothing), the word games' whole-second clock on the
// manual game time, and the note of a word another player found.

#include "app/custom_code/actions/show_game_completion_dialog/game_completion_dialog.h"
#include "app/custom_code/games/frame/game_ending.h"
#include "app/custom_code/games/frame/game_keys.h"
#include "app/custom_code/games/registry/game_catalog.h"
#include "app/custom_code/games/frame/others_find_note.h"
#include "app/custom_code/games/frame/timed_text.h"
#include "app/custom_code/games/frame/word_game_clock.h"
#include "app/custom_code/games/room/round_events.h"
#include "app/pages/card/game/game_hub/game_hub_rules.h"
#include "app/pages/card/game/game_hub/game_zone.h"
#include "tests/games/game_env.h"

#include <QPointer>

#include <optional>

namespace quillon {
namespace {

using test::GameEnv;
using test::GameWindow;

// Returns a pointer into the list of zones, so it relies on that list outliving the call. Null
// means that no zone has the key.
const GameZone* zoneOf(const QString& hubKey) {
    for (const GameZone& zone : gameZones())
        if (zone.gameKeys.contains(hubKey)) return &zone;
    return nullptr;
}

GameAward awardOf(const QString& hubKey, int score, int stars) {
    GameAward award;
    award.game = GameCatalog::byHubKey(hubKey);
    award.score = score;
    award.stars = stars;
    return award;
}

// The hub's zone stars read the table of keys; every game's award must land where they look.
TEST(GameEndingAwardTest, EachGameIsAwardedUnderItsRewardKeyAndItsZoneCountsTheStar) {
    // Guards the loop below: a game registered without a hub key, or a key without a game, would
    // otherwise go unnoticed.
    ASSERT_EQ(GameCatalog::all().size(), size_t(GameKeys::hubKeys().size()));
    for (const GameDescriptor* game : GameCatalog::all()) {
        SCOPED_TRACE(game->hubKey.toStdString());
        // Each game gets its own environment, so XP and zone stars start at 0 and no earlier
        // game's award can hide a wrong key.
        GameEnv env;
        const GameZone* zone = zoneOf(game->hubKey);
        ASSERT_NE(zone, nullptr);
        ASSERT_EQ(zoneStars(*zone, *env.progress), 0);
        GameAward award;
        award.game = game;
        award.score = 40;
        award.stars = 2;
        const std::optional<GameReward> reward = QCoro::waitFor(awardGame(env.context, std::move(award)));
        const QString key = GameKeys::rewardKey(game->hubKey);
        EXPECT_EQ(game->rewardKey, key);
        // An empty reward key marks a game without a score. The award then comes back empty and
        // leaves the totals alone.
        if (key.isEmpty()) {
            // The two games that keep no score: nothing is recorded, nothing counts.
            EXPECT_FALSE(reward);
            EXPECT_EQ(env.progress->totalXP(), 0);
            EXPECT_EQ(zoneStars(*zone, *env.progress), 0);
            continue;
        }
        ASSERT_TRUE(reward);
        EXPECT_TRUE(reward->stored);
        // 5 XP per star plus 10 for the game: two stars give 20.
        EXPECT_EQ(reward->xp, 5 * 2 + 10);
        EXPECT_EQ(env.progress->highScore(key), 40);
        // The zone gains one for the game, not the two stars of the award. A score stored under
        // another key would leave it at 0.
        EXPECT_EQ(zoneStars(*zone, *env.progress), 1);
    }
}

TEST(GameEndingAwardTest, NoGameAndAContextWithoutProgressAwardNothing) {
    GameEnv env;
    EXPECT_FALSE(QCoro::waitFor(awardGame(env.context, awardOf(QString(), 40, 2))));
    EXPECT_EQ(env.progress->totalXP(), 0);

    // A copy of the context, so clearing its progress leaves the environment's own service in
    // place.
    GameContext none = env.context;
    none.progress = nullptr;
    EXPECT_FALSE(QCoro::waitFor(awardGame(none, awardOf(QStringLiteral("egg_catch"), 40, 2))));
}

TEST(GameEndingAwardTest, WhatTheGameRecordsWithTheAwardComesAfterTheLoadAndBeforeTheAward) {
    GameEnv env;
    GameAward award = awardOf(QStringLiteral("sentence_builder"), 90, 3);
    // Empty until the callback runs, which tells a callback that did not run apart from one that
    // saw 0 XP.
    std::optional<int> xpSeen;
    // Captures locals by reference. That works because waitFor finishes the award before the test
    // goes on.
    award.alsoRecord = [&](GameProgressService& progress) {
        xpSeen = progress.totalXP();
        progress.recordDailyQuizCompleted();
    };
    QCoro::waitFor(awardGame(env.context, std::move(award)));
    EXPECT_EQ(xpSeen, 0) << "run once, before the award";
    EXPECT_TRUE(env.progress->dailyQuizCompleted());
    // The hub key and the reward key differ for this game: sentence_builder is stored as sentence.
    EXPECT_EQ(env.progress->highScore(QStringLiteral("sentence")), 90);
}

class GameEndingDialogTest : public ::testing::Test {
protected:
    // A bare widget is enough, since the ending only needs a control that is on the screen and can
    // carry the dialog.
    QWidget* openControl() {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("game"));
        window.open(page);
        return page;
    }
    // A dialog that says which reward it was given and counts its descriptions.
    GameEndDescription describing(int* described, std::optional<GameReward>* seen = nullptr) {
        // Holds plain pointers, and the description may run after endSoloGame has returned. The
        // variables behind them must live until the dialog is up.
        return [described, seen](const std::optional<GameReward>& reward) {
            ++*described;
            if (seen) *seen = reward;
            GameEndDialog end;
            end.title = QStringLiteral("Done");
            end.subtitle = QStringLiteral("A round");
            end.againText = QStringLiteral("Again");
            end.stats.append(CompletionStatStruct({.iconName = QStringLiteral("star"),
                                                   .label = QStringLiteral("Score"),
                                                   .value = QStringLiteral("40")}));
            return std::optional<GameEndDialog>(std::move(end));
        };
    }

    // Declared before the window, so it is destroyed after it: widgets still open at the end of a
    // test go before the services they use.
    GameEnv env;
    GameWindow window;
};

TEST_F(GameEndingDialogTest, TheDialogShowsTheGamesContentWithWhatTheAwardBrought) {
    QWidget* control = openControl();
    int described = 0;
    std::optional<GameReward> seen;
    // The returned task is not awaited here. The wait for the dialog keeps the locals alive while
    // the ending runs.
    endSoloGame(control, env.context, awardOf(QStringLiteral("bubble_pop"), 40, 2), describing(&described, &seen));
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(control) != nullptr; }));
    const CompletionContent& content = openCompletionDialog(control)->content();
    // The description runs once, after the award, so the reward it receives is the one shown.
    EXPECT_EQ(described, 1);
    ASSERT_TRUE(seen);
    EXPECT_EQ(content.title, QStringLiteral("Done"));
    EXPECT_EQ(content.subtitle, QStringLiteral("A round"));
    EXPECT_EQ(content.buttonText, QStringLiteral("Again"));
    ASSERT_EQ(content.stats.size(), 1);
    EXPECT_EQ(content.stars, 2);
    // The description sets no XP or coins. The ending fills them in from the reward, along with
    // the stars of the award.
    EXPECT_EQ(content.xpEarned, seen->xp);
    EXPECT_EQ(content.coinsEarned, seen->coins);
    EXPECT_EQ(content.xpEarned, env.progress->totalXP());
    EXPECT_TRUE(content.notice.isEmpty());
    EXPECT_EQ(env.mascotStars, std::vector<int>{3});
}

TEST_F(GameEndingDialogTest, TheStarsShownMayDifferFromThoseAwardedAndTheGamesButtonsStay) {
    QWidget* control = openControl();
    bool second = false;
    endSoloGame(control, env.context, awardOf(QStringLiteral("pacman"), 40, 1), [&](const auto&) {
        GameEndDialog end;
        // Replaces only the stars drawn in the dialog. The award was made before this runs and
        // keeps its single star.
        end.shownStars = 3;
        end.options.secondButtonText = QStringLiteral("Leave");
        end.options.onSecondAction = [&second]() -> QCoro::Task<void> {
            second = true;
            co_return;
        };
        return std::optional<GameEndDialog>(std::move(end));
    });
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(control) != nullptr; }));
    GameCompletionDialog* dialog = openCompletionDialog(control);
    EXPECT_EQ(dialog->content().stars, 3);
    // One star gives 5 + 10 = 15 XP. Counting the three shown stars would give 25.
    EXPECT_EQ(dialog->content().xpEarned, 5 * 1 + 10) << "the XP of the stars awarded";
    EXPECT_EQ(dialog->content().secondButtonText, QStringLiteral("Leave"));
    test::clickAt(dialog, dialog->secondButtonRect().center());
    // The button's action is a coroutine, so its effect is waited for and not expected right after
    // the click.
    EXPECT_TRUE(test::waitUntil([&] { return second; }));
}

TEST_F(GameEndingDialogTest, ARoundWithoutPointsAndAnAwardThatCannotBeKeptSaySo) {
    struct Case {
        const char* name;
        int score;
        bool store;
        bool nothingScored;
        bool notSaved;
    };
    // Both cases pass three stars and end with no XP, for different reasons. A score of 0 removes
    // the stars and gives no notice. With 40 points but no store the stars stay, and the notice
    // tells the player that nothing was kept.
    for (const Case& c : {Case{"no points", 0, true, true, false}, Case{"no store", 40, false, false, true}}) {
        SCOPED_TRACE(c.name);
        // A window for each case, so that the dialog found belongs to this case's control.
        GameWindow shown;
        auto* control = new QWidget;
        control->setObjectName(QStringLiteral("game"));
        shown.open(control);
        // Its provider returns no preferences, so the service exists but has nowhere to write.
        // This differs from a context without a progress service, which has no award to report.
        GameProgressService storeless([] { return std::shared_ptr<Preferences>(); }, env.clock);
        GameContext game = env.context;
        if (!c.store) game.progress = &storeless;
        int described = 0;
        endSoloGame(control, game, awardOf(QStringLiteral("flip"), c.score, 3), describing(&described));
        ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(control) != nullptr; }));
        const CompletionContent& content = openCompletionDialog(control)->content();
        EXPECT_EQ(content.xpEarned, 0);
        EXPECT_EQ(content.coinsEarned, 0);
        EXPECT_EQ(content.stars == 0, c.nothingScored);
        EXPECT_EQ(!content.notice.isEmpty(), c.notSaved);
        EXPECT_EQ(env.progress->totalXP(), 0);
    }
}

TEST_F(GameEndingDialogTest, NoDialogForAControlGoneOrOffTheScreenOrAGameThatWentOn) {
    int described = 0;
    // Gone while the award was being made: the award stands, nothing is shown.
    QPointer<QWidget> gone = openControl();
    GameAward award = awardOf(QStringLiteral("bird"), 40, 2);
    // Runs inside the award, after the load and before the XP is added. The control therefore
    // disappears while the ending is waiting, and the ending has to check it again before
    // describing a dialog.
    award.alsoRecord = [&gone](GameProgressService&) { delete gone.data(); };
    QCoro::waitFor(endSoloGame(gone, env.context, std::move(award), describing(&described)));
    EXPECT_FALSE(gone);
    EXPECT_EQ(described, 0);
    EXPECT_EQ(env.progress->highScore(QStringLiteral("bird")), 40);

    // Off the screen: its page was taken off the navigator.
    QWidget* left = openControl();
    // Taken off before the ending starts, so the control's place on the screen is checked as well
    // as its existence.
    window.navigator->pop();
    QCoro::waitFor(endSoloGame(left, env.context, awardOf(QStringLiteral("bird"), 50, 2), describing(&described)));
    EXPECT_EQ(described, 0);

    // On the screen, but the game describes no dialog.
    QWidget* control = openControl();
    int asked = 0;
    QCoro::waitFor(endSoloGame(control, env.context, awardOf(QStringLiteral("bird"), 60, 2), [&](const auto&) {
        ++asked;
        // An empty description is the game's way to say that play has gone on. It is asked once
        // and not again.
        return std::optional<GameEndDialog>();
    }));
    // Gives a dialog opened late the chance to appear, so that its absence means something.
    GameWindow::settle();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(openCompletionDialog(control), nullptr);
    // 60 replaces the earlier 40, so the award is recorded before the game is asked and does not
    // depend on its answer.
    EXPECT_EQ(env.progress->highScore(QStringLiteral("bird")), 60);
}

// ---------------------------------------------------------------- the clock

class WordGameClockTest : public ::testing::Test {
protected:
    // The steps and the clock use the delays, frames and owner declared here, so these come first.
    // The clock is last and is therefore destroyed before anything it points to.
    GameEnv env;
    QWidget owner;
    ControlSteps steps{&env.delays, &owner};
    // Stands in for the control being on the screen. The clock asks for it through a callback, so
    // a test can change it between ticks.
    bool shown = true;
    int changes = 0;
    WordGameClock clock{steps, &env.frames, [this] { return shown; }, [this] { ++changes; }};
};

TEST_F(WordGameClockTest, ItTicksOnTheStopwatchsWholeSecondsAlsoAfterAPauseInMidSecond) {
    EXPECT_EQ(clock.text(), QStringLiteral("00:00"));
    clock.start();
    // One millisecond short of the first second. The text changes on the full second and is not
    // rounded up.
    env.time.advance(999);
    EXPECT_EQ(changes, 0);
    env.time.advance(1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(clock.text(), QStringLiteral("00:01"));

    // Held at 1.4 s for three seconds: no ticks, no time.
    env.time.advance(400);
    clock.stop();
    env.time.advance(3000);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(clock.isTicking());
    // 1000 + 400 ms of play. The three seconds while stopped are left out, but the 400 ms already
    // begun are kept.
    EXPECT_EQ(clock.elapsedMs(), 1400);

    // Going on, the next tick falls at 2 s of play, 600 ms later.
    clock.start();
    // 1400 + 599 = 1999 ms of play. A clock that restarted its one-second interval here would tick
    // at 2400 instead and drift a little with each pause.
    env.time.advance(599);
    EXPECT_EQ(changes, 1);
    env.time.advance(1);
    EXPECT_EQ(clock.text(), QStringLiteral("00:02"));
    env.time.advance(59000);
    EXPECT_EQ(clock.text(), QStringLiteral("01:01"));
    // Two ticks up to 2 s and 59 more up to 61 s: one change per second, none doubled by the
    // pause.
    EXPECT_EQ(changes, 61);
}

TEST_F(WordGameClockTest, TheEndShowsTheExactTimeAndAResetStandsAtZero) {
    clock.start();
    env.time.advance(2700);
    clock.stop();
    EXPECT_EQ(clock.text(), QStringLiteral("00:02"));
    // If stopped time counted, 2700 + 1400 = 4100 ms would show 00:04 below.
    env.time.advance(1400);
    clock.showElapsed();
    EXPECT_EQ(clock.text(), QStringLiteral("00:02")) << "the time held while stopped";
    env.time.advance(5000);
    // Clears the held 2700 ms as well as the text. The clock stays stopped until start is called
    // again.
    clock.reset();
    EXPECT_EQ(clock.text(), QStringLiteral("00:00"));
    EXPECT_EQ(clock.elapsedMs(), 0);
    EXPECT_FALSE(clock.isRunning());
}

TEST_F(WordGameClockTest, ATickThatFindsTheControlOffTheScreenStopsTicking) {
    clock.start();
    env.time.advance(1000);
    ASSERT_EQ(changes, 1);
    shown = false;
    // The tick due at 2 s finds the control hidden and ends the series without a change, so the
    // remaining seconds bring no further ticks and the text stays at the last one shown.
    env.time.advance(5000);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(clock.isTicking());
    EXPECT_EQ(clock.text(), QStringLiteral("00:01"));
}

// ---------------------------------------------------------------- others' finds

TEST(OthersFindNoteTest, OnlyAReadableFindOfTheGamesActionIsShown) {
    GameEnv env;
    QWidget owner;
    ControlSteps steps(&env.delays, &owner);
    TimedText note(steps, [] {});
    struct Case {
        const char* name;
        ProgressEvent event;
        // The word expected back from the call. Empty means that the event must leave the note
        // blank.
        std::optional<QString> word;
    };
    // The second event differs from the first only in its action and the third only in the type of
    // its word, so each refusal has a single cause.
    const Case cases[] = {
        {"a find", {QStringLiteral("found_pair"), {{"ci", "大人"}}, QStringLiteral("Mia")}, QStringLiteral("大人")},
        {"another action", {QStringLiteral("moved"), {{"ci", "大人"}}, QStringLiteral("Mia")}, std::nullopt},
        {"a word of another kind", {QStringLiteral("found_pair"), {{"ci", 7}}, QStringLiteral("Mia")}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The note is shared by the cases. Without this, the text of the first find would still be
        // there when the refused events are checked.
        note.clear();
        EXPECT_EQ(showOthersFind(note, c.event, "found_pair", 1500), c.word);
        EXPECT_EQ(note.text().has_value(), c.word.has_value());
        if (c.word) {
            // The call returns the bare word, while the note also names the player who found it.
            EXPECT_TRUE(note.text()->contains(*c.word));
            EXPECT_TRUE(note.text()->contains(QStringLiteral("Mia")));
        }
    }
}

}  // namespace
}  // namespace quillon
