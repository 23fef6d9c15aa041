#include "app/pages/card/game/game_hub/game_zone.h"

#include "app/custom_code/games/frame/game_titles.h"

namespace quillon {

namespace {
QStringList keys(std::initializer_list<const char*> k) {
    QStringList out;
    for (const char* key : k) out.append(QString::fromLatin1(key));
    return out;
}
}  // namespace

const QList<GameZone>& gameZones() {
    static const QList<GameZone> zones = {
        {QStringLiteral("🎮"), QStringLiteral("Action Zone"), QStringLiteral("动作游戏"), QColor(76, 175, 80),
         QColor(46, 125, 50), QColor(27, 94, 32), keys({"whack_bunny", "flappy_bird", "space_shooter"})},
        {QStringLiteral("🗺️"), QStringLiteral("Adventure Zone"), QStringLiteral("冒险地带"), QColor(79, 195, 247),
         QColor(38, 198, 218), QColor(0, 131, 143), keys({"treasure_island", "snake", "bird"})},
        {QStringLiteral("🧩"), QStringLiteral("Puzzle Zone"), QStringLiteral("谜题空间"), QColor(186, 104, 200),
         QColor(171, 71, 188), QColor(106, 27, 154), keys({"crossword", "character_finder", "pacman"})},
        {QStringLiteral("⚡"), QStringLiteral("Speed Zone"), QStringLiteral("速度竞技"), QColor(255, 138, 101),
         QColor(255, 112, 67), QColor(216, 67, 21), keys({"pinyin_rain", "stroke_order", "tetris"})},
        {QStringLiteral("🧠"), QStringLiteral("Memory Zone"), QStringLiteral("记忆挑战"), QColor(129, 199, 132),
         QColor(102, 187, 106), QColor(46, 125, 50), keys({"flip", "bubble_pop", "pinyin_builder"})},
        {QStringLiteral("📝"), QStringLiteral("Word Zone"), QStringLiteral("词汇天地"), QColor(255, 213, 79),
         QColor(255, 202, 40), QColor(239, 108, 0), keys({"sentence_builder", "egg_catch", "reading_comprehension"})},
    };
    return zones;
}

GameInfo gameInfo(const QString& hubKey) {
    struct Row {
        const char* key;
        const char16_t* emoji;
    };
    static const Row rows[] = {
        {"flip", u"🎴"},        {"stroke_order", u"✍️"},     {"bird", u"🐦"},
        {"pinyin_builder", u"🎹"}, {"pinyin_rain", u"🌧️"},   {"snake", u"🐍"},
        {"crossword", u"✏️"},   {"bubble_pop", u"🫧"},      {"character_finder", u"🔍"},
        {"sentence_builder", u"📝"}, {"egg_catch", u"🥚"},  {"tetris", u"🧱"},
        {"treasure_island", u"🏝️"}, {"reading_comprehension", u"📘"}, {"whack_bunny", u"🐰"},
        {"pacman", u"👾"},      {"flappy_bird", u"🐦"},     {"space_shooter", u"🚀"},
    };
    // The tile shows the game's one title (the same its own screens show).
    const GameTitle title = gameTitle(hubKey);
    for (const Row& r : rows)
        if (hubKey == QLatin1String(r.key)) return {QString::fromUtf16(r.emoji), title.en, title.zh};
    return {QStringLiteral("🎮"), hubKey, hubKey};
}

}  // namespace quillon
