#include "app/custom_code/games/bubble_pop/bubble_pop_game.h"

#include "app/pages/placeholder/placeholder_page.h"

namespace quillon {

QWidget* BubblePopGame::buildPlay(const GameRuntime&, QWidget* parent) const {
    return new PlaceholderPage(id(), QStringLiteral("BubblePopGame"), parent);
}

}  // namespace quillon
