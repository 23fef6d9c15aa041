/*
 * Turns the host's runtime into the space shooter's play arguments and builds the
 * SpaceShooterControl from them. playArgs gathers the session, the shared room values and four
 * setting texts; buildPlay calls it and copies the result into the control's own argument struct,
 * so both give the same values. buildSoloControl goes around playArgs and leaves each argument at
 * the struct's default.
 */
#include "app/custom_code/games/space_shooter/space_shooter_game.h"

#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/game_control_args.h"
#include "app/custom_code/games/space_shooter/space_shooter_control.h"

namespace quillon {

RoomPlayArgs SpaceShooterGame::playArgs(const GameRuntime& runtime) const {
    RoomPlayArgs a = commonPlayArgs(id(), totalRounds(), runtime);
    a.takesSession = true;
    a.session = sessionWithRoomCode(runtime);
    const nlohmann::ordered_json config = configOrFallback(
        runtime,
        nlohmann::ordered_json{
            {"mode", "character"}, {"difficulty", "very_easy"}, {"answerRule", "shoot_correct"}, {"theme", "nebula"}});
    // buildPlay reads these texts back by the same key names, so a setting added here reaches the
    // control only once it is copied there too.
    for (const char* key : {"mode", "difficulty", "answerRule", "theme"})
        a.texts.emplace_back(QString::fromLatin1(key), configText(config, key));
    a.noReward = true;
    a.pageCountdown = true;
    return a;
}

QWidget* SpaceShooterGame::buildPlay(const GameRuntime& runtime, QWidget* parent) const {
    const RoomPlayArgs a = playArgs(runtime);
    SpaceShooterControl::Args args;
    // The page lays the control out over the space it has.
    args.session = a.session;
    // A flag the runtime leaves unset counts as false: not the lead, and no player.
    args.isLead = a.lead.value_or(false);
    args.hasPlayer = a.player.value_or(false);
    args.nickname = a.nickname;
    args.mode = a.text(QStringLiteral("mode"));
    args.difficulty = a.text(QStringLiteral("difficulty"));
    args.answerRule = a.text(QStringLiteral("answerRule"));
    args.theme = a.text(QStringLiteral("theme"));
    args.suppressSoloDialog = true;
    args.hostRunsCountdown = a.pageCountdown.value_or(true);
    args.roundController = a.roundController;
    return new SpaceShooterControl(args, gameContextOf(runtime.host), parent);
}

QWidget* SpaceShooterGame::buildSoloControl(const GameContext& game, QWidget* parent) const {
    // The control directly, without a game page: lead, no player, no size, room or
    // settings (the game's own defaults).
    return new SpaceShooterControl(SpaceShooterControl::Args{}, game, parent);
}

std::shared_ptr<MultiplayerGame> makeSpaceShooterGame() { return std::make_shared<SpaceShooterGame>(); }

}  // namespace quillon
