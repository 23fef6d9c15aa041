/*
 * Connects the room-game interface to the Maze Chase control. For room play, playArgs gathers the
 * runtime's facts and settings, and buildPlay turns them into the control's own arguments;
 * buildHostControl skips that step and passes on just two flags.
 */
#include "app/custom_code/games/pacman/pacman_game.h"

#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/game_control_args.h"
#include "app/custom_code/games/pacman/pacman_game_control.h"
#include "app/custom_code/games/room/classroom_session_service.h"

namespace quillon {

std::optional<nlohmann::ordered_json> PacmanGame::defaultConfig() const {
    return nlohmann::ordered_json({{"mode", "character"}, {"difficulty", "easy"}, {"maze", "classic"}});
}

RoomPlayArgs PacmanGame::playArgs(const GameRuntime& runtime) const {
    RoomPlayArgs a = commonPlayArgs(id(), totalRounds(), runtime);
    a.sized = false;
    a.takesSession = true;
    a.session = sessionWithRoomCode(runtime);
    const nlohmann::ordered_json config = configOrFallback(runtime, defaultConfig());
    // These keys are also the names buildPlay asks for with a.text, so a renamed setting has to
    // change in both places.
    for (const char* key : {"mode", "difficulty", "maze"})
        a.texts.emplace_back(QString::fromLatin1(key), configText(config, key));
    a.embedded = true;
    a.pageCountdown = true;
    return a;
}

QWidget* PacmanGame::buildPlay(const GameRuntime& runtime, QWidget* parent) const {
    const RoomPlayArgs a = playArgs(runtime);
    PacManGameControl::Args args;
    args.session = a.session;
    // An unset lead or player flag counts as false, while the hosting and countdown flags fall
    // back to true, the values playArgs gives them.
    args.isLead = a.lead.value_or(false);
    args.nickname = a.nickname;
    args.hasPlayer = a.player.value_or(false);
    args.hostedByRoomPage = a.embedded.value_or(true);
    args.mode = a.text(QStringLiteral("mode"));
    args.difficulty = a.text(QStringLiteral("difficulty"));
    args.maze = a.text(QStringLiteral("maze"));
    args.hostRunsCountdown = a.pageCountdown.value_or(true);
    args.roundController = a.roundController;
    return new PacManGameControl(args, gameContextOf(runtime.host), parent);
}

// Sets the lead and player flags alone; the session, settings and round controller keep the
// defaults of Args.
QWidget* PacmanGame::buildHostControl(QWidget* parent, const GameControlArgs& args, const GameContext& game) const {
    PacManGameControl::Args a;
    a.isLead = args.lead;
    a.hasPlayer = args.player;
    return new PacManGameControl(a, game, parent);
}

std::shared_ptr<MultiplayerGame> makePacmanGame() { return std::make_shared<PacmanGame>(); }

}  // namespace quillon
