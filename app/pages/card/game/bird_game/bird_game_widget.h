#pragma once
// The solo page of the game "bird": BirdGameControl: width, height, no mode (bird nest), lead on.

#include "app/pages/card/game/game_page/game_page.h"

namespace quillon {

class BirdGameWidget : public GamePage {
    Q_OBJECT
public:
    explicit BirdGameWidget(const GameContext& game, QWidget* parent = nullptr);
    static Spec pageSpec();
};

}  // namespace quillon
