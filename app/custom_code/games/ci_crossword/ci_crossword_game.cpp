#include "app/custom_code/games/ci_crossword/ci_crossword_game.h"

#include "app/pages/placeholder/placeholder_page.h"

namespace quillon {

QWidget* CiCrosswordGame::buildPlay(const GameRuntime&, QWidget* parent) const {
    return new PlaceholderPage(id(), QStringLiteral("CiCrosswordGame"), parent);
}

}  // namespace quillon
