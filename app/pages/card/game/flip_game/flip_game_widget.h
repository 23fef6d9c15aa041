#pragma once
// The solo page of the game "flip": FlipGameControl: width, height, level 4x4, lead on, player off.

#include "app/pages/card/game/game_page/game_page.h"

namespace quillon {

class FlipGameWidget : public GamePage {
    Q_OBJECT
public:
    explicit FlipGameWidget(const GameContext& game, QWidget* parent = nullptr);
    static Spec pageSpec();
};

}  // namespace quillon
