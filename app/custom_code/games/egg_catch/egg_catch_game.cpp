#include "app/custom_code/games/egg_catch/egg_catch_game.h"

#include "app/pages/placeholder/placeholder_page.h"

namespace quillon {

QWidget* EggCatchGame::buildPlay(const GameRuntime&, QWidget* parent) const {
    return new PlaceholderPage(id(), QStringLiteral("EggCatchGame"), parent);
}

}  // namespace quillon
