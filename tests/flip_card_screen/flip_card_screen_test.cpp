// The flash-card screen offscreen: a whole session over a lesson (swipes, a
// turn, the review pass, the end dialog and its award recorded once), the
// daily-challenge variant, both orientations, and the refresh watch after a
// settings change whose list rebuild fails.

#include "app/custom_code/actions/favorites/favorites_service.h"
#include "app/custom_code/actions/lessons/lesson_selection_watch.h"
#include "app/custom_code/actions/show_game_completion_dialog/game_completion_dialog.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/widgets/flip_card_control/flip_card_control.h"
#include "app/custom_code/widgets/flip_card_control/session_quiz_widget.h"
#include "app/custom_code/games/frame/floating_notice.h"
#include "tests/flip_cards/deck_fixture.h"
#include "app/custom_code/actions/playback/playback_service.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/mascot/mascot_clock.h"
#include "app/loomwork/util/random_source.h"
#include "tests/games/game_env.h"
#include "tests/playback/fake_playback.h"

#include <QCoro/QCoroSignal>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace quillon;
using namespace quillon::test;

namespace {

// The app state is a process-wide singleton, while the services here belong to one test. Work
// queued on env_.delays waits until a test advances it by hand. Card turns and swipes run on their
// own, so tests poll them with waitUntil. Windows are locals of the test bodies and are gone
// before these members are destroyed.
class FlipCardScreenTest : public ::testing::Test {
protected:
    // The order matters. The preferences folder must point at the test's own directory before the
    // persisted state is read, and the lesson and cards are set after that, so that loaded values
    // can't overwrite them.
    void SetUp() override {
        Preferences::setDefaultFolder(env_.dir.path());
        LWAppState::resetForTests();
        QCoro::waitFor(LWAppState::instance().initializePersistedState());
        LWAppState::instance().setSelectedLesson("3A05 公园");
        LWAppState::instance().setZiCardList(makeCards({"大", "小", "山"}));
        favorites_ = std::make_unique<FavoritesService>(
            std::make_shared<FavoritesFileStorage>(env_.dir.path() + "/favorites.json"));
    }
    // The singleton outlives the fixture, so lesson, cards and folder are cleared here; otherwise
    // the next test would start with this one's state and a folder that belongs to a finished
    // test.
    void TearDown() override {
        LWAppState::resetForTests();
        Preferences::setDefaultFolder({});
    }
    // Hands out plain pointers to fixture members and lambdas that capture this, so a screen built
    // from the result must not outlive the fixture. Each call makes a new environment over the
    // same services, which lets one test open several screens in turn.
    FlipCardEnvironment environment() {
        FlipCardEnvironment e;
        e.game = &env_.context;
        e.mascot = &mascot_;
        e.deck.appState = &LWAppState::instance();
        e.deck.favorites = favorites_.get();
        e.deck.progress = env_.progress.get();
        e.deck.delays = &env_.delays;
        // Read through the lambda at each call, so a test can move nowMs_ after the screen is open
        // and the deck sees the new time.
        e.deck.nowMs = [this] { return nowMs_; };
        // The count goes up before the optional hook runs, so a rebuild that throws is still
        // counted. With no hook set, a rebuild succeeds and leaves the card list alone.
        e.deck.updateCiList = [this]() -> QCoro::Task<void> {
            ++rebuilds_;
            if (updateCiList_) co_await updateCiList_();
        };
        e.back.delays = &env_.delays;
        e.back.card.playback = &playback_;
        e.back.card.views.scheduler = &env_.delays;
        e.back.card.views.loadGrid = [] { return std::optional<QString>(); };
        return e;
    }
    // The deck's first load is queued with no delay, but the manual delays hold it until
    // advance(0). A caller that skipped that step would look at a deck that is not loaded yet;
    // tests that build the control themselves have to repeat it.
    FlipCardControl* open(GameWindow& window, FlipCardControlOptions o = {}) {
        auto* c = new FlipCardControl(std::move(o), environment());
        window.open(c);
        env_.delays.advance(0);  // the auto-load after the first frame
        GameWindow::settle();
        return c;
    }
    // Both values are taken before the click, since the click may already change them. The
    // reviewed count alone is not enough: it starts again with the review pass, so a one-card pass
    // could go from 0 to 1 and back to 0, and only the flag would show the swipe. The ASSERT
    // leaves this helper only; the calling test goes on.
    void swipeWith(FlipCardControl* c, QPushButton* button) {
        const int before = c->deck().cardsReviewed();
        const bool review = c->deck().isReviewPass();
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(
            waitUntil([&] { return c->deck().cardsReviewed() != before || c->deck().isReviewPass() != review; }));
        GameWindow::settle();
    }

