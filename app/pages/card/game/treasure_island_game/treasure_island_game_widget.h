#pragma once
// The solo page of the game "treasure_island": TreasureIslandControl: width, height.

#include "app/pages/card/game/game_page/game_page.h"

namespace quillon {

class TreasureIslandGameWidget : public GamePage {
    Q_OBJECT
public:
    explicit TreasureIslandGameWidget(const GameContext& game, QWidget* parent = nullptr);
    static Spec pageSpec();
};

}  // namespace quillon
