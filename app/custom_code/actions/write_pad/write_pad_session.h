#pragma once
// The write pad's practice logic: the run's characters, the flow of one
// written stroke (accept; miss, hint on the second miss, the stroke given on
// the third) with its timings, Next and Previous, and the run's counts. It
// sees no widget: the screen fills in the ink, calls the operations and
// draws from the getters; time comes from an injected scheduler.
//
// Timings of an accepted or given stroke: thumbs and the 800 ms reveal at
// once (input ignored), the reveal ends at 800 ms, the next stroke is due at
// 900 ms, the thumb hides at 1000 ms. A second miss shows the stroke as a
// hint, speaks its name, and ignores input for 2500 ms.
//
// Counts are kept honest across moves:
// - a character counts as completed once per run, when its last stroke is
//   accepted or given (never again on Next, nor when written a second time);
// - strokes written on a completed character are dropped;
// - each character's strokes are added to expectedStrokes once per run, and
//   a stroke counts as first-try once, however often the pupil comes back;
// - steps still pending for a character (the stroke advance, the hint and
//   reveal ends) are dropped when the character changes, and a change ends
//   the hint and the reveal at once, so the next character starts at its
//   first stroke with input taken; a learning animation ends with its
//   character too.

#include "app/backend/schema/structs/zi_card_struct.h"
#include "app/backend/schema/structs/zi_data_struct.h"
#include "app/custom_code/actions/handwriting/stroke_geometry.h"
#include "app/loomwork/controls/delay_scheduler.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace quillon {

struct WritePadSessionServices {
    DelayScheduler* scheduler = nullptr;
    // Accepts or rejects the ink against a stroke; empty: the stroke judge.
    std::function<bool(const StrokePoints& ink, const ZiDataStruct& zi, int stroke, double boxSide)> judge = nullptr;
    // The number of strokes of a character; empty: the stroke count rule.
    std::function<int(const ZiDataStruct& zi)> strokeCount = nullptr;
    // Each may be empty.
    std::function<void(const QString& pinyin)> playPinyin = nullptr;
    // Speaks a stroke's name and calls done once it has been spoken (or could not be).
    std::function<void(const ZiDataStruct& zi, int stroke, std::function<void()> done)> speakStrokeName = nullptr;
    std::function<void(bool correct)> strokeJudged = nullptr;                  // the mascot's line
    std::function<void(const ZiDataStruct& zi)> characterCompleted = nullptr;  // today's record, mission check
    std::function<void()> runEnded = nullptr;                                  // the end of the run
    std::function<void()> halfway = nullptr;                                   // the mascot's halfway line
    std::function<void()> nextCharacter = nullptr;                             // the host's onNextCharacter
    std::function<void()> previousCharacter = nullptr;                         // the host's onPreviousCharacter
    std::function<void()> changed = nullptr;                                   // a rebuild
};

class WritePadSession {
public:
    // The run's characters from the lesson's cards: each character once, at
    // its first place; the eight built-in characters when there are none.
    static QList<ZiDataStruct> availableCharacters(const QList<ZiCardStruct>& cards);

    WritePadSession(QList<ZiDataStruct> characters, WritePadSessionServices services);
    ~WritePadSession();
    WritePadSession(const WritePadSession&) = delete;
    WritePadSession& operator=(const WritePadSession&) = delete;

    // A new run from the first character (the restart icon, the dialog).
    void initializeGame(QList<ZiDataStruct> characters);
    // Loads a character of the run; past the end the run ends.
    void loadCharacter(int index);
    // A character from the host: found by its text or appended.
    void loadExternalCharacter(const ZiDataStruct& zi);
    // Records from the word database for the run's characters that have no
    // stroke data (the built-in ones): each is taken in place of the bare
    // character of the same text, the run's place and counts kept.
    void fillInRecords(const QList<ZiDataStruct>& records);
    // The run's characters that have no medians to write against.
    QStringList charactersWithoutStrokeData() const;