    // Members are built in this order and destroyed in reverse. The mascot service takes
    // references to the progress in env_, the clock and the random source, so it must stay below
    // all three.
    GameEnv env_;
    ManualMascotClock mascotClock_;
    // A fixed seed gives the mascot the same choices in every run.
    SeededRandomSource mascotRandom_{3};
    MascotBuddyService mascot_{*env_.progress, mascotClock_, mascotRandom_};
    // One journal is shared by the player, speech and timer fakes, so what they note lands in a
    // single list. It must be declared before playback_, whose initialiser copies the pointer.
    std::shared_ptr<PlaybackJournal> journal_ = std::make_shared<PlaybackJournal>();
    PlaybackService playback_{std::make_shared<FakeAudioPlayerFactory>(journal_),
                              std::make_shared<FakeSpeechEngineFactory>(journal_),
                              std::make_shared<FakePlaybackTimer>(journal_), [] { return std::nullopt; }};
    std::unique_ptr<FavoritesService> favorites_;
    qint64 nowMs_ = 0;
    int rebuilds_ = 0;
    std::function<QCoro::Task<void>()> updateCiList_;
};

}  // namespace

TEST_F(FlipCardScreenTest, WholeSessionEndsWithTheAwardRecordedOnce) {
    GameWindow window({1280, 800});
    FlipCardControl* c = open(window);
    ASSERT_EQ(c->deck().totalCards(), 3);
    ASSERT_NE(c->swiper(), nullptr);

    // A tap turns the front card over.
    QWidget* card = c->swiper()->topCard();
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(c->deck().cardShowsBack(0));
    ASSERT_NE(c->topFlipCard(), nullptr);
    // The deck already counts the card as turned, while the widget still animates. Both conditions
    // are needed: the back side may be up before the turn has ended.
    EXPECT_TRUE(waitUntil([&] { return !c->topFlipCard()->isFront() && !c->topFlipCard()->isTurning(); }));

    // 大 is sent to study again and the other two are known. The third swipe ends the first pass,
    // and the deck becomes a review pass that holds 大 alone.
    swipeWith(c, c->studyMoreButton());
    swipeWith(c, c->knowItButton());
    swipeWith(c, c->knowItButton());
    ASSERT_TRUE(c->deck().isReviewPass());
    EXPECT_EQ(c->deck().totalCards(), 1);
    EXPECT_EQ(c->deck().cards()[0].word(), "大");
    window.grab().save(picturePath("flip_card_screen/review_round.png"));

    // The clock stood at 0 until now, so the session lasts 65000 ms, which the dialog shows as
    // 01:05. It must move before the last swipe, because that swipe ends the pass.
    nowMs_ = 65000;
    swipeWith(c, c->knowItButton());
    EXPECT_FALSE(c->knowItButton()->isVisible()) << "no buttons once the pass is over";
    // The dialog is held back for this delay after the last card, so it can't be found before the
    // advance.
    env_.delays.advance(FlipCardDeck::kPassEndDelayMs);
    GameWindow::settle();
    GameCompletionDialog* dialog = openCompletionDialog(c);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(env_.progress->gamesPlayed(), 1);
    // Four swipes were made in all, but the pass that ended had one card, so the score is 1 and
    // not 4.
    EXPECT_EQ(env_.progress->highScore("flipcard"), 1) << "score = cards reviewed in the pass that ended";
    QStringList stats;
    for (const CompletionStatStruct& s : dialog->content().stats) stats << s.label() + "=" + s.value();
    // Compares the first three stats only; the dialog may list more after them.
    EXPECT_EQ(stats.mid(0, 3), (QStringList{"Time=01:05", "Cards=1", "Total=1"}));
    window.grab().save(picturePath("flip_card_screen/completion.png"));

    // Another end of pass while the dialog is open does nothing.
    c->passEnded();
    GameWindow::settle();
    EXPECT_EQ(env_.progress->gamesPlayed(), 1);

    // "Review Again" starts the deck over from the lesson list.
    clickAt(dialog, dialog->playButtonRect().center());
    GameWindow::settle();
    // The total goes from the review pass's 1 back to 3, so the restart reads the whole lesson and
    // not the cards of the last pass. Restarting by itself records no game.
    EXPECT_EQ(c->deck().totalCards(), 3);
    EXPECT_FALSE(c->deck().isReviewPass());
    EXPECT_EQ(env_.progress->gamesPlayed(), 1);
}

