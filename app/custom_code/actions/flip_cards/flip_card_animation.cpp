// The deck's voiced stroke animation and its recording's sound track.

#include "app/custom_code/actions/flip_cards/flip_card_deck.h"

#include "app/custom_code/actions/handwriting/median_list.h"
#include "app/custom_code/actions/handwriting/stroke_names.h"
#include "app/custom_code/games/frame/delay_wait.h"

#include <QDebug>

namespace quillon {

namespace {

// Dropping empty parts keeps the positions right when spaces are doubled: "a  b" gives a at 0 and
// b at 1.
QStringList spaceSeparated(const QString& text) { return text.split(QChar(u' '), Qt::SkipEmptyParts); }

// A voice that is not set is passed over, so the animation runs on in silence.
QCoro::Task<> play(const std::function<QCoro::Task<>(QString)>& voice, QString text) {
    if (voice) co_await voice(std::move(text));
}

QCoro::Task<> playSequence(const std::function<QCoro::Task<>(QStringList)>& voice, QStringList syllables) {
    if (voice) co_await voice(std::move(syllables));
}

}  // namespace

// Only the card now playing is stopped; for a different card, the new start supersedes the pass
// under way.
void FlipCardDeck::toggleAnimation(int index) {
    if (animatingCardIndex_ == index && isAnimating_)
        stopStrokeAnimation();
    else
        startStrokeAnimation(index);
}

// Leaves the pass number alone. A running pass notices the cleared flag at its next check and ends
// by itself.
void FlipCardDeck::stopStrokeAnimation() {
    isAnimating_ = false;
    animatingCardIndex_ = -1;
    animatingCharIndex_ = -1;
    animatingStrokeIndex_ = -1;
    for (const ZiCardStruct& card : std::as_const(cards_))
        for (ZiDataStruct z : card.ziData()) z.setIsAnimationEnabled(false);
    changed();
}

void FlipCardDeck::openRecordingTrack() { track_ = std::make_unique<RecordingTrack>(s_.nowMs); }

// A stroke without a name, or whose name gives no syllables, returns at once, so a character with
// fewer names than strokes still animates to its end.
QCoro::Task<> FlipCardDeck::playStrokeSound(ZiDataStruct zi, int strokeIndex) {
    const QStringList names = spaceSeparated(zi.strokeNames());
    if (strokeIndex < 0 || strokeIndex >= names.size()) co_return;
    const QStringList syllables = _getStrokeNamePinyin(names.at(strokeIndex));
    if (syllables.isEmpty()) co_return;
    // The track gets its syllables before playback starts, with gaps only between them: three
    // syllables get two gaps.
    if (track_) {
        track_->addSilence();
        for (int i = 0; i < syllables.size(); ++i) {
            track_->appendPinyin(syllables.at(i));
            if (i + 1 < syllables.size()) track_->appendSyllableGap();
        }
    }
    // The deck may be destroyed while the sound plays. The weak pointer lives in the coroutine's
    // own frame, so it can be tested before any member is touched.
    std::weak_ptr<int> alive = life_;
    co_await playSequence(s_.voice.playPinyinSequenceWithOverlap, syllables);
    if (alive.lock() && track_) track_->updateTimestamp();
}

QCoro::Task<> FlipCardDeck::startStrokeAnimation(int index) {
    if (index < 0 || index >= cards_.size()) co_return;
    // Tells passes apart. When a second card starts during the first, isAnimating_ is true again,
    // and only the changed number makes the older pass stop.
    const int pass = ++animationPass_;
    std::weak_ptr<int> alive = life_;
    // The pass goes on while the deck lives and this pass is the one playing.
    const auto running = [this, alive, pass] { return alive.lock() && isAnimating_ && animationPass_ == pass; };
    // A copy of the list, so the loop does not depend on cards_ staying unchanged across the
    // awaits.
    const QList<ZiDataStruct> chars = cards_.at(index).ziData();
    isAnimating_ = true;
    animatingCardIndex_ = index;
    animatingCharIndex_ = 0;
    animatingStrokeIndex_ = -1;
    for (ZiDataStruct z : chars) z.setIsAnimationEnabled(false);
    changed();

    for (int a = 0; a < chars.size() && running(); ++a) {
        const ZiDataStruct zi = chars.at(a);
        animatingCharIndex_ = a;
        animatingStrokeIndex_ = -1;
        changed();
        int count = 0;
        if (!zi.medians().isEmpty()) {
            try {
                count = int(MedianList::decode(zi.medians()).size());
            } catch (const std::exception& e) {
                qWarning().noquote() << QStringLiteral("Error getting stroke count: ") + QString::fromUtf8(e.what());
                // Skips the character's pinyin too. A character with empty medians, by contrast,
                // has a count of 0 and is still voiced.
                continue;
            }
        }
        for (int d = 0; d < count; ++d) {
            // Tested between strokes, so a sound already begun is waited for before the pass
            // stops.
            if (!running()) break;
            animatingStrokeIndex_ = d;
            changed();
            co_await playStrokeSound(zi, d);
        }
        // The loop's own condition then ends it, without touching the deck if that is gone.
        if (!running()) continue;
        const QString pinyin = zi.pinyin();
        if (pinyin.isEmpty()) continue;
        if (track_) {
            track_->addSilence();
            track_->appendPinyin(pinyin);
        }
        co_await play(s_.voice.playPinyinAudioAndWait, pinyin);
        if (alive.lock() && track_) track_->updateTimestamp();
    }

    // The word is read as a whole only when it has at least two characters; a single one was
    // already voiced in the loop.
    if (running() && chars.size() >= 2) {
        const QString ciPinyin = chars.first().ciPinyin();
        if (!ciPinyin.isEmpty()) {
            const QStringList syllables = spaceSeparated(ciPinyin);
            if (track_) {
                track_->addSilence();
                for (int i = 0; i < syllables.size(); ++i) {
                    track_->appendPinyin(syllables.at(i));
                    if (i + 1 < syllables.size()) track_->appendSyllableGap();
                }
            }
            if (syllables.size() >= 2)
                co_await playSequence(s_.voice.playPinyinSequenceWithOverlap, syllables);
            else
                co_await play(s_.voice.playPinyinAudio, ciPinyin);
            // Must precede the use of track_ and s_, which belong to the deck.
            if (!alive.lock()) co_return;
            if (track_) track_->updateTimestamp();
            if (s_.delays) co_await delayFor(*s_.delays, 300);
        }
    }
    // Does not test isAnimating_: a pass halted by stopStrokeAnimation() keeps its number and
    // still tells the view that it ended. A superseded pass leaves quietly, so it cannot reset the
    // newer one.
    if (!alive.lock() || animationPass_ != pass) co_return;
    stopStrokeAnimation();
    view_->strokeAnimationEnded();
}

}  // namespace quillon
