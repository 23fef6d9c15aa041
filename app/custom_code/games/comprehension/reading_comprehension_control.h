#pragma once
// The reading comprehension game: a pupil reads one short Chinese passage
// against a clock and answers three questions about it. The passage is a
// downloaded one of the pupil's grade (else of its band), else one of the
// six built-in ones of its band, picked by the day of the month, so a
// device plays the same passage all day. One clock (8, 6 or 4 minutes by
// grade) covers both phases: run out while reading it opens the questions
// at 00:00, run out on the questions it submits them as they stand.
//
// Solo (the hub's page and the daily learning task): a passage is submitted
// once; the day's quiz is recorded and, as the daily task, the learning
// task, with "Task complete!" for 2 s and the callback 500 ms later;
// otherwise the completion dialog with the game's stars (no XP or coins).
//
// Room: every device, the lead's included, reads the passage the lead's
// round names ("gradeLevel", "passageIndex" modulo its candidates), or its
// own grade's and date's when the round names none. Submitting reports the
// right answers as score, tells the others ("submitted"), and reports the
// round done; the round ends when every player has submitted or when the
// clock's total plus 5 s has passed on the lead's device. Others' finishes
// show in a banner for 2 s. After the round stopped the clock stands and a
// submit shows its result here only. Texts from the server and from other
// devices are shown as plain text.
//
// Everything runs on the game context: the clock and the delayed steps on
// its scheduler, the date on its calendar, the passages from its source
// (the program's repository when it has none).

#include "app/custom_code/games/comprehension/reading_comprehension_rules.h"
#include "app/custom_code/games/frame/control_steps.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/room/round_events.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace quillon {

class PassageSheet;
class ReadingPassageSource;
class RoomRoundHookup;
class RoundController;
class TurningCircleIndicator;

class ReadingComprehensionControl : public QWidget {
    Q_OBJECT
public:
    struct Args {
        QSize size;  // none: laid out by the parent
        int gradeLevel = 1;
        bool isDailyTask = false;
        std::function<void()> onComplete;  // may be empty
        std::optional<QString> nickname;
        RoundController* roundController = nullptr;
    };

    // The room's rule adds this to the clock's total before the lead ends a round.
    static constexpr int kRoundGraceSeconds = 5;

    ReadingComprehensionControl(Args args, const GameContext& game, QWidget* parent = nullptr);
    ~ReadingComprehensionControl() override;

    const ReadingComprehensionRules& rules() const { return rules_; }
    bool isLoading() const { return isLoading_; }
    bool inRoom() const { return room_ != nullptr; }
    // This round's answers were sent (room), or the passage was submitted (solo).
    bool submitted() const { return submitted_; }
    bool roundStopped() const { return roundStopped_; }
    const QString& statusBanner() const { return statusBanner_; }
    // "08:00"
    QString clockText() const;
    bool clockRunning() const;
    // The grade the passage and the clock were chosen by.
    int playedGrade() const { return playedGrade_; }
    // Whether the reading view says that no content server is set up.
    bool showsNotSetUp() const;

    // What the buttons do.
    void readyForQuestions();
    void chooseAnswer(int choice);
    void nextQuestion();
    void previousQuestion();
    void submit();
    PassageSheet* showPassageSheet();
    PassageSheet* passageSheet() const;
    QCoro::Task<void> confirmExit();
    QCoro::Task<bool> confirmLeave();

    QPushButton* readyButton() const { return ready_; }
    QPushButton* nextButton() const { return next_; }
    QPushButton* previousButton() const { return previous_; }
    QPushButton* rereadButton() const { return reread_; }
    QList<QWidget*> choiceCards() const;
    QLabel* bannerLabel() const { return banner_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString text(const char16_t* en, const char16_t* zh) const;
    bool onScreen() const;
    bool dark() const;
    int dayOfMonth() const;
    ReadingPassageSource& passages() const;

    void buildReadingPage();
    void buildQuestionsPage();
    QToolButton* makeBack(QWidget* parent);
    QLabel* makeClock(QWidget* parent);
    QWidget* makeBannerRoom(QWidget* parent);
    void refresh();
    void refreshChoices();
    void placeBanner();

    QCoro::Task<void> loadPassage(int grade, std::optional<int> passageIndex);
    void startClock();
    void stopClock();
    void onTick();
    QCoro::Task<void> finishSolo(int correct);
    void finishRoom(int correct);
    void playAgain();

    nlohmann::ordered_json buildRoundPayload() const;
    void onRoundStart(const RoundStartEvent& event);
    void onRoundStop();
    void onOthersProgress(const ProgressEvent& event);
    void setBanner(const QString& banner);

    Args args_;
    GameContext game_;
    ReadingComprehensionRules rules_;
    ControlSteps steps_;
    ControlSteps::Id tick_ = 0;
    ControlSteps::Id bannerStep_ = 0;
    std::unique_ptr<RoomRoundHookup> room_;
    bool isLoading_ = true;
    bool submitted_ = false;
    bool roundStopped_ = false;
    bool watching_ = false;
    int playedGrade_ = 1;
    int loads_ = 0;  // which load is the latest: an older one's passages are dropped
    QString statusBanner_;
    QPointer<PassageSheet> sheet_;

    TurningCircleIndicator* spinner_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QWidget* readingPage_ = nullptr;
    QWidget* questionsPage_ = nullptr;
    QToolButton* readingBack_ = nullptr;
    QToolButton* questionsBack_ = nullptr;
    QWidget* readingSpacer_ = nullptr;
    QWidget* questionsSpacer_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* readingClock_ = nullptr;
    QLabel* questionsClock_ = nullptr;
    QFrame* passageCard_ = nullptr;
    QLabel* passageText_ = nullptr;
    QLabel* notSetUp_ = nullptr;
    QPushButton* ready_ = nullptr;
    QList<QFrame*> bars_;
    QPushButton* reread_ = nullptr;
    QFrame* questionCard_ = nullptr;
    QLabel* questionText_ = nullptr;
    QScrollArea* choicesScroll_ = nullptr;
    QWidget* choicesBox_ = nullptr;
    QVBoxLayout* choicesColumn_ = nullptr;
    QList<QWidget*> choiceCards_;
    int choicesShownFor_ = -1;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QLabel* banner_ = nullptr;
    QList<QWidget*> bannerRooms_;
};

}  // namespace quillon
