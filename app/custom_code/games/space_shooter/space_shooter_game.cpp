#include "app/custom_code/games/space_shooter/space_shooter_game.h"

#include "app/pages/placeholder/placeholder_page.h"

namespace quillon {

QWidget* SpaceShooterGame::buildPlay(const GameRuntime&, QWidget* parent) const {
    return new PlaceholderPage(id(), QStringLiteral("SpaceShooterGame"), parent);
}

}  // namespace quillon
