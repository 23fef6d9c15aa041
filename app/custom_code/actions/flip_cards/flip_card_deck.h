#pragma once
// The flash-card deck: the current lesson's cards (one per character, or per
// word in word mode) as a pass of two-faced cards the pupil swipes through.
//
// A swipe started by "Know it" (right) counts the card's characters as known,
// one started by "Study more" (left) as not yet known and puts the card on the
// review pile (at most twice per word per load), which is played once more
// after the main pass; hand gestures only move on. The deck keeps the
// favourites filter, the face each card shows, floating reward labels and a
// stroke-animation position, and asks its view to show what changed.
//
// Plain logic: the view, the clock, the timers, the mascot and the services
// come in through DeckServices, so the rules run without a window. Delayed
// steps run only while the deck lives (a token they check); none is
// cancelled by a reload. UI thread only.

#include "app/app_state/lw_app_state.h"
#include "app/backend/schema/structs/zi_card_struct.h"
#include "app/custom_code/actions/flip_cards/recording_track.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace quillon {

class DelayScheduler;
class FavoritesService;
class GameProgressService;

enum class SwipeDirection { left, right, up, down };
QString swipeDirectionName(SwipeDirection direction);

// What the deck asks of the screen that shows it.
class FlipCardDeckView {
public:
    virtual ~FlipCardDeckView() = default;
    // State changed: show it.
    virtual void deckChanged() = 0;
    // Turn card i's flip view (it animates on its own).
    virtual void turnCard(int index) = 0;
    // Swipe the top card out from code, or bring the last one back.
    virtual void swipeTopCard(SwipeDirection direction) = 0;
    virtual void undoSwipe() = 0;
    // A floating message bar.
    virtual void showMessage(const QString& text, int durationMs, QColor colour) = 0;
    // The pass ended with an empty review pile (300 ms after its last swipe).
    virtual void passEnded() = 0;
    // A stroke animation pass ended on its own or was stopped (the deck is
    // still there); a recording stops here.
    virtual void strokeAnimationEnded() {}
};

// The mascot as the deck uses it.
struct DeckMascot {
    std::function<void(const QString&)> triggerSpeaking;
    std::function<void()> stopSpeaking;
};

// The voice of the stroke animation (the playback service in the app); each
// completes when its playback has ended. An empty one is silent and done at once.
struct DeckVoice {
    std::function<QCoro::Task<>(QString)> playPinyinAudio;
    std::function<QCoro::Task<>(QString)> playPinyinAudioAndWait;
    std::function<QCoro::Task<>(QStringList)> playPinyinSequenceWithOverlap;
};

struct DeckServices {
    LWAppState* appState = nullptr;
    FavoritesService* favorites = nullptr;
    GameProgressService* progress = nullptr;
    DelayScheduler* delays = nullptr;
    // Milliseconds of a monotonic clock (the session stopwatch reads it).
    std::function<qint64()> nowMs;
    // Rebuilds the app state's card list; a failure is an exception of the task.
    std::function<QCoro::Task<void>()> updateCiList;
    DeckMascot mascot;
    // The English text, or the Chinese one, by the interface language.
    std::function<QString(const QString& en, const QString& zh)> text;
    // Told the first character of the card on top after a load, a swipe and a step back.
    std::function<void(const ZiDataStruct&)> onCharacterChanged;
    DeckVoice voice;
};

struct FloatingReward {
    int id = 0;
    QString text;
    QColor color;
};

class FlipCardDeck {
public:
    static constexpr int kRequeueCap = 2;
    static constexpr int kPassEndDelayMs = 300;
    static constexpr int kMascotLineMs = 3000;
    static constexpr int kRewardLifeMs = 1200;
    static constexpr int kFaceSettleMs = 820;
    static constexpr int kEmptyFavouritesDelayMs = 100;

    FlipCardDeck(DeckServices services, FlipCardDeckView* view);
    ~FlipCardDeck();
    FlipCardDeck(const FlipCardDeck&) = delete;
    FlipCardDeck& operator=(const FlipCardDeck&) = delete;

    // Loading.
    void initializeCards();
    // Reloads when the lesson, word mode, book category or book differ from
    // the snapshot of the last load. A failing list rebuild is logged and the
    // deck reloads from what the app state holds all the same.
    QCoro::Task<void> checkForStateChangesAndRefresh();
    bool stateDiffersFromSnapshot() const;
    void takeSnapshot();
    QCoro::Task<void> toggleCiZiMode();
    QCoro::Task<void> loadFavorites();
    QCoro::Task<void> loadProgress();

    // Swipes.
    void onCardSwiped(int index, SwipeDirection direction);
    void knowIt();
    void studyMore();
    void goToPreviousCard();
    void goToNextCard();

