// The character finder's rules on a seeded source: placing words (crossings
// only on equal characters, a word that does not fit dropped), the boards of
// short and long lessons, the tap rule, stars at their borders, and the
// room's round as a device reads it (a malformed grid or a word off the
// grid gives no board).

#include "app/custom_code/games/character_finder/character_finder_rules.h"
#include "app/custom_code/games/data/word_game_words.h"
#include "app/loomwork/util/random_source.h"

#include <gtest/gtest.h>

#include <QSet>

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

CiData hidden(const char* ci, const char* pinyin = "") { return ciDataOf(QString::fromUtf8(ci), QString::fromUtf8(pinyin)); }

FinderBoard emptyBoard() {
    FinderBoard b;
    for (int r = 0; r < 6; ++r) b.grid.append(QStringList(6, QString()));
    return b;
}

// Every placed word reads its own characters from its cells.
void expectWordsOnTheirCells(const FinderBoard& b) {
    for (const PlacedWord& w : b.placed) {
        const QStringList chars = w.word.chars;
        for (int k = 0; k < chars.size(); ++k) {
            const int r = w.horizontal ? w.startRow : w.startRow + k;
            const int c = w.horizontal ? w.startCol + k : w.startCol;
            ASSERT_LT(r, 6);
            ASSERT_LT(c, 6);
            EXPECT_EQ(b.grid[r][c], chars[k]) << w.word.ci.toStdString();
        }
    }
}

class CharacterFinderRulesTest : public ::testing::Test {
protected:
    SeededRandomSource random{9};
    CharacterFinderRules rules{random};
};

TEST_F(CharacterFinderRulesTest, WordsCrossOnlyOnEqualCharactersAndAWordThatDoesNotFitIsDropped) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SeededRandomSource r(seed);
        CharacterFinderRules placing(r);
        FinderBoard b = emptyBoard();
        for (const CiData& w : CharacterFinderRules::builtInWords()) placing.tryPlaceWord(b, w);
        expectWordsOnTheirCells(b);
    }
    // A grid full of one character: 学生 fits only where 学 and 生 already stand, so nowhere.
    FinderBoard full = emptyBoard();
    for (QStringList& row : full.grid) row.fill(QStringLiteral("人"));
    EXPECT_FALSE(rules.tryPlaceWord(full, hidden("学生")));
    EXPECT_TRUE(full.placed.isEmpty());
    // ... but a word of that character crosses anything.
    EXPECT_TRUE(rules.tryPlaceWord(full, hidden("人人")));
}

TEST_F(CharacterFinderRulesTest, BoardsTakeEachWordOnceAndFillEveryCell) {
    // No lesson: the seven built-in words (less any that did not fit), the sixteen fillers.
    const FinderBoard solo = rules.buildBoard({}, {}, CharacterFinder::kBuiltInForBoard);
    EXPECT_GE(solo.placed.size(), 5);
    EXPECT_LE(solo.placed.size(), 7);
    const QStringList fillers = CharacterFinderRules::fillerCharacters();
    EXPECT_EQ(fillers.size(), 16);
    expectWordsOnTheirCells(solo);
    // A room's local board tops up with four only; a lesson word that is also built in counts once.
    const FinderBoard local = rules.buildBoard({hidden("学生", "xué shēng"), hidden("书包")}, {QStringLiteral("书")},
                                               CharacterFinder::kBuiltInForLocalRoomBoard);
    QStringList words;
    for (const PlacedWord& w : local.placed) words << w.word.ci;
    EXPECT_EQ(QSet<QString>(words.begin(), words.end()).size(), words.size());
    for (const QString& w : words)
        EXPECT_TRUE((QStringList{QStringLiteral("学生"), QStringLiteral("书包"), QStringLiteral("老师"),
                                 QStringLiteral("朋友"), QStringLiteral("中国")})
                        .contains(w))
            << w.toStdString();
    // Cells no word covers hold a lesson character.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) {
            bool covered = false;
            for (const PlacedWord& w : local.placed) covered = covered || w.covers(r, c);
            if (!covered) {
                EXPECT_EQ(local.grid[r][c], QStringLiteral("书"));
            }
        }
    // A long lesson: at most eight words, all its own.
    QList<CiData> ten;
    for (const char* w : {"上学", "书包", "妈妈", "爸爸", "天地", "花草", "小鸟", "白云", "下雨", "大家"}) ten << hidden(w);
    const FinderBoard many = rules.buildBoard(ten, {}, CharacterFinder::kBuiltInForBoard);
    EXPECT_LE(many.placed.size(), 8);
    for (const PlacedWord& w : many.placed) EXPECT_FALSE(w.word.ci == QStringLiteral("学生"));
}

