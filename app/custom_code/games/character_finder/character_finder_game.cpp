#include "app/custom_code/games/character_finder/character_finder_game.h"

#include "app/pages/placeholder/placeholder_page.h"

namespace quillon {

QWidget* CharacterFinderGame::buildPlay(const GameRuntime&, QWidget* parent) const {
    return new PlaceholderPage(id(), QStringLiteral("CharacterFinderGame"), parent);
}

}  // namespace quillon
