#pragma once
// The body of the daily challenge page: a dashboard of the day's three tasks
// (flash cards, the learning task, writing practice) with a back button, the
// lesson, the streak, the count of tasks done and a Finish button enabled
// once all three are done; a tap on an undone task opens it (the flash-card
// deck inside the control, below a bar with "← Back to tasks", the other two
// by route name). Phones and tablets alike: a phone once showed the deck
// alone, with no task list and no way back.
//
// It only reads the progress service's daily flags and streak and follows
// its change notifications; it grants nothing. The end of the challenge goes
// to the host through onComplete (the Finish button, the tablet deck's quiz
// passing with the other two tasks done, or the phone deck's quiz passing).

#include "app/custom_code/widgets/daily_challenge_control/daily_context.h"
#include "app/loomwork/notify/watchable.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QPushButton;
class QToolButton;

namespace quillon {

class DailyTaskCard;

class DailyChallengeControl : public QWidget {
    Q_OBJECT
public:
    using Completion = std::function<QCoro::Task<void>()>;

    DailyChallengeControl(QSizeF size, Completion onComplete, DailyContext context, QWidget* parent = nullptr);
    ~DailyChallengeControl() override;

    // The host's rebuild: the content's size (the window's).
    void setContentSize(QSizeF size);
    void rebuild();

    bool isLoaded() const { return loaded_; }
    bool flipCardShown() const { return flipCardShown_; }
    bool showsDashboard() const;
    // The deck on screen (after the flash-card task was tapped), else none.
    QWidget* deck() const { return deck_; }
    DailyTaskCard* taskCard(int index) const { return cards_[index]; }
    QPushButton* finishButton() const { return finish_; }
    QPushButton* backToTasksButton() const { return backToTasks_; }
    QToolButton* backButton() const { return back_; }
    QPushButton* lessonButton() const { return lesson_; }
    // The bar above the deck that holds "← Back to tasks".
    static constexpr int kDeckBarHeight = 52;
    QLabel* countLabel() const { return count_; }
    QLabel* streakLabel() const { return streak_; }
    QWidget* dashboard() const { return dashboard_; }

    // The deck's completion callback.
    QCoro::Task<void> handleFlipComplete();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    enum class DeckMode { none, shown };
    QString text(const char16_t* en, const char16_t* zh) const;
    void buildDashboard();
    void refreshDashboard();
    void placeDeck(DeckMode mode);
    QCoro::Task<void> loadProgress();
    QCoro::Task<void> openRouteAndRefresh(QString routeName);
    void openTask(int index);
    bool taskDone(int index) const;

    QSizeF size_;
    Completion onComplete_;
    DailyContext context_;
    Watchable::ListenerId listener_ = 0;
    bool loaded_ = false;
    bool flipCardShown_ = false;

    QWidget* dashboard_ = nullptr;
    QToolButton* back_ = nullptr;
    QPushButton* lesson_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QLabel* streak_ = nullptr;
    QLabel* count_ = nullptr;
    std::array<DailyTaskCard*, 3> cards_{};
    QPushButton* finish_ = nullptr;
    QPointer<QWidget> deck_;
    DeckMode deckMode_ = DeckMode::none;
    QPointer<QPushButton> backToTasks_;
};

}  // namespace quillon
