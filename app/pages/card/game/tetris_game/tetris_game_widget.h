#pragma once
// The solo page of the game "tetris": TetrisGameControl: width, height.

#include "app/pages/card/game/game_page/game_page.h"

namespace quillon {

class TetrisGameWidget : public GamePage {
    Q_OBJECT
public:
    explicit TetrisGameWidget(const GameContext& game, QWidget* parent = nullptr);
    static Spec pageSpec();
};

}  // namespace quillon
