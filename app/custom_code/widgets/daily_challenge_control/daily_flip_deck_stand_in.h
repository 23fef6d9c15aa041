#pragma once
// Stands in for the flash-card deck in daily-challenge mode until the deck
// lands: a card count and an end-of-deck quiz the pupil passes, fails or
// skips. It keeps the deck's daily rules: a quiz with at least 60 % right
// records the day's flip-card mission, reloads the progress and, 600 ms
// later and while still shown, awaits the completion callback; a skipped or
// empty quiz shows "Complete the quiz to finish your daily challenge! 🎯"
// for 3 seconds and calls nothing.

#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/widgets/daily_challenge_control/daily_context.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QLabel;
class QPushButton;

namespace quillon {

class DailyFlipDeckStandIn : public QWidget {
    Q_OBJECT
public:
    DailyFlipDeckStandIn(const GameContext& game, DailyDeckArgs args, QWidget* parent = nullptr);

    const DailyDeckArgs& args() const { return args_; }
    // Ends the deck's quiz with this many right of total; skipped: the pupil left it.
    QCoro::Task<void> endQuiz(int correct, int total, bool skipped = false);

    QPushButton* passButton() const { return pass_; }
    QPushButton* failButton() const { return fail_; }
    QPushButton* skipButton() const { return skip_; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString text(const char16_t* en, const char16_t* zh) const;
    void retranslate();

    GameContext game_;
    DailyDeckArgs args_;
    QLabel* title_ = nullptr;
    QLabel* note_ = nullptr;
    QPushButton* pass_ = nullptr;
    QPushButton* fail_ = nullptr;
    QPushButton* skip_ = nullptr;
};

}  // namespace quillon
