#pragma once
// The flash-card deck over a temporary preferences folder, a favourites file,
// a progress store, a manual scheduler and clock, and a view that writes down
// what it is asked to do.

#include "app/custom_code/actions/favorites/favorites_service.h"
#include "app/custom_code/actions/flip_cards/flip_card_deck.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/progress/manual_progress_clock.h"
#include "app/loomwork/controls/manual_delay_scheduler.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace quillon::test {

struct RecordingDeckView : FlipCardDeckView {
    QStringList calls;
    int changes = 0;
    FlipCardDeck* deck = nullptr;
    // Programmatic swipes complete at once, as a swiper reports them.
    bool completeSwipes = true;

    void deckChanged() override { ++changes; }
    void turnCard(int index) override { calls << QStringLiteral("turn %1").arg(index); }
    void swipeTopCard(SwipeDirection d) override {
        calls << QStringLiteral("swipe ") + swipeDirectionName(d);
        if (completeSwipes && deck) deck->onCardSwiped(deck->currentIndex(), d);
    }
    void undoSwipe() override { calls << QStringLiteral("undo"); }
    void showMessage(const QString& text, int ms, QColor) override {
        calls << QStringLiteral("message %1 ").arg(ms) + text;
    }
    void passEnded() override { calls << QStringLiteral("pass ended"); }
    void strokeAnimationEnded() override { calls << QStringLiteral("animation ended"); }
};

// Cards of one character each (or words, when a text has several characters).
QList<ZiCardStruct> makeCards(const QStringList& words);

class DeckTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A new deck over the app state's card list (not loaded yet).
    FlipCardDeck& makeDeck();
    void setCards(const QStringList& words);
    // A progress store of its own (a new folder) for one case of a table.
    void freshProgress(const QString& name);

    LWAppState& state() { return LWAppState::instance(); }

    QTemporaryDir dir_;
    ManualDelayScheduler delays_;
    qint64 nowMs_ = 0;
    ManualProgressClock clock_;
    std::unique_ptr<GameProgressService> progress_;
    std::unique_ptr<FavoritesService> favorites_;
    RecordingDeckView view_;
    QStringList spoken_;
    std::function<QCoro::Task<void>()> updateCiList_;
    // The voice the next deck gets; the deck's clock follows the manual
    // scheduler when set.
    DeckVoice voice_;
    bool clockFollowsDelays_ = false;
    std::unique_ptr<FlipCardDeck> deck_;
};

}  // namespace quillon::test
