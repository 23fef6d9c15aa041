#include "app/custom_code/games/bird_nest/bird_nest_game.h"

#include "app/pages/placeholder/placeholder_page.h"

namespace quillon {

QWidget* BirdNestGame::buildPlay(const GameRuntime&, QWidget* parent) const {
    return new PlaceholderPage(id(), QStringLiteral("BirdNestGame"), parent);
}

}  // namespace quillon
