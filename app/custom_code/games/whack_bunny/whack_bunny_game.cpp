/*
 * Turns what a room or a host page knows about a game into a WhackBunnyControl. In a room,
 * playArgs gathers the values from the runtime and the configuration, and buildPlay copies them
 * into the control's own arguments. The host page's way skips playArgs and passes on little more
 * than the size and the two role flags.
 */
#include "app/custom_code/games/whack_bunny/whack_bunny_game.h"

#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/game_control_args.h"
#include "app/custom_code/games/room/classroom_session_service.h"
#include "app/custom_code/games/whack_bunny/whack_bunny_control.h"

namespace quillon {

std::optional<nlohmann::ordered_json> WhackBunnyGame::defaultConfig() const {
    // The same pair stands in the descriptor's launchConfig as a separate copy, so changing one
    // leaves the other as it was.
    return nlohmann::ordered_json({{"mode", "character"}, {"difficulty", "easy"}});
}

RoomPlayArgs WhackBunnyGame::playArgs(const GameRuntime& runtime) const {
    // The common arguments come first because the lines below overwrite or add to them.
    RoomPlayArgs a = commonPlayArgs(id(), totalRounds(), runtime);
    a.sized = false;
    a.layoutBuilder = false;
    a.takesSession = true;
    a.session = sessionWithRoomCode(runtime);
    const nlohmann::ordered_json config = configOrFallback(runtime, defaultConfig());
    a.whackMode = whackModeOf(configText(config, "mode"));
    a.whackDifficulty = whackDifficultyOf(configText(config, "difficulty"));
    a.roomCode = runtime.roomCode;
    a.embedded = true;
    return a;
}

QWidget* WhackBunnyGame::buildPlay(const GameRuntime& runtime, QWidget* parent) const {
    const RoomPlayArgs a = playArgs(runtime);
    WhackBunnyControl::Args args;
    args.session = a.session;
    // A missing lead flag makes a pupil here, although the control's own default for isLead is
    // true.
    args.isLead = a.lead.value_or(false);
    args.nickname = a.nickname;
    args.hasPlayer = a.player.value_or(false);
    args.mode = a.whackMode;
    args.difficulty = a.whackDifficulty;
    args.roomCode = a.roomCode;
    args.hostedByRoom = a.embedded.value_or(true);
    args.roundController = a.roundController;
    args.host = a.host;
    return new WhackBunnyControl(args, gameContextOf(runtime.host), parent);
}

QWidget* WhackBunnyGame::buildHostControl(QWidget* parent, const GameControlArgs& args, const GameContext& game) const {
    WhackBunnyControl::Args a;
    // An invalid size leaves width and height unset. A size of 0 x 0 still counts as valid in Qt
    // and is passed on.
    if (args.size.isValid()) {
        a.width = args.size.width();
        a.height = args.size.height();
    }
    // Session, room code, mode, difficulty and round controller keep their empty defaults, and
    // without a session the control plays solo.
    a.isLead = args.lead;
    a.hasPlayer = args.player;
    a.hostedByRoom = false;
    return new WhackBunnyControl(a, game, parent);
}

std::shared_ptr<MultiplayerGame> makeWhackBunnyGame() { return std::make_shared<WhackBunnyGame>(); }

}  // namespace quillon
