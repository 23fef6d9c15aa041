/*
 * Turns each pushed state and each reply into a phase plus the pupil's answer, score and cards,
 * without timers or requests of its own. The question index ties the calls together: answerSent
 * returns the current one, and the caller hands it back to answerAcknowledged or answerFailed,
 * which drop a reply whose index is no longer current. The reveal and the place are worked out on
 * demand from the last state kept by applyState.
 */
#include "app/custom_code/widgets/classroom_quiz/student_quiz_flow.h"

#include "app/custom_code/widgets/classroom_quiz/quiz_rules.h"

namespace quillon {

void StudentQuizFlow::joined(const QString& code, const QString& nickname) {
    joinedCode_ = code;
    joinedNickname_ = nickname;
    phase_ = StudentPhase::lobby;
}

void StudentQuizFlow::applyState(const ClassroomSessionState& state) {
    if (state.isReconnecting()) {
        reconnecting_ = true;
        return;
    }
    reconnecting_ = false;
    lastState_ = state;
    // The index is taken over only from an active state. With -1 held, a reveal of question 2
    // leaves -1, so a later active state for question 2 still opens it.
    if (state.questionIndex != currentQuestionIndex_ && state.status == ClassroomGameStatus::active) {
        currentQuestionIndex_ = state.questionIndex;
        ownAnswer_ = -1;
        answerCorrect_ = false;
        answerError_.clear();
        phase_ = StudentPhase::question;
        return;
    }
    // A pupil missing from the leaderboard keeps the score already held.
    for (const LeaderboardEntry& e : state.leaderboard)
        if (e.nickname == joinedNickname_) {
            ownScore_ = e.score;
            break;
        }
    switch (state.status) {
    case ClassroomGameStatus::ended: phase_ = StudentPhase::ended; break;
    case ClassroomGameStatus::reveal: phase_ = StudentPhase::reveal; break;
    case ClassroomGameStatus::waiting:
        if (phase_ == StudentPhase::join) phase_ = StudentPhase::lobby;
        break;
    case ClassroomGameStatus::active:
    case ClassroomGameStatus::notFound: break;
    }
}

int StudentQuizFlow::answerSent(int optionIndex) {
    ownAnswer_ = optionIndex;
    answerError_.clear();
    return currentQuestionIndex_;
}

bool StudentQuizFlow::answerAcknowledged(int questionIndex, const QVariantMap& ack) {
    if (questionIndex != currentQuestionIndex_) return false;
    answerCorrect_ = ack.value(QStringLiteral("correct")).toBool();
    // An acknowledgement without "swap_cards" reads as 0 and so empties the count.
    swapCards_ = ack.value(QStringLiteral("swap_cards")).toInt();
    if (phase_ != StudentPhase::ended) phase_ = StudentPhase::answered;
    return ack.value(QStringLiteral("earned_card")).toString() == QLatin1String("swap");
}

void StudentQuizFlow::answerFailed(int questionIndex, const QString& error) {
    if (questionIndex != currentQuestionIndex_) return;
    // Going back to -1 is what lets mayAnswer accept another tap while the phase is still
    // question.
    ownAnswer_ = -1;
    answerError_ = error;
}

void StudentQuizFlow::swapped(qint64 newScore, int cardsLeft) {
    ownScore_ = newScore;
    swapCards_ = cardsLeft;
}

void StudentQuizFlow::joinAnother() {
    phase_ = StudentPhase::join;
    joinedCode_.clear();
    joinedNickname_.clear();
    lastState_.reset();
    ownScore_ = 0;
    ownAnswer_ = -1;
    // With -1, even question 0 of the next room counts as new.
    currentQuestionIndex_ = -1;
    answerError_.clear();
    reconnecting_ = false;
}

StudentQuizFlow::RevealResult StudentQuizFlow::revealResult() const {
    const int mine = lastState_ ? lastState_->myAnswerIndex : -1;
    if (mine < 0) return RevealResult::noAnswer;
    // A recorded answer implies a last state, so the dereference holds. A state without its
    // question gives -1, which matches no answer from 0 up, so the verdict is wrong.
    const int right = lastState_->question ? lastState_->question->correctIndex : -1;
    return mine == right ? RevealResult::right : RevealResult::wrong;
}

std::optional<int> StudentQuizFlow::ownPlace() const {
    if (!lastState_ || joinedNickname_.isEmpty()) return std::nullopt;
    return placeOf(lastState_->leaderboard, joinedNickname_);
}

}  // namespace quillon
