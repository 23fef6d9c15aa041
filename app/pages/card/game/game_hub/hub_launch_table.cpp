#include "app/pages/card/game/game_hub/hub_launch_table.h"

#include "app/custom_code/games/frame/pausable_game_time.h"
#include "app/custom_code/games/registry/game_units.h"
#include "app/pages/card/game/game_pages.h"

namespace quillon {

std::optional<HubRoomStart> hubRoomStart(const QString& hubKey) {
    std::shared_ptr<MultiplayerGame> game = GameUnits::byHubKey(hubKey);
    if (!game) return std::nullopt;
    const GameDescriptor& d = *game->descriptor();
    return HubRoomStart{d.roomId, d.launchConfig, [game] { return game; }};
}

QWidget* buildSoloGame(const QString& hubKey, const GameContext& game, QWidget* parent) {
    const std::shared_ptr<MultiplayerGame> unit = GameUnits::byHubKey(hubKey);
    if (!unit) return nullptr;
    if (!unit->descriptor()->hostPage.pageName.isEmpty()) return buildGamePage(hubKey, game, parent);
    // A control without a game page runs on a time of its own that stands
    // still under the exit question, as a page's does.
    const GameContext own = PausableGameTime::take(game);
    QWidget* control = unit->buildSoloControl(own, parent);
    if (control) PausableGameTime::own(own, control);
    return control;
}

}  // namespace quillon
