#include "app/app_root/room_games.h"

#include "app/custom_code/games/registry/game_list.h"
#include "app/custom_code/games/registry/game_registry.h"

#include <memory>

namespace quillon {

#define QUILLON_DECLARE_MAKER(Name) std::shared_ptr<MultiplayerGame> make##Name##Game();
QUILLON_GAMES(QUILLON_DECLARE_MAKER)
#undef QUILLON_DECLARE_MAKER

void registerRoomGames() {
#define QUILLON_REGISTER(Name) GameRegistry::registerGame(make##Name##Game());
    QUILLON_GAMES(QUILLON_REGISTER)
#undef QUILLON_REGISTER
}

}  // namespace quillon
