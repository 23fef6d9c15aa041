/*
 * Creates the game's control in two ways: from a room's runtime, with the nickname and round
 * controller, or from plain control arguments, with neither. Both pass on a game context and the
 * parent widget.
 */
#include "app/custom_code/games/pinyin_rain/pinyin_rain_game.h"

#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/game_control_args.h"
#include "app/custom_code/games/pinyin_rain/pinyin_rain_control.h"

namespace quillon {

QWidget* PinyinRainGame::buildPlay(const GameRuntime& runtime, QWidget* parent) const {
    // A lead or player flag that the runtime leaves unset counts as false.
    const RoomPlayArgs a = playArgs(runtime);
    // The page lays the control out over its whole area.
    return new PinyinRainControl(QSize(), a.lead.value_or(false), a.player.value_or(false), a.nickname,
                                 a.roundController, gameContextOf(runtime.host), parent);
}

// Here the size comes from args, not from the page's layout.
QWidget* PinyinRainGame::buildHostControl(QWidget* parent, const GameControlArgs& args, const GameContext& game) const {
    return new PinyinRainControl(args.size, args.lead, args.player, std::nullopt, nullptr, game, parent);
}

std::shared_ptr<MultiplayerGame> makePinyinRainGame() { return std::make_shared<PinyinRainGame>(); }

}  // namespace quillon
