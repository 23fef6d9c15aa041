// The completion dialog: it shows what it is given (stars held to 0..3, the
// chips only for positive amounts, tiles only for statistics), picks its
// form from the window, runs the chosen action after it has closed, asks
// the mascot for its three-star line, and its confetti follows the seed.

#include "app/custom_code/actions/show_game_completion_dialog/completion_card_painter.h"
#include "app/custom_code/actions/show_game_completion_dialog/game_completion_dialog.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "tests/games/game_env.h"

#include <QPainter>

namespace quillon {
namespace {

using test::clickAt;
using test::GameEnv;
using test::GameWindow;

// Checks the completion dialog on three levels: the layout worked out from a window size and a
// content, the card painted into an image and sampled by pixel, and the real dialog opened over a
// game window. Layout tests need no window and take their input from this builder, which repeats
// one and the same tile statCount times. Dialog tests go through the fixture's show(), which
// starts a coroutine that waits on the dialog and records its end in played and closed. Animation
// moves only when a test advances env.frames, so scales and particles can be compared exactly.
CompletionContent content(int stars = 3, int xp = 0, int coins = 0, int statCount = 0) {
    CompletionContent c;
    c.title = QStringLiteral("Well Done!");
    c.subtitle = QStringLiteral("Bird Nest");
    c.buttonText = QStringLiteral("Play Again");
    c.stars = stars;
    c.xpEarned = xp;
    c.coinsEarned = coins;
    for (int i = 0; i < statCount; ++i)
        c.stats.append(CompletionStatStruct(
            {.iconName = QStringLiteral("timer"), .label = QStringLiteral("Time"), .value = QStringLiteral("1:05")}));
    return c;
}

// The card as drawn, and whether star i shows filled (amber at its centre).
QImage drawCard(const CompletionLayout& l, const CompletionContent& c) {
    // The layout's star and chip rects are measured from the card's own corner, so an image of
    // just the card's size can be sampled with them directly.
    QImage image(l.card.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size holds undefined pixels, so it is cleared before the colours are
    // read back.
    image.fill(Qt::transparent);
    QPainter p(&image);
    CompletionCardPainter::paintCard(p, l, c, 0, -1);
    return image;
}
// Reads one pixel at the star's centre, away from the smoothed edges. High red together with low
// blue rules out any grey or white, whose channels lie close together.
bool starFilled(const QImage& card, const QRectF& star) {
    const QColor c = card.pixelColor(star.center().toPoint());
    return c.red() > 230 && c.green() > 170 && c.blue() < 80;
}

TEST(CompletionLayout, StarsAreHeldToZeroToThree) {
    // Each pair is the star count given and the count drawn: -2 is raised to 0 and 7 is cut to 3.
    // All three star rects are read for every count, so an unfilled star still has its place.
    const std::pair<int, int> cases[] = {{-2, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 3}, {7, 3}};
    for (const auto& [given, filled] : cases) {
        const CompletionContent c = content(given);
        const CompletionLayout l = completionLayout({560, 900}, c);
        const QImage card = drawCard(l, c);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(starFilled(card, l.stars[i]), i < filled) << given << " star " << i;
    }
}

TEST(CompletionLayout, ChipsAndTilesOnlyForWhatThereIs) {
    const QSize window(560, 900);
    // The layout with neither chips nor tiles is the baseline for the gap compared below.
    const CompletionLayout none = completionLayout(window, content(3, 0, 0, 0));
    EXPECT_TRUE(none.xpChip.isNull());
    EXPECT_TRUE(none.coinChip.isNull());
    EXPECT_TRUE(none.statsBox.isNull());
    // No chip row and no gap for it: the button sits right below the stars.
    const CompletionLayout withChips = completionLayout(window, content(3, 12, 5, 0));
    // The gap is measured from the stars' bottom to the button's top, so a card that sits or
    // starts elsewhere does not disturb the comparison.
    EXPECT_GT(withChips.playButton.top() - withChips.stars[0].bottom(), none.playButton.top() - none.stars[0].bottom());
    EXPECT_LT(withChips.xpChip.right(), withChips.coinChip.left());
    // Only coins: one chip, centred, with no gap before it.
    const CompletionLayout coinsOnly = completionLayout(window, content(3, 0, 5, 0));
    EXPECT_TRUE(coinsOnly.xpChip.isNull());
    // Half the card's width is its middle in card coordinates; half a pixel is allowed for
    // rounding.
    EXPECT_NEAR(coinsOnly.coinChip.center().x(), coinsOnly.card.width() / 2, 0.5);
    const CompletionLayout stats = completionLayout(window, content(3, 0, 0, 5));
    EXPECT_FALSE(stats.statsBox.isNull());
    EXPECT_EQ(stats.statTiles.size(), 5);
    for (const QRectF& tile : stats.statTiles) EXPECT_TRUE(stats.statsBox.contains(tile));
}

TEST(CompletionLayout, FormFollowsTheWindowAndButtonsFollowTheActions) {
    EXPECT_EQ(completionForm({1280, 800}), CompletionForm::landscape);
    // At 800 by 450 the window is wider in proportion (1.78) than 1280 by 800 (1.6) and still gets
    // the compact form, so the ratio alone does not decide.
    EXPECT_EQ(completionForm({800, 450}), CompletionForm::compact);
    EXPECT_EQ(completionForm({400, 800}), CompletionForm::portrait);
    EXPECT_EQ(completionForm({700, 599}), CompletionForm::portrait);  // not more than 1.2 times as wide

    // The fullest content: three stars, both chips, three tiles and two buttons, so the size
    // checks below meet the most crowded card.
    CompletionContent two = content(3, 10, 5, 3);
    two.hasSecondAction = true;
    two.secondButtonText = QStringLiteral("Exit");
    const CompletionLayout landscapeOne = completionLayout({1280, 800}, content(3, 10, 5, 3));
    const CompletionLayout landscapeTwo = completionLayout({1280, 800}, two);
    EXPECT_TRUE(landscapeOne.secondButton.isNull());
    // In landscape the two buttons share one row in equal halves, while a single button takes the
    // room of both.
    EXPECT_DOUBLE_EQ(landscapeTwo.playButton.width(), landscapeTwo.secondButton.width());
    EXPECT_DOUBLE_EQ(landscapeTwo.playButton.top(), landscapeTwo.secondButton.top());
    EXPECT_GT(landscapeOne.playButton.width(), landscapeTwo.playButton.width());  // the whole right column
    EXPECT_LT(landscapeOne.hero.right(), landscapeOne.stars[0].left());           // two columns
    const CompletionLayout portrait = completionLayout({400, 800}, two);
    // In portrait the second button goes below the first instead of beside it.
    EXPECT_GT(portrait.secondButton.top(), portrait.playButton.bottom());
    for (const QSize size : {QSize(1280, 800), QSize(1600, 1000), QSize(700, 900), QSize(560, 900), QSize(800, 450)}) {
        const CompletionLayout l = completionLayout(size, two);
        EXPECT_TRUE(QRectF(QPointF(0, 0), size).contains(l.card)) << size.width() << "x" << size.height();
    }
    // Too low a window: the card keeps inside it and the content scrolls.
    const CompletionLayout low = completionLayout({500, 420}, two);
    EXPECT_LE(low.card.height(), 420);
    EXPECT_GT(low.maxScroll(), 0);
}

TEST(CompletionContent, IconNamesAndTheAvatarHero) {
    // Names are matched without regard to case and come back in lower case. A name that is not
    // known, here flash_on, falls back to the info icon.
    EXPECT_EQ(completionIconName(QStringLiteral("TIMER")), QStringLiteral("timer"));
    EXPECT_EQ(completionIconName(QStringLiteral("Emoji_Events")), QStringLiteral("emoji_events"));
    EXPECT_EQ(completionIconName(QStringLiteral("flash_on")), QStringLiteral("info"));
    using Slots = QList<std::pair<QString, QString>>;
    // No hero comes back when nothing was chosen: an empty list, or a default head with an empty
    // outfit.
    EXPECT_FALSE(avatarHeroEmoji({}));
    EXPECT_FALSE(avatarHeroEmoji(
        Slots{{QStringLiteral("head"), QStringLiteral("avatar_default_head")}, {QStringLiteral("outfit"), QString()}}));
    // One real choice is enough for a hero, and then all three places are filled: a plain face
    // although no head is listed, the cape's own emoji, and sparkles for an accessory id that is
    // not known.
    const auto hero = avatarHeroEmoji(Slots{{QStringLiteral("outfit"), QStringLiteral("avatar_outfit_cape")},
                                            {QStringLiteral("accessory"), QStringLiteral("avatar_acc_unknown")}});
    ASSERT_TRUE(hero);
    EXPECT_EQ((*hero)[0], QStringLiteral("🙂"));
    EXPECT_EQ((*hero)[1], QStringLiteral("🦸"));
    EXPECT_EQ((*hero)[2], QStringLiteral("✨"));
}

// Opens the dialog over a GameWindow and keeps the waiting coroutine alive. The coroutine holds
// pointers to this fixture's members, so it has to finish or be resumed before the fixture goes.
class CompletionDialogTest : public ::testing::Test {
protected:
    // Waiters resumed by the windows' closing run while the fixture still exists.
    void TearDown() override { GameWindow::settle(); }
    // Shows the dialog; its task ends when it closes.
    void show(GameWindow& window, CompletionOptions options, int stars = 1) {
        window.show();
        GameWindow::settle();
        // The argument replaces any star count the caller put in the options.
        options.stars = stars;
        // The lambda captures nothing and takes all it needs as parameters. A coroutine's frame
        // keeps its parameters, while captures would live in the lambda object, which is gone when
        // show() returns and the coroutine is still waiting.
        auto run = [](GameEnv* e, QWidget* w, CompletionOptions o, int* played, bool* closed) -> QCoro::Task<void> {
            QString title = QStringLiteral("Well Done!"), subtitle = QStringLiteral("Bird Nest"),
                    again = QStringLiteral("Play Again");
            CompletionAction playAgain = [played]() -> QCoro::Task<void> {
                ++*played;
                co_return;
            };
            QList<CompletionStatStruct> stats;
            // Execution stays here while the dialog is open, so closed turns true only after the
            // call has come back.
            co_await showGameCompletionDialog(e->context, w, std::move(title), std::move(subtitle), std::move(stats),
                                              std::move(playAgain), std::move(again), std::move(o));
            *closed = true;
        };
        // The coroutine runs at once up to its first wait. The task is kept in a member because it
        // outlives this call; a later show() replaces it, so the looping tests close each dialog
        // first.
        task = std::make_unique<QCoro::Task<void>>(run(&env, window.navigator, std::move(options), &played, &closed));
        // Pending events have to run before the dialog can be looked up.
        GameWindow::settle();
        dialog = openCompletionDialog(window.navigator);
        ASSERT_NE(dialog, nullptr);
    }
    // Declared before the task, so it is destroyed after it: the coroutine holds a pointer to it.
    GameEnv env;
    std::unique_ptr<QCoro::Task<void>> task;
    // Not owned here; each show() points it at the dialog just opened.
    GameCompletionDialog* dialog = nullptr;
    // Counts only runs of the play-again action, and show() does not reset it.
    int played = 0;
    // show() does not reset it either, so a test that opens several dialogs clears it itself.
    bool closed = false;
};

TEST_F(CompletionDialogTest, PlayAgainClosesFirstThenRunsItsActionAndTheMascotSpeaksItsThreeStarLine) {
    GameWindow window;
    show(window, {}, 1);
    // The dialog shows one star, yet the mascot is asked for its three-star line: the two counts
    // are separate.
    EXPECT_EQ(env.mascotStars, std::vector<int>{3});
    EXPECT_FALSE(env.mascotPerfect);
    // Without onSecondAction the second button has no rect.
    EXPECT_TRUE(dialog->secondButtonRect().isNull());
    clickAt(dialog, QPointF(8, 8));  // outside the card: nothing
    EXPECT_FALSE(closed);
    clickAt(dialog, dialog->playButtonRect().center());
    EXPECT_TRUE(closed);
    EXPECT_EQ(played, 1);
}

TEST_F(CompletionDialogTest, TheSecondButtonSaysContinueInTheWindowsLanguageAndRunsItsAction) {
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh_Hans")}) {
        GameWindow window({1280, 800}, false, language);
        int second = 0;
        CompletionOptions o;
        o.onSecondAction = [&second]() -> QCoro::Task<void> {
            ++second;
            co_return;
        };
        show(window, o);
        // The options give an action but no text, so the wording comes from the dialog, in the
        // window's language.
        EXPECT_EQ(dialog->content().secondButtonText,
                  language == QLatin1String("en") ? QStringLiteral("Continue") : QStringLiteral("继续"));
        clickAt(dialog, dialog->secondButtonRect().center());
        EXPECT_EQ(second, 1);
        // The counter runs on over both languages, so zero in the second pass covers the first as
        // well.
        EXPECT_EQ(played, 0);
        closed = false;
    }
}

// What was not earned is not shown as earned: a round that scored nothing
// says so kindly, with no burst, and an award that could not be written says
// it was not saved.
TEST_F(CompletionDialogTest, NothingScoredOrNotSavedShowsNothingAsEarned) {
    struct Case {
        const char* language;
        bool nothingScored, notSaved;
        const char16_t *title, *notice;
        int stars;
    } cases[] = {
        {"en", true, false, u"Nice Try!", u"", 0},
        {"zh_Hans", true, false, u"加油！", u"", 0},
        {"en", false, true, u"Well Done!", u"Progress not saved", 2},
        {"zh_Hans", false, true, u"Well Done!", u"进度未保存", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        GameWindow window({1280, 800}, false, QString::fromLatin1(c.language));
        CompletionOptions o;
        // Every case is handed 20 XP, 4 coins and 2 stars, so the zeros expected below come from
        // the two flags. An unsaved award keeps its 2 stars; a round without points loses them
        // too.
        o.xpEarned = 20;
        o.coinsEarned = 4;
        o.nothingScored = c.nothingScored;
        o.notSaved = c.notSaved;
        show(window, o, 2);
        EXPECT_EQ(dialog->content().title, QString::fromUtf16(c.title));
        EXPECT_EQ(dialog->content().notice, QString::fromUtf16(c.notice));
        EXPECT_EQ(dialog->content().stars, c.stars);
        EXPECT_EQ(dialog->content().xpEarned, 0);
        EXPECT_EQ(dialog->content().coinsEarned, 0);
        env.frames.advance(1000);
        // Only nothingScored holds back the burst; an award that was not saved still gets its
        // confetti.
        EXPECT_EQ(dialog->confetti().particles().empty(), c.nothingScored) << "no burst for a round without points";
        // Language and outcome together name the picture, so the four cases do not overwrite one
        // another.
        window.grab().save(test::picturePath(QStringLiteral("completion/%1_%2.png")
                                                 .arg(QString::fromLatin1(c.language))
                                                 .arg(c.notSaved ? "not_saved" : "nothing_scored")));
        clickAt(dialog, dialog->playButtonRect().center());
        closed = false;
    }
    // The environment lasts for all four dialogs, so the list has one entry for each, in the order
    // of the cases.
    EXPECT_EQ(env.mascotStars, (std::vector<int>{1, 1, 3, 3})) << "the fewer-stars line for a round without points";
}

TEST_F(CompletionDialogTest, CardAndChipsPopInOnTheFrameClockAndTheConfettiFollowsTheSeed) {
    GameWindow window;
    CompletionOptions o;
    o.xpEarned = 20;
    show(window, o);
    // No frame has passed yet, so the card still has no size.
    EXPECT_DOUBLE_EQ(dialog->currentFrame().popScale, 0);
    env.frames.advance(240);
    const CompletionFrame mid = dialog->currentFrame();
    EXPECT_GT(mid.popScale, 0.5);
    // Now 1040 ms in all: both pop-ins have ended at exactly full size, not merely near it.
    env.frames.advance(800);
    EXPECT_DOUBLE_EQ(dialog->currentFrame().popScale, 1);
    EXPECT_DOUBLE_EQ(dialog->currentFrame().chipScale, 1);
    EXPECT_GT(dialog->confetti().particles().size(), 0u);
    // The same seed, the same frames: the same particles.
    SeededRandomSource again(7);
    ConfettiController replay(again, ConfettiOptions::completion(false));
    // The area runs from -640 to 640, so x = 0 is its middle. Particle positions depend on it, so
    // the replay needs the same area as the dialog.
    replay.setArea(QRectF(-640, 0, 1280, 800));
    replay.play();
    // The 240 and 800 ms the dialog has already been given.
    replay.advance(1040);
    // Asserted rather than expected, because front() is read next and both lists must have an
    // element.
    ASSERT_EQ(replay.particles().size(), dialog->confetti().particles().size());
    EXPECT_EQ(replay.particles().front().position, dialog->confetti().particles().front().position);
    // Once the burst has fallen away the dialog stops asking for frames.
    env.frames.advance(12000);
    // With no subscriber left on the frame clock, an open but still dialog costs no repaints.
    EXPECT_FALSE(dialog->isAnimating());
    EXPECT_EQ(env.frames.subscriberCount(), 0);
}

TEST_F(CompletionDialogTest, OwningConfettiWinDoublesTheBurst) {
    // The item is stored as a pupil who owns it has it.
    Preferences::open(env.dir.path())
        ->setStringList(QStringLiteral("gp_purchasedItems"), {QStringLiteral("confetti_win")});
    // The item was written to the preferences first; load() then brings it into the progress,
    // which the next line confirms before the dialog opens.
    QCoro::waitFor(env.progress->load());
    ASSERT_TRUE(env.progress->hasItem(QStringLiteral("confetti_win")));
    GameWindow window;
    show(window, {});
    EXPECT_EQ(dialog->confetti().options().particlesPerEmission, 100);
    // No frame was advanced, so all 100 particles are there from the start of the burst.
    EXPECT_EQ(dialog->confetti().particles().size(), 100u);
}

}  // namespace
}  // namespace quillon
