/*
 * Runs a pass as a loop between deck and view: a button asks the view to swipe, and the swipe is
 * taken in by onCardSwiped, which scores the card, moves the index and picks between a review pass
 * and the end. Loading copies the app state's cards into allCards_; cards_ is the working list,
 * narrowed by the favourites filter or replaced by the review pile. initializeCards resets a pass,
 * and both coroutines that rebuild the card list reload through it. Code that resumes after an
 * await checks life_ before it touches a member.
 */
#include "app/custom_code/actions/flip_cards/flip_card_deck.h"

#include "app/custom_code/actions/favorites/favorites_service.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/loomwork/controls/delay_scheduler.h"

#include <QDebug>

namespace quillon {

namespace {

QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace

// Up and down are named "top" and "bottom". A value outside the enum falls through to an empty
// string.
QString swipeDirectionName(SwipeDirection direction) {
    switch (direction) {
    case SwipeDirection::left: return QStringLiteral("left");
    case SwipeDirection::right: return QStringLiteral("right");
    case SwipeDirection::up: return QStringLiteral("top");
    case SwipeDirection::down: return QStringLiteral("bottom");
    }
    return {};
}

FlipCardDeck::FlipCardDeck(DeckServices services, FlipCardDeckView* view) : s_(std::move(services)), view_(view) {
    restartStopwatch();
}

// Dropping life_ here disarms pending delayed steps and suspended coroutines, since they hold only
// weak references to it.
FlipCardDeck::~FlipCardDeck() = default;

QString FlipCardDeck::t(const QString& en, const QString& zh) const { return s_.text ? s_.text(en, zh) : en; }

// A null view is tolerated here only; the paths that swipe, turn a card or show a message use
// view_ directly and need one.
void FlipCardDeck::changed() {
    if (view_) view_->deckChanged();
}

// Without a scheduler the step is dropped, not run at once. The weak token keeps a step that
// captured this from running after the deck is gone, so new delayed work that uses members should
// go through here.
void FlipCardDeck::later(int ms, std::function<void()> step) {
    if (!s_.delays) return;
    std::weak_ptr<int> alive = life_;
    s_.delays->schedule(ms, [alive, step = std::move(step)] {
        if (alive.lock()) step();
    });
}

void FlipCardDeck::speakForAWhile(const QString& line) {
    if (s_.mascot.triggerSpeaking) s_.mascot.triggerSpeaking(line);
    later(kMascotLineMs, [this] {
        if (s_.mascot.stopSpeaking) s_.mascot.stopSpeaking();
    });
}

// A stop stamp of 0 or more freezes the reading, and -1 means running. Started at 1000 and stopped
// at 61000, it gives 60000 however late it is asked.
qint64 FlipCardDeck::elapsedMs() const {
    const qint64 now = stopwatchStopped_ >= 0 ? stopwatchStopped_ : (s_.nowMs ? s_.nowMs() : 0);
    return now - stopwatchStart_;
}

// Only the first stop counts; a repeated call keeps the earlier stamp until restartStopwatch
// clears it.
void FlipCardDeck::stopStopwatch() {
    if (stopwatchStopped_ < 0) stopwatchStopped_ = s_.nowMs ? s_.nowMs() : 0;
}

void FlipCardDeck::restartStopwatch() {
    stopwatchStart_ = s_.nowMs ? s_.nowMs() : 0;
    stopwatchStopped_ = -1;
}

// Minutes are not wrapped into hours: 125000 ms gives "02:05" and 3725000 ms gives "62:05".
// Negative input is clamped to "00:00".
QString FlipCardDeck::elapsedText(qint64 ms) {
    const qint64 seconds = std::max<qint64>(0, ms / 1000);
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void FlipCardDeck::raiseSwiperKey() {
    ++swiperKey_;
    changed();
}

void FlipCardDeck::takeSnapshot() {
    const LWAppState& a = *s_.appState;
    lastLesson_ = a.selectedLesson();
    lastIsCi_ = a.isCiMode();
    lastGroup_ = a.bookCategory();
    lastBook_ = a.selectedBookName();
}

bool FlipCardDeck::stateDiffersFromSnapshot() const {
    const LWAppState& a = *s_.appState;
    return a.selectedLesson() != lastLesson_ || a.isCiMode() != lastIsCi_ || a.bookCategory() != lastGroup_ ||
           a.selectedBookName() != lastBook_;
}

// Starts a fresh main pass from the app state's current list, dropping faces, re-queue counts and
// the review pile. The favourites filter setting survives and is applied again.
void FlipCardDeck::initializeCards() {
    LWAppState& a = *s_.appState;
    hasInitialized_ = true;
    cards_ = a.ziCardList();
    // Kept before filtering, so that switching the filter off can restore the full list without
    // asking the app state again.
    allCards_ = cards_;
    cardFaces_.clear();
    persistedFace_ = false;
    if (isFavoritesOnly_) applyFavoritesFilter();
    totalCards_ = int(cards_.size());
    currentIndex_ = 0;
    cardsReviewed_ = 0;
    requeueCounts_.clear();
    reviewPile_.clear();
    isReviewPass_ = false;
    completionInProgress_ = false;
    restartStopwatch();
    ++swiperKey_;
    // Every load ends with a new snapshot, so the next check compares against what was loaded
    // here.
    takeSnapshot();
    // This is the unfiltered size: with 20 cards of which 3 are favourites, lastCardCount_ is 20
    // while totalCards_ is 3.
    lastCardCount_ = int(a.ziCardList().size());
    qDebug().noquote() << QStringLiteral("🎴 _initializeCards() called:") << QStringLiteral("\n   - cards:")
                       << totalCards_ << QStringLiteral("of") << allCards_.size() << QStringLiteral("\n   - swiper:")
                       << swiperKey_ << QStringLiteral("\n   - lesson:") << lastLesson_ << QStringLiteral("isCi:")
                       << boolText(lastIsCi_) << QStringLiteral("group:") << lastGroup_
                       << QStringLiteral("\n   - first:")
                       << (cards_.isEmpty() ? QStringLiteral("(none)") : cards_.first().word());
    changed();
    // Runs from the scheduler instead of inside this call, and reads the deck as it is by then.
    // The character listener is told here, after the view has already been asked once to show the
    // new cards.
    later(0, [this] {
        qDebug().noquote() << QStringLiteral("🔄 Post-frame UI refresh after _initializeCards");
        ++swiperKey_;
        changed();
        notifyCharacterChanged();
    });
}

QCoro::Task<void> FlipCardDeck::checkForStateChangesAndRefresh() {
    if (!stateDiffersFromSnapshot()) co_return;
    const LWAppState& a = *s_.appState;
    qDebug().noquote() << QStringLiteral("🔄 App state changed, refreshing cards:")
                       << QStringLiteral("\n   - Lesson: ") + lastLesson_ + QStringLiteral(" → ") + a.selectedLesson()
                       << QStringLiteral("\n   - isCi: ") + boolText(lastIsCi_) + QStringLiteral(" → ") +
                              boolText(a.isCiMode())
                       << QStringLiteral("\n   - Group: ") + lastGroup_ + QStringLiteral(" → ") + a.bookCategory()
                       << QStringLiteral("\n   - Book: ") + lastBook_ + QStringLiteral(" → ") + a.selectedBookName();
    // Taken before the await, so a second check arriving while the list is being rebuilt sees no
    // difference and does not start another rebuild. A further change of lesson or book in the
    // meantime still shows up as one.
    takeSnapshot();
    std::weak_ptr<int> alive = life_;
    qDebug().noquote() << QStringLiteral("📚 Immediate updateCiList call...");
    try {
        if (s_.updateCiList) co_await s_.updateCiList();
        qDebug().noquote() << QStringLiteral("✅ updateCiList completed, reinitializing cards...");
    } catch (const std::exception& e) {
        // The snapshot has already moved on, so nothing would retry: reload
        // from whatever the app state holds now rather than keep a stale deck.
        qWarning().noquote() << QStringLiteral("❌ Error in _checkForStateChangesAndRefresh: ") +
                                    QString::fromUtf8(e.what());
    }
    // The deck may have been destroyed while the task was suspended; alive lives in the coroutine
    // frame, so it can be asked without touching this.
    if (!alive.lock()) co_return;
    initializeCards();
    // With the two raises made by initializeCards, these bring one refresh to four new swiper
    // keys: at once, at 0 ms, at 50 ms and at 200 ms.
    later(50, [this] {
        qDebug().noquote() << QStringLiteral("🔄 didUpdate: First delayed refresh...");
        raiseSwiperKey();
    });
    later(200, [this] {
        qDebug().noquote() << QStringLiteral("🔄 didUpdate: Final delayed refresh...");
        raiseSwiperKey();
    });
}

QCoro::Task<void> FlipCardDeck::toggleCiZiMode() {
    LWAppState& a = *s_.appState;
    a.setIsCiMode(!a.isCiMode());
    // Moves this part of the snapshot along at once, so that checkForStateChangesAndRefresh does
    // not take the switch for an outside change and load a second time during the await.
    lastIsCi_ = a.isCiMode();
    changed();
    std::weak_ptr<int> alive = life_;
    try {
        if (s_.updateCiList) co_await s_.updateCiList();
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("❌ Error in updateCiList: ") + QString::fromUtf8(e.what());
    }
    // Reached after a failed rebuild too, so the deck then shows whatever list the app state
    // holds.
    if (alive.lock()) initializeCards();
}

QCoro::Task<void> FlipCardDeck::loadFavorites() {
    if (!s_.favorites) co_return;
    std::weak_ptr<int> alive = life_;
    co_await s_.favorites->loadFavorites();
    if (!alive.lock()) co_return;
    if (const auto aside = s_.favorites->takeDamagedNotice()) {
        view_->showMessage(
            t(QStringLiteral("⚠️ Your favourites could not be read. The file was kept aside and "
                             "the list starts empty."),
              QStringLiteral("⚠️ 收藏文件无法读取，已另存备份，收藏列表重新开始。")),
            4000, QColor::fromRgba(0xFFF57C00));
    }
    // Cards filtered before the favourites arrived were judged without them, so the filter runs
    // again and the total follows.
    if (isFavoritesOnly_) {
        applyFavoritesFilter();
        totalCards_ = int(cards_.size());
    }
    changed();
}

// progressLoaded_ stays false when there is no progress service or when the load throws, because
// the exception leaves before the flag is set.
QCoro::Task<void> FlipCardDeck::loadProgress() {
    if (!s_.progress) co_return;
    std::weak_ptr<int> alive = life_;
    co_await s_.progress->load();
    if (!alive.lock()) co_return;
    progressLoaded_ = true;
    changed();
}

// Narrows cards_ as it stands, not allCards_, so a caller that wants the whole lesson judged must
// reset cards_ first. One favourite character is enough to keep a word: a two-character card stays
// if either is marked. Without a favourites service no card is kept.
void FlipCardDeck::applyFavoritesFilter() {
    if (!isFavoritesOnly_) {
        cards_ = allCards_;
        return;
    }
    QList<ZiCardStruct> kept;
    for (const ZiCardStruct& card : std::as_const(cards_)) {
        const QList<ZiDataStruct> chars = card.ziData();
        if (std::any_of(chars.begin(), chars.end(),
                        [this](const ZiDataStruct& z) { return s_.favorites && s_.favorites->isZiFavorite(z.zi()); }))
            kept.append(card);
    }
    cards_ = kept;
}

// Starts again from the full list in both directions, then returns to the first card, because an
// index into the old list means nothing in the new one.
void FlipCardDeck::toggleFavoritesFilter() {
    isFavoritesOnly_ = !isFavoritesOnly_;
    cards_ = allCards_;
    applyFavoritesFilter();
    totalCards_ = int(cards_.size());
    currentIndex_ = 0;
    cardsReviewed_ = 0;
    ++swiperKey_;
    qDebug().noquote() << QStringLiteral("🌟 Favorites filter toggled: ") + boolText(isFavoritesOnly_)
                       << QStringLiteral("\n   - Cards after filter: ") + QString::number(totalCards_);
    changed();
    if (isFavoritesOnly_ && cards_.isEmpty()) {
        later(kEmptyFavouritesDelayMs, [this] {
            view_->showMessage(t(QStringLiteral("No favorite cards yet"), QStringLiteral("还没有收藏的卡片")), 2000,
                               QColor::fromRgba(0xFF4B39EF));
        });
    }
}

// A single character is looked up by itself, a word through its ci, which the first character
// carries.
bool FlipCardDeck::isCardFavorited(const ZiCardStruct& card) const {
    const QList<ZiDataStruct> chars = card.ziData();
    if (chars.isEmpty() || !s_.favorites) return false;
    if (chars.size() == 1) return s_.favorites->isZiFavorite(chars.first().zi());
    return s_.favorites->isCiPartiallyFavorite(chars.first().ci());
}

// The card is taken by value because the coroutine goes on using it after the await, when a
// caller's reference might be gone. Only the first character is toggled, passed together with its
// ci.
QCoro::Task<void> FlipCardDeck::toggleCardFavorite(ZiCardStruct card) {
    const QList<ZiDataStruct> chars = card.ziData();
    if (!s_.favorites || chars.isEmpty()) co_return;
    std::weak_ptr<int> alive = life_;
    co_await s_.favorites->toggleZiFavorite(chars.first().zi(), chars.first().ci());
    if (!alive.lock()) co_return;
    if (!s_.favorites->lastSaveSucceeded()) {
        view_->showMessage(
            t(QStringLiteral("⚠️ Could not save your favourites"), QStringLiteral("⚠️ 收藏未能保存")),
            3000, QColor::fromRgba(0xFFF57C00));
    }
    // Another character of the word may still be a favourite, and then the card stays in the
    // filtered deck, by the same test as applyFavoritesFilter.
    const bool stillFavourite = std::any_of(
        chars.begin(), chars.end(), [this](const ZiDataStruct& z) { return s_.favorites->isZiFavorite(z.zi()); });
    if (isFavoritesOnly_ && !stillFavourite) {
        const QString word = card.word();
        // Matches by word, so every card with that word leaves the working list; allCards_ keeps
        // them.
        cards_.erase(
            std::remove_if(cards_.begin(), cards_.end(), [&word](const ZiCardStruct& c) { return c.word() == word; }),
            cards_.end());
        totalCards_ = int(cards_.size());
        // Removing the last of 5 cards while on index 4 leaves 4 cards and moves the index to 3.
        // An emptied deck keeps its index, which notifyCharacterChanged guards against.
        if (currentIndex_ >= totalCards_ && totalCards_ > 0) currentIndex_ = totalCards_ - 1;
        ++swiperKey_;
    }
    changed();
}

void FlipCardDeck::togglePinyin() {
    isPinyinVisible_ = !isPinyinVisible_;
    changed();
}

void FlipCardDeck::knowIt() {
    if (cards_.isEmpty()) return;
    // Must be set before the view is asked to swipe, since onCardSwiped reads it to tell a button
    // from a hand gesture and clears it.
    swipeFromButton_ = true;
    view_->swipeTopCard(SwipeDirection::right);
}

void FlipCardDeck::studyMore() {
    if (cards_.isEmpty()) return;
    swipeFromButton_ = true;
    view_->swipeTopCard(SwipeDirection::left);
}

void FlipCardDeck::goToPreviousCard() {
    if (currentIndex_ <= 0) return;
    view_->undoSwipe();
    --currentIndex_;
    isAnimating_ = false;
    animatingCardIndex_ = -1;
    changed();
    notifyCharacterChanged();
}

// Leaves swipeFromButton_ alone, so this left swipe is handled like a gesture: no score and no
// re-queue. It stops on the last card (index 4 of 5), so it cannot end a pass.
void FlipCardDeck::goToNextCard() {
    if (currentIndex_ >= int(cards_.size()) - 1) return;
    view_->swipeTopCard(SwipeDirection::left);
}

void FlipCardDeck::recordChars(const ZiCardStruct& card, bool known) {
    if (!s_.progress) return;
    for (const ZiDataStruct& z : card.ziData()) {
        if (known)
            s_.progress->recordCorrectChar(z.zi());
        else
            s_.progress->recordWrongChar(z.zi());
    }
}

// Handles one finished swipe in a fixed order: classify and score, advance the counters, then
// check for the end of the pass, so a card re-queued by the last swipe is already on the pile when
// the end is decided.
void FlipCardDeck::onCardSwiped(int index, SwipeDirection direction) {
    if (s_.progress) s_.progress->recordDailyCharLearned();
    // An index outside the list gives no card: nothing is recorded or re-queued for it, but the
    // counters and the end-of-pass check still run.
    const bool inside = index >= 0 && index < cards_.size();
    const std::optional<ZiCardStruct> card = inside ? std::optional(cards_.at(index)) : std::nullopt;
    const QString word = card ? card->word() : QStringLiteral("?");
    const bool fromButton = swipeFromButton_;
    // Cleared at once, so one button press marks one swipe and a later gesture is not scored.
    swipeFromButton_ = false;
    qDebug().noquote() << QStringLiteral("👆 Card swiped: ") + word + QStringLiteral(" dir=") +
                              swipeDirectionName(direction) + QStringLiteral(" fromButton=") + boolText(fromButton) +
                              QStringLiteral(" pass=") +
                              (isReviewPass_ ? QStringLiteral("review") : QStringLiteral("main"));

    if (fromButton && direction == SwipeDirection::right) {
        spawnFloatingReward(QStringLiteral("+5 ⭐"), QColor::fromRgba(0xFFFFD54F));
        if (card) recordChars(*card, true);
    } else if (fromButton && direction == SwipeDirection::left) {
        spawnFloatingReward(QStringLiteral("+2 ⭐"), QColor::fromRgba(0xB3FFFFFF));
        if (card) {
            recordChars(*card, false);
            if (isReviewPass_) {
                qDebug().noquote() << QStringLiteral("   ↳ Review pass: no re-queue for ") + word;
            } else {
                // The count is per word and lasts until the next load. A word can come here again
                // when it is on several cards or is swiped again after a step back; the third time
                // it is scored but not added.
                const int count = requeueCounts_.value(word, 0);
                if (count >= kRequeueCap) {
                    qDebug().noquote() << QStringLiteral("   ↳ Re-queue cap reached for ") + word;
                } else {
                    requeueCounts_[word] = count + 1;
                    reviewPile_.append(*card);
                    qDebug().noquote() << QStringLiteral("   ↳ Re-queued %1 (%2/%3), pile=%4")
                                              .arg(word)
                                              .arg(count + 1)
                                              .arg(kRequeueCap)
                                              .arg(reviewPile_.size());
                    speakForAWhile(t(QStringLiteral("Added to review pile 🔁"), QStringLiteral("已加入复习队列 🔁")));
                }
            }
        }
    } else {
        qDebug().noquote() << QStringLiteral("   ↳ Gesture (no classification)");
    }

    // Integer division: with 10 cards this fires on index 4, with 7 on index 2. A single card
    // gives 0 and never matches.
    if (totalCards_ > 0 && index + 1 == totalCards_ / 2)
        speakForAWhile(t(QStringLiteral("Half way! 加油!"), QStringLiteral("过半啦！加油！")));

    ++cardsReviewed_;
    // After the last card this equals the list size, one past the end, unless a review pass below
    // sets it back to 0.
    currentIndex_ = index + 1;
    mascotTapCount_ = 0;
    if (card) {
        for (ZiDataStruct z : card->ziData()) z.setIsAnimationEnabled(false);
    }
    isAnimating_ = false;
    animatingCardIndex_ = -1;
    if (index + 1 >= totalCards_) {
        if (reviewPile_.isEmpty()) {
            qDebug().noquote() << QStringLiteral("🏁 Pass finished, firing completion dialog in 300ms");
            std::weak_ptr<int> alive = life_;
            FlipCardDeckView* view = view_;
            // Scheduled directly instead of through later() so that a closed deck still leaves a
            // log line. The view pointer is copied because this must not be read then, and it is
            // used only while the token lives.
            if (s_.delays) {
                s_.delays->schedule(kPassEndDelayMs, [alive, view] {
                    if (alive.lock())
                        view->passEnded();
                    else
                        qDebug().noquote() << QStringLiteral("🏁 Pass finished after the deck was closed");
                });
            }
        } else {
            // The pile becomes the deck: 3 cards put aside out of 10 give a pass of 3 starting at
            // index 0. The pile must be emptied, and since a review pass adds nothing to it, the
            // end of that pass reaches passEnded.
            cards_ = reviewPile_;
            reviewPile_.clear();
            totalCards_ = int(cards_.size());
            currentIndex_ = 0;
            cardsReviewed_ = 0;
            isReviewPass_ = true;
            ++swiperKey_;
            QStringList words;
            for (const ZiCardStruct& c : std::as_const(cards_)) words << c.word();
            qDebug().noquote() << QStringLiteral("🔁 Review pass: %1 card(s): ").arg(totalCards_) +
                                      words.join(QStringLiteral(", "));
            speakForAWhile(t(QStringLiteral("🔁 Review pass: %1 card(s)!").arg(totalCards_),
                             QStringLiteral("🔁 复习 %1 张！").arg(totalCards_)));
        }
    }
    changed();
    if (s_.appState) s_.appState->changeCartoonBackgroundForCard();
    notifyCharacterChanged();
}

// With persistence off, only this card's face flips. With it on, all cards take the new face, but
// the tapped one is still turning in the view, so its stored face changes only after the turn has
// settled.
void FlipCardDeck::toggleCardFace(int index) {
    if (!s_.appState->persistFlipCardFace()) {
        cardFaces_[index] = !cardFaces_.value(index, false);
        view_->turnCard(index);
        return;
    }
    const bool old = cardFaces_.value(index, persistedFace_);
    const bool now = !old;
    view_->turnCard(index);
    persistedFace_ = now;
    for (int i = 0; i < cards_.size(); ++i) {
        cardFaces_[i] = now;
        // The other cards do not animate; a raised key has them rebuilt on the new face.
        if (i != index) cardKeys_[i] = cardKeys_.value(i, 0) + 1;
    }
    cardFaces_[index] = old;
    const int serial = ++faceToggleSerial_;
    changed();
    later(kFaceSettleMs, [this, index, now, serial] {
        // Only the newest toggle may write. If card 0 and then card 1 are tapped within 820 ms,
        // the second tap has already given card 0 its face, and the first tap's step would
        // overwrite it.
        if (serial != faceToggleSerial_) return;
        cardFaces_[index] = now;
        changed();
    });
}

// A stored face wins. A card without one shows the shared face when persistence is on, otherwise
// its front.
bool FlipCardDeck::cardShowsBack(int index) const {
    if (cardFaces_.contains(index)) return cardFaces_.value(index);
    return s_.appState->persistFlipCardFace() ? persistedFace_ : false;
}

// Labels overlap when swipes come quickly, so each is removed by its own id, not by position or
// text.
void FlipCardDeck::spawnFloatingReward(const QString& text, QColor colour) {
    const int id = nextRewardId_++;
    floatingRewards_.append({id, text, colour});
    changed();
    later(kRewardLifeMs, [this, id] {
        floatingRewards_.erase(std::remove_if(floatingRewards_.begin(), floatingRewards_.end(),
                                              [id](const FloatingReward& r) { return r.id == id; }),
                               floatingRewards_.end());
        changed();
    });
}

void FlipCardDeck::notifyCharacterChanged() {
    // Silent on an empty deck and when the index is one past the end, as after the last swipe of a
    // pass.
    if (!s_.onCharacterChanged || cards_.isEmpty() || currentIndex_ < 0 || currentIndex_ >= cards_.size()) return;
    const QList<ZiDataStruct> chars = cards_.at(currentIndex_).ziData();
    if (!chars.isEmpty()) s_.onCharacterChanged(chars.first());
}

}  // namespace quillon
