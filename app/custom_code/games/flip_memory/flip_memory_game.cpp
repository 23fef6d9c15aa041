#include "app/custom_code/games/flip_memory/flip_memory_game.h"

#include "app/pages/placeholder/placeholder_page.h"

namespace quillon {

QWidget* FlipMemoryGame::buildPlay(const GameRuntime&, QWidget* parent) const {
    return new PlaceholderPage(id(), QStringLiteral("FlipMemoryGame"), parent);
}

}  // namespace quillon
