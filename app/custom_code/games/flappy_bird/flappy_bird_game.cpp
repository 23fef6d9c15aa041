#include "app/custom_code/games/flappy_bird/flappy_bird_game.h"

#include "app/pages/placeholder/placeholder_page.h"

namespace quillon {

QWidget* FlappyBirdGame::buildPlay(const GameRuntime&, QWidget* parent) const {
    return new PlaceholderPage(id(), QStringLiteral("FlappyBirdGame"), parent);
}

}  // namespace quillon
