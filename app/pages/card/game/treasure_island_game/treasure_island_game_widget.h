#pragma once
// The solo page of the game "treasure_island": TreasureIslandControl at the page's size, no nickname or round controller.

#include "app/pages/card/game/game_page/game_page.h"

namespace quillon {

class TreasureIslandGameWidget : public GamePage {
    Q_OBJECT
public:
    explicit TreasureIslandGameWidget(const GameContext& game, QWidget* parent = nullptr);
    static Spec pageSpec();
};

}  // namespace quillon
