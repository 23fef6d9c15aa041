// The word crossword's rules with a seeded source: rounds by the lesson's
// word count (with the top-up to two rounds), blanks that differ across a
// board, the pool with and without the fallback characters, a board whose
// puzzles share an answer played to its end, picks, penalties and stars,
// and the room's round payload read back, bad values and all.

#include "app/custom_code/games/ci_crossword/ci_crossword_rules.h"
#include "app/custom_code/games/data/word_game_words.h"
#include "app/loomwork/util/random_source.h"

#include <gtest/gtest.h>

using namespace quillon;
using Json = nlohmann::ordered_json;

namespace {

QList<CiData> lessonOf(int n) {
    // Words of characters no fallback word uses.
    static const QString kChars = QStringLiteral("天地日月山水火木人口手足耳目牛羊马鸟鱼虫花草树叶云雨风雪春夏秋冬东西南北上下左右");
    QList<CiData> words;
    for (int i = 0; i < n; ++i) words << ciDataOf(kChars.mid(i % 20, 1) + kChars.mid(20 + i % 20, 1) + QString::number(i), QString());
    return words;
}

// Picks every answer of the board, each puzzle selected in turn.
void solveBoard(CiCrosswordRules& rules) {
    for (int i = 0; i < rules.puzzles().size(); ++i) {
        rules.select(i);
        rules.pick(rules.puzzles().at(i).answer);
    }
}

QStringList answersOf(const CiCrosswordRules& rules) {
    QStringList a;
    for (const CiPuzzle& p : rules.puzzles()) a << p.answer;
    return a;
}

}  // namespace

