#pragma once
// The solo page of the game "crossword": CiCrosswordControl: width, height, lead on, player off, room flags off.

#include "app/pages/card/game/game_page/game_page.h"

namespace quillon {

class CiCrosswordGameWidget : public GamePage {
    Q_OBJECT
public:
    explicit CiCrosswordGameWidget(const GameContext& game, QWidget* parent = nullptr);
    static Spec pageSpec();
};

}  // namespace quillon
