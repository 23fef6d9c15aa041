/*
 * Finds games by hub key among the registered units and turns a descriptor's host page into a spec
 * or a new page. An empty page name marks a game without a page.
 */
#include "app/pages/card/game/game_pages.h"

#include "app/custom_code/games/registry/game_units.h"
#include "app/pages/card/game/game_page/game_host_page.h"

namespace quillon {

QStringList gamePageKeys() {
    QStringList keys;
    for (const auto& game : GameUnits::all())
        if (!game->descriptor()->hostPage.pageName.isEmpty()) keys.append(game->descriptor()->hubKey);
    return keys;
}

std::optional<GamePage::Spec> gamePageSpec(const QString& hubKey) {
    const std::shared_ptr<MultiplayerGame> game = GameUnits::byHubKey(hubKey);
    if (!game || game->descriptor()->hostPage.pageName.isEmpty()) return std::nullopt;
    return GameHostPage::specOf(*game);
}

QWidget* buildGamePage(const QString& hubKey, const GameContext& game, QWidget* parent) {
    std::optional<GamePage::Spec> spec = gamePageSpec(hubKey);
    if (!spec) return nullptr;
    // gamePageSpec() gave a spec, so the key is known and this second lookup can be dereferenced.
    const bool withModel = GameUnits::byHubKey(hubKey)->descriptor()->hostPage.model;
    return new GameHostPage(std::move(*spec), withModel, game, parent);
}

}  // namespace quillon
