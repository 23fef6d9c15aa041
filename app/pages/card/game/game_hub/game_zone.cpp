/*
 * Builds the fixed table of the hub's six zones and looks up the emoji and titles shown for one
 * game. Zones hold only hub keys taken from the game catalog; gameInfo turns such a key into what
 * a tile shows.
 */
#include "app/pages/card/game/game_hub/game_zone.h"

#include "app/custom_code/games/registry/game_catalog.h"

namespace quillon {

namespace {
// The hub keys of the zone's games, in the game list's order.
QStringList keysOf(GameZoneId zone) {
    QStringList out;
    for (const GameDescriptor* game : GameCatalog::inZone(zone)) out.append(game->hubKey);
    return out;
}
}  // namespace

const QList<GameZone>& gameZones() {
    // Filled once, on the first call, which is also when the catalog is read; later calls return
    // the same list, without rereading it. Entries are set by position: emoji, English title,
    // Chinese title, three colours, keys.
    static const QList<GameZone> zones = {
        {QStringLiteral("🎮"), QStringLiteral("Action Zone"), QStringLiteral("动作游戏"), QColor(76, 175, 80),
         QColor(46, 125, 50), QColor(27, 94, 32), keysOf(GameZoneId::action)},
        {QStringLiteral("🗺️"), QStringLiteral("Adventure Zone"), QStringLiteral("冒险地带"), QColor(79, 195, 247),
         QColor(38, 198, 218), QColor(0, 131, 143), keysOf(GameZoneId::adventure)},
        {QStringLiteral("🧩"), QStringLiteral("Puzzle Zone"), QStringLiteral("谜题空间"), QColor(186, 104, 200),
         QColor(171, 71, 188), QColor(106, 27, 154), keysOf(GameZoneId::puzzle)},
        {QStringLiteral("⚡"), QStringLiteral("Speed Zone"), QStringLiteral("速度竞技"), QColor(255, 138, 101),
         QColor(255, 112, 67), QColor(216, 67, 21), keysOf(GameZoneId::speed)},
        {QStringLiteral("🧠"), QStringLiteral("Memory Zone"), QStringLiteral("记忆挑战"), QColor(129, 199, 132),
         QColor(102, 187, 106), QColor(46, 125, 50), keysOf(GameZoneId::memory)},
        {QStringLiteral("📝"), QStringLiteral("Word Zone"), QStringLiteral("词汇天地"), QColor(255, 213, 79),
         QColor(255, 202, 40), QColor(239, 108, 0), keysOf(GameZoneId::word)},
    };
    return zones;
}

GameInfo gameInfo(const QString& hubKey) {
    // The tile shows the game's one title (the same its own screens show).
    if (const GameDescriptor* game = GameCatalog::byHubKey(hubKey)) return {game->emoji, game->title.en, game->title.zh};
    // A key the catalog doesn't know still gets a usable result: "abc" gives the gamepad with
    // "abc" as both titles.
    return {QStringLiteral("🎮"), hubKey, hubKey};
}

}  // namespace quillon
