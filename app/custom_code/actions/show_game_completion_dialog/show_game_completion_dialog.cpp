/*
 * Turns a finished round into the content of one dialog, waits for that dialog to close and then
 * starts the action of the button that closed it. A game with a recorded reward can build its
 * options with rewardedCompletion; showGameCompletionDialog copies the options into the content
 * and then lets the nothing-scored and not-saved flags override what was copied. Those overrides
 * therefore have to follow the copy and precede the creation of the dialog. openCompletionDialog
 * finds an unfinished dialog by searching the window's widget tree, so no pointer to it is kept
 * here.
 */
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"

#include "app/custom_code/actions/show_game_completion_dialog/game_completion_dialog.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/progress/game_reward.h"
#include "app/loomwork/nav/page_route.h"
#include "app/loomwork/util/debug_log.h"

#include <QPointer>

#include <exception>

namespace quillon {

namespace {

// Runs a button's action after the dialog has gone; a failure is logged.
void runAfterClose(CompletionAction action) {
    // A button without an action simply closes the dialog; calling an empty std::function would
    // throw and be logged below as a failure.
    if (!action) return;
    // The action is a parameter, not a capture: a parameter is moved into the coroutine's frame
    // and lives until the action ends, while a capture would die with the temporary lambda at the
    // end of this statement.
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

// Without a reward both flags stay false, so the dialog shows zero amounts but neither the "Nice
// Try!" text nor the notice. A reward of 20 XP that was scored but not stored gives xpEarned 20
// and notSaved true; the 20 is dropped later, when the dialog's content is built.
CompletionOptions rewardedCompletion(int stars, const std::optional<GameReward>& reward) {
    CompletionOptions options;
    options.stars = stars;
    options.xpEarned = reward ? reward->xp : 0;
    options.coinsEarned = reward ? reward->coins : 0;
    options.nothingScored = reward && !reward->scored;
    options.notSaved = reward && !reward->stored;
    return options;
}

QCoro::Task<void> showGameCompletionDialog(const GameContext& game, QWidget* context, QString title, QString subtitle,
                                           QList<CompletionStatStruct> stats, CompletionAction onPlayAgain,
                                           QString buttonText, CompletionOptions options) {
    // Returning here completes the task without a dialog, and neither action runs.
    if (!context) co_return;
    // The mascot cheers a round that scored nothing on with its fewer-stars line.
    if (game.mascotGameComplete) game.mascotGameComplete(options.nothingScored ? 1 : 3, false);

    CompletionContent content;
    content.title = std::move(title);
    content.subtitle = std::move(subtitle);
    content.stats = std::move(stats);
    content.buttonText = std::move(buttonText);
    content.stars = options.stars;
    content.xpEarned = options.xpEarned;
    content.coinsEarned = options.coinsEarned;
    // Every end has a way out: with no second action of its own, "Exit" leaves the game's page.
    if (!options.onSecondAction && canPopRouteOf(context)) {
        // The page may be destroyed while the dialog is open; the QPointer then reads null and the
        // action does nothing.
        const QPointer<QWidget> page(context);
        options.onSecondAction = [page]() -> QCoro::Task<void> {
            if (page) popRouteOf(page);
            co_return;
        };
        // Filled in here so that the "Continue" default further down does not label a button that
        // leaves the page; a label passed by the caller is kept.
        if (!options.secondButtonText) options.secondButtonText = gameText(context, QStringLiteral("Exit"), QStringLiteral("退出"));
    }
    // Read after the default above has been set, so the "Exit" action counts as a second action
    // too.
    content.hasSecondAction = bool(options.onSecondAction);
    if (options.buttonIcon) content.buttonIcon = *options.buttonIcon;
    if (options.secondButtonIcon) content.secondButtonIcon = *options.secondButtonIcon;
    if (options.nothingScored) {
        // Nothing was earned, so nothing is praised: the pupil hears how to earn.
        content.title = gameText(context, QStringLiteral("Nice Try!"), QStringLiteral("加油！"));
        content.subtitle = gameText(context, QStringLiteral("No points this round, so no stars or coins yet. Play again to earn some!"),
                                    QStringLiteral("这一局还没有得分，所以还没有星星和金币。再来一次吧！"));
        content.stars = 0;
        content.xpEarned = content.coinsEarned = 0;
    }
    // Independent of the case above: a round with both flags set keeps the "Nice Try!" texts and
    // shows this notice as well. The stars are left as they are here.
    if (options.notSaved) {
        content.notice = gameText(context, QStringLiteral("Progress not saved"), QStringLiteral("进度未保存"));
        content.xpEarned = content.coinsEarned = 0;
    }
    if (content.hasSecondAction)
        content.secondButtonText =
            options.secondButtonText.value_or(gameText(context, QStringLiteral("Continue"), QStringLiteral("继续")));
    bool confettiWin = false;
    // Without a progress service the confetti stays plain and the content keeps its default
    // avatar.
    if (game.progress) {
        confettiWin = game.progress->hasItem(QStringLiteral("confetti_win"));
        content.avatar = avatarHeroEmoji(game.progress->equippedAvatar());
    }

    // A round that scored nothing gets no burst: nothing is celebrated.
    ConfettiOptions confetti = ConfettiOptions::completion(confettiWin);
    if (options.nothingScored) confetti.particlesPerEmission = confetti.durationMs = 0;
    auto* dialog = new GameCompletionDialog(context, std::move(content), game, confetti);
    // From here on only the result, onPlayAgain and options are used, and the last two live in
    // this coroutine's frame, so the caller's widget may be gone by now. A result matching neither
    // button runs no action.
    const int result = co_await waitForOverlay(dialog);
    if (result == GameCompletionDialog::playAgain)
        runAfterClose(std::move(onPlayAgain));
    else if (result == GameCompletionDialog::secondAction)
        runAfterClose(std::move(options.onSecondAction));
}

GameCompletionDialog* openCompletionDialog(const QWidget* context) {
    if (!context) return nullptr;
    // The search starts at the top-level window, so any widget inside it will do as context. A
    // dialog that has finished but is still in the tree is passed over.
    for (GameCompletionDialog* d : context->window()->findChildren<GameCompletionDialog*>())
        if (!d->isFinished()) return d;
    return nullptr;
}

}  // namespace quillon
