/*
 * Answers questions about a hub key by asking the game catalog on each call, and hands the key
 * itself back when no descriptor is found. Only the list of keys is cached.
 */
#include "app/custom_code/games/frame/game_keys.h"

#include "app/custom_code/games/registry/game_catalog.h"

namespace quillon {

const QStringList& GameKeys::hubKeys() {
    // Built on the first call and then kept, so the returned reference stays valid.
    static const QStringList keys = [] {
        QStringList k;
        for (const GameDescriptor* game : GameCatalog::all()) k.append(game->hubKey);
        return k;
    }();
    return keys;
}

QString GameKeys::rewardKey(const QString& hubKey) {
    const GameDescriptor* game = GameCatalog::byHubKey(hubKey);
    // Only a missing descriptor falls back to hubKey; a known game's empty reward key is returned
    // empty.
    return game ? game->rewardKey : hubKey;
}

QString GameKeys::roomId(const QString& hubKey) {
    const GameDescriptor* game = GameCatalog::byHubKey(hubKey);
    return game ? game->roomId : hubKey;
}

QString GameKeys::nameEn(const QString& hubKey) {
    const GameDescriptor* game = GameCatalog::byHubKey(hubKey);
    return game ? game->name.en : hubKey;
}

QString GameKeys::nameZh(const QString& hubKey) {
    const GameDescriptor* game = GameCatalog::byHubKey(hubKey);
    return game ? game->name.zh : hubKey;
}

}  // namespace quillon
