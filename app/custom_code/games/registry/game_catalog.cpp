/*
 * Collects the descriptors of the games named in QUILLON_GAMES into one vector, which the look-ups
 * and the zone filter search from the front. The list is expanded twice, to declare the describe
 * functions and to call them, so both follow the same names.
 */
#include "app/custom_code/games/registry/game_catalog.h"

#include "app/custom_code/games/registry/game_list.h"

namespace quillon {

#define QUILLON_DECLARE_DESCRIBE(Name) const GameDescriptor& describe##Name();
QUILLON_GAMES(QUILLON_DECLARE_DESCRIBE)
#undef QUILLON_DECLARE_DESCRIBE

namespace {

template <class Same>
const GameDescriptor* find(Same same) {
    for (const GameDescriptor* d : GameCatalog::all())
        if (same(*d)) return d;
    return nullptr;
}

}  // namespace

const std::vector<const GameDescriptor*>& GameCatalog::all() {
#define QUILLON_LIST_DESCRIBE(Name) &describe##Name(),
    // Only addresses are kept, so each describe function must return an object that outlives the
    // catalog.
    static const std::vector<const GameDescriptor*> games{QUILLON_GAMES(QUILLON_LIST_DESCRIBE)};
#undef QUILLON_LIST_DESCRIBE
    return games;
}

const GameDescriptor* GameCatalog::byHubKey(const QString& hubKey) {
    return find([&](const GameDescriptor& d) { return d.hubKey == hubKey; });
}

const GameDescriptor* GameCatalog::byRoomId(const QString& roomId) {
    return find([&](const GameDescriptor& d) { return d.roomId == roomId; });
}

const GameDescriptor* GameCatalog::byRewardKey(const QString& rewardKey) {
    // Games that record no score have an empty reward key, so without this check an empty key
    // would find the first of them.
    if (rewardKey.isEmpty()) return nullptr;
    return find([&](const GameDescriptor& d) { return d.rewardKey == rewardKey; });
}

std::vector<const GameDescriptor*> GameCatalog::inZone(GameZoneId zone) {
    std::vector<const GameDescriptor*> games;
    for (const GameDescriptor* d : all())
        if (d->zone == zone) games.push_back(d);
    return games;
}

}  // namespace quillon
