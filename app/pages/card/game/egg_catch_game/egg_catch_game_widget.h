#pragma once
// The solo page of the game "egg_catch": EggCatchGameControl: width, height, room flags off.

#include "app/pages/card/game/game_page/game_page.h"

namespace quillon {

class EggCatchGameWidget : public GamePage {
    Q_OBJECT
public:
    explicit EggCatchGameWidget(const GameContext& game, QWidget* parent = nullptr);
    static Spec pageSpec();
};

}  // namespace quillon
