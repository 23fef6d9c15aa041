#pragma once
// The solo page of the game "stroke_order": StrokeOrderRaceControl: room flag off.

#include "app/pages/card/game/game_page/game_page.h"

namespace quillon {

class StrokeOrderRaceWidget : public GamePage {
    Q_OBJECT
public:
    explicit StrokeOrderRaceWidget(const GameContext& game, QWidget* parent = nullptr);
    static Spec pageSpec();
};

}  // namespace quillon
