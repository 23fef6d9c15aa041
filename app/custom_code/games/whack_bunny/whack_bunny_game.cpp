#include "app/custom_code/games/whack_bunny/whack_bunny_game.h"

#include "app/pages/placeholder/placeholder_page.h"

namespace quillon {

QWidget* WhackBunnyGame::buildPlay(const GameRuntime&, QWidget* parent) const {
    return new PlaceholderPage(id(), QStringLiteral("WhackBunnyGame"), parent);
}

std::optional<nlohmann::ordered_json> WhackBunnyGame::defaultConfig() const {
    return nlohmann::ordered_json({{"mode", "character"}, {"difficulty", "easy"}});
}

}  // namespace quillon
