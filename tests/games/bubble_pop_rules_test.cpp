// Bubble pop's rules on a seeded source: the target words of short and long
// lessons (each word once), the bubbles made from them, the tap rule, combos
// and the penalty with its floor, stars, the room's round as a device reads
// it, and the board layout for small and large boxes.

#include "app/custom_code/games/bubble_pop/bubble_pop_rules.h"
#include "app/custom_code/games/data/word_game_words.h"
#include "app/loomwork/util/random_source.h"

#include <gtest/gtest.h>

#include <QSet>

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

CiData word(const char* ci, const char* pinyin) { return ciDataOf(QString::fromUtf8(ci), QString::fromUtf8(pinyin)); }

QStringList cis(const QList<CiData>& words) {
    QStringList out;
    for (const CiData& w : words) out << w.ci;
    return out;
}

class BubblePopRulesTest : public ::testing::Test {
protected:
    // A board in a fixed order: the bubbles as given, so taps name them by index.
    void board(const QList<CiData>& targets, const QStringList& chars) {
        QList<Bubble> bubbles;
        for (const QString& c : chars) {
            Bubble b;
            b.character = c;
            for (const CiData& t : targets)
                if (t.ci.contains(c)) b.sourceWord = t.ci;
            bubbles.append(b);
        }
        rules.start(targets, bubbles);
    }
    int index(const char* character, int skip = 0) const {
        for (int i = 0; i < rules.bubbles().size(); ++i)
            if (rules.bubbles()[i].character == QString::fromUtf8(character) && skip-- == 0) return i;
        return -1;
    }
    BubblePopRules::TapResult pair(int a, int b) {
        rules.tap(a, false, false);
        return rules.tap(b, false, false);
    }
    SeededRandomSource random{3};
    BubblePopRules rules{random};
};

TEST_F(BubblePopRulesTest, TargetWordsTakeEachWordOnceAndTopUpOnlyAShortLesson) {
    const QSet<QString> builtIn = [] {
        const QStringList l = cis(BubblePopRules::builtInWords());
        return QSet<QString>(l.begin(), l.end());
    }();
    ASSERT_EQ(builtIn.size(), 8);

    struct Case {
        const char* name;
        QList<CiData> lesson;
        int expected;
        bool onlyLesson;
    };
    const QList<CiData> nine = {word("上学", "shàng xué"), word("书包", "shū bāo"), word("妈妈", "mā ma"),
                                word("爸爸", "bà ba"),     word("天地", "tiān dì"), word("花草", "huā cǎo"),
                                word("小鸟", "xiǎo niǎo"), word("白云", "bái yún"), word("下雨", "xià yǔ")};
    const Case cases[] = {
        {"no lesson", {}, 8, false},
        // 学生 is a lesson word and a built-in one: one target, whichever way it came.
        {"three words, one shared", {word("学生", "xué shēng"), word("书包", "shū bāo"), word("上学", "shàng xué")}, 8, false},
        {"one-character and three-character words left out",
         {word("大", "dà"), word("小学生", "xiǎo xué shēng"), word("书包", "shū bāo")}, 8, false},
        {"nine words", nine, 8, true},
        {"four words", nine.mid(0, 4), 4, true},
    };
    for (const Case& c : cases) {
        const QStringList targets = cis(rules.chooseTargets(c.lesson));
        EXPECT_EQ(targets.size(), c.expected) << c.name;
        EXPECT_EQ(QSet<QString>(targets.begin(), targets.end()).size(), targets.size()) << c.name << ": each word once";
        for (const QString& t : targets) {
            EXPECT_EQ(t.size(), 2) << c.name;
            if (c.onlyLesson) {
                EXPECT_TRUE(cis(c.lesson).contains(t)) << c.name;
            }
        }
    }
    // Three lesson words: the eight targets are drawn from them and the seven built-in words they lack.
    const QStringList mixed = cis(rules.chooseTargets({word("学生", "xué shēng"), word("书包", "shū bāo")}));
    for (const QString& t : mixed) EXPECT_TRUE(builtIn.contains(t) || t == QStringLiteral("书包")) << t.toStdString();
}