    // Faces, favourites, pinyin, animation.
    void toggleCardFace(int index);
    bool cardShowsBack(int index) const;
    // Changes when card i must be rebuilt showing its face anew.
    int cardKeyGeneration(int index) const { return cardKeys_.value(index, 0); }
    QCoro::Task<void> toggleCardFavorite(ZiCardStruct card);
    bool isCardFavorited(const ZiCardStruct& card) const;
    void toggleFavoritesFilter();
    void togglePinyin();
    void refreshCards() { initializeCards(); }
    // Stops the stroke animation of that card when it plays, else starts it.
    void toggleAnimation(int index);
    // The voiced stroke animation of a card: each stroke shown while its name
    // is voiced, each character's pinyin after its strokes and, for a word,
    // the word's syllables at the end. While a recording track is open the
    // clips of what is voiced go onto it. Completes when the pass has ended.
    QCoro::Task<> startStrokeAnimation(int index);
    void stopStrokeAnimation();
    QCoro::Task<> playStrokeSound(ZiDataStruct zi, int strokeIndex);

    // The recording's sound track: opened when a recording starts, closed by its end.
    void openRecordingTrack();
    RecordingTrack* recordingTrack() const { return track_.get(); }
    std::unique_ptr<RecordingTrack> takeRecordingTrack() { return std::move(track_); }

    // The session stopwatch.
    qint64 elapsedMs() const;
    void stopStopwatch();
    void restartStopwatch();
    static QString elapsedText(qint64 ms);

    // Reads.
    const QList<ZiCardStruct>& cards() const { return cards_; }
    const QList<ZiCardStruct>& allCards() const { return allCards_; }
    const QList<ZiCardStruct>& reviewPile() const { return reviewPile_; }
    int totalCards() const { return totalCards_; }
    int currentIndex() const { return currentIndex_; }
    int cardsReviewed() const { return cardsReviewed_; }
    int swiperKey() const { return swiperKey_; }
    bool isReviewPass() const { return isReviewPass_; }
    bool hasInitialized() const { return hasInitialized_; }
    bool isPinyinVisible() const { return isPinyinVisible_; }
    bool isFavoritesOnly() const { return isFavoritesOnly_; }
    bool isPlayingFlipAnimation() const { return isAnimating_; }
    int animatingCardIndex() const { return animatingCardIndex_; }
    int animatingCharIndex() const { return animatingCharIndex_; }
    int animatingStrokeIndex() const { return animatingStrokeIndex_; }
    bool progressLoaded() const { return progressLoaded_; }
    int requeueCount(const QString& word) const { return requeueCounts_.value(word, 0); }
    const QList<FloatingReward>& floatingRewards() const { return floatingRewards_; }
    int lastCardCount() const { return lastCardCount_; }
    void setLastCardCount(int n) { lastCardCount_ = n; }
    int mascotTapCount() const { return mascotTapCount_; }
    void setMascotTapCount(int n) { mascotTapCount_ = n; }
    bool completionInProgress() const { return completionInProgress_; }
    void setCompletionInProgress(bool on) { completionInProgress_ = on; }
    void raiseSwiperKey();
    const DeckServices& services() const { return s_; }
    std::weak_ptr<int> lifeToken() const { return life_; }

private:
    QString t(const QString& en, const QString& zh) const;
    void changed();
    void later(int ms, std::function<void()> step);
    void speakForAWhile(const QString& line);
    void applyFavoritesFilter();
    void spawnFloatingReward(const QString& text, QColor colour);
    void notifyCharacterChanged();
    void recordChars(const ZiCardStruct& card, bool known);

    DeckServices s_;
    FlipCardDeckView* view_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);

    QList<ZiCardStruct> cards_;
    QList<ZiCardStruct> allCards_;
    int totalCards_ = 0;
    int currentIndex_ = 0;
    int cardsReviewed_ = 0;
    int swiperKey_ = 0;
    qint64 stopwatchStart_ = 0;
    qint64 stopwatchStopped_ = -1;
    bool isPinyinVisible_ = false;
    bool isFavoritesOnly_ = false;
    bool isAnimating_ = false;
    int animatingCardIndex_ = -1;
    int animatingCharIndex_ = -1;
    int animatingStrokeIndex_ = -1;
    QHash<int, int> cardKeys_;
    QHash<int, bool> cardFaces_;
    bool persistedFace_ = false;
    int faceToggleSerial_ = 0;
    QHash<QString, int> requeueCounts_;
    QList<ZiCardStruct> reviewPile_;
    bool isReviewPass_ = false;
    bool completionInProgress_ = false;
    bool swipeFromButton_ = false;
    bool hasInitialized_ = false;
    QString lastLesson_;
    bool lastIsCi_ = false;
    QString lastGroup_;
    QString lastBook_;
    int lastCardCount_ = 0;
    bool progressLoaded_ = false;
    QList<FloatingReward> floatingRewards_;
    int nextRewardId_ = 0;
    int mascotTapCount_ = 0;
    // Raised by every start, so that a pass still waiting on a sound after a
    // stop and a new start ends instead of walking on.
    int animationPass_ = 0;
    std::unique_ptr<RecordingTrack> track_;
};

}  // namespace quillon
