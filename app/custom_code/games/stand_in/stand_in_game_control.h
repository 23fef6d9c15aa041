#pragma once
// A small practice round standing in for a game whose own control is not
// built yet. It has the interface every game control has: a start screen,
// a score, an end with 0 to 3 stars, and an exit button that leaves at once
// before a round and after the exit question during one.
//
// Ending a round stores it the way the game will: an ordinary game through
// the progress service's awardGameCompletion under its reward key, then the
// completion dialog shows the reward the service returned. The learning
// quizzes follow their daily rules: the sentence builder records the day's
// quiz (and, in daily mode, the learning task instead of a reward); reading
// comprehension records the quiz and, in daily mode, the learning task, and
// then calls its completion callback; the fill-in-the-blanks quiz (daily
// mode only) records the quiz and the learning task and calls back.

#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/game_control_args.h"
#include "app/custom_code/games/progress/game_reward.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

namespace quillon {

class StandInGameControl : public QWidget {
    Q_OBJECT
public:
    enum class Phase { ready, playing, finishing, done };

    StandInGameControl(QString hubKey, GameControlArgs args, const GameContext& game, QWidget* parent = nullptr);

    QString hubKey() const { return hubKey_; }
    const GameControlArgs& args() const { return args_; }
    Phase phase() const { return phase_; }
    int score() const { return score_; }
    bool inProgress() const { return phase_ == Phase::playing; }
    // What the last round stored, as the service returned it (none before an award).
    std::optional<GameReward> lastReward() const { return lastReward_; }

    void start();
    void addPoints(int points);
    // Ends the round with these stars (held to 0..3) and stores it.
    QCoro::Task<void> finish(int stars);
    // The exit button: leaves at once before or after a round, after the question during one.
    QCoro::Task<void> exit();
    // The leave check of the system's back action: the exit question during a round, yes otherwise.
    QCoro::Task<bool> confirmLeave();

    QPushButton* startButton() const { return start_; }
    QPushButton* exitButton() const { return exit_; }
    QPushButton* pointsButton() const { return points_; }
    QPushButton* finishButton(int stars) const { return finish_[stars]; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString text(const char16_t* en, const char16_t* zh) const;
    void retranslate();
    void restyle();
    QCoro::Task<void> finishQuiz(int stars);
    QCoro::Task<void> showCompletion(int stars, const std::optional<GameReward>& reward, bool reading);
    QCoro::Task<void> pause(int ms);
    bool isReading() const;
    bool isSentence() const;
    bool isFillIn() const;

    QString hubKey_;
    GameControlArgs args_;
    GameContext game_;
    Phase phase_ = Phase::ready;
    int score_ = 0;
    std::optional<GameReward> lastReward_;

    QLabel* emoji_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* note_ = nullptr;
    QLabel* scoreLabel_ = nullptr;
    QPushButton* exit_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* points_ = nullptr;
    QPushButton* finish_[4] = {};
};

}  // namespace quillon