// Follows the daily path from end to end: all cards known, the dialog's play button opening the
// quiz, the quiz result, the stored progress, and last the mission callback.
TEST_F(FlipCardScreenTest, DailyChallengeQuizCompletesTheMission) {
    // Four characters of four sounds: every question has its three distractors.
    QList<ZiCardStruct> cards = makeCards({"大", "小", "山", "水"});
    const QStringList sounds = {"da4", "xiao3", "shan1", "shui3"};
    for (int i = 0; i < cards.size(); ++i) {
        // This list is a local copy, so the changed reading reaches the card only when setZiData
        // puts it back. chars[0] needs a card with at least one character entry.
        QList<ZiDataStruct> chars = cards[i].ziData();
        chars[0].setPinyin(sounds[i]);
        cards[i].setZiData(chars);
    }
    // Replaces the three cards from SetUp. It has to happen before open, whose deferred load reads
    // the list.
    LWAppState::instance().setZiCardList(cards);
    GameWindow window({560, 900});
    int completed = 0;
    FlipCardControlOptions o;
    o.isDailyChallenge = true;
    o.onDailyChallengeComplete = [&]() -> QCoro::Task<void> {
        ++completed;
        // This keyword makes the lambda a coroutine; without it the body would return no Task.
        co_return;
    };
    FlipCardControl* c = open(window, o);
    EXPECT_FALSE(c->isWide());
    // Nothing is marked for more study, so no review pass follows and the fourth swipe ends the
    // session.
    for (int i = 0; i < 4; ++i) swipeWith(c, c->knowItButton());
    env_.delays.advance(FlipCardDeck::kPassEndDelayMs);
    GameWindow::settle();
    GameCompletionDialog* dialog = openCompletionDialog(c);
    ASSERT_NE(dialog, nullptr);
    clickAt(dialog, dialog->playButtonRect().center());  // "Take Quiz 🎯"
    ASSERT_TRUE(c->showsSessionQuiz());
    SessionQuizWidget* quiz = c->sessionQuiz();
    ASSERT_NE(quiz, nullptr);
    EXPECT_TRUE(quiz->isDailyChallenge());
    // Five is the number asked for. The session has only four characters, so four questions are
    // made and the loop below answers four.
    EXPECT_EQ(quiz->questionCount(), 5);
    ASSERT_TRUE(waitUntil([&] { return !quiz->isGenerating(); }));
    EXPECT_EQ(quiz->geometry(), c->rect()) << "the quiz covers the card area";

    // The quiz asks on the session's four characters; three right, one wrong.
    QStringList asked;
    for (int i = 0; i < 4; ++i) {
        // The same widget must stay in place until the last answer; after the loop the pointer is
        // null.
        ASSERT_EQ(c->sessionQuiz(), quiz);
        const QuizQuestion& q = quiz->rules().current();
        asked << q.character;
        // Only the second question is answered wrongly. The modulo keeps the wrong choice among
        // the four options: a correct index of 3 gives option 0.
        const int option = i == 1 ? (q.correctIndex + 1) % 4 : q.correctIndex;
        clickAt(quiz, quiz->layout().options[option].center());
        ASSERT_TRUE(quiz->rules().answered());
        if (i == 0) window.grab().save(picturePath("flip_card_screen/session_quiz_answered.png"));
        // The answer stays on show for this long. After the fourth question the same wait closes
        // the quiz.
        env_.delays.advance(SessionQuiz::kNextQuestionMs);
        GameWindow::settle();
    }
    // The questions may come in any order, so the list is sorted. The expected order is by
    // character code: 大 5927, 小 5C0F, 山 5C71, 水 6C34.
    asked.sort();
    EXPECT_EQ(asked, (QStringList{"大", "小", "山", "水"}));
    EXPECT_FALSE(c->showsSessionQuiz());
    EXPECT_EQ(c->sessionQuiz(), nullptr);
    QStringList notices;
    for (FloatingNotice* n : window.findChildren<FloatingNotice*>()) notices << n->text();
    EXPECT_TRUE(notices.contains("👍 Good job! 3/4 correct!")) << notices.join(" | ").toStdString();
    // The result may be stored a little after the quiz closes, so the score is polled. Once it is
    // there, the daily flags are checked directly.
    EXPECT_TRUE(waitUntil([&] { return env_.progress->highScore("flipcard_quiz") == 60; }));
    EXPECT_TRUE(env_.progress->dailyQuizCompleted());
    EXPECT_TRUE(env_.progress->dailyFlipCardDone());
    EXPECT_EQ(env_.progress->weakCharacters().size(), 1) << "the wrong answer is a weak character now";
    // The mission callback comes 600 ms after the quiz, so it must still be at 0 here and reach 1
    // only after the advance.
    EXPECT_EQ(completed, 0);
    env_.delays.advance(600);
    GameWindow::settle();
    EXPECT_EQ(completed, 1);

    // A quiz that builds no question in a daily challenge awards nothing.
    const int played = env_.progress->gamesPlayed();
    // The arguments are correct, total and skipped, the same result a quiz without questions
    // reports. The call is made directly because these four cards do yield questions.
    c->onQuizComplete(0, 0, true);
    EXPECT_EQ(env_.progress->gamesPlayed(), played);
}