TEST_F(CharacterFinderRulesTest, TheTapRule) {
    FinderBoard b = emptyBoard();
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) b.grid[r][c] = QStringLiteral("人");
    // 学生 across at (1, 1); 学校 down at (1, 1), sharing its 学; 生 and 学 spelled again by fillers at (5, 4)-(5, 5).
    b.grid[1][1] = QStringLiteral("学");
    b.grid[1][2] = QStringLiteral("生");
    b.grid[2][1] = QStringLiteral("校");
    b.grid[5][4] = QStringLiteral("学");
    b.grid[5][5] = QStringLiteral("生");
    b.placed = {{hidden("学生"), 1, 1, true}, {hidden("学校"), 1, 1, false}};
    rules.start(b);

    struct Case {
        const char* name;
        int r0, c0, r1, c1;
        CharacterFinderRules::Tap second;
    };
    const Case cases[] = {
        {"diagonal neighbours", 1, 1, 2, 2, CharacterFinderRules::Tap::cleared},
        {"two apart", 1, 1, 1, 3, CharacterFinderRules::Tap::cleared},
        {"the same cell", 1, 1, 1, 1, CharacterFinderRules::Tap::cleared},
        {"spelled elsewhere by fillers", 5, 4, 5, 5, CharacterFinderRules::Tap::noWord},
        {"neighbours of no word", 3, 3, 3, 4, CharacterFinderRules::Tap::noWord},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rules.tap(c.r0, c.c0).kind, CharacterFinderRules::Tap::selected) << c.name;
        EXPECT_EQ(rules.tap(c.r1, c.c1).kind, c.second) << c.name;
        EXPECT_FALSE(rules.selected()) << c.name << ": the second cell does not become selected";
    }
    EXPECT_EQ(rules.score(), 0);
    EXPECT_TRUE(rules.found().isEmpty());

    // End cell first: found, 150 points; the shared cell is green, the other word still findable.
    rules.tap(1, 2);
    const CharacterFinderRules::TapResult r = rules.tap(1, 1);
    EXPECT_EQ(r.kind, CharacterFinderRules::Tap::found);
    EXPECT_EQ(r.word, QStringLiteral("学生"));
    EXPECT_EQ(rules.score(), 150);
    EXPECT_TRUE(rules.cellFound(1, 1));
    EXPECT_FALSE(rules.cellFound(2, 1));
    rules.tap(1, 2);
    EXPECT_EQ(rules.tap(1, 1).kind, CharacterFinderRules::Tap::noWord) << "already found";
    rules.tap(2, 1);
    EXPECT_EQ(rules.tap(1, 1).word, QStringLiteral("学校"));
    EXPECT_EQ(rules.score(), 300);
    EXPECT_TRUE(rules.allFound());
    rules.end();
    EXPECT_EQ(rules.tap(1, 1).kind, CharacterFinderRules::Tap::ignored) << "a board that is over";
}

