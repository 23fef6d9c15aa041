// Pinyin rain's rules on a seeded source: the pools and their padding, the
// room's pool as a device reads it, the choices and their distractors,
// initials and tones, points, levels, stars and titles.

#include "app/custom_code/games/pinyin_rain/pinyin_rain_rules.h"
#include "app/loomwork/util/random_source.h"

#include <gtest/gtest.h>

#include <QSet>

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

// Exercises the pinyin rain rules directly, without a screen or clock, on a random source with a
// fixed seed. Pools are built or read from JSON first; a game then starts on a pool, and next(),
// load() and answer() or miss() take it from character to character while lives, streak and level
// build up in the one rules object. Because shuffles draw on the shared source, tests compare sets
// or sorted lists unless order is the point. The helper here builds a character entry from UTF-8
// literals.
ZiDataStruct zi(const char* character, const char* pinyin) {
    return ZiDataStruct({.zi = QString::fromUtf8(character), .pinyin = QString::fromUtf8(pinyin)});
}

// Reduces a pool to its characters in order, so that pools can be compared as plain string lists.
QStringList zis(const QList<ZiDataStruct>& pool) {
    QStringList out;
    for (const ZiDataStruct& z : pool) out << z.zi();
    return out;
}

// Twenty different characters, long enough that no padding is added, so size and order can be
// checked on the input alone.
QList<ZiDataStruct> twenty() {
    QList<ZiDataStruct> pool;
    const char* rows[][2] = {{"上", "shang4"}, {"学", "xue2"}, {"校", "xiao4"}, {"书", "shu1"}, {"包", "bao1"},
                             {"我", "wo3"},    {"爱", "ai4"},  {"妈", "ma1"},   {"爸", "ba4"},  {"家", "jia1"},
                             {"天", "tian1"},  {"地", "di4"},  {"花", "hua1"},  {"草", "cao3"}, {"鸟", "niao3"},
                             {"鱼", "yu2"},    {"风", "feng1"}, {"云", "yun2"},  {"雨", "yu3"},  {"雪", "xue3"}};
    for (const auto& r : rows) pool.append(zi(r[0], r[1]));
    return pool;
}

class PinyinRainRulesTest : public ::testing::Test {
protected:
    // Must stay declared before the rules: members are initialised in this order, and the rules
    // are constructed from the source.
    SeededRandomSource random{11};
    PinyinRainRules rules{random};
};

TEST_F(PinyinRainRulesTest, SoloAndLeadPoolsArePaddedWhenShortAndShuffled) {
    const QStringList ten = zis(PinyinRainRules::fallbackCharacters());
    ASSERT_EQ(ten.join(QString()), QStringLiteral("大小人口日月水火山木"));

    const QStringList empty = zis(rules.soloPool({}));
    // Compared as sets because the fallback characters come back shuffled.
    EXPECT_EQ(QSet<QString>(empty.begin(), empty.end()), QSet<QString>(ten.begin(), ten.end()));

    const QList<ZiDataStruct> three{zi("大", "da4"), zi("学", "xue2"), zi("书", "shu1")};
    const QStringList solo = zis(rules.soloPool(three));
    // 大 stands in both lists and is added once: 3 + 10 - 1 = 12.
    EXPECT_EQ(solo.size(), 12) << "3 and the nine fallback characters they do not share";
    EXPECT_EQ(solo.count(QStringLiteral("大")), 1);
    const QStringList lead = zis(rules.leadPool(three));
    EXPECT_EQ(lead.size(), 13) << "the lead appends all ten";
    EXPECT_EQ(lead.count(QStringLiteral("大")), 2);

    const QStringList many = zis(rules.soloPool(twenty()));
    EXPECT_EQ(many.size(), 20);
    EXPECT_NE(many, zis(twenty())) << "shuffled";
    SeededRandomSource again(11);
    PinyinRainRules same(again);
    // The earlier calls are repeated in the same order so that the second source has made the same
    // draws before the pool of twenty is shuffled. Adding a pool call above without one here would
    // break the comparison.
    same.soloPool({});
    same.soloPool(three);
    same.leadPool(three);
    EXPECT_EQ(zis(same.soloPool(twenty())), many) << "the seed fixes the order";
}