TEST_F(BubblePopRulesTest, BubblesCarryTheirCharacterTheToneMarkedSyllableAndTheirWord) {
    const QList<Bubble> bubbles = rules.makeBubbles({word("学生", "xue2 sheng1"), word("电话", "diàn")});
    ASSERT_EQ(bubbles.size(), 4);
    QStringList seen;
    for (const Bubble& b : bubbles) {
        seen << b.character + QLatin1Char('/') + b.pinyin + QLatin1Char('/') + b.sourceWord;
        EXPECT_GE(b.phase, 0);
        EXPECT_LT(b.phase, 6.2832);
        EXPECT_GE(b.hue, 0);
        EXPECT_LT(b.hue, 360);
        EXPECT_FALSE(b.popped);
    }
    seen.sort();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("学/xué/学生"), QStringLiteral("生/shēng/学生"),
                                 QStringLiteral("电/diàn/电话"), QStringLiteral("话//电话")}))
        << "a missing syllable gives no pinyin";
}

TEST_F(BubblePopRulesTest, TheTapRule) {
    board({word("学生", "xué shēng"), word("学校", "xué xiào")}, {QStringLiteral("学"), QStringLiteral("生"),
                                                                  QStringLiteral("学"), QStringLiteral("校")});
    // The same bubble twice selects and deselects it, scoring nothing.
    EXPECT_EQ(rules.tap(0, false, false).kind, BubblePopRules::Tap::selected);
    EXPECT_EQ(rules.selected(), 0);
    EXPECT_EQ(rules.tap(0, false, false).kind, BubblePopRules::Tap::deselected);
    EXPECT_FALSE(rules.selected());
    EXPECT_EQ(rules.score(), 0);
    // Watching, or while a pop runs, taps are ignored.
    EXPECT_EQ(rules.tap(1, true, false).kind, BubblePopRules::Tap::ignored);
    EXPECT_EQ(rules.tap(1, false, true).kind, BubblePopRules::Tap::ignored);
    EXPECT_FALSE(rules.selected());

    // 生 then the 学 made from 学校: their source words are not read, they spell 学生.
    const BubblePopRules::TapResult m = pair(index("生"), 2);
    EXPECT_EQ(m.kind, BubblePopRules::Tap::matched);
    EXPECT_EQ(m.word, QStringLiteral("学生"));
    EXPECT_EQ(m.points, 100);
    EXPECT_FALSE(rules.finishPop(m.first, m.second));
    EXPECT_TRUE(rules.bubbles()[2].popped);
    EXPECT_EQ(rules.tap(2, false, false).kind, BubblePopRules::Tap::ignored) << "a popped bubble";
    // The remaining 学 and 校 spell 学校.
    const BubblePopRules::TapResult second = pair(index("校"), 0);
    EXPECT_EQ(second.word, QStringLiteral("学校"));
    EXPECT_EQ(second.points, 150);
    EXPECT_TRUE(rules.finishPop(second.first, second.second));
    EXPECT_EQ(rules.found(), (QStringList{QStringLiteral("学生"), QStringLiteral("学校")}));
}

// The words 学生 老师 朋友 中国 读书 大家 in pairs, in that order.
QList<CiData> sixWords() {
    return {word("学生", "xué shēng"), word("老师", "lǎo shī"), word("朋友", "péng yǒu"),
            word("中国", "zhōng guó"), word("读书", "dú shū"),  word("大家", "dà jiā")};
}
QStringList charsOf(const QList<CiData>& words) {
    QStringList out;
    for (const CiData& w : words) out << w.chars;
    return out;
}

