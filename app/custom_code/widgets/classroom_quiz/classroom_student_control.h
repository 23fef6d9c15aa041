#pragma once
// A pupil's screen of the live room quiz. It joins the quiz by itself with
// the room nickname and the session code the room announced (the join page
// shows the two fields, filled in, whenever a join fails), then follows the
// states the relay pushes: the lobby with the players, each question with
// its countdown, the answer, the reveal with the pupil's result and the
// pupils' distribution, the ranking, and the ending with the winner's card
// and the podium. Swap cards the relay awards are played from the button at
// the lower left; "Join Another" goes back to the join page.
//
// Where the pupil stands is StudentQuizFlow's; this screen only draws it. A
// failed answer shows its error under the options and may be sent again.
// Every wait runs on the given timers, the countdown bar on the frame clock;
// nothing is sent when the screen closes (the quiz client stays connected
// until the quiz ends). Texts are bilingual; names and titles from other
// devices are plain text.

#include "app/custom_code/actions/classroom_game/classroom_game_service.h"
#include "app/custom_code/widgets/classroom_quiz/quiz_rules.h"
#include "app/custom_code/widgets/classroom_quiz/quiz_screen_frame.h"
#include "app/custom_code/widgets/classroom_quiz/quiz_screen_services.h"
#include "app/custom_code/widgets/classroom_quiz/quiz_views.h"
#include "app/custom_code/widgets/classroom_quiz/student_quiz_flow.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace quillon {

class SettingsSwitch;

class ClassroomStudentControl : public QuizScreenFrame {
    Q_OBJECT
public:
    static constexpr int kCodeLength = 6;
    static constexpr int kNicknameLength = 20;
    static constexpr int kToastMs = 3000;

    ClassroomStudentControl(QuizScreenServices services, QString nickname, QString sessionCode,
                            QWidget* parent = nullptr);
    ~ClassroomStudentControl() override;

    // ---- what the screen shows (tests, the gallery, the benchmark) ----
    StudentPhase phase() const { return flow_.phase(); }
    const StudentQuizFlow& flow() const { return flow_; }
    const QString& errorText() const { return error_; }
    bool busy() const { return busy_; }
    bool shareAvatar() const { return shareAvatar_; }
    bool swapToastShown() const { return toastShown_; }
    bool swapButtonShown() const;
    QLineEdit* codeField() const { return code_; }
    QLineEdit* nicknameField() const { return nickname_; }
    QPushButton* joinButton() const { return join_; }
    QPushButton* swapButton() const { return swap_; }
    // The answer buttons of the question page, in option order.
    const std::vector<QPushButton*>& optionButtons() const { return options_; }
    QuizDistributionView* distribution() const { return distribution_; }
    QuizPodium* podium() const { return podium_; }
    QuizRankingView* ranking() const { return ranking_; }
    QuizCountdownBar* countdownBar() const { return countdownBar_; }
    template <class T>
    T* part(const QString& name) const {
        return findChild<T*>(name);
    }

    // ---- the screen's operations ----
    QCoro::Task<void> joinSession();
    QCoro::Task<void> submitAnswer(int optionIndex);
    QCoro::Task<void> useSwapCard();
    void joinAnother();
    void setShareAvatar(bool on);
    void onState(const ClassroomGameService::StatePointer& state);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void rebuild() override;

private:
    QCoro::Task<void> start();
    void showToast();

    bool refreshLive();
    void placeOverlays();
    QWidget* buildJoinPage();
    QWidget* buildLobbyPage();
    QWidget* buildQuestionPage();
    QWidget* buildAnsweredPage();
    QWidget* buildRevealPage();
    QWidget* buildEndedPage();
    QWidget* buildProgressBar(QWidget* parent);
    void updateProgressBar();
    QString shownKey() const;

    ClassroomGameService* quiz_;
    StudentQuizFlow flow_;
    QString error_;
    bool busy_ = false;
    bool shareAvatar_ = true;
    bool toastShown_ = false;
    QuizDelay toastTimer_;
    QMetaObject::Connection subscription_;
    ClassroomGameService::StatePointer pendingState_;
    QString builtKey_;

    QLineEdit* code_ = nullptr;
    QLineEdit* nickname_ = nullptr;
    QWidget* toast_ = nullptr;
    QLabel* toastText_ = nullptr;
    QPushButton* swap_ = nullptr;
    QPointer<QPushButton> join_;
    QPointer<QLabel> headerTitle_, headerCountdown_, headerScore_;
    QPointer<QuizCountdownBar> countdownBar_;
    QPointer<QuizDistributionView> distribution_;
    QPointer<QuizPodium> podium_;
    QPointer<QuizRankingView> ranking_;
    std::vector<QPushButton*> options_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillon
