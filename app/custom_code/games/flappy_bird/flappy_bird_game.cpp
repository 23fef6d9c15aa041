/*
 * Turns a room's runtime into the flappy gates control in two steps. playArgs() collects the
 * session, the flags and the three settings as generic room arguments, and buildPlay() copies them
 * into the control's own Args. Both must agree on the text keys, since buildPlay() looks the
 * settings up by name.
 */
#include "app/custom_code/games/flappy_bird/flappy_bird_game.h"

#include "app/custom_code/games/flappy_bird/flappy_bird_control.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/game_control_args.h"

namespace quillon {

RoomPlayArgs FlappyBirdGame::playArgs(const GameRuntime& runtime) const {
    RoomPlayArgs a = commonPlayArgs(id(), totalRounds(), runtime);
    a.takesSession = true;
    a.session = sessionWithRoomCode(runtime);
    const nlohmann::ordered_json config = configOrFallback(
        runtime, nlohmann::ordered_json{{"mode", "character"}, {"difficulty", "very_easy"}, {"theme", "sky"}});
    for (const char* key : {"mode", "difficulty", "theme"})
        a.texts.emplace_back(QString::fromLatin1(key), configText(config, key));
    a.noReward = true;
    a.pageCountdown = true;
    return a;
}

QWidget* FlappyBirdGame::buildPlay(const GameRuntime& runtime, QWidget* parent) const {
    const RoomPlayArgs a = playArgs(runtime);
    FlappyBirdControl::Args args;
    // The page lays the control out over the space it has.
    args.session = a.session;
    // The fallbacks are not the defaults of Args, where isLead is true and suppressCompletion
    // false: a flag left unset here means no lead, no player, no completion dialog and
    // skipCountdown on.
    args.isLead = a.lead.value_or(false);
    args.hasPlayer = a.player.value_or(false);
    args.nickname = a.nickname;
    args.mode = a.text(QStringLiteral("mode"));
    args.difficulty = a.text(QStringLiteral("difficulty"));
    args.theme = a.text(QStringLiteral("theme"));
    args.suppressCompletion = a.noReward.value_or(true);
    args.skipCountdown = a.pageCountdown.value_or(true);
    args.roundController = a.roundController;
    // With a parent given, Qt deletes the control together with it; with none, the caller owns the
    // widget.
    return new FlappyBirdControl(args, gameContextOf(runtime.host), parent);
}

QWidget* FlappyBirdGame::buildSoloControl(const GameContext& game, QWidget* parent) const {
    // The control directly: lead, no player, no size, room or settings (the set-up
    // screen's defaults), the completion dialog on.
    return new FlappyBirdControl(FlappyBirdControl::Args{}, game, parent);
}

std::shared_ptr<MultiplayerGame> makeFlappyBirdGame() { return std::make_shared<FlappyBirdGame>(); }

}  // namespace quillon