TEST_F(BubblePopRulesTest, CombosRiseAndAWrongPairCostsTenNeverBelowZero) {
    board(sixWords(), charsOf(sixWords()));
    EXPECT_EQ(pair(0, 2).kind, BubblePopRules::Tap::wrong);
    EXPECT_EQ(rules.score(), 0) << "a wrong pair at 0 stays at 0";
    QList<int> points;
    for (int w = 0; w < 4; ++w) {
        const BubblePopRules::TapResult r = pair(2 * w + 1, 2 * w);  // the second character first
        points << r.points;
        rules.finishPop(r.first, r.second);
    }
    EXPECT_EQ(points, (QList<int>{100, 150, 200, 250}));
    EXPECT_EQ(rules.score(), 700);
    EXPECT_EQ(rules.bestCombo(), 4);
    EXPECT_EQ(pair(8, 10).kind, BubblePopRules::Tap::wrong);
    EXPECT_EQ(rules.score(), 690);
    EXPECT_EQ(rules.combo(), 0);
    EXPECT_EQ(pair(9, 8).points, 100) << "the combo starts again";
    EXPECT_EQ(rules.bestCombo(), 4);
}

TEST_F(BubblePopRulesTest, ThePenaltyStopsAtZero) {
    board(sixWords(), charsOf(sixWords()));
    rules.finishPop(pair(0, 1).first, 1);
    for (int i = 0; i < 9; ++i) pair(2, 4);
    EXPECT_EQ(rules.score(), 10);
    pair(2, 4);
    EXPECT_EQ(rules.score(), 0);
    pair(2, 4);
    EXPECT_EQ(rules.score(), 0);
}

TEST_F(BubblePopRulesTest, StarsAtTheirBorders) {
    const QList<CiData> five = sixWords().mid(0, 5);
    struct Case {
        const char* moves;  // m: the next word matched, w: a wrong pair
        int stars;
    };
    const Case cases[] = {{"mmmmm", 3}, {"mmmwmm", 3}, {"mwmmwmm", 2}, {"mmwmwmm", 2}, {"mmmm", 1}, {"", 1}};
    for (const Case& c : cases) {
        board(five, charsOf(five));
        int next = 0;
        for (const char* m = c.moves; *m; ++m) {
            if (*m == 'w') {
                // 书 with the next word's first character spells nothing (before 读 is next).
                ASSERT_EQ(pair(2 * next, 9).kind, BubblePopRules::Tap::wrong) << c.moves;
                continue;
            }
            const BubblePopRules::TapResult r = pair(2 * next, 2 * next + 1);
            ASSERT_EQ(r.kind, BubblePopRules::Tap::matched) << c.moves;
            rules.finishPop(r.first, r.second);
            ++next;
        }
        EXPECT_EQ(rules.stars(), c.stars) << c.moves;
    }
}

TEST_F(BubblePopRulesTest, AnotherPlayersFindPopsItsBubblesOnceAndOnlyForATarget) {
    board({word("学生", "xué shēng"), word("老师", "lǎo shī")},
          {QStringLiteral("学"), QStringLiteral("生"), QStringLiteral("老"), QStringLiteral("师")});
    rules.tap(2, false, false);
    EXPECT_TRUE(rules.takeFoundByOther(QStringLiteral("老师")));
    EXPECT_TRUE(rules.bubbles()[2].popped && rules.bubbles()[3].popped);
    EXPECT_FALSE(rules.selected()) << "a selected bubble that popped is let go";
    EXPECT_TRUE(rules.foundByOther(QStringLiteral("老师")));
    EXPECT_FALSE(rules.takeFoundByOther(QStringLiteral("老师"))) << "already found";
    EXPECT_FALSE(rules.takeFoundByOther(QStringLiteral("电话"))) << "not on this board";
    EXPECT_FALSE(rules.takeFoundByOther(QString()));
    EXPECT_EQ(rules.found().size(), 1);
    EXPECT_FALSE(rules.allFound());
}

