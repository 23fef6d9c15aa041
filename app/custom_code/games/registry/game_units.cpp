/*
 * Makes the listed games by expanding the game list into calls of their makers, and finds one by
 * searching from the front.
 */
#include "app/custom_code/games/registry/game_units.h"

#include "app/custom_code/games/registry/game_list.h"

namespace quillon {

#define QUILLON_DECLARE_MAKER(Name) std::shared_ptr<MultiplayerGame> make##Name##Game();
QUILLON_GAMES(QUILLON_DECLARE_MAKER)
#undef QUILLON_DECLARE_MAKER

const std::vector<std::shared_ptr<MultiplayerGame>>& GameUnits::all() {
#define QUILLON_MAKE(Name) make##Name##Game(),
    // The makers run in list order on the first call only, so later callers share the same
    // objects.
    static const std::vector<std::shared_ptr<MultiplayerGame>> games{QUILLON_GAMES(QUILLON_MAKE)};
#undef QUILLON_MAKE
    return games;
}

std::shared_ptr<MultiplayerGame> GameUnits::byHubKey(const QString& hubKey) {
    // The descriptor is dereferenced unchecked, so every listed game must return one.
    for (const auto& game : all())
        if (game->descriptor()->hubKey == hubKey) return game;
    return nullptr;
}

std::shared_ptr<MultiplayerGame> GameUnits::byRoomId(const QString& roomId) {
    for (const auto& game : all())
        if (game->id() == roomId) return game;
    return nullptr;
}

}  // namespace quillon