    // The screen's ink of the stroke being drawn, in surface pixels.
    void setCurrentStrokePoints(StrokePoints points) { currentStrokePoints_ = std::move(points); }
    void addStrokePoint(QPointF point) { currentStrokePoints_.append(point); }
    const StrokePoints& currentStrokePoints() const { return currentStrokePoints_; }
    double canvasSize() const { return canvasSize_; }
    int strokeCount() const { return currentZi_ ? strokeCountOf(*currentZi_) : 0; }
    void setCanvasSize(double side) { canvasSize_ = side; }
    // A pan ended: judge the ink.
    void onStrokeComplete();
    void goToNextCharacter();
    void goToPreviousCharacter();

    // The learning animation: each stroke shown by itself while its name is
    // spoken (at least 1800 ms), 400 ms apart, and 800 ms after the last the
    // character is empty again, to be written from its first stroke.
    void toggleLearningAnimation();
    void stopLearningAnimation();
    bool isPlayingLearningAnimation() const { return isPlayingLearningAnimation_; }

    bool takesInput() const { return !isRevealingStroke_ && !isShowingHint_ && !isPlayingLearningAnimation_; }

    const QList<ZiDataStruct>& characters() const { return characters_; }
    int currentCharIndex() const { return currentCharIndex_; }
    std::optional<ZiDataStruct> currentZi() const { return currentZi_; }
    int totalCharacters() const { return totalCharacters_; }
    int currentStrokeIndex() const { return currentStrokeIndex_; }
    int revealedStrokeCount() const { return revealedStrokeCount_; }
    int missCount() const { return missCount_; }
    int completedCharacters() const { return int(completed_.size()); }
    int expectedStrokes() const { return expectedStrokes_; }
    int firstTryStrokes() const { return firstTryStrokes_; }
    bool isCharacterComplete() const { return characterComplete_; }
    bool isRevealingStroke() const { return isRevealingStroke_; }
    bool isShowingHint() const { return isShowingHint_; }
    int hintStrokeIndex() const { return hintStrokeIndex_; }
    bool showFeedback() const { return showFeedback_; }
    bool feedbackCorrect() const { return feedbackCorrect_; }
    int floatingRewards() const { return floatingRewards_; }

    static constexpr int kRevealMs = 800;
    static constexpr int kAdvanceMs = 900;
    static constexpr int kFeedbackMs = 1000;
    static constexpr int kHintMs = 2500;
    static constexpr int kRewardMs = 1200;
    static constexpr int kLearningStrokeMs = 1800;
    static constexpr int kLearningPauseMs = 400;
    static constexpr int kLearningEndMs = 800;

private:
    void show(int index);
    void reveal();
    void feedback(bool correct);
    void moveToNextStroke();
    void startLearningAnimation();
    void learningStep(int stroke, int run);
    void endLearningAnimation();
    int strokeCountOf(const ZiDataStruct& zi) const;
    // Runs the step after delay unless the session is gone or, for a
    // character's step, the character has changed meanwhile.
    void later(int delayMs, bool forThisCharacter, std::function<void()> step);
    void notify();

    WritePadSessionServices services_;
    QList<ZiDataStruct> characters_;
    int currentCharIndex_ = 0;
    std::optional<ZiDataStruct> currentZi_;
    int totalCharacters_ = 0;
    int currentStrokeIndex_ = 0;
    int revealedStrokeCount_ = 0;
    int missCount_ = 0;
    StrokePoints currentStrokePoints_;
    double canvasSize_ = 600;
    bool characterComplete_ = false;
    bool isRevealingStroke_ = false;
    bool isShowingHint_ = false;
    int hintStrokeIndex_ = -1;
    bool showFeedback_ = false;
    bool feedbackCorrect_ = false;
    int feedbackShown_ = 0;
    int floatingRewards_ = 0;
    bool isPlayingLearningAnimation_ = false;
    // Raised at every start and stop, so that a stopped run's steps stay dropped.
    int learningRun_ = 0;
    int expectedStrokes_ = 0;
    int firstTryStrokes_ = 0;
    // Indices of the run's characters already counted, completed, and the
    // (character, stroke) pairs that counted as first tries.
    QSet<int> counted_;
    QSet<int> completed_;
    QSet<QPair<int, int>> firstTries_;
    // Raised at every change of character; a character's pending steps carry the value they were made under.
    int characterGeneration_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace quillon
