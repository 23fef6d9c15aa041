#pragma once
// The solo page of the game "snake": SnakeGameControl: lead on, player off, room flags off, no mode or difficulty.

#include "app/pages/card/game/game_page/game_page.h"

namespace quillon {

class SnakeGameWidget : public GamePage {
    Q_OBJECT
public:
    explicit SnakeGameWidget(const GameContext& game, QWidget* parent = nullptr);
    static Spec pageSpec();
};

}  // namespace quillon
