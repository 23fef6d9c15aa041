// The flash-card deck's rules as tables: swipe classes, the review pass, the
// favourites filter, remembered faces and reloads.

#include "tests/flip_cards/deck_fixture.h"

#include <QCoro/QCoroTask>

using namespace quillon;
using namespace quillon::test;

namespace {

enum class How { knowIt, studyMore, gestureLeft, gestureRight, gestureUp };

// The buttons go through the deck's own methods, while the gestures report a finished swipe
// straight to onCardSwiped, without the view's swipeTopCard.
void act(FlipCardDeck& deck, How how) {
    switch (how) {
    case How::knowIt: deck.knowIt(); break;
    case How::studyMore: deck.studyMore(); break;
    case How::gestureLeft: deck.onCardSwiped(deck.currentIndex(), SwipeDirection::left); break;
    case How::gestureRight: deck.onCardSwiped(deck.currentIndex(), SwipeDirection::right); break;
    case How::gestureUp: deck.onCardSwiped(deck.currentIndex(), SwipeDirection::up); break;
    }
}

}  // namespace

// All five ways advance the deck and count the character as learned. Only the two buttons pay a
// reward, and only "Study more" marks the character weak and puts its card on the review pile.
TEST_F(DeckTest, SwipeClasses) {
    struct Case {
        How how;
        QString reward;  // empty: none
        QStringList weak;
        int pile;
    };
    const QList<Case> cases = {
        {How::knowIt, "+5 ⭐", {}, 0},   {How::studyMore, "+2 ⭐", {"大"}, 1}, {How::gestureLeft, "", {}, 0},
        {How::gestureRight, "", {}, 0}, {How::gestureUp, "", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.how));
        // The table reuses 大, so a shared store would carry the weak mark from the studyMore case
        // into the gesture cases that expect none.
        freshProgress(QString::number(int(c.how)));
        setCards({"大", "小", "人"});
        FlipCardDeck& deck = makeDeck();
        deck.initializeCards();
        const int learnedBefore = progress_->dailyCharsLearned();
        act(deck, c.how);
        EXPECT_EQ(deck.currentIndex(), 1);
        EXPECT_EQ(deck.cardsReviewed(), 1);
        EXPECT_EQ(progress_->dailyCharsLearned(), learnedBefore + 1) << "every swipe counts as learned";
        EXPECT_EQ(progress_->weakCharacters(), c.weak);
        EXPECT_EQ(deck.reviewPile().size(), c.pile);
        QStringList rewards;
        for (const FloatingReward& r : deck.floatingRewards()) rewards << r.text;
        EXPECT_EQ(rewards, c.reward.isEmpty() ? QStringList() : QStringList{c.reward});
        delays_.advance(FlipCardDeck::kRewardLifeMs);
        EXPECT_TRUE(deck.floatingRewards().isEmpty());
    }
}

TEST_F(DeckTest, KnowItAfterStudyMoreForgivesTheCharacter) {
    setCards({"大"});
    FlipCardDeck& deck = makeDeck();
    deck.initializeCards();
    // With a single card this swipe also ends the first pass, so the review pass has already begun
    // and the next knowIt meets 大 again.
    deck.studyMore();
    EXPECT_EQ(progress_->weakCharacters(), QStringList{"大"});
    deck.knowIt();  // the review pass
    EXPECT_TRUE(progress_->weakCharacters().isEmpty());
}

TEST_F(DeckTest, OneCardReviewPassThenPassEnd) {
    setCards({"大"});
    FlipCardDeck& deck = makeDeck();
    deck.initializeCards();
    deck.studyMore();
    EXPECT_TRUE(deck.isReviewPass());
    EXPECT_EQ(deck.totalCards(), 1);
    EXPECT_EQ(deck.currentIndex(), 0);
    EXPECT_TRUE(spoken_.contains("Added to review pile 🔁"));
    EXPECT_TRUE(spoken_.contains("🔁 Review pass: 1 card(s)!"));
    EXPECT_FALSE(spoken_.contains("Half way! 加油!")) << "never with one card";

    deck.studyMore();
    EXPECT_TRUE(deck.reviewPile().isEmpty()) << "nothing is re-queued in the review pass";
    // The end of the pass is announced after a delay on the manual scheduler: nothing one
    // millisecond early, then exactly one call.
    delays_.advance(FlipCardDeck::kPassEndDelayMs - 1);
    EXPECT_FALSE(view_.calls.contains("pass ended"));
    delays_.advance(1);
    EXPECT_EQ(view_.calls.count("pass ended"), 1);
}