TEST(CiCrosswordRulesTest, RoundsByTheLessonsWordCount) {
    struct Case {
        int lessonWords;
        int used;
        int rounds;
        QList<int> boards;  // words of each board played
    } cases[] = {
        {0, 6, 2, {4, 2}},  {2, 8, 2, {4, 4}},  {3, 8, 2, {4, 4}},  {4, 8, 2, {4, 4}},
        {7, 8, 2, {4, 4}},  {10, 10, 3, {4, 4, 2}}, {30, 30, 5, {4, 4, 4, 4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lessonWords);
        SeededRandomSource random(3);
        CiCrosswordRules rules(random);
        rules.startSolo(lessonOf(c.lessonWords), {});
        EXPECT_EQ(rules.words().size(), c.used);
        EXPECT_EQ(rules.totalRounds(), c.rounds);
        QList<int> boards;
        do {
            boards << int(rules.puzzles().size());
            solveBoard(rules);
            EXPECT_TRUE(rules.boardFull());
        } while (rules.nextRound({}));
        EXPECT_EQ(boards, c.boards) << "every round shown is played";
    }
    // A lesson word that is also a fallback word is not taken twice.
    const QList<CiData> words = CiCrosswordRules::soloWords({ciDataOf("学生", "xué shēng")});
    EXPECT_EQ(words.size(), 6);
    EXPECT_EQ(std::count_if(words.begin(), words.end(), [](const CiData& w) { return w.ci == "学生"; }), 1);
}

TEST(CiCrosswordRulesTest, BlanksOfABoardDifferWhereTheyCan) {
    for (int seed = 0; seed < 30; ++seed) {
        SeededRandomSource random(seed);
        CiCrosswordRules rules(random);
        const QList<CiPuzzle> board =
            rules.makePuzzles({ciDataOf("学生", ""), ciDataOf("学校", ""), ciDataOf("生日", ""), ciDataOf("校长", "")});
        QStringList answers;
        for (const CiPuzzle& p : board) {
            EXPECT_EQ(p.word.chars.at(p.blankIndex), p.answer);
            answers << p.answer;
        }
        EXPECT_EQ(QSet<QString>(answers.begin(), answers.end()).size(), 4) << answers.join(",").toStdString();
    }
}

TEST(CiCrosswordRulesTest, ThePoolWithAndWithoutTheFallbackCharacters) {
    SeededRandomSource random(5);
    CiCrosswordRules rules(random);
    const QList<CiPuzzle> board = rules.makePuzzles({ciDataOf("学生", ""), ciDataOf("老师", "")});
    QStringList answers;
    for (const CiPuzzle& p : board) answers << p.answer;

    // Solo: the one lesson character that is no answer, then the fallback characters in order.
    QStringList solo = rules.makePool(board, {answers[0], "天", "天", ""}, true);
    EXPECT_EQ(solo.size(), 6);
    for (const QString& c : answers + QStringList{"天", "大", "小", "人"}) EXPECT_EQ(solo.count(c), 1) << c.toStdString();

    // Room: lesson characters only; many of them give four others.
    const QStringList room = rules.makePool(board, {"天"}, false);
    EXPECT_EQ(QSet<QString>(room.begin(), room.end()), QSet<QString>(answers.begin(), answers.end()) | QSet<QString>{"天"});
    EXPECT_EQ(rules.makePool(board, {"天", "地", "日", "月", "山", "水"}, false).size(), 6);
}

TEST(CiCrosswordRulesTest, ABoardWhosePuzzlesShareAnAnswerStillEnds) {
    SeededRandomSource random(9);
    CiCrosswordRules rules(random);
    // The third word has no character the first two left free: it shares an answer.
    Json round = Json::object();
    round["puzzles"] = Json::array({Json{{"chars", {"学", "生"}}, {"blankIndex", 0}, {"answer", "学"}},
                                    Json{{"chars", {"生", "学"}}, {"blankIndex", 0}, {"answer", "生"}},
                                    Json{{"chars", {"学", "生"}}, {"blankIndex", 1}, {"answer", "生"}}});
    round["pool"] = Json::array({"学", "生", "大"});
    rules.applyRound(round);
    ASSERT_EQ(rules.puzzles().size(), 3);
    EXPECT_EQ(rules.pick("生"), CiCrosswordRules::Pick::wrong);
    rules.select(1);
    EXPECT_EQ(rules.pick("生"), CiCrosswordRules::Pick::right);
    EXPECT_FALSE(rules.isTileDimmed("生")) << "the third word still needs it";
    EXPECT_EQ(rules.selected(), 0);
    EXPECT_EQ(rules.pick("学"), CiCrosswordRules::Pick::right);
    EXPECT_TRUE(rules.isTileDimmed("学"));
    EXPECT_EQ(rules.pick("生"), CiCrosswordRules::Pick::right);
    EXPECT_TRUE(rules.boardFull());
    EXPECT_TRUE(rules.isTileDimmed("生"));
    EXPECT_FALSE(rules.isTileDimmed("大"));
    EXPECT_EQ(rules.selected(), -1);
    EXPECT_EQ(rules.pick("大"), CiCrosswordRules::Pick::ignored);
}

TEST(CiCrosswordRulesTest, PicksPenaltiesMistakesAndStars) {
    struct Case {
        int mistakes;
        int stars;
    } cases[] = {{0, 3}, {1, 2}, {3, 2}, {4, 1}, {7, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mistakes);
        SeededRandomSource random(1);
        CiCrosswordRules rules(random);
        rules.startSolo({}, {});
        const QString wrong = rules.puzzles().at(0).answer == "木" ? "水" : "木";
        // Wrong picks at score 0 count as mistakes; the score stays at 0.
        for (int i = 0; i < c.mistakes; ++i) EXPECT_EQ(rules.pick(wrong), CiCrosswordRules::Pick::wrong);
        EXPECT_EQ(rules.score(), 0);
        EXPECT_EQ(rules.mistakes(), c.mistakes);
        EXPECT_EQ(rules.stars(), c.stars);
        EXPECT_EQ(rules.selected(), 0) << "the selection stays after a wrong pick";
        solveBoard(rules);
        EXPECT_EQ(rules.rightPicks(), 4);
        EXPECT_EQ(rules.score(), 400);
        // On the next board a wrong pick comes off the score.
        ASSERT_TRUE(rules.nextRound({}));
        const QString other = rules.puzzles().at(0).answer == "木" ? "水" : "木";
        rules.pick(other);
        EXPECT_EQ(rules.score(), 380);
    }
    SeededRandomSource random(1);
    CiCrosswordRules rules(random);
    rules.startSolo({}, {});
    EXPECT_FALSE(rules.select(7));
    EXPECT_FALSE(rules.select(-1));
}

TEST(CiCrosswordRulesTest, TheLeadsRoundReadsBackOnEveryDevice) {
    SeededRandomSource leadRandom(4), pupilRandom(8);
    CiCrosswordRules lead(leadRandom), pupil(pupilRandom);
    const Json round = lead.roundPayload({ciDataOf("学生", "xué shēng"), ciDataOf("老师", "lǎo shī")}, {"天"});
    EXPECT_EQ(round["puzzles"].size(), 4u) << "the room fallback words fill the board";
    EXPECT_EQ(round["totalRounds"], 1);
    pupil.applyRound(round);
    lead.applyRound(round);
    EXPECT_EQ(answersOf(pupil), answersOf(lead));
    EXPECT_EQ(pupil.pool(), lead.pool());
    EXPECT_EQ(pupil.selected(), 0);
    for (const CiPuzzle& p : pupil.puzzles()) EXPECT_EQ(p.word.chars.at(p.blankIndex), p.answer);

    // A fill note solves the word once; own notes after the own pick change nothing.
    const QString answer = pupil.puzzles().at(2).answer;
    EXPECT_TRUE(pupil.takeFill("crossword_fill", CiCrosswordRules::fillNote(2, answer)));
    EXPECT_FALSE(pupil.takeFill("crossword_fill", CiCrosswordRules::fillNote(2, answer)));
    EXPECT_EQ(pupil.score(), 0) << "another player's fill scores nothing here";
    for (const Json& bad : {Json{{"puzzle", "1"}, {"char", answer.toStdString()}}, Json{{"puzzle", 1}, {"char", 5}},
                            Json{{"char", answer.toStdString()}}, Json{{"puzzle", 9}, {"char", "学"}},
                            Json{{"puzzle", -1}, {"char", "学"}}, Json::array({1, 2})})
        EXPECT_FALSE(pupil.takeFill("crossword_fill", bad)) << bad.dump();
    EXPECT_FALSE(pupil.takeFill("found_pair", CiCrosswordRules::fillNote(0, pupil.puzzles().at(0).answer)));
}

TEST(CiCrosswordRulesTest, ARoundOfBadValuesGivesTheBoardThatCanBePlayed) {
    SeededRandomSource random(2);
    CiCrosswordRules rules(random);
    Json puzzles = Json::array();
    for (int i = 0; i < 12; ++i) puzzles.push_back(Json{{"chars", {"学", "生"}}, {"blankIndex", 1.7}, {"answer", "生"}});
    puzzles[0] = Json{{"chars", {"学", "生"}}, {"blankIndex", 2}, {"answer", "生"}};       // blank outside
    puzzles[1] = Json{{"chars", {"学", "生"}}, {"blankIndex", 0}, {"answer", "学生"}};     // not one character
    puzzles[2] = Json{{"chars", {"学", 7, Json::object()}}, {"answer", "学"}};             // blank 0, chars "学", "7"
    puzzles[3] = Json("学生");
    Json pool = Json::array();
    for (int i = 0; i < 20; ++i) pool.push_back(i % 2 ? Json("生") : Json(i));
    rules.applyRound(Json{{"puzzles", puzzles}, {"pool", pool}});
    ASSERT_EQ(rules.puzzles().size(), 8) << "at most 8 puzzles are read";
    EXPECT_EQ(rules.puzzles().at(0).word.ci, "学7");
    EXPECT_EQ(rules.puzzles().at(0).blankIndex, 0);
    EXPECT_EQ(rules.puzzles().at(1).blankIndex, 1) << "1.7 is truncated";
    EXPECT_EQ(rules.pool().size(), 16);

    rules.applyRound(Json{{"pool", {"学"}}});
    EXPECT_TRUE(rules.puzzles().isEmpty());
    EXPECT_FALSE(rules.boardFull()) << "an empty board never completes by itself";
    EXPECT_EQ(rules.selected(), -1);
    rules.applyRound(Json::array());
    EXPECT_TRUE(rules.pool().isEmpty());
}
