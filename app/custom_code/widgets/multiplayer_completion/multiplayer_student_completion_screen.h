#pragma once
// A pupil's screen after a room game: the medal of the place, the placement
// line and its encouragement, the score, the reward chips the game worked
// out, and "Continue", which runs the caller's done action.

#include "app/custom_code/widgets/multiplayer_completion/completion_page.h"

#include <functional>

class QLabel;
class QPushButton;

namespace quillon {

class MultiplayerStudentCompletionScreen : public CompletionPage {
    Q_OBJECT
public:
    MultiplayerStudentCompletionScreen(int score, int place, int playerCount, std::function<void()> onDone, int xpEarned,
                                       int coinsEarned, const GameContext& game, QWidget* parent = nullptr);

    QPushButton* continueButton() const { return continue_; }
    // The texts shown now, top to bottom (medal, title, placement when shown, encouragement).
    QString medalText() const;
    QString placementText() const;  // empty when none is shown
    QString encouragementText() const;
    QList<RewardChip> chips() const { return rewardChips(xp_, coins_); }

protected:
    void retranslate() override;

private:
    int score_, place_, playerCount_, xp_, coins_;
    std::function<void()> onDone_;
    QWidget* content_ = nullptr;
    QPushButton* continue_ = nullptr;
    QLabel* medal_ = nullptr;
    QLabel* placement_ = nullptr;
    QLabel* encouragement_ = nullptr;
};

}  // namespace quillon
