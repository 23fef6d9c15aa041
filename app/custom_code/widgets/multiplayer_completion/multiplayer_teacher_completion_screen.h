#pragma once
// The lead's screen after a room game: the game's emoji and name, the
// podium of the first three, the whole scoreboard (highest first, equal
// scores in the order given) and "Play Again" / "End Session", which run the
// caller's actions. It computes and records nothing.

#include "app/custom_code/widgets/multiplayer_completion/completion_page.h"
#include "app/custom_code/widgets/multiplayer_completion/multiplayer_score.h"

#include <functional>

class QPushButton;

namespace quillon {

class MultiplayerTeacherCompletionScreen : public CompletionPage {
    Q_OBJECT
public:
    MultiplayerTeacherCompletionScreen(QString gameName, QString gameEmoji, QList<MultiplayerScore> rows,
                                       std::function<void()> onPlayAgain, std::function<void()> onEndSession,
                                       const GameContext& game, QWidget* parent = nullptr);

    const QList<MultiplayerScore>& sorted() const { return _sorted; }
    QPushButton* playAgainButton() const { return playAgain_; }
    QPushButton* endSessionButton() const { return endSession_; }
    bool showsPodium() const { return !_sorted.isEmpty(); }

protected:
    void retranslate() override;

private:
    QString gameName_;
    QString gameEmoji_;
    QList<MultiplayerScore> _sorted;
    std::function<void()> onPlayAgain_;
    std::function<void()> onEndSession_;
    QWidget* content_ = nullptr;
    QPushButton* playAgain_ = nullptr;
    QPushButton* endSession_ = nullptr;
};

}  // namespace quillon