TEST_F(PinyinRainRulesTest, ARoomRoundsPoolIsReadSafely) {
    const QList<ZiDataStruct> lesson{zi("学", "xue2"), zi("书", "shu1")};
    // The second character lies outside the basic plane and takes two UTF-16 units in a QString,
    // so a check for one character must not rely on the string's size being 1.
    const Json sent = PinyinRainRules::roundPayload({zi("大", "da4"), zi("𠀋", "zhang4")});
    ASSERT_EQ(sent["charPool"][0]["ziData"]["zi"], "大");
    EXPECT_EQ(zis(PinyinRainRules::roomPool(sent, lesson)), (QStringList{QStringLiteral("大"), QStringLiteral("𠀋")}));

    // Flat items, items of another kind, texts that are not one character.
    const Json mixed = Json::parse(R"({"charPool": [
        {"zi": "山", "pinyin": "shan1"}, {"ziData": {}, "zi": "水"}, 7, "x", null, {"zi": "两个"},
        {"ziData": {"zi": "", "pinyin": "a1"}}, {"ziData": {"zi": 5}}, {"zi": "火", "pinyin": 3}]})");
    // Three of the nine items survive: the flat 山, 水 whose empty ziData falls back to the outer
    // fields, and 火. Numbers, strings and null are skipped, as are two characters, an empty text
    // and a zi that is a number.
    const QList<ZiDataStruct> read = PinyinRainRules::roomPool(mixed, lesson);
    EXPECT_EQ(zis(read), (QStringList{QStringLiteral("山"), QStringLiteral("水"), QStringLiteral("火")}));
    EXPECT_EQ(read[1].pinyin(), QString());
    EXPECT_EQ(read[2].pinyin(), QString()) << "a pinyin of another kind is empty";

    // No pool (or no list): the lesson, in order; nothing at all: the ten fallback characters.
    for (const char* round : {R"({"round_index": 0})", R"({"charPool": {"zi": "山"}})", R"([1, 2])"})
        EXPECT_EQ(zis(PinyinRainRules::roomPool(Json::parse(round), lesson)), zis(lesson)) << round;
    EXPECT_EQ(zis(PinyinRainRules::roomPool(Json::parse(R"({"round_index": 0})"), {})).size(), 10);
    // A list that is present but holds nothing readable gives the ten fallback characters, not the
    // lesson, unlike a round without a list.
    EXPECT_EQ(zis(PinyinRainRules::roomPool(Json::parse(R"({"charPool": [1, {"zi": ""}]})"), lesson)).size(), 10);

    // At most 200 items are read.
    Json big = Json::object();
    big["charPool"] = Json::array();
    for (int i = 0; i < 5000; ++i) big["charPool"].push_back(Json{{"zi", "人"}, {"pinyin", "ren2"}});
    // The cap keeps an oversized payload from growing the pool: 5000 items are sent and 200 kept.
    // Repeated characters are not merged.
    EXPECT_EQ(PinyinRainRules::roomPool(big, lesson).size(), 200);
}

TEST_F(PinyinRainRulesTest, InitialsAndTones) {
    const struct {
        const char* pinyin;
        const char* initial;
        int tone;
    } cases[] = {{"zhong1", "zh", 1}, {"chi1", "ch", 1}, {"Shi4", "sh", 4}, {"yue4", "y", 4}, {"wo3", "w", 3},
                 {"an4", "", 4},      {"er2", "", 2},    {"ma", "m", 5},    {"mā", "m", 5},   {"lv5", "l", 5},
                 {"", "", 5},         {"ü", "", 5}};
    // Two-letter initials win over their first letter, capitals are folded, and y and w count as
    // initials. The tone comes from a trailing digit alone, so mā with its mark reads as 5, the
    // same as no digit.
    for (const auto& c : cases) {
        EXPECT_EQ(PinyinRainRules::initialOf(QString::fromUtf8(c.pinyin)), QString::fromLatin1(c.initial)) << c.pinyin;
        EXPECT_EQ(PinyinRainRules::toneOf(QString::fromUtf8(c.pinyin)), c.tone) << c.pinyin;
    }
}

TEST_F(PinyinRainRulesTest, ChoicesHoldTheAnswerOnceAndPreferLikeSounds) {
    // 大 da4: 他 (same tone) and 低 (same initial) are preferred over the rest.
    const QList<ZiDataStruct> pool{zi("大", "da4"), zi("他", "ta4"), zi("低", "di1"), zi("洗", "xi3"),
                                   zi("可", "ke2"), zi("虎", "hu3"),  zi("打", "da3")};
    // Repeated because the choices are drawn at random; one lucky draw would prove little.
    for (int round = 0; round < 20; ++round) {
        rules.start(pool);
        ASSERT_TRUE(rules.load());
        const QStringList c = rules.choices();
        ASSERT_EQ(c.size(), 4);
        EXPECT_EQ(rules.correctText(), QStringLiteral("dà"));
        EXPECT_EQ(c.count(QStringLiteral("dà")), 1);
        // 打 shares the initial too, so exactly three of the six others have the tone or initial of
        // da4. They fill the three free places, and xi3, ke2 and hu3 are never drawn.
        EXPECT_TRUE(c.contains(QStringLiteral("tà")) && c.contains(QStringLiteral("dī")) && c.contains(QStringLiteral("dǎ")))
            << c.join(u' ').toStdString();
        EXPECT_EQ(QSet<QString>(c.begin(), c.end()).size(), 4);
    }
}

TEST_F(PinyinRainRulesTest, WithoutOtherPinyinTheFallbackDistractorsFillInWithoutTheAnswer) {
    // Every other character shares the pinyin or has none; the answer "mā" is itself a fallback distractor.
    rules.start({zi("妈", "ma1"), zi("嘛", "ma1"), zi("么", ""), zi("吗", "ma1")});
    ASSERT_TRUE(rules.load());
    QStringList c = rules.choices();
    c.sort();
    QStringList expected{QStringLiteral("mā"), QStringLiteral("bà"), QStringLiteral("hǎo"), QStringLiteral("nǐ")};
    // Both lists are sorted since the place of the answer among the choices is random; the check
    // on correctIndex() below covers the place itself.
    expected.sort();
    EXPECT_EQ(c, expected);
    EXPECT_EQ(rules.choices().at(rules.correctIndex()), QStringLiteral("mā"));
}

