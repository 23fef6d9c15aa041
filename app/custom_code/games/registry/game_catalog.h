#pragma once
// The descriptors of every game in the game list, in its (the hub's) order,
// and the look-ups by each of a game's three names. Always complete: the
// catalog is compiled in, so a screen or test that never starts the program
// reads the same facts. A name no game has finds none.

#include "app/custom_code/games/registry/game_descriptor.h"

#include <vector>

namespace quillon {

class GameCatalog {
public:
    static const std::vector<const GameDescriptor*>& all();
    static const GameDescriptor* byHubKey(const QString& hubKey);
    static const GameDescriptor* byRoomId(const QString& roomId);
    // The first game in list order that records under the key (the bird nest, for "bird").
    static const GameDescriptor* byRewardKey(const QString& rewardKey);
    // The games of a zone, in list order.
    static std::vector<const GameDescriptor*> inZone(GameZoneId zone);
};

}  // namespace quillon
