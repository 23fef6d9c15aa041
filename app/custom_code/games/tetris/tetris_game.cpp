#include "app/custom_code/games/tetris/tetris_game.h"

#include "app/pages/placeholder/placeholder_page.h"

namespace quillon {

QWidget* TetrisGame::buildPlay(const GameRuntime&, QWidget* parent) const {
    return new PlaceholderPage(id(), QStringLiteral("TetrisGame"), parent);
}

}  // namespace quillon
