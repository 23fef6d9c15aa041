#pragma once
// The solo page of the game "pacman": PacManGameControl: lead on, player off, room flags off, no mode, difficulty or maze.

#include "app/pages/card/game/game_page/game_page.h"

namespace quillon {

class PacManGameWidget : public GamePage {
    Q_OBJECT
public:
    explicit PacManGameWidget(const GameContext& game, QWidget* parent = nullptr);
    static Spec pageSpec();
};

}  // namespace quillon
