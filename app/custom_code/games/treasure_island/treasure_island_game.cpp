#include "app/custom_code/games/treasure_island/treasure_island_game.h"

#include "app/pages/placeholder/placeholder_page.h"

namespace quillon {

QWidget* TreasureIslandGame::buildPlay(const GameRuntime&, QWidget* parent) const {
    return new PlaceholderPage(id(), QStringLiteral("TreasureIslandGame"), parent);
}

}  // namespace quillon
