#pragma once
// The solo page of the game "reading_comprehension": ReadingComprehensionControl: width, height, grade level 1, daily-task flag on, a callback that closes the page.

#include "app/pages/card/game/game_page/game_page.h"

namespace quillon {

class ReadingComprehensionGameWidget : public GamePage {
    Q_OBJECT
public:
    explicit ReadingComprehensionGameWidget(const GameContext& game, QWidget* parent = nullptr);
    static Spec pageSpec();
};

}  // namespace quillon