TEST_F(PinyinRainRulesTest, AGameOfFifteenWithStreaksLevelsStarsAndTitles) {
    rules.start({zi("大", "da4"), zi("小", "xiao3"), zi("人", "ren2")});
    std::vector<int> points, levelUpsBefore;
    QStringList shown;
    for (;;) {
        // next() only announces what comes: the end, a level-up or a plain character. The
        // character itself arrives with load(), also after a level-up.
        const PinyinRainRules::Next next = rules.next();
        if (next == PinyinRainRules::Next::end) break;
        // shown() still counts the characters loaded so far, so the coming one is one higher: 5
        // loaded gives 6.
        if (next == PinyinRainRules::Next::levelUp) levelUpsBefore.push_back(rules.shown() + 1);
        ASSERT_TRUE(rules.load());
        shown << rules.current()->zi();
        points.push_back(rules.answer(rules.correctIndex(), false)->points);
    }
    EXPECT_EQ(levelUpsBefore, (std::vector<int>{6, 11}));
    EXPECT_EQ(rules.level(), 3);
    EXPECT_EQ(PinyinRainRules::fallMsFor(rules.level()), 2500);
    EXPECT_EQ(shown.size(), 15);
    // 14 % 3 = 2, so the fifteenth character is the pool's third again.
    EXPECT_EQ(shown[14], shown[14 % 3]) << "a short pool repeats in its order";
    // The streak adds 25 a step to a base of 100.
    EXPECT_EQ((std::vector<int>(points.begin(), points.begin() + 3)), (std::vector<int>{100, 125, 150}));
    EXPECT_EQ(rules.bestStreak(), 15);
    EXPECT_EQ(rules.title(), PinyinRainTitle::perfect);
    EXPECT_EQ(PinyinRainRules::fallMsFor(1), 5000);
    EXPECT_EQ(PinyinRainRules::fallMsFor(2), 3500);

    const struct {
        int right, stars;
    } stars[] = {{15, 3}, {13, 3}, {12, 2}, {10, 2}, {9, 1}, {0, 1}};
    // The rows sit on both sides of the limits: 13 right is the least for three stars and 10 for
    // two, while even no right answer gives one.
    for (const auto& s : stars) EXPECT_EQ(PinyinRainRules::starsFor(s.right), s.stars) << s.right;
}

TEST_F(PinyinRainRulesTest, WrongAnswersMissesAndOtherPlayersSettleTheCharacter) {
    rules.start({zi("大", "da4"), zi("小", "xiao3"), zi("人", "ren2"), zi("口", "kou3")});
    ASSERT_TRUE(rules.load());
    // The second argument marks a watching player. Neither call settles the character, which is
    // why another player can still take it below.
    EXPECT_EQ(rules.answer(rules.correctIndex(), true), std::nullopt) << "a watching lead cannot play";
    EXPECT_FALSE(rules.miss(true)) << "nor lose a life";
    EXPECT_TRUE(rules.takeByOther());
    EXPECT_TRUE(rules.takenByOther());
    EXPECT_EQ(rules.answer(0, false), std::nullopt) << "settled";
    // A character taken by someone else costs no life here.
    EXPECT_EQ(rules.lives(), 5);

    rules.load();
    rules.answer(rules.correctIndex(), false);
    rules.next();
    rules.load();
    const int wrong = (rules.correctIndex() + 1) % 4;
    EXPECT_FALSE(rules.answer(wrong, false)->right);
    EXPECT_EQ(rules.streak(), 0);
    EXPECT_EQ(rules.lives(), 4);
    EXPECT_FALSE(rules.takeByOther()) << "already answered here";
    EXPECT_EQ(rules.result(), PinyinRainResult::wrong);
    // One life went on the wrong answer, so four misses take the remaining four.
    for (int i = 0; i < 4; ++i) {
        rules.next();
        rules.load();
        EXPECT_TRUE(rules.miss(false));
    }
    EXPECT_EQ(rules.lives(), 0);
    // Out of lives, the rules report nothing rather than an end, and load() refuses as well.
    EXPECT_EQ(rules.next(), PinyinRainRules::Next::nothing);
    EXPECT_FALSE(rules.load());
    EXPECT_EQ(rules.title(), PinyinRainTitle::gameOver);
    // Starting again brings back the lives and the counters on the same object. The single
    // character is then asked fifteen times.
    rules.start({zi("大", "da4")});
    for (int i = 0; i < 15; ++i) {
        rules.next();
        rules.load();
        // Only the first answer is wrong. Fourteen right would still earn three stars, but the
        // perfect title is gone.
        rules.answer(i == 0 ? (rules.correctIndex() + 1) % 4 : rules.correctIndex(), false);
    }
    EXPECT_EQ(rules.title(), PinyinRainTitle::complete);
}

}  // namespace
}  // namespace quillon
