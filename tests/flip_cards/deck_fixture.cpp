/*
 * Gives every deck test a world of its own. SetUp points preferences at a temporary folder, resets
 * the app state and creates the progress and favourites services; TearDown undoes the global
 * parts. In between, a test fills the state through setCards, sets the voice or clock if it needs
 * them, and calls makeDeck, which joins all of this to one deck and the recording view.
 */
#include "tests/flip_cards/deck_fixture.h"

#include "app/loomwork/prefs/preferences.h"

#include <QCoro/QCoroTask>

namespace quillon::test {

// Strokes and pinyin are the same for every character, so tests can tell cards apart only by their
// text. "小人" gives two entries that both carry ci "小人"; "大" gives one with an empty ci.
QList<ZiCardStruct> makeCards(const QStringList& words) {
    QList<ZiCardStruct> cards;
    for (const QString& word : words) {
        QList<ZiDataStruct> chars;
        for (const QChar c : word)
            chars << ZiDataStruct({.zi = QString(c),
                                   .strokes = QStringLiteral(R"(["M 120 700 L 900 700 L 900 620 L 120 620 Z",)"
                                                             R"("M 470 860 L 550 860 L 550 0 L 470 0 Z"])"),
                                   .pinyin = QStringLiteral("yi1"),
                                   .ci = word.size() > 1 ? word : QString()});
        cards << ZiCardStruct({.word = word, .ziData = chars});
    }
    return cards;
}

void DeckTest::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    Preferences::resetDefaultInstance();
    Preferences::setDefaultFolder(dir_.path());
    LWAppState::resetForTests();
    QCoro::waitFor(state().initializePersistedState());
    const QString folder = dir_.path() + QStringLiteral("/progress");
    progress_ = std::make_unique<GameProgressService>([folder] { return Preferences::open(folder); }, clock_);
    favorites_ = std::make_unique<FavoritesService>(
        std::make_shared<FavoritesFileStorage>(dir_.path() + QStringLiteral("/favorites.json")));
}

void DeckTest::TearDown() {
    // The deck holds raw pointers to the services, scheduler and view, so it goes first, while
    // they are still alive.
    deck_.reset();
    LWAppState::resetForTests();
    Preferences::resetDefaultInstance();
    Preferences::setDefaultFolder({});
}

// Call this before makeDeck: a deck already built keeps the raw pointer to the store replaced
// here.
void DeckTest::freshProgress(const QString& name) {
    const QString folder = dir_.path() + QStringLiteral("/progress-") + name;
    progress_ = std::make_unique<GameProgressService>([folder] { return Preferences::open(folder); }, clock_);
}

void DeckTest::setCards(const QStringList& words) { state().setZiCardList(makeCards(words)); }

FlipCardDeck& DeckTest::makeDeck() {
    DeckServices s;
    s.appState = &state();
    s.favorites = favorites_.get();
    s.progress = progress_.get();
    s.delays = &delays_;
    // The flag and nowMs_ are read on every call, so a test can move the time after the deck is
    // built.
    s.nowMs = [this] { return clockFollowsDelays_ ? qint64(delays_.nowMs()) : nowMs_; };
    s.voice = voice_;
    // Looked up when called, so a test may set updateCiList_ after makeDeck; while it is empty,
    // the refresh leaves the list as it is.
    s.updateCiList = [this]() -> QCoro::Task<void> {
        if (updateCiList_) co_await updateCiList_();
    };
    s.mascot.triggerSpeaking = [this](const QString& line) { spoken_ << line; };
    s.mascot.stopSpeaking = [this] { spoken_ << QStringLiteral("(stop)"); };
    s.text = [](const QString& en, const QString&) { return en; };
    deck_ = std::make_unique<FlipCardDeck>(std::move(s), &view_);
    view_.deck = deck_.get();
    return *deck_;
}

}  // namespace quillon::test