TEST_F(FlipCardScreenTest, PortraitAndLandscapeAtEveryLook) {
    for (const QSize size : {QSize(1280, 800), QSize(1600, 1000), QSize(700, 900), QSize(560, 900)}) {
        for (const bool dark : {false, true}) {
            for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh_Hans")}) {
                SCOPED_TRACE(QStringLiteral("%1x%2 %3 %4")
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(dark)
                                 .arg(language)
                                 .toStdString());
                GameWindow window(size, dark, language);
                FlipCardControl* c = open(window);
                // The wide layout needs a width above 1.2 times the height: 1280 against 960 and
                // 1600 against 1200 are wide, 700 and 560 against 1080 are not.
                EXPECT_EQ(c->isWide(), size.width() > 1.2 * size.height());
                ASSERT_NE(c->swiper(), nullptr);
                EXPECT_TRUE(c->knowItButton()->isVisible());
                EXPECT_EQ(c->knowItButton()->text(), language == "en" ? "Know it" : "认识");
                // geometry() is in the parent's coordinates, so comparing it with the control's
                // rect works for widgets placed directly in the control.
                EXPECT_TRUE(c->rect().contains(c->knowItButton()->geometry()));
                EXPECT_TRUE(c->rect().contains(c->swiper()->geometry()));
                EXPECT_FALSE(c->knowItButton()->geometry().intersects(c->studyMoreButton()->geometry()));
                // The name carries size, theme and language, so no combination overwrites
                // another's picture. No assertion reads these files.
                window.grab().save(picturePath(QStringLiteral("flip_card_screen/deck_%1x%2_%3_%4.png")
                                                   .arg(size.width())
                                                   .arg(size.height())
                                                   .arg(dark ? "dark" : "light", language)));
            }
        }
    }
}

