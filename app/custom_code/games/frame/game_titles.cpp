#include "app/custom_code/games/frame/game_titles.h"

namespace quillon {

namespace {

struct Row {
    const char* key;
    const char16_t* en;
    const char16_t* zh;
};

const Row kTitles[] = {
    {"flip", u"Flip", u"翻转"},
    {"stroke_order", u"Stroke", u"笔顺"},
    {"bird", u"Bird", u"小鸟"},
    {"pinyin_builder", u"Pinyin", u"拼音"},
    {"pinyin_rain", u"Rain", u"拼音雨"},
    {"snake", u"Character Snake", u"字蛇"},
    {"crossword", u"Crossword", u"填字"},
    {"bubble_pop", u"Bubble", u"泡泡"},
    {"character_finder", u"Finder", u"找词"},
    {"sentence_builder", u"Sentence", u"造句"},
    {"egg_catch", u"Egg", u"接鸡蛋"},
    {"tetris", u"Tetris", u"方块"},
    {"treasure_island", u"Island", u"寻宝"},
    {"reading_comprehension", u"Comprehension", u"阅读理解"},
    {"whack_bunny", u"Whack-a-Bunny", u"打兔子"},
    {"pacman", u"Maze Chase", u"字·吃豆豆"},
    {"flappy_bird", u"Flappy Gates", u"飞越拼音门"},
    {"space_shooter", u"Space Shooter", u"太空射击"},
};

}  // namespace

GameTitle gameTitle(const QString& hubKey) {
    for (const Row& r : kTitles)
        if (hubKey == QLatin1String(r.key)) return {QString::fromUtf16(r.en), QString::fromUtf16(r.zh)};
    return {hubKey, hubKey};
}

LearningModeTitle learningModeTitle(const QString& mode) {
    if (mode == QLatin1String("pinyin"))
        return {{QStringLiteral("Pinyin Mode"), QStringLiteral("拼音模式")}, {QStringLiteral("Pinyin"), QStringLiteral("拼音")}};
    if (mode == QLatin1String("ci") || mode == QLatin1String("word"))
        return {{QStringLiteral("Word Mode"), QStringLiteral("词语模式")}, {QStringLiteral("Words"), QStringLiteral("词语")}};
    return {{QStringLiteral("Character Mode"), QStringLiteral("认字模式")},
            {QStringLiteral("Characters"), QStringLiteral("认字")}};
}

}  // namespace quillon
