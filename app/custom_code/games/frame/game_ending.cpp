/*
 * Records a finished solo round and then shows its result. endSoloGame waits for awardGame, lets
 * the game describe its dialog from the reward, fills in the award's outcome and waits for the
 * dialog to close.
 */
#include "app/custom_code/games/frame/game_ending.h"

#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/registry/game_descriptor.h"
#include "app/custom_code/widgets/game_exit_dialog/game_leaving.h"

#include <QPointer>
#include <QWidget>

namespace quillon {

// Both arguments are taken by value, so the coroutine owns them across its waits.
QCoro::Task<std::optional<GameReward>> awardGame(GameContext game, GameAward award) {
    std::optional<GameReward> reward;
    GameProgressService* progress = game.progress;
    if (!progress) co_return reward;
    const QString key = award.game ? award.game->rewardKey : QString();
    if (key.isEmpty()) co_return reward;
    QCoro::Task<void> loading = progress->load();
    co_await std::move(loading);
    if (award.alsoRecord) award.alsoRecord(*progress);
    QCoro::Task<GameReward> awarding = progress->awardGameCompletion(key, award.score, award.stars, award.bonusXP);
    GameReward got = co_await std::move(awarding);
    reward = got;
    co_return reward;
}

QCoro::Task<void> endSoloGame(QWidget* control, GameContext game, GameAward award, GameEndDescription describe) {
    const QPointer<QWidget> self(control);
    // Read before award is moved from in the next step.
    const int stars = award.stars;
    QCoro::Task<std::optional<GameReward>> awarding = awardGame(game, std::move(award));
    const std::optional<GameReward> reward = co_await std::move(awarding);
    // The control may have gone or been hidden during the wait. The award has been dealt with by
    // then; only the dialog is skipped.
    if (!self || !isGameOnScreen(self) || !describe) co_return;
    std::optional<GameEndDialog> dialog = describe(reward);
    if (!dialog) co_return;
    const CompletionOptions shown = rewardedCompletion(dialog->shownStars.value_or(stars), reward);
    CompletionOptions options = std::move(dialog->options);
    // Only these five fields are overwritten; the game's other options stay as described.
    options.stars = shown.stars;
    options.xpEarned = shown.xpEarned;
    options.coinsEarned = shown.coinsEarned;
    options.nothingScored = shown.nothingScored;
    options.notSaved = shown.notSaved;
    QWidget* context = self;
    QCoro::Task<void> showing =
        showGameCompletionDialog(game, context, std::move(dialog->title), std::move(dialog->subtitle),
                                 std::move(dialog->stats), std::move(dialog->playAgain), std::move(dialog->againText),
                                 std::move(options));
    co_await std::move(showing);
}

}  // namespace quillon