TEST_F(DeckTest, ReviewPileCapsAWordAtTwo) {
    // The same word twice in the list, and a card brought back and sent to "Study more" again.
    setCards({"大", "大", "小"});
    FlipCardDeck& deck = makeDeck();
    deck.initializeCards();
    // Both 大 cards are queued, which brings the count for the word to two and the index to 2, on
    // 小.
    deck.studyMore();
    deck.studyMore();
    EXPECT_EQ(deck.requeueCount("大"), 2);
    deck.goToPreviousCard();
    EXPECT_TRUE(view_.calls.contains("undo"));
    EXPECT_EQ(deck.currentIndex(), 1);
    // Back on the second 大, this is the third request for the same word, so the pile stays at two.
    // The swipe still advances to 小, and knowIt there finishes the pass, leaving two cards to
    // review.
    deck.studyMore();
    EXPECT_EQ(deck.reviewPile().size(), 2) << "a third time only logs the cap";
    deck.knowIt();
    EXPECT_TRUE(deck.isReviewPass());
    EXPECT_EQ(deck.totalCards(), 2);
    EXPECT_TRUE(spoken_.contains("Half way! 加油!"));
}

TEST_F(DeckTest, GoToNextCardIsAGestureAndStopsAtTheLastCard) {
    setCards({"大", "小"});
    FlipCardDeck& deck = makeDeck();
    deck.initializeCards();
    deck.goToNextCard();
    EXPECT_EQ(deck.currentIndex(), 1);
    EXPECT_TRUE(deck.floatingRewards().isEmpty());
    // Already on the last card, so no swipe is asked of the view: the count of "swipe left" stays
    // at one and the pass does not end.
    deck.goToNextCard();
    EXPECT_EQ(deck.currentIndex(), 1);
    EXPECT_EQ(view_.calls.count("swipe left"), 1);
}

TEST_F(DeckTest, SwipeOutsideTheDeckStillAdvances) {
    setCards({"大", "小"});
    FlipCardDeck& deck = makeDeck();
    deck.initializeCards();
    // The new index is taken from the swiped one, 7 + 1 = 8, not from the current index 0. No card
    // stands at 7, so no character can be marked weak.
    deck.onCardSwiped(7, SwipeDirection::left);
    EXPECT_EQ(deck.currentIndex(), 8);
    EXPECT_TRUE(progress_->weakCharacters().isEmpty());
}

TEST_F(DeckTest, FavouritesFilter) {
    setCards({"大", "小人", "山"});
    FlipCardDeck& deck = makeDeck();
    QCoro::waitFor(deck.loadFavorites());
    deck.initializeCards();

    // Nothing is starred yet, so the filter empties the deck at once, while the message comes only
    // after its delay.
    deck.toggleFavoritesFilter();
    EXPECT_TRUE(deck.cards().isEmpty());
    delays_.advance(FlipCardDeck::kEmptyFavouritesDelayMs);
    EXPECT_TRUE(view_.calls.contains("message 2000 No favorite cards yet"));
    deck.toggleFavoritesFilter();
    EXPECT_EQ(deck.totalCards(), 3);

    // The star of the word card toggles its first character and records the word.
    QCoro::waitFor(deck.toggleCardFavorite(deck.cards()[1]));
    EXPECT_TRUE(favorites_->isZiFavorite("小"));
    EXPECT_EQ(favorites_->favoriteCi(), QStringList{"小人"});
    EXPECT_TRUE(deck.isCardFavorited(deck.cards()[1]));
    QCoro::waitFor(deck.toggleCardFavorite(deck.cards()[2]));

    // 小 and 山 are now starred, so the filter keeps 小人 and 山 in list order and drops 大.
    deck.toggleFavoritesFilter();
    ASSERT_EQ(deck.totalCards(), 2);
    EXPECT_EQ(deck.cards()[0].word(), "小人");
    deck.goToNextCard();
    ASSERT_EQ(deck.currentIndex(), 1);

    // Unstarring the top card in favourites-only mode drops it.
    QCoro::waitFor(deck.toggleCardFavorite(deck.cards()[1]));
    // The deck shrinks from two cards to one while the index is 1, so the index has to fall back
    // to 0 to stay on a card.
    EXPECT_EQ(deck.totalCards(), 1);
    EXPECT_EQ(deck.currentIndex(), 0);
    QCoro::waitFor(deck.toggleCardFavorite(deck.cards()[0]));
    EXPECT_EQ(deck.totalCards(), 0);
    EXPECT_EQ(deck.currentIndex(), 0) << "kept unchanged when the deck empties";
}

