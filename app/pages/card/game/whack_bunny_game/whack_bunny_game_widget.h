#pragma once
// The solo page of the game "whack_bunny": WhackBunnyControl: width, height, lead on, player off, room flag off, no mode or difficulty.

#include "app/pages/card/game/game_page/game_page.h"

namespace quillon {

class WhackBunnyGameWidget : public GamePage {
    Q_OBJECT
public:
    explicit WhackBunnyGameWidget(const GameContext& game, QWidget* parent = nullptr);
    static Spec pageSpec();
};

}  // namespace quillon
