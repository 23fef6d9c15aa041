#pragma once
// The end-of-game dialog every solo game shows: it celebrates, shows what
// the caller passes (title, subtitle, three stars, the XP and coins earned,
// statistic tiles) and offers play again and an optional second action. It
// grants nothing: the caller stores the reward first and passes the amounts.
//
// Opening asks the mascot for its three-star line (whatever the stars),
// starts the confetti (twice the particles for a pupil owning
// "confetti_win") and shows the dialog over the caller's window. The
// returned task completes when the dialog has closed; the chosen button's
// action then runs on its own, after the dialog is gone.

#include "app/backend/schema/structs/completion_stat_struct.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace quillon {

struct GameContext;
struct GameReward;
class GameCompletionDialog;

using CompletionAction = std::function<QCoro::Task<void>()>;

struct CompletionOptions {
    int stars = 3;
    int xpEarned = 0;
    int coinsEarned = 0;
    // Empty: "Exit" / "退出", leaving the page the dialog was opened from
    // (no second button where that page cannot be left).
    CompletionAction onSecondAction;
    std::optional<QString> secondButtonText;  // none: "Continue" / "继续"
    // The buttons' icons (icon names); none: replay for the first, an arrow for the second.
    std::optional<QString> buttonIcon;
    std::optional<QString> secondButtonIcon;
    // The round scored nothing: the dialog says so kindly, with no stars, XP or coins.
    bool nothingScored = false;
    // The award could not be written: "Progress not saved" in place of the XP and coins.
    bool notSaved = false;
};

// The options of a game whose award may have been recorded: its stars, and
// the XP and coins the reward brought (none when nothing was recorded); a
// round that scored nothing and an award that was not stored say so.
CompletionOptions rewardedCompletion(int stars, const std::optional<GameReward>& reward);

QCoro::Task<void> showGameCompletionDialog(const GameContext& game, QWidget* context, QString title, QString subtitle,
                                           QList<CompletionStatStruct> stats, CompletionAction onPlayAgain,
                                           QString buttonText, CompletionOptions options = {});

// The dialog open over the window of context, if any (tests, and games that
// must know whether it shows).
GameCompletionDialog* openCompletionDialog(const QWidget* context);

}  // namespace quillon
