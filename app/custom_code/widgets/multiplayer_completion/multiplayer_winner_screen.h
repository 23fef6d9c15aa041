#pragma once
// The winner's screen after a room game: the crown, "You Won!", the score
// on a gold box, the reward chips with the winner bonus counted in the
// coins, the bonus line and "Continue", which runs the caller's done action.

#include "app/custom_code/widgets/multiplayer_completion/completion_page.h"

#include <functional>

class QLabel;
class QPushButton;

namespace quillon {

class MultiplayerWinnerScreen : public CompletionPage {
    Q_OBJECT
public:
    MultiplayerWinnerScreen(int score, int playerCount, std::function<void()> onDone, int xpEarned, int coinsEarned,
                            int winnerBonus, const GameContext& game, QWidget* parent = nullptr);

    QPushButton* continueButton() const { return continue_; }
    QList<RewardChip> chips() const { return winnerRewardChips(xp_, coins_, bonus_); }
    QString bonusText() const;

protected:
    void retranslate() override;

private:
    int score_, playerCount_, xp_, coins_, bonus_;
    std::function<void()> onDone_;
    QWidget* content_ = nullptr;
    QPushButton* continue_ = nullptr;
    QLabel* bonusLabel_ = nullptr;
};

}  // namespace quillon
