#pragma once
// Where a pupil stands in a live room quiz, apart from any window: the page
// (phase) that the pushed states and the relay's replies lead to, the
// pupil's answer, score and swap cards. The pupil's screen only draws it.
//
// A state with a new question index while the quiz is active starts that
// question (the answer is cleared); otherwise the pupil's score is taken
// from the leaderboard, and an ended state ends, a reveal reveals and a
// waiting state leaves the join page for the lobby. So a pupil who joins
// during a question goes straight to it, one who joins during a reveal sees
// the reveal, and the countdown's ticks leave an answered pupil where they
// are. A reconnecting state only raises the reconnecting flag; the
// not-found state after a refused re-join becomes the (empty) last state and
// leaves the phase.
//
// The relay's own record of the pupil's answer (the state's
// "my_answer_index") judges the reveal: an answer whose request failed was
// never taken, so it is not judged, its error is kept for the question page
// and the pupil may answer again. An acknowledgement that arrives after its
// question is over changes nothing.

#include "app/custom_code/actions/classroom_game/classroom_game_records.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace quillon {

enum class StudentPhase { join, lobby, question, answered, reveal, ended };

class StudentQuizFlow {
public:
    enum class RevealResult { noAnswer, right, wrong };

    StudentPhase phase() const { return phase_; }
    const std::optional<ClassroomSessionState>& lastState() const { return lastState_; }
    bool reconnecting() const { return reconnecting_; }
    int currentQuestionIndex() const { return currentQuestionIndex_; }
    int ownAnswer() const { return ownAnswer_; }
    bool answerCorrect() const { return answerCorrect_; }
    qint64 ownScore() const { return ownScore_; }
    int swapCards() const { return swapCards_; }
    const QString& joinedCode() const { return joinedCode_; }
    const QString& joinedNickname() const { return joinedNickname_; }
    // Why the last answer was not taken; empty when it was.
    const QString& answerError() const { return answerError_; }

    void joined(const QString& code, const QString& nickname);
    void applyState(const ClassroomSessionState& state);

    // Whether a tap on an option sends an answer now.
    bool mayAnswer() const { return phase_ == StudentPhase::question && ownAnswer_ < 0; }
    // The answer is on its way; answers the question it is for.
    int answerSent(int optionIndex);
    // The relay's acknowledgement ("correct", "swap_cards", "earned_card") for
    // the answer sent during `questionIndex`; true when it earned a swap card.
    bool answerAcknowledged(int questionIndex, const QVariantMap& ack);
    void answerFailed(int questionIndex, const QString& error);
    // A swap the relay made: the new score and the cards left.
    void swapped(qint64 newScore, int cardsLeft);
    // Back to the join page: the quiz, the score and the answer forgotten.
    void joinAnother();

    // The reveal's verdict on the pupil, by the relay's record of the answer.
    RevealResult revealResult() const;
    // The pupil's place on the last state's leaderboard.
    std::optional<int> ownPlace() const;
    // The swap button shows while the pupil holds a card after answering or at a reveal.
    bool swapButtonShown() const {
        return swapCards_ > 0 && (phase_ == StudentPhase::answered || phase_ == StudentPhase::reveal);
    }

private:
    StudentPhase phase_ = StudentPhase::join;
    std::optional<ClassroomSessionState> lastState_;
    bool reconnecting_ = false;
    int currentQuestionIndex_ = -1;
    int ownAnswer_ = -1;
    bool answerCorrect_ = false;
    qint64 ownScore_ = 0;
    int swapCards_ = 0;
    QString joinedCode_;
    QString joinedNickname_;
    QString answerError_;
};

}  // namespace quillon
