#pragma once
// The solo page of the game "character_finder": CharacterFinderControl: width, height.

#include "app/pages/card/game/game_page/game_page.h"

namespace quillon {

class CharacterFinderGameWidget : public GamePage {
    Q_OBJECT
public:
    explicit CharacterFinderGameWidget(const GameContext& game, QWidget* parent = nullptr);
    static Spec pageSpec();
};

}  // namespace quillon
