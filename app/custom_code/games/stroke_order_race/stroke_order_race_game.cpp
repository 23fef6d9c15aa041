#include "app/custom_code/games/stroke_order_race/stroke_order_race_game.h"

#include "app/pages/placeholder/placeholder_page.h"

namespace quillon {

QWidget* StrokeOrderRaceGame::buildPlay(const GameRuntime&, QWidget* parent) const {
    return new PlaceholderPage(id(), QStringLiteral("StrokeOrderRaceGame"), parent);
}

}  // namespace quillon
