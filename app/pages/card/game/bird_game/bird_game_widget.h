#pragma once
// The solo page of the game "bird": BirdGameControl with the screen's size, no mode (the nest game), lead on.

#include "app/pages/card/game/game_page/game_page.h"

namespace quillon {

class BirdGameWidget : public GamePage {
    Q_OBJECT
public:
    explicit BirdGameWidget(const GameContext& game, QWidget* parent = nullptr);
    static Spec pageSpec();
};

}  // namespace quillon
