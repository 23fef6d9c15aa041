/*
 * Translates a room's runtime into the arguments of one SnakeGameControl, or builds the same
 * control with default arguments for solo play. buildPlay takes the host straight from the runtime
 * and everything else from playArgs, so a new room setting has to be carried through both
 * functions.
 */
#include "app/custom_code/games/snake/snake_game.h"

#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/game_control_args.h"
#include "app/custom_code/games/room/classroom_session_service.h"
#include "app/custom_code/games/snake/snake_game_control.h"

namespace quillon {

// The keys here are the two that playArgs copies into its texts; a key added to one needs adding
// to the other.
std::optional<nlohmann::ordered_json> SnakeGame::defaultConfig() const {
    return nlohmann::ordered_json({{"mode", "buildCi"}, {"difficulty", "easy"}});
}

RoomPlayArgs SnakeGame::playArgs(const GameRuntime& runtime) const {
    RoomPlayArgs a = commonPlayArgs(id(), totalRounds(), runtime);
    a.sized = false;
    a.takesSession = true;
    a.session = sessionWithRoomCode(runtime);
    const nlohmann::ordered_json config = configOrFallback(runtime, defaultConfig());
    for (const char* key : {"mode", "difficulty"})
        a.texts.emplace_back(QString::fromLatin1(key), configText(config, key));
    a.pageCountdown = true;
    a.embedded = true;
    return a;
}

QWidget* SnakeGame::buildPlay(const GameRuntime& runtime, QWidget* parent) const {
    const RoomPlayArgs a = playArgs(runtime);
    SnakeGameControl::Args args;
    args.session = a.session;
    args.isLead = a.lead.value_or(false);
    args.nickname = a.nickname;
    args.hasPlayer = a.player.value_or(false);
    args.mode = a.text(QStringLiteral("mode"));
    args.difficulty = a.text(QStringLiteral("difficulty"));
    // A missing flag counts as true for this and the next argument, but as false for the lead and
    // the player. playArgs sets both flags itself, so these fallbacks do not come into play now.
    args.skipCountdown = a.pageCountdown.value_or(true);
    args.stayOnGameEnd = a.embedded.value_or(true);
    args.roundController = a.roundController;
    args.host = runtime.host;
    return new SnakeGameControl(args, gameContextOf(runtime.host), parent);
}

QWidget* SnakeGame::buildHostControl(QWidget* parent, const GameControlArgs&, const GameContext& game) const {
// Solo: lead, no room client, no flags.
    return new SnakeGameControl(SnakeGameControl::Args{}, game, parent);
}

std::shared_ptr<MultiplayerGame> makeSnakeGame() { return std::make_shared<SnakeGame>(); }

}  // namespace quillon