TEST_F(FlipCardScreenTest, SettingsChangeWithAFailingRebuildStillReloads) {
    GameWindow window({1280, 800});
    FlipCardControl* c = open(window);
    // Moves the deck off its first card, so that an index of 0 later proves a reload.
    swipeWith(c, c->knowItButton());
    ASSERT_EQ(c->deck().currentIndex(), 1);
    // The new list is written before the exception, so the screen has something to reload even
    // though the rebuild fails: three cards become two.
    updateCiList_ = []() -> QCoro::Task<void> {
        LWAppState::instance().setZiCardList(makeCards({"水", "火"}));
        throw std::runtime_error("database is locked");
        // Never reached, but it makes the lambda a coroutine. The exception is then kept in the
        // Task and surfaces where the rebuild is awaited, not where the lambda is called.
        co_return;
    };
    // Takes the place of the settings page and changes the book category, which gives the round
    // trip a difference to act on.
    c->setSettingsOpener([]() -> QCoro::Task<void> {
        LWAppState::instance().setBookCategory("二年级");
        co_return;
    });
    QCoro::waitFor(c->settingsRoundTrip());
    GameWindow::settle();
    EXPECT_EQ(rebuilds_, 1);
    EXPECT_EQ(c->deck().totalCards(), 2);
    EXPECT_EQ(c->deck().currentIndex(), 0);
    EXPECT_EQ(c->deck().cards()[0].word(), "水");

    // An outside change seen by the refresh watch: one rebuild after the frame.
    LWAppState::instance().setBookCategory("三年级");
    // Two calls before the frame share one queued rebuild, so the count goes from 1 to 2 and not
    // to 3. The hook still throws this time.
    c->refreshWatch();
    c->refreshWatch();
    env_.delays.advance(0);
    GameWindow::settle();
    EXPECT_EQ(rebuilds_, 2);
}

// The rotation has four steps: the word's sound, its sentence with the meaning, the meaning alone,
// and a line of the mascot's own. The fifth tap is back at the sound.
TEST_F(FlipCardScreenTest, MascotTapsWalkTheirRotationAndASwipeRestartsIt) {
    QList<ZiCardStruct> cards = makeCards({"大", "小"});
    // Only the first card gets a meaning and a sentence. The second stays without them, so its
    // rotation has steps to pass over.
    QList<ZiDataStruct> chars = cards[0].ziData();
    chars[0].setTranslation("big");
    chars[0].setContextSegment("大山。");
    cards[0].setZiData(chars);
    LWAppState::instance().setZiCardList(cards);
    GameWindow window({1280, 800});
    FlipCardControl* c = open(window);
    MascotBuddyService& mascot = mascot_;
    // Gives an empty string when the mascot is silent, so an expectation fails instead of reading
    // a missing dialogue.
    const auto line = [&] { return mascot.currentDialogue() ? mascot.currentDialogue()->textEn : QString(); };

    c->onMascotTap();
    EXPECT_EQ(line(), "🔊 大  (yī)");
    c->onMascotTap();
    EXPECT_EQ(line(), "📖 大山。\n🇬🇧 big");
    c->onMascotTap();
    EXPECT_EQ(line(), "🇬🇧 big");
    c->onMascotTap();  // the mascot's own line
    c->onMascotTap();
    EXPECT_EQ(line(), "🔊 大  (yī)");
    // The count keeps rising past the end of the rotation: five taps give 5, though the line shown
    // is the first one again.
    EXPECT_EQ(c->deck().mascotTapCount(), 5);

    // No lesson recording: the sentence is spoken instead.
    EXPECT_TRUE(journal_->lines.filter("tts speak 大山。").size() >= 1) << journal_->lines.join(" | ").toStdString();

    swipeWith(c, c->knowItButton());
    // A new card starts at the first step again, so the next tap speaks 小 and not a later step
    // left over from 大.
    EXPECT_EQ(c->deck().mascotTapCount(), 0);
    c->onMascotTap();
    EXPECT_EQ(line(), "🔊 小  (yī)");
    c->onMascotTap();  // no sentence, no meaning: straight to the mascot's own line
    // The first tap made the count 1. The second passes over the sentence and meaning steps, 2 and
    // 3, and lands on 4, so this is a position in the rotation as much as a number of taps.
    EXPECT_EQ(c->deck().mascotTapCount(), 4);
}

