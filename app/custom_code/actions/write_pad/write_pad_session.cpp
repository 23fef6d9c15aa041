/*
 * Moves a practice run from stroke to stroke and from character to character. The screen adds
 * points and calls onStrokeComplete(), which judges the ink, updates the counts and leaves the
 * timed follow-ups to later(). Loading, Next and Previous all go through show(), which resets the
 * state of one character and makes that character's pending steps stale. The learning animation
 * uses the same hint and reveal fields as writing, so takesInput() shuts out ink while it plays.
 * Listeners hear of new state through notify().
 */
#include "app/custom_code/actions/write_pad/write_pad_session.h"

#include "app/custom_code/actions/handwriting/stroke_count.h"
#include "app/custom_code/actions/handwriting/stroke_judge.h"

namespace quillon {

QList<ZiDataStruct> WritePadSession::availableCharacters(const QList<ZiCardStruct>& cards) {
    QList<ZiDataStruct> out;
    QSet<QString> seen;
    for (const ZiCardStruct& card : cards) {
        for (const ZiDataStruct& zi : card.ziData()) {
            // Records without a character text are skipped and the first record of a text wins:
            // cards holding 木, 人, 木 give 木, 人.
            if (zi.zi().isEmpty() || seen.contains(zi.zi())) continue;
            seen.insert(zi.zi());
            out.append(zi);
        }
    }
    if (out.isEmpty()) {
        for (const char16_t* c : {u"一", u"二", u"三", u"十", u"木", u"人", u"大", u"小"})
            out.append(ZiDataStruct({.zi = QString::fromUtf16(c)}));
    }
    return out;
}

WritePadSession::WritePadSession(QList<ZiDataStruct> characters, WritePadSessionServices services)
    : services_(std::move(services)) {
    initializeGame(std::move(characters));
}

WritePadSession::~WritePadSession() = default;

void WritePadSession::notify() {
    if (services_.changed) services_.changed();
}

// The stroke totals and the end-of-character test both take their number from here, so an injected
// rule changes them together.
int WritePadSession::strokeCountOf(const ZiDataStruct& zi) const {
    return services_.strokeCount ? services_.strokeCount(zi) : _getCurrentCharacterStrokeCount(&zi);
}

// The weak pointer and the generation are captured when the step is scheduled. A step made under
// generation 4 is dropped once show() has raised the member to 5, provided it was asked for as a
// character's step. Without a scheduler the step is dropped, not run at once.
void WritePadSession::later(int delayMs, bool forThisCharacter, std::function<void()> step) {
    if (!services_.scheduler) return;
    const std::weak_ptr<int> alive = alive_;
    const int generation = characterGeneration_;
    services_.scheduler->schedule(delayMs, [this, alive, generation, forThisCharacter, step = std::move(step)] {
        // This test must come first: the next one reads a member, which is only valid while the
        // session exists.
        if (alive.expired()) return;
        if (forThisCharacter && generation != characterGeneration_) return;
        step();
    });
}

void WritePadSession::initializeGame(QList<ZiDataStruct> characters) {
    characters_ = std::move(characters);
    totalCharacters_ = int(characters_.size());
    currentCharIndex_ = 0;
    currentStrokeIndex_ = 0;
    missCount_ = 0;
    expectedStrokes_ = 0;
    firstTryStrokes_ = 0;
    // Must be emptied before loadCharacter(0): show() adds strokes only for an index not in this
    // set, so a leftover 0 would keep the first character out of expectedStrokes_.
    counted_.clear();
    completed_.clear();
    firstTries_.clear();
    currentStrokePoints_.clear();
    if (!characters_.isEmpty())
        loadCharacter(0);
    else
        notify();
}

void WritePadSession::show(int index) {
    ++characterGeneration_;
    currentCharIndex_ = index;
    currentZi_ = characters_[index];
    currentStrokeIndex_ = 0;
    currentStrokePoints_.clear();
    missCount_ = 0;
    revealedStrokeCount_ = 0;
    characterComplete_ = false;
    // What was pending for the previous character ends with it.
    isRevealingStroke_ = false;
    isShowingHint_ = false;
    hintStrokeIndex_ = -1;
    isPlayingLearningAnimation_ = false;
    ++learningRun_;
    if (!counted_.contains(index)) {
        counted_.insert(index);
        expectedStrokes_ += strokeCountOf(*currentZi_);
    }
    notify();
    if (services_.playPinyin && !currentZi_->pinyin().isEmpty()) services_.playPinyin(currentZi_->pinyin());
}

// An index equal to the number of characters ends the run and leaves the current character in
// place. The index must not be negative.
void WritePadSession::loadCharacter(int index) {
    if (index >= characters_.size()) {
        if (services_.runEnded) services_.runEnded();
        return;
    }
    show(index);
}

void WritePadSession::loadExternalCharacter(const ZiDataStruct& zi) {
    int index = -1;
    for (int i = 0; i < characters_.size(); ++i)
        if (characters_[i].zi() == zi.zi()) {
            index = i;
            break;
        }
    // When the text is already in the run, the run's own record is shown and the one passed in is
    // not used.
    if (index < 0) {
        characters_.append(zi);
        index = int(characters_.size()) - 1;
    }
    loadCharacter(index);
}

QStringList WritePadSession::charactersWithoutStrokeData() const {
    QStringList out;
    for (const ZiDataStruct& zi : characters_)
        if (zi.medians().isEmpty() && !out.contains(zi.zi())) out.append(zi.zi());
    return out;
}

void WritePadSession::fillInRecords(const QList<ZiDataStruct>& records) {
    bool changed = false;
    for (int i = 0; i < characters_.size(); ++i) {
        if (!characters_[i].medians().isEmpty()) continue;
        for (const ZiDataStruct& record : records) {
            if (record.zi() != characters_[i].zi() || record.medians().isEmpty()) continue;
            // Taken before the record is replaced, because only the difference is added. If the
            // bare record counted as 1 stroke and the real one has 4, the total grows by 3. An
            // index not yet shown adds nothing here, since show() will count it in full.
            const int before = strokeCountOf(characters_[i]);
            characters_[i] = record;
            // A character already counted counts with its real strokes.
            if (counted_.contains(i)) expectedStrokes_ += strokeCountOf(record) - before;
            // currentZi_ is a copy of the list entry, so it has to be replaced as well, and only
            // then is there something to redraw.
            if (i == currentCharIndex_ && currentZi_ && currentZi_->zi() == record.zi()) {
                currentZi_ = record;
                changed = true;
            }
            break;
        }
    }
    if (changed) notify();
}

void WritePadSession::reveal() {
    isRevealingStroke_ = true;
    notify();
    later(kRevealMs, true, [this] {
        isRevealingStroke_ = false;
        notify();
    });
}

void WritePadSession::feedback(bool correct) {
    showFeedback_ = true;
    feedbackCorrect_ = correct;
    // Numbers the thumbs so that an old timer cannot hide a newer one: with thumbs at 0 ms and 950
    // ms, the first timer fires at 1000 ms, finds 2 instead of 1 and does nothing.
    const int shown = ++feedbackShown_;
    notify();
    // Not tied to the character: show() leaves showFeedback_ alone, so a dropped step would leave
    // the thumb up after a move.
    later(kFeedbackMs, false, [this, shown] {
        if (shown != feedbackShown_) return;  // a newer thumb is on show
        showFeedback_ = false;
        notify();
    });
}

void WritePadSession::onStrokeComplete() {
    if (!currentZi_ || !takesInput()) return;
    // Ink of fewer than three points is cleared without being judged, so a mere touch is not a
    // miss.
    if (currentStrokePoints_.size() < 3 || characterComplete_) {
        currentStrokePoints_.clear();
        notify();
        return;
    }
    const bool accepted = services_.judge
                              ? services_.judge(currentStrokePoints_, *currentZi_, currentStrokeIndex_, canvasSize_)
                              : _validateStroke(currentStrokePoints_, &*currentZi_, currentStrokeIndex_, canvasSize_);
    currentStrokePoints_.clear();
    if (accepted) {
        const QPair<int, int> stroke(currentCharIndex_, currentStrokeIndex_);
        // Tested before missCount_ is reset below. The set keeps a stroke from counting again when
        // the character is rewritten.
        if (missCount_ == 0 && !firstTries_.contains(stroke)) {
            firstTries_.insert(stroke);
            ++firstTryStrokes_;
        }
        if (services_.strokeJudged) services_.strokeJudged(true);
        feedback(true);
        missCount_ = 0;
        ++revealedStrokeCount_;
        reveal();
        later(kAdvanceMs, true, [this] { moveToNextStroke(); });
        return;
    }
    // Runs 1, 2, 3 for one stroke. The third miss sets it back to 0, so the following stroke
    // starts without misses.
    ++missCount_;
    if (services_.strokeJudged) services_.strokeJudged(false);
    feedback(false);
    if (missCount_ >= 3) {
        missCount_ = 0;
        ++revealedStrokeCount_;
        reveal();
        later(kAdvanceMs, true, [this] { moveToNextStroke(); });
    } else if (missCount_ == 2) {
        isShowingHint_ = true;
        hintStrokeIndex_ = currentStrokeIndex_;
        notify();
        // The callback is empty because this hint ends by its timer alone, unlike a learning step,
        // which also waits for the voice.
        if (services_.speakStrokeName) services_.speakStrokeName(*currentZi_, currentStrokeIndex_, [] {});
        later(kHintMs, true, [this] {
            isShowingHint_ = false;
            hintStrokeIndex_ = -1;
            notify();
        });
    } else {
        notify();
    }
}

void WritePadSession::moveToNextStroke() {
    if (!currentZi_) return;
    // With three strokes the index goes 0, 1, 2; at 2 the test 2 + 1 < 3 fails and the character
    // is complete, the index staying at 2.
    if (currentStrokeIndex_ + 1 < strokeCountOf(*currentZi_)) {
        ++currentStrokeIndex_;
        notify();
        return;
    }
    characterComplete_ = true;
    // Today's record and the mission check hear of a character once per run,
    // however often it is written again.
    if (!completed_.contains(currentCharIndex_)) {
        // Inserted before the callback, so completedCharacters() already includes this character
        // when the callback runs.
        completed_.insert(currentCharIndex_);
        if (services_.characterCompleted) services_.characterCompleted(*currentZi_);
    }
    notify();
}

void WritePadSession::goToNextCharacter() {
    if (currentCharIndex_ >= characters_.size() - 1) {
        if (services_.runEnded) services_.runEnded();
        return;
    }
    // A count rather than a flag, since quick moves can overlap within 1200 ms; each timer takes
    // away its own reward. The step is not tied to the character because show() follows at once
    // and would cancel it.
    ++floatingRewards_;
    notify();
    later(kRewardMs, false, [this] {
        --floatingRewards_;
        notify();
    });
    show(currentCharIndex_ + 1);
    if (services_.nextCharacter) services_.nextCharacter();
    // With 8 characters this fires on arriving at index 4, the fifth character.
    if (currentCharIndex_ == totalCharacters_ / 2 && services_.halfway) services_.halfway();
}

void WritePadSession::goToPreviousCharacter() {
    if (currentCharIndex_ <= 0) return;
    show(currentCharIndex_ - 1);
    if (services_.previousCharacter) services_.previousCharacter();
}

void WritePadSession::toggleLearningAnimation() {
    if (isPlayingLearningAnimation_)
        stopLearningAnimation();
    else
        startLearningAnimation();
}

void WritePadSession::startLearningAnimation() {
    if (isPlayingLearningAnimation_ || !currentZi_ || strokeCountOf(*currentZi_) == 0) return;
    isPlayingLearningAnimation_ = true;
    revealedStrokeCount_ = 0;
    currentStrokeIndex_ = 0;
    currentStrokePoints_.clear();
    characterComplete_ = false;
    learningStep(0, ++learningRun_);
}

// One stroke per call; the next call is scheduled once this stroke is done. A run number that no
// longer matches ends the chain.
void WritePadSession::learningStep(int stroke, int run) {
    if (run != learningRun_ || !currentZi_) return;
    if (stroke >= strokeCountOf(*currentZi_)) {
        later(kLearningEndMs, true, [this, run] {
            if (run == learningRun_) endLearningAnimation();
        });
        return;
    }
    isShowingHint_ = true;
    hintStrokeIndex_ = stroke;
    notify();
    // The stroke stays on show until its name is spoken and 1800 ms have passed.
    auto waiting = std::make_shared<int>(services_.speakStrokeName ? 2 : 1);
    // The timer and the speech callback each hold a copy, but both count down the same waiting
    // value, so whichever comes second moves on. The alive check is needed here because the speech
    // service may call it directly, without the guard in later().
    auto oneDone = [this, waiting, stroke, run, alive = std::weak_ptr<int>(alive_)] {
        if (alive.expired() || --*waiting > 0 || run != learningRun_) return;
        isShowingHint_ = false;
        hintStrokeIndex_ = -1;
        revealedStrokeCount_ = stroke + 1;
        notify();
        later(kLearningPauseMs, true, [this, stroke, run] { learningStep(stroke + 1, run); });
    };
    later(kLearningStrokeMs, true, oneDone);
    if (services_.speakStrokeName) services_.speakStrokeName(*currentZi_, stroke, oneDone);
}

void WritePadSession::endLearningAnimation() {
    isPlayingLearningAnimation_ = false;
    isShowingHint_ = false;
    hintStrokeIndex_ = -1;
    revealedStrokeCount_ = 0;
    currentStrokeIndex_ = 0;
    notify();
}

void WritePadSession::stopLearningAnimation() {
    if (!isPlayingLearningAnimation_) return;
    // The character has not changed, so its generation cannot stop the pending steps; the new run
    // number does.
    ++learningRun_;
    endLearningAnimation();
}

}  // namespace quillon
