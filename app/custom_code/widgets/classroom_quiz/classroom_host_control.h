#pragma once
// The room lead's screen for a live room quiz. It builds the questions from
// the lesson's characters, lets the lead choose a number of questions or a
// time limit (the number still caps a timed quiz) and whether the quiz
// moves on by itself, creates the quiz on the relay and announces it in the
// room, waits in a lobby while pupils join (their avatars drawn from the
// records their devices sent), counts down 3-2-1, shows each question with
// the live answer count and the relay's countdown, reveals the answer with
// the pupils' distribution, and ends on a results page with a podium.
//
// With auto advance the first pupil's answer reveals the question and the
// next one follows 4 s after a reveal; after the last question the quiz
// ends without asking. A timed quiz asks to end when its clock runs out;
// "Cancel" goes on without a clock. The screen keeps no score: points and
// ranking are the relay's. Every timer runs on the given timers, every
// pop-in on the frame clock; a tick or a state that finds the screen gone
// does nothing. Leaving the screen sends nothing: the quiz and the quiz
// client's connection stay open. Texts are bilingual; nicknames, titles and
// avatar records come from other devices and are shown as plain text.

#include "app/custom_code/actions/classroom_game/classroom_game_service.h"
#include "app/custom_code/widgets/classroom_quiz/quiz_rules.h"
#include "app/custom_code/widgets/classroom_quiz/quiz_screen_frame.h"
#include "app/custom_code/widgets/classroom_quiz/quiz_screen_services.h"
#include "app/custom_code/widgets/classroom_quiz/quiz_views.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace quillon {

class HostOptionRow;

class ClassroomHostControl : public QuizScreenFrame {
    Q_OBJECT
public:
    enum class Phase { building, lobby, countdown, question, reveal, ended };
    enum class ConfigMode { byQuestions, byTime };

    static constexpr int kTimeLimits[4] = {3, 5, 10, 15};
    static constexpr int kAutoAdvanceSeconds = 4;
    static constexpr int kPreGameCount = 3;

    // `roomCode`: the quiz is announced in that room and the lobby hides the quiz's own code.
    ClassroomHostControl(QuizScreenServices services, std::optional<QString> roomCode, QWidget* parent = nullptr);
    ~ClassroomHostControl() override;

    // ---- what the screen shows (tests, the gallery, the benchmark) ----
    Phase phase() const { return phase_; }
    const QString& sessionCode() const { return sessionCode_; }
    const QString& errorText() const { return error_; }
    bool busy() const { return busy_; }
    ConfigMode mode() const { return mode_; }
    int questionCount() const { return questionCount_; }
    int timeLimit() const { return timeLimit_; }
    bool autoAdvance() const { return autoAdvance_; }
    int remainingSeconds() const { return remaining_; }
    bool sessionClockRunning() const { return clock_.running(); }
    int preGameCount() const { return preGame_; }
    int autoAdvanceSeconds() const { return autoSeconds_; }
    bool autoAdvanceRunning() const { return autoTimer_.running(); }
    const std::vector<ClassroomQuestionPayload>& questions() const { return questions_; }
    int currentIndex() const { return current_; }
    const ClassroomGameService::StatePointer& lastState() const { return last_; }
    bool reconnecting() const { return reconnecting_; }
    // The characters the lesson offers now.
    int availableCount() const;
    QuizPopIn* countdownNumber() const { return popIn_; }
    QuizPodium* podium() const { return podium_; }
    QuizRankingView* ranking() const { return ranking_; }
    // The option rows of the question page, in order.
    const std::vector<HostOptionRow*>& optionRows() const { return optionRows_; }
    template <class T>
    T* part(const QString& name) const {
        return findChild<T*>(name);
    }

    // ---- the screen's operations ----
    void setMode(ConfigMode mode);
    void setQuestionCount(int count);
    void setTimeLimit(int minutes);
    void setAutoAdvance(bool on);
    QCoro::Task<void> startSession();
    void startPreGameCountdown();
    void pushNextQuestion();
    void revealAnswer();
    // Asks first; only "End" ends the quiz.
    QCoro::Task<void> endSession();
    void startNewSession();
    void onState(const ClassroomGameService::StatePointer& state);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void rebuild() override;

private:
    void buildQuestions();
    void setPhase(Phase phase);
    void scheduleAutoAdvance();
    void endSessionForce();
    void startClock();
    void copyCode();
    bool isLast() const { return current_ + 1 >= int(questions_.size()); }

    // Updates the page on screen for a new state without building it again;
    // false when the page must be built anew.
    bool refreshLive();
    QWidget* buildStartPage();
    QWidget* buildLobby();
    QWidget* buildCountdown();
    QWidget* buildQuestionPage();
    QWidget* buildEndPage();
    QWidget* buildHeader(QWidget* parent);
    void updateHeader();
    void updateOptions();
    QString lobbyKey() const;

    std::optional<QString> roomCode_;
    ClassroomGameService* quiz_;
    Phase phase_ = Phase::building;
    QString sessionCode_;
    QString error_;
    bool busy_ = false;
    ConfigMode mode_ = ConfigMode::byQuestions;
    int questionCount_ = 10;
    int timeLimit_ = 5;
    bool autoAdvance_ = true;
    int remaining_ = 0;
    QuizTicker clock_;
    int preGame_ = kPreGameCount;
    QuizTicker preGameTimer_;
    QuizTicker autoTimer_;
    int autoSeconds_ = 0;
    std::vector<ClassroomQuestionPayload> questions_;
    int current_ = -1;
    ClassroomGameService::StatePointer last_;
    QMetaObject::Connection subscription_;
    ClassroomGameService::StatePointer pendingState_;
    bool reconnecting_ = false;
    int builtWidth_ = 0;

    // The live parts of the page on screen.
    QString lobbyShown_;
    QPointer<QLabel> headerTitle_, headerCountdown_, headerClock_, headerAnswered_, lobbyCount_, countdownReady_;
    QPointer<QuizCountdownBar> countdownBar_;
    QPointer<QuizPopIn> popIn_;
    QPointer<QuizPodium> podium_;
    QPointer<QuizRankingView> ranking_;
    QPointer<QWidget> leaderboardBox_;
    std::vector<HostOptionRow*> optionRows_;
    QPointer<QPushButton> startFirst_, nextButton_;
    QPointer<QLabel> nextIn_;
    bool builtCounting_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillon
