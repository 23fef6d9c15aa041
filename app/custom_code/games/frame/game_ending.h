#pragma once
// The end of a solo game, the same in every game: the pupil's progress is
// loaded, the round is awarded under the game's reward key (the one key the
// hub's zone stars and best scores read), and, while the control is still
// alive and shown, the completion dialog shows what the game describes with
// the stars, XP and coins the award brought, or says that the round scored
// nothing or that the progress could not be saved.
//
// A game names itself by its descriptor and the award goes under the
// descriptor's reward key, so no control keeps a key of its own.

#include "app/backend/schema/structs/completion_stat_struct.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/progress/game_reward.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace quillon {

class GameProgressService;
struct GameDescriptor;

struct GameAward {
    // None, or a game that records no score: nothing is awarded.
    const GameDescriptor* game = nullptr;
    int score = 0;
    int stars = 0;
    int bonusXP = 0;
    // What the game records with the award, after the progress is loaded and
    // before the award is written (the sentence builder's daily quiz).
    std::function<void(GameProgressService&)> alsoRecord;
};

// The award of a round of game (none: nothing is awarded).
inline GameAward gameAward(const GameDescriptor* game, int score, int stars, int bonusXP = 0) {
    GameAward award;
    award.game = game;
    award.score = score;
    award.stars = stars;
    award.bonusXP = bonusXP;
    return award;
}

// Loads the progress and records the award; none without a progress service
// or a reward key.
QCoro::Task<std::optional<GameReward>> awardGame(GameContext game, GameAward award);

// What the completion dialog of a finished game shows. The stars, XP, coins
// and the award's outcome in options are filled in from the award; the rest
// of options (the second button, the icons) is the game's.
struct GameEndDialog {
    QString title;
    QString subtitle;
    QList<CompletionStatStruct> stats;
    QString againText;
    CompletionAction playAgain;
    CompletionOptions options;
    // The stars the dialog shows where they differ from the stars awarded.
    std::optional<int> shownStars;

    // Play again runs start on control, if it still exists then.
    template <class Control>
    void playAgainOn(Control* control, QString text, void (Control::*start)()) {
        againText = std::move(text);
        const QPointer<Control> self(control);
        playAgain = [self, start]() -> QCoro::Task<void> {
            if (self) (self.data()->*start)();
            co_return;
        };
    }
};

// The dialog's contents once the award is known; none: no dialog (the game
// went on to something else meanwhile).
using GameEndDescription = std::function<std::optional<GameEndDialog>(const std::optional<GameReward>&)>;

// Awards, then shows the dialog over control while control is alive and
// shown; the returned task completes when the dialog has closed.
QCoro::Task<void> endSoloGame(QWidget* control, GameContext game, GameAward award, GameEndDescription describe);

}  // namespace quillon