TEST_F(FlipCardScreenTest, FavouritesOnlyWithoutFavouritesIsOneCalmState) {
    GameWindow window({1280, 800});
    FlipCardControl* c = open(window);
    // The favourites file lies in this test's own folder and nothing was added to it, so the
    // filter leaves no cards at all.
    c->deck().toggleFavoritesFilter();
    ASSERT_TRUE(c->deck().cards().isEmpty());
    // The key serves as the sign of a reload: if the empty deck loaded itself again during the
    // 1000 ms of manual time below, it would no longer match.
    const int key = c->deck().swiperKey();
    // Frame after frame, nothing reloads the deck.
    for (int i = 0; i < 5; ++i) {
        env_.delays.advance(200);
        GameWindow::settle();
    }
    EXPECT_EQ(c->deck().swiperKey(), key);
    EXPECT_TRUE(c->deck().isFavoritesOnly());
    EXPECT_EQ(c->emptyText(), "No favourite cards yet\nTurn off the star to see every card");
    EXPECT_FALSE(c->emptyLessonButton()->isVisible());  // the lesson has cards
}

TEST_F(FlipCardScreenTest, LoadingOnlyWhileTheLessonIsBuiltThenItsCardsOrALessonChoice) {
    LWAppState& state = LWAppState::instance();
    state.setZiCardList({});
    // A build that waits until the test lets it finish.
    QObject gate;
    QList<ZiCardStruct> built = makeCards({"水", "火"});
    // The build stops at the gate until the object's name changes. gate and built are captured by
    // reference and declared before the watch, so they outlive it.
    LessonSelectionWatch watch(state, [&]() -> QCoro::Task<void> {
        co_await qCoro(&gate, &QObject::objectNameChanged);
        state.setZiCardList(built);
    });
    int chosen = 0;
    // Does what open does, but adds the lesson watch and the chooser, which the fixture's
    // environment leaves unset.
    const auto make = [&](GameWindow& window) {
        FlipCardEnvironment e = environment();
        e.lessons = &watch;
        e.chooseLesson = [&](QWidget*) -> QCoro::Task<void> {
            ++chosen;
            co_return;
        };
        auto* c = new FlipCardControl({}, std::move(e));
        window.open(c);
        env_.delays.advance(0);
        GameWindow::settle();
        return c;
    };

    // Started before the screen opens, so the screen finds an empty list with a build under way,
    // which is what separates loading from having no cards.
    watch.start();
    ASSERT_TRUE(watch.building());
    GameWindow window({1280, 800});
    FlipCardControl* c = make(window);
    EXPECT_EQ(c->emptyText(), "Loading...");
    // The change of name emits the signal that resumes the build. The deck then reloads through
    // the manual delays, hence the advance(0) below.
    gate.setObjectName("done");
    ASSERT_TRUE(waitUntil([&] { return !watch.building(); }));
    env_.delays.advance(0);
    GameWindow::settle();
    EXPECT_EQ(c->deck().totalCards(), 2);
    EXPECT_EQ(c->deck().cards()[0].word(), "水");

    // A lesson that builds no cards: not loading, but a way to another lesson,
    // from the empty deck and from the header at every size.
    built = {};
    for (const QSize size : {QSize(1280, 800), QSize(560, 900)}) {
        GameWindow other(size);
        // The finished build left 水 and 火 in the state, so the list must be emptied before the
        // next screen loads.
        state.setZiCardList({});
        FlipCardControl* d = make(other);
        EXPECT_EQ(d->emptyText(), "No cards available\nSelect a lesson to begin");
        ASSERT_TRUE(d->emptyLessonButton()->isVisible());
        ASSERT_NE(d->lessonButton(), nullptr);
        EXPECT_TRUE(d->lessonButton()->isVisible());
        EXPECT_TRUE(d->rect().contains(d->emptyLessonButton()->geometry()));
        other.grab().save(picturePath(
            QStringLiteral("flip_card_screen/no_cards_%1x%2.png").arg(size.width()).arg(size.height())));
        // chosen keeps counting over both sizes, so each round compares with its own start: one
        // more for the button in the empty deck and one for the header's.
        const int before = chosen;
        QTest::mouseClick(d->emptyLessonButton(), Qt::LeftButton);
        QTest::mouseClick(d->lessonButton(), Qt::LeftButton);
        EXPECT_EQ(chosen, before + 2);
    }
}

