#include "app/custom_code/games/snake/snake_game.h"

#include "app/pages/placeholder/placeholder_page.h"

namespace quillon {

QWidget* SnakeGame::buildPlay(const GameRuntime&, QWidget* parent) const {
    return new PlaceholderPage(id(), QStringLiteral("SnakeGame"), parent);
}

std::optional<nlohmann::ordered_json> SnakeGame::defaultConfig() const {
    return nlohmann::ordered_json({{"mode", "buildCi"}, {"difficulty", "easy"}});
}

}  // namespace quillon
