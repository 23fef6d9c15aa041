#pragma once
// The solo page of the game "bubble_pop": BubblePopControl: width, height, lead on, player off.

#include "app/pages/card/game/game_page/game_page.h"

namespace quillon {

class BubblePopGameWidget : public GamePage {
    Q_OBJECT
public:
    explicit BubblePopGameWidget(const GameContext& game, QWidget* parent = nullptr);
    static Spec pageSpec();
};

}  // namespace quillon