TEST_F(BubblePopRulesTest, ARoundIsReadWithItsFallbacksAndCaps) {
    const QList<CiData> targets = {word("学生", "xué shēng"), word("老师", "lǎo shī")};
    const QList<Bubble> bubbles = rules.makeBubbles(targets);
    const Json payload = BubblePopRules::roundPayload(targets, bubbles);
    EXPECT_EQ(payload["targetCi"][0], (Json{{"ci", "学生"}, {"chars", {"学", "生"}}, {"pinyin", "xué shēng"}}));
    auto [readTargets, readBubbles] = rules.readRound(payload, {});
    EXPECT_EQ(readTargets, targets);
    ASSERT_EQ(readBubbles.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(readBubbles[i].character, bubbles[i].character) << "the lead's order";
        EXPECT_EQ(readBubbles[i].pinyin, bubbles[i].pinyin);
        EXPECT_EQ(readBubbles[i].sourceWord, bubbles[i].sourceWord);
    }

    // No "targetCi": the lesson's own two-character words (no built-in ones); no "bubbles": made from the targets.
    auto [lessonTargets, made] = rules.readRound(Json::object(), {word("书包", "shū bāo"), word("大", "dà")});
    EXPECT_EQ(cis(lessonTargets), QStringList{QStringLiteral("书包")});
    EXPECT_EQ(made.size(), 2);
    EXPECT_TRUE(rules.readRound(Json::array(), {}).first.isEmpty());

    // Wrong kinds and overlong texts read as missing; at most 8 words and 16 bubbles; a repeated word once.
    Json odd = Json::object();
    odd["targetCi"] = Json::array();
    for (int i = 0; i < 12; ++i) odd["targetCi"].push_back(Json{{"ci", "学生"}});
    odd["targetCi"][1] = Json{{"ci", 5}, {"pinyin", std::string(400, 'a')}, {"chars", "学生"}};
    odd["bubbles"] = Json::array();
    for (int i = 0; i < 40; ++i) odd["bubbles"].push_back(Json{{"char", i}, {"pinyin", "xué"}});
    auto [oddTargets, oddBubbles] = rules.readRound(odd, {});
    ASSERT_EQ(oddTargets.size(), 2);
    EXPECT_EQ(oddTargets[0].ci, QStringLiteral("学生"));
    EXPECT_EQ(oddTargets[1], CiData{}) << "every value of another kind or too long";
    ASSERT_EQ(oddBubbles.size(), 16);
    EXPECT_EQ(oddBubbles[0].character, QString());
    EXPECT_EQ(oddBubbles[0].pinyin, QStringLiteral("xué"));
}

TEST_F(BubblePopRulesTest, TheLayoutFitsSmallAndLargeBoxes) {
    struct Case {
        int n;
        double w, h;
        int columns, rows;
        double size;
    };
    const Case cases[] = {
        {16, 1280, 600, 6, 3, 80},
        {16, 400, 500, 4, 4, 80},
        {16, 700, 700, 4, 4, 80},
        {8, 360, 200, 4, 2, 73},
        // A short window: the space held to one bubble, so nothing divides by zero or less.
        {16, 800, 20, 6, 3, 48},
        {16, 800, -50, 6, 3, 48},
        {16, 10, 10, 4, 4, 48},
        {0, 800, 600, 3, 0, 80},
    };
    for (const Case& c : cases) {
        const BubbleGrid g = BubbleGrid::layout(c.n, c.w, c.h);
        EXPECT_EQ(g.columns, c.columns) << c.n << " in " << c.w << "x" << c.h;
        EXPECT_EQ(g.rows, c.rows) << c.n << " in " << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(g.size, c.size) << c.n << " in " << c.w << "x" << c.h;
        ASSERT_EQ(g.cells.size(), c.n);
        for (const QPointF& at : g.cells) {
            EXPECT_TRUE(std::isfinite(at.x()) && std::isfinite(at.y()));
            EXPECT_GE(at.x(), 16 - 1e-9);
        }
    }
    // Centred, 12 apart: a large box holds the block in its middle.
    const BubbleGrid g = BubbleGrid::layout(6, 1000, 600);
    EXPECT_DOUBLE_EQ(g.cells[1].x() - g.cells[0].x(), g.size + 12);
    EXPECT_NEAR(g.cells[0].x() + g.cells[g.columns - 1].x() + g.size, 1000, 1e-9);
}

}  // namespace
}  // namespace quillon
