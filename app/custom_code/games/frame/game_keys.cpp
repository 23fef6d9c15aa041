#include "app/custom_code/games/frame/game_keys.h"

namespace quillon {

namespace {

struct GameKeyRow {
    const char* hub;
    const char* reward;
    const char* room;
    const char16_t* en;
    const char16_t* zh;
};

const GameKeyRow kGameKeyRows[] = {
    {"whack_bunny", "whack_bunny", "whack_bunny", u"Whack-a-Bunny", u"打兔子"},
    {"flappy_bird", "flappy_bird", "flappy_bird", u"Flappy Gates", u"飞越拼音门"},
    {"space_shooter", "space_shooter", "space_shooter", u"Space Shooter", u"太空射击"},
    {"treasure_island", "", "treasure_island", u"Treasure Island", u"寻宝岛"},
    {"snake", "snake", "snake", u"Character Snake", u"字蛇"},
    {"bird", "bird", "bird_nest", u"Bird Nest", u"小鸟筑巢"},
    {"crossword", "ci_crossword", "crossword", u"Word Crossword", u"词语填字"},
    {"character_finder", "character_finder", "character_finder", u"Character Finder", u"找词游戏"},
    {"pacman", "pacman", "pacman", u"Maze Chase", u"字·吃豆豆"},
    {"pinyin_rain", "pinyin_rain", "pinyin_rain", u"Pinyin Rain", u"拼音雨"},
    {"stroke_order", "stroke", "stroke_order", u"Stroke Order Race", u"笔顺竞赛"},
    {"tetris", "tetris", "tetris", u"Character Blocks", u"汉字方块"},
    {"flip", "flip", "flip_game", u"Flip Memory", u"翻牌记忆"},
    {"bubble_pop", "bubble_pop", "bubble_pop", u"Bubble Pop", u"泡泡乐"},
    // The pinyin builder is played by the bird nest's control and reports under its key.
    {"pinyin_builder", "bird", "pinyin_builder", u"Pinyin Builder", u"拼音组合"},
    {"sentence_builder", "sentence", "sentence_builder", u"Sentence Builder", u"连词成句"},
    {"egg_catch", "eggcatch", "egg_catch", u"Egg Catch", u"接鸡蛋"},
    {"reading_comprehension", "", "comprehension", u"Reading Comprehension", u"阅读理解"},
};

const GameKeyRow* find(const QString& hubKey) {
    for (const GameKeyRow& r : kGameKeyRows)
        if (hubKey == QLatin1String(r.hub)) return &r;
    return nullptr;
}

}  // namespace

const QStringList& GameKeys::hubKeys() {
    static const QStringList keys = [] {
        QStringList k;
        for (const GameKeyRow& r : kGameKeyRows) k.append(QString::fromLatin1(r.hub));
        return k;
    }();
    return keys;
}

QString GameKeys::rewardKey(const QString& hubKey) {
    const GameKeyRow* r = find(hubKey);
    return r ? QString::fromLatin1(r->reward) : hubKey;
}

QString GameKeys::roomId(const QString& hubKey) {
    const GameKeyRow* r = find(hubKey);
    return r ? QString::fromLatin1(r->room) : hubKey;
}

QString GameKeys::nameEn(const QString& hubKey) {
    const GameKeyRow* r = find(hubKey);
    return r ? QString::fromUtf16(r->en) : hubKey;
}

QString GameKeys::nameZh(const QString& hubKey) {
    const GameKeyRow* r = find(hubKey);
    return r ? QString::fromUtf16(r->zh) : hubKey;
}

}  // namespace quillon