TEST_F(FlipCardScreenTest, TheCardBackShowsItsWordInEveryOrientation) {
    for (const QSize size : {QSize(1280, 800), QSize(900, 900), QSize(560, 900)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        GameWindow window(size);
        FlipCardControl* c = open(window);
        QWidget* card = c->swiper()->topCard();
        ASSERT_NE(card, nullptr);
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 20));
        // The turn must be over before the picture is taken, or the grab could catch the card
        // halfway.
        ASSERT_TRUE(waitUntil([&] { return !c->topFlipCard()->isFront() && !c->topFlipCard()->isTurning(); }));
        GameWindow::settle();
        auto* back = c->findChild<ZiBoardWidgetBack*>();
        ASSERT_NE(back, nullptr);
        const QRect inCard(back->mapTo(c, QPoint(0, 0)), back->size());
        // The word and its pinyin are drawn: dark ink on the light card.
        const QImage shot = back->grab().toImage();
        // Samples every second pixel in both directions, a quarter of the picture, so more than
        // 200 hits stand for roughly 800 dark pixels. A blank light card would give close to none.
        int ink = 0;
        for (int y = 0; y < shot.height(); y += 2)
            for (int x = 0; x < shot.width(); x += 2)
                if (qGray(shot.pixel(x, y)) < 80) ++ink;
        EXPECT_GT(ink, 200);
        window.grab().save(picturePath(
            QStringLiteral("flip_card_screen/back_%1x%2.png").arg(size.width()).arg(size.height())));
    }
}

TEST_F(FlipCardScreenTest, AHeaderButtonUnderThePointerKeepsItsIcon) {
    for (const bool dark : {false, true}) {
        GameWindow window({1280, 800}, dark);
        FlipCardControl* c = open(window);
        // The button is found by elimination: a tool button that does not sit directly in the
        // control and is neither back nor lesson. If several fit, the last one wins, so a new
        // header button can change which one is tested.
        QToolButton* refresh = nullptr;
        for (QToolButton* b : c->findChildren<QToolButton*>())
            if (b->parentWidget() != c && b != c->backButton() && b != c->lessonButton()) refresh = b;
        ASSERT_NE(refresh, nullptr);
        QTest::mouseMove(refresh, refresh->rect().center());
        GameWindow::settle();
        // Qt's styles take hover from the widget's under-mouse attribute, which a simulated move
        // need not set offscreen. The event and the attribute are therefore given by hand before
        // the repaint.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(refresh, &enter);
        refresh->setAttribute(Qt::WA_UnderMouse, true);
        refresh->update();
        GameWindow::settle();
        const QImage shot = refresh->grab().toImage();
        // Counts nearly black pixels, with a grey value under 40, and allows less than a quarter
        // of the button: for a 40 by 40 picture, fewer than 400.
        int dark_pixels = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (qGray(shot.pixel(x, y)) < 40) ++dark_pixels;
        // The button keeps its light icon on the header's colour: never a black block.
        EXPECT_LT(dark_pixels, shot.width() * shot.height() / 4) << (dark ? "dark" : "light");
        shot.save(picturePath(QStringLiteral("flip_card_screen/header_hover_%1.png").arg(dark ? "dark" : "light")));
    }
}