TEST_F(CharacterFinderRulesTest, StarsAtTheirBorders) {
    struct Case {
        int placed, found, stars;
    };
    const Case cases[] = {{8, 8, 3}, {8, 4, 2}, {8, 3, 1}, {7, 4, 2}, {7, 3, 1}, {7, 7, 3}, {1, 0, 1}, {0, 0, 3}};
    const char* names[] = {"上学", "书包", "妈妈", "爸爸", "天地", "花草", "小鸟", "白云"};
    for (const Case& c : cases) {
        FinderBoard b = emptyBoard();
        for (QStringList& row : b.grid) row.fill(QStringLiteral("人"));
        for (int i = 0; i < c.placed; ++i) b.placed.append({hidden(names[i]), i % 6, i < 6 ? 0 : 3, true});
        rules.start(b);
        for (int i = 0; i < c.found; ++i) rules.takeFoundByOther(QString::fromUtf8(names[i]));
        EXPECT_EQ(rules.stars(), c.stars) << c.found << " of " << c.placed;
    }
}

TEST_F(CharacterFinderRulesTest, ARoundIsReadOnlyWhenItsGridAndWordsHoldTogether) {
    const FinderBoard b = rules.buildBoard({}, {}, CharacterFinder::kBuiltInForBoard);
    const Json payload = CharacterFinderRules::roundPayload(b);
    const std::optional<FinderBoard> read = CharacterFinderRules::readRound(payload);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->grid, b.grid);
    EXPECT_EQ(read->placed, b.placed);

    const auto with = [&](const char* key, Json value) {
        Json p = payload;
        p[key] = std::move(value);
        return p;
    };
    Json fiveRows = payload["grid"];
    fiveRows.erase(fiveRows.begin());
    Json shortRow = payload["grid"];
    shortRow[2].erase(shortRow[2].begin());
    Json twoChars = payload["grid"];
    twoChars[0][0] = "学生";
    Json number = payload["grid"];
    number[3][3] = 7;
    Json offGrid = payload["placedWords"];
    offGrid[0]["startRow"] = 6;
    Json overTheEdge = payload["placedWords"];
    overTheEdge[0]["startCol"] = 5;
    overTheEdge[0]["horizontal"] = true;
    Json negative = payload["placedWords"];
    negative[0]["startCol"] = -1;
    const std::pair<const char*, Json> broken[] = {
        {"no grid", [&] { Json p = payload; p.erase("grid"); return p; }()},
        {"no words", [&] { Json p = payload; p.erase("placedWords"); return p; }()},
        {"five rows", with("grid", fiveRows)},
        {"a row of five", with("grid", shortRow)},
        {"a cell of two characters", with("grid", twoChars)},
        {"a cell that is no text", with("grid", number)},
        {"a grid that is no list", with("grid", "学生")},
        {"a word below the grid", with("placedWords", offGrid)},
        {"a word over the right edge", with("placedWords", overTheEdge)},
        {"a word left of the grid", with("placedWords", negative)},
        {"a word that is no map", with("placedWords", Json::array({5}))},
        {"not an object", Json::array()},
    };
    for (const auto& [name, round] : broken) EXPECT_FALSE(CharacterFinderRules::readRound(round)) << name;

    // Missing values take the game's defaults; at most eight words; a repeated word once.
    Json words = Json::array();
    words.push_back(Json{{"ci", "学生"}});
    words.push_back(Json{{"ci", "学生"}, {"startRow", 3}});
    for (int i = 0; i < 10; ++i) words.push_back(Json{{"ci", 4}, {"startRow", i % 6}, {"horizontal", "yes"}});
    const std::optional<FinderBoard> lax = CharacterFinderRules::readRound(with("placedWords", words));
    ASSERT_TRUE(lax);
    ASSERT_EQ(lax->placed.size(), 2);
    EXPECT_EQ(lax->placed[0].word.ci, QStringLiteral("学生"));
    EXPECT_EQ(lax->placed[0].startRow, 0);
    EXPECT_EQ(lax->placed[0].startCol, 0);
    EXPECT_TRUE(lax->placed[0].horizontal);
    EXPECT_EQ(lax->placed[1].word.ci, QString()) << "a word of another kind reads as empty";
    EXPECT_TRUE(lax->placed[1].horizontal);
}

}  // namespace
}  // namespace quillon
