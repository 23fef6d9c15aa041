#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"

#include "app/custom_code/actions/show_game_completion_dialog/game_completion_dialog.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/progress/game_reward.h"
#include "app/loomwork/util/debug_log.h"

#include <exception>

namespace quillon {

namespace {

// Runs a button's action after the dialog has gone; a failure is logged.
void runAfterClose(CompletionAction action) {
    if (!action) return;
    [](CompletionAction a) -> QCoro::Task<void> {
        try {
            co_await a();
        } catch (const std::exception& e) {
            debugLog(QStringLiteral("[GameCompletionDialog] action failed: ") + QString::fromUtf8(e.what()));
        } catch (...) {
            debugLog(QStringLiteral("[GameCompletionDialog] action failed"));
        }
    }(std::move(action));
}

}  // namespace

CompletionOptions rewardedCompletion(int stars, const std::optional<GameReward>& reward) {
    CompletionOptions options;
    options.stars = stars;
    options.xpEarned = reward ? reward->xp : 0;
    options.coinsEarned = reward ? reward->coins : 0;
    return options;
}

QCoro::Task<void> showGameCompletionDialog(const GameContext& game, QWidget* context, QString title, QString subtitle,
                                           QList<CompletionStatStruct> stats, CompletionAction onPlayAgain,
                                           QString buttonText, CompletionOptions options) {
    if (!context) co_return;
    if (game.mascotGameComplete) game.mascotGameComplete(3, false);

    CompletionContent content;
    content.title = std::move(title);
    content.subtitle = std::move(subtitle);
    content.stats = std::move(stats);
    content.buttonText = std::move(buttonText);
    content.stars = options.stars;
    content.xpEarned = options.xpEarned;
    content.coinsEarned = options.coinsEarned;
    content.hasSecondAction = bool(options.onSecondAction);
    if (options.buttonIcon) content.buttonIcon = *options.buttonIcon;
    if (options.secondButtonIcon) content.secondButtonIcon = *options.secondButtonIcon;
    if (content.hasSecondAction)
        content.secondButtonText =
            options.secondButtonText.value_or(gameText(context, QStringLiteral("Continue"), QStringLiteral("继续")));
    bool confettiWin = false;
    if (game.progress) {
        confettiWin = game.progress->hasItem(QStringLiteral("confetti_win"));
        content.avatar = avatarHeroEmoji(game.progress->equippedAvatar());
    }

    auto* dialog =
        new GameCompletionDialog(context, std::move(content), game, ConfettiOptions::completion(confettiWin));
    const int result = co_await waitForOverlay(dialog);
    if (result == GameCompletionDialog::playAgain)
        runAfterClose(std::move(onPlayAgain));
    else if (result == GameCompletionDialog::secondAction)
        runAfterClose(std::move(options.onSecondAction));
}

GameCompletionDialog* openCompletionDialog(const QWidget* context) {
    if (!context) return nullptr;
    for (GameCompletionDialog* d : context->window()->findChildren<GameCompletionDialog*>())
        if (!d->isFinished()) return d;
    return nullptr;
}

}  // namespace quillon
