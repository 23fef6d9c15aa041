#include "app/custom_code/games/pacman/pacman_game.h"

#include "app/pages/placeholder/placeholder_page.h"

namespace quillon {

QWidget* PacmanGame::buildPlay(const GameRuntime&, QWidget* parent) const {
    return new PlaceholderPage(id(), QStringLiteral("PacmanGame"), parent);
}

std::optional<nlohmann::ordered_json> PacmanGame::defaultConfig() const {
    return nlohmann::ordered_json({{"mode", "character"}, {"difficulty", "easy"}, {"maze", "classic"}});
}

}  // namespace quillon
