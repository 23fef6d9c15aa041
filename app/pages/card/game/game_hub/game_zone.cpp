#include "app/pages/card/game/game_hub/game_zone.h"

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
        const char16_t* en;
        const char16_t* zh;
    };
    static const Row rows[] = {
        {"flip", u"🎴", u"Flip", u"翻转"},
        {"stroke_order", u"✍️", u"Stroke", u"笔顺"},
        {"bird", u"🐦", u"Bird", u"小鸟"},
        {"pinyin_builder", u"🎹", u"Pinyin", u"拼音"},
        {"pinyin_rain", u"🌧️", u"Rain", u"拼音雨"},
        {"snake", u"🐍", u"Snake", u"字蛇"},
        {"crossword", u"✏️", u"Crossword", u"填字"},
        {"bubble_pop", u"🫧", u"Bubble", u"泡泡"},
        {"character_finder", u"🔍", u"Finder", u"找词"},
        {"sentence_builder", u"📝", u"Sentence", u"造句"},
        {"egg_catch", u"🥚", u"Egg", u"接鸡蛋"},
        {"tetris", u"🧱", u"Tetris", u"方块"},
        {"treasure_island", u"🏝️", u"Island", u"寻宝"},
        {"reading_comprehension", u"📘", u"Comprehension", u"阅读理解"},
        {"whack_bunny", u"🐰", u"Whack-a-Bunny", u"打兔子"},
        {"pacman", u"👾", u"Zid-Iz Man", u"字·吃豆豆"},
        {"flappy_bird", u"🐦", u"Flappy Gates", u"飞越拼音门"},
        {"space_shooter", u"🚀", u"Space Shooter", u"太空射击"},
    };
    for (const Row& r : rows)
        if (hubKey == QLatin1String(r.key))
            return {QString::fromUtf16(r.emoji), QString::fromUtf16(r.en), QString::fromUtf16(r.zh)};
    return {QStringLiteral("🎮"), hubKey, hubKey};
}

}  // namespace quillon