TEST_F(DeckTest, RememberedFacesAndReloadResetsThem) {
    setCards({"大", "小", "山", "水"});
    FlipCardDeck& deck = makeDeck();
    deck.initializeCards();

    // Faces are not yet shared between cards here, so turning card 1 leaves card 2 on its front.
    deck.toggleCardFace(1);
    EXPECT_TRUE(view_.calls.contains("turn 1"));
    EXPECT_TRUE(deck.cardShowsBack(1));
    EXPECT_FALSE(deck.cardShowsBack(2));

    state().setPersistFlipCardFace(true);
    // With the shared face on, turning card 2 carries its new side to the other cards at once, and
    // their key generation rises so that they are rebuilt. Card 2 itself reports the back only
    // after the settle time, and its key stays at 0.
    deck.toggleCardFace(2);
    EXPECT_TRUE(deck.cardShowsBack(0));
    EXPECT_TRUE(deck.cardShowsBack(3));
    EXPECT_FALSE(deck.cardShowsBack(2)) << "the turning card is not rebuilt mid-turn";
    EXPECT_GT(deck.cardKeyGeneration(0), 0);
    EXPECT_EQ(deck.cardKeyGeneration(2), 0);
    delays_.advance(FlipCardDeck::kFaceSettleMs);
    EXPECT_TRUE(deck.cardShowsBack(2));
    EXPECT_TRUE(deck.cardShowsBack(7)) << "cards without an entry take the last face turned to";

    // The shared-face setting is still on, yet loading the cards again forgets the remembered
    // faces and every card starts on its front.
    deck.initializeCards();
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(deck.cardShowsBack(i)) << i;
}

TEST_F(DeckTest, StateChangeReloadsEvenWhenTheListRebuildFails) {
    setCards({"大", "小"});
    state().setSelectedLesson("3A01 一");
    FlipCardDeck& deck = makeDeck();
    deck.initializeCards();
    deck.knowIt();
    ASSERT_EQ(deck.currentIndex(), 1);

    // The rebuild replaces the list and then throws, so the deck must both survive the error and
    // pick up the three new cards. The unreachable co_return makes the lambda a coroutine, which
    // keeps the exception in the task until it is awaited.
    updateCiList_ = [this]() -> QCoro::Task<void> {
        setCards({"山", "水", "火"});
        throw std::runtime_error("database is locked");
        co_return;
    };
    // Changing the lesson makes the state differ from the snapshot the deck took, which is what
    // triggers the reload. Afterwards the snapshot must match again, even though the rebuild
    // failed, or every later check would reload.
    state().setSelectedLesson("3A02 二");
    QCoro::waitFor(deck.checkForStateChangesAndRefresh());
    EXPECT_FALSE(deck.stateDiffersFromSnapshot());
    EXPECT_EQ(deck.totalCards(), 3);
    EXPECT_EQ(deck.currentIndex(), 0);
    EXPECT_EQ(deck.cards()[0].word(), "山");

    // Nothing changed since: no reload.
    const int key = deck.swiperKey();
    QCoro::waitFor(deck.checkForStateChangesAndRefresh());
    EXPECT_EQ(deck.swiperKey(), key);
}

TEST_F(DeckTest, WordModeSwitchAndStopwatch) {
    setCards({"大"});
    FlipCardDeck& deck = makeDeck();
    deck.initializeCards();
    // The list depends on the mode at the moment of the call, so finding 大人 afterwards proves that
    // the mode is switched before the list is rebuilt. In the other order the deck would still
    // show 大.
    updateCiList_ = [this]() -> QCoro::Task<void> {
        setCards(state().isCiMode() ? QStringList{"大人"} : QStringList{"大"});
        co_return;
    };
    QCoro::waitFor(deck.toggleCiZiMode());
    EXPECT_TRUE(state().isCiMode());
    EXPECT_FALSE(deck.stateDiffersFromSnapshot());
    EXPECT_EQ(deck.cards()[0].word(), "大人");

    // 75 minutes and 3.4 seconds are 4,503,400 ms. Minutes run past 59 without turning into hours,
    // and the part of a second is dropped, which gives "75:03".
    nowMs_ += 75 * 60000 + 3400;
    EXPECT_EQ(FlipCardDeck::elapsedText(deck.elapsedMs()), "75:03");
    deck.stopStopwatch();
    // A stopwatch still running would now show "75:08"; the stopped one keeps its reading.
    nowMs_ += 5000;
    EXPECT_EQ(FlipCardDeck::elapsedText(deck.elapsedMs()), "75:03");
}

