#include "app/custom_code/games/comprehension/comprehension_game.h"

#include "app/pages/placeholder/placeholder_page.h"

namespace quillon {

QWidget* ComprehensionGame::buildPlay(const GameRuntime&, QWidget* parent) const {
    return new PlaceholderPage(id(), QStringLiteral("ComprehensionGame"), parent);
}

}  // namespace quillon
