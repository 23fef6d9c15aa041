// Flip memory's rules on a seeded source: the rotation of characters over
// several boards, short and empty lessons, matching by character, the taps
// that are ignored, stars and scores, the dialog rows, board sizes, and the
// round's cards and match notes as a device reads them.

#include "app/custom_code/games/flip_memory/flip_game_rules.h"
#include "app/custom_code/games/progress/game_reward.h"
#include "app/loomwork/util/random_source.h"

#include <gtest/gtest.h>

#include <QSet>

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

// Characters with stroke data (its content does not matter to the deal).
QList<ZiDataStruct> lesson(const QString& characters) {
    QList<ZiDataStruct> list;
    // One entry per QChar, which works because the characters used here each fit in one UTF-16
    // unit. Strokes and pinyin are the same for all entries, so cards can be told apart only by
    // character.
    for (const QChar c : characters)
        list.append(ZiDataStruct({.zi = QString(c), .strokes = QStringLiteral("[\"M 0 0 L 9 9\"]"),
                                  .medians = QStringLiteral("[[[0,0],[9,9]]]"), .pinyin = QStringLiteral("ma1")}));
    return list;
}

// Twenty different characters. Their order matters: one test expects the first six after a restart
// and uses the pair id as an index into this string.
const QString kTwenty = QStringLiteral("上学校书包我爱妈爸家天地花草鸟鱼风云雨雪");

// The two cards of a pair collapse into one entry, so a 12-card board of six different characters
// gives a set of 6.
QSet<QString> boardCharacters(const FlipGameRules& rules) {
    QSet<QString> set;
    for (const FlipCard& c : rules.cards()) set.insert(c.ziData.zi());
    return set;
}

class FlipGameRulesTest : public ::testing::Test {
protected:
    // Members are built in declaration order, and the rules take the source and the rotation, so
    // both must come first. The fixed seed makes the shuffle repeat from run to run.
    SeededRandomSource random{3};
    FlipRotation rotation;
    FlipGameRules rules{random, rotation};

    // Index of the other card showing the same character as card i (not i itself).
    int partnerOf(int i) const {
        // Matched cards are not skipped here, so the result stays the same before and after a
        // match. That is what allows a test to tap a pair again and see it ignored.
        for (int j = 0; j < rules.cards().size(); ++j)
            if (j != i && rules.cards().at(j).ziData.zi() == rules.cards().at(i).ziData.zi()) return j;
        return -1;
    }
    int strangerOf(int i) const {
        for (int j = 0; j < rules.cards().size(); ++j)
            if (rules.cards().at(j).ziData.zi() != rules.cards().at(i).ziData.zi()) return j;
        return -1;
    }
};

TEST_F(FlipGameRulesTest, BoardsRotateThroughTheLessonAndStartAgainWhenItIsUsedUp) {
    const QList<ZiDataStruct> twenty = lesson(kTwenty);
    QSet<QString> seen;
    for (int game = 0; game < 3; ++game) {
        // Each 4x4 board uses six characters, so three boards use 18 of the twenty and leave two.
        rules.deal(GameLevel::level4x4, twenty, QStringLiteral("1A01"));
        ASSERT_EQ(rules.cards().size(), 12);
        const QSet<QString> dealt = boardCharacters(rules);
        EXPECT_EQ(dealt.size(), 6) << game;
        EXPECT_FALSE(dealt.intersects(seen)) << "game " << game << " deals fresh characters";
        seen.unite(dealt);
    }
    EXPECT_EQ(rotation.used.size(), 18);
    // Two fresh ones are too few: the rotation starts again with the lesson's first six, in its order.
    rules.deal(GameLevel::level4x4, twenty, QStringLiteral("1A01"));
    EXPECT_EQ(boardCharacters(rules), QSet<QString>({QStringLiteral("上"), QStringLiteral("学"), QStringLiteral("校"), QStringLiteral("书"), QStringLiteral("包"), QStringLiteral("我")}));
    // After a restart the pair id is the position in the lesson: both cards with pair id 2 show 校.
    // Only the cards' places on the board are shuffled.
    for (const FlipCard& c : rules.cards()) EXPECT_EQ(c.ziData.zi(), QString(kTwenty.at(c.pairId)));
    EXPECT_EQ(rotation.used.size(), 6);

    // Another lesson clears the rotation even though fresh characters remain.
    rules.deal(GameLevel::level2x2, twenty, QStringLiteral("1A02"));
    EXPECT_EQ(rotation.lastLesson, QStringLiteral("1A02"));
    // Fourteen characters were still unused under the old lesson. The set now holds just the two
    // dealt for the new one, so the change of lesson cleared it before dealing.
    EXPECT_EQ(rotation.used, boardCharacters(rules));
    EXPECT_EQ(rules.pairCount(), 2);
}

TEST_F(FlipGameRulesTest, AShortLessonRepeatsItsCharactersAndEqualCharactersMatchAcrossPairs) {
    // The largest board needs ten pairs but the lesson has four characters, so they are dealt in
    // turn and some appear on four or six cards.
    rules.deal(GameLevel::level6x6, lesson(QStringLiteral("一二三四")), QStringLiteral("1A01"));
    ASSERT_EQ(rules.cards().size(), 20);
    const QString order = QStringLiteral("一二三四");
    QSet<int> ids;
    for (const FlipCard& c : rules.cards()) {
        // Pair ids wrap around the lesson: pair 4 gives 4 % 4 = 0, again 一, and pair 9 gives 1, 二.
        EXPECT_EQ(c.ziData.zi(), QString(order.at(c.pairId % 4))) << c.pairId;
        // Each pair owns two consecutive ids: pair 4 has cards 8 and 9. Card ids therefore stay
        // unique even where characters repeat.
        EXPECT_EQ(c.id / 2, c.pairId);
        ids.insert(c.id);
    }
    EXPECT_EQ(ids.size(), 20);
    // Two cards of 一 from different pairs.
    int a = -1, b = -1;
    // Pairs 0 and 4 both show 一. The check for a negative index keeps the first card found of each
    // pair.
    for (int i = 0; i < 20; ++i) {
        const FlipCard& c = rules.cards().at(i);
        if (c.pairId == 0 && a < 0) a = i;
        if (c.pairId == 4 && b < 0) b = i;
    }
    EXPECT_EQ(rules.tap(a), FlipGameRules::Tap::turned);
    EXPECT_EQ(rules.tap(b), FlipGameRules::Tap::match);
    EXPECT_EQ(rules.matchedPairs(), 1);
    EXPECT_EQ(rules.ownPairs(), 1);
}

TEST_F(FlipGameRulesTest, ALessonWithoutStrokeDataDealsTheBuiltInCharacters) {
    // The character has pinyin but no strokes or medians, so the lesson has nothing that can be
    // dealt.
    QList<ZiDataStruct> bare{ZiDataStruct({.zi = QStringLiteral("大"), .pinyin = QStringLiteral("da4")})};
    rules.deal(GameLevel::level4x4, bare, QString());
    QSet<QString> builtIn;
    for (const ZiDataStruct& z : FlipMemory::builtInCharacters()) builtIn.insert(z.zi());
    EXPECT_EQ(builtIn.size(), 18);
    for (const FlipCard& c : rules.cards()) {
        EXPECT_TRUE(builtIn.contains(c.ziData.zi()));
        // The lesson's own card would carry the pinyin da4, so an empty pinyin shows that the card
        // came from the built-in list even if that list has the same character.
        EXPECT_TRUE(c.ziData.pinyin().isEmpty());
        EXPECT_FALSE(FlipMemory::hasStrokeDrawing(c.ziData));
    }
}

TEST_F(FlipGameRulesTest, TapsThatAreIgnoredCountNoMove) {
    rules.deal(GameLevel::level4x4, lesson(kTwenty), QStringLiteral("1A01"));
    // The second argument blocks the tap before anything changes. Card 0 stays face down, which is
    // why the next tap can still turn it.
    EXPECT_EQ(rules.tap(0, true), FlipGameRules::Tap::ignored) << "paused or watching";
    EXPECT_EQ(rules.tap(0), FlipGameRules::Tap::turned);
    EXPECT_EQ(rules.tap(0), FlipGameRules::Tap::ignored) << "face up";
    EXPECT_EQ(rules.tap(99), FlipGameRules::Tap::ignored);
    // A move is an attempt, counted when its second card is turned. One open card and three
    // ignored taps leave it at 0.
    EXPECT_EQ(rules.moves(), 0);
    const int other = strangerOf(0);
    EXPECT_EQ(rules.tap(other), FlipGameRules::Tap::mismatch);
    EXPECT_EQ(rules.moves(), 1);
    EXPECT_TRUE(rules.checking());
    EXPECT_EQ(rules.tap(partnerOf(0)), FlipGameRules::Tap::ignored) << "during the mismatch second";
    // The rules hold no timer: whoever drives them ends the mismatch by calling this. Until then
    // both cards stay up and taps are refused.
    rules.turnBack();
    EXPECT_FALSE(rules.cards().at(0).isFlipped);
    EXPECT_FALSE(rules.cards().at(other).isFlipped);
    EXPECT_FALSE(rules.checking());
    rules.tap(0);
    EXPECT_EQ(rules.tap(partnerOf(0)), FlipGameRules::Tap::match);
    EXPECT_EQ(rules.tap(0), FlipGameRules::Tap::ignored) << "matched";
    // One mismatch and one match make two moves. The tap on the matched card added nothing.
    EXPECT_EQ(rules.moves(), 2);
    EXPECT_TRUE(rules.selection().isEmpty());
}

TEST_F(FlipGameRulesTest, OthersMatchesAreRecountedNotAddedAndABoardEndsOnce) {
    rules.deal(GameLevel::level2x2, lesson(kTwenty), QStringLiteral("1A01"));
    rules.tap(0);
    rules.tap(partnerOf(0));
    // A 2x2 board has pair ids 0 and 1, so 1 - found below names the other pair.
    const int found = rules.cards().at(0).pairId;
    // Both cards are matched already, so a counter simply raised by one would reach 2 here and end
    // the board too early.
    rules.applyOthersMatch(found);  // the same pair, found elsewhere too
    EXPECT_EQ(rules.matchedPairs(), 1);
    rules.applyOthersMatch(77);  // no such pair
    EXPECT_EQ(rules.matchedPairs(), 1);
    rules.applyOthersMatch(1 - found);
    EXPECT_EQ(rules.matchedPairs(), 2);
    EXPECT_TRUE(rules.isComplete());
    // Pairs found by others complete the board but do not count as the player's own, and the room
    // score depends on that difference.
    EXPECT_EQ(rules.ownPairs(), 1);
    // Only the first call returns true, so an ending that is reached by two paths runs once.
    EXPECT_TRUE(rules.finishOnce());
    EXPECT_FALSE(rules.finishOnce());
}

TEST(FlipMemoryScores, StarsAndScores) {
    struct Row {
        int pairs, moves, stars, solo;
    };
    // The score is 1000 / moves, rounded down, times the stars: 13 moves give 76 x 1. Two moves
    // per pair still earn two stars, as with 6 pairs in 12 moves; the thirteenth drops it to one.
    for (const Row& r : {Row{6, 6, 3, 498}, Row{6, 7, 3, 426}, Row{6, 12, 2, 166}, Row{6, 13, 1, 76},
                         Row{2, 4, 2, 500}, Row{10, 25, 1, 40}}) {
        const int stars = FlipMemory::starsFor(r.pairs, r.moves);
        EXPECT_EQ(stars, r.stars) << r.pairs << "/" << r.moves;
        EXPECT_EQ(FlipMemory::soloScore(r.moves, stars), r.solo) << r.pairs << "/" << r.moves;
    }
    // No moves score 0 and must not reach the division.
    EXPECT_EQ(FlipMemory::movesScore(0), 0);
    struct RoomRow {
        int moves, own, pairs, score;
    };
    // The share of the pairs the player found: one wrong attempt does not beat finding them all.
    for (const RoomRow& r : {RoomRow{6, 6, 6, 166}, RoomRow{10, 3, 6, 50}, RoomRow{1, 0, 6, 0}, RoomRow{0, 0, 6, 0},
                             RoomRow{12, 6, 6, 83}, RoomRow{1, 1, 0, 0}})
        EXPECT_EQ(FlipMemory::roomScore(r.moves, r.own, r.pairs), r.score) << r.moves << " " << r.own;
    // By moves alone, one wrong attempt would score 1000 against 83 for twelve moves. Its share of
    // 0 pairs brings it down to 0.
    EXPECT_LT(FlipMemory::roomScore(1, 0, 6), FlipMemory::roomScore(12, 6, 6));
}

TEST(FlipMemoryRows, TheDialogRowsShowWhatWasRecorded) {
    GameReward reward;
    reward.xp = 30;
    reward.coins = 0;
    reward.newHighScore = true;
    // The second id has no catalogue entry. It must produce no row, so the two ids give one
    // achievement row below.
    reward.newAchievements = {QStringLiteral("first_win"), QStringLiteral("not_in_catalogue")};
    QList<CompletionStatStruct> rows = FlipGameRules::completionRows(QStringLiteral("01:05"), 9, 2, reward, false);
    QStringList labels, values;
    for (const CompletionStatStruct& r : rows) {
        labels << r.label();
        values << r.value();
    }
    // With 0 coins there is no coin row. The optional rows follow the four fixed ones, the record
    // before the achievements.
    EXPECT_EQ(labels, QStringList({"Time", "Moves", "Score", "XP Earned", "New Record!", "🎯 First Win"}));
    EXPECT_EQ(values, QStringList({"01:05", "9", "⭐⭐", "+30 XP", "🏅", "Complete any game"}));
    EXPECT_EQ(rows.last().iconName(), QStringLiteral("workspace_premium"));

    reward.coins = 12;
    reward.newHighScore = false;
    reward.newAchievements.clear();
    // The last argument selects the Chinese labels. Four fixed rows plus the coins make five, as
    // there is no record or achievement this time.
    rows = FlipGameRules::completionRows(QStringLiteral("00:40"), 6, 3, reward, true);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows.at(4).label(), QStringLiteral("金币"));
    EXPECT_EQ(rows.at(4).value(), QStringLiteral("+12 🪙"));
    EXPECT_EQ(rows.at(0).label(), QStringLiteral("用时"));
    EXPECT_EQ(rows.at(2).value(), QStringLiteral("⭐⭐⭐"));
}

TEST(FlipMemoryBoard, GridShapesAndCellSizesByLevelAndOrientation) {
    EXPECT_EQ(FlipMemory::gridOf(GameLevel::level2x2, true), (FlipGrid{2, 2}));
    EXPECT_EQ(FlipMemory::gridOf(GameLevel::level4x4, false), (FlipGrid{3, 4}));
    EXPECT_EQ(FlipMemory::gridOf(GameLevel::level4x4, true), (FlipGrid{4, 3}));
    EXPECT_EQ(FlipMemory::gridOf(GameLevel::level6x6, false), (FlipGrid{4, 5}));
    EXPECT_EQ(FlipMemory::gridOf(GameLevel::level6x6, true), (FlipGrid{5, 4}));
    struct Row {
        GameLevel level;
        bool landscape;
        QSizeF space;
        // The screen's shortest side is passed separately from the space left for the board,
        // because it decides the upper limit of the cell.
        double shortest, cell;
    };
    // A cell is the smaller fit of width and height after 32 of margin and gaps of 8, then held
    // within limits. For 2x2 in 560 x 740 the width gives (560 - 32 - 8) / 2 = 260, cut to 200,
    // while a shortest side of 700 allows 280. For 6x6 in 100 x 100 the height gives 7.2, raised
    // to 40.
    for (const Row& r : {Row{GameLevel::level2x2, false, {700, 740}, 700, 280},
                         Row{GameLevel::level2x2, false, {560, 740}, 560, 200},
                         Row{GameLevel::level2x2, false, {400, 300}, 700, (300 - 32 - 8) / 2.0},
                         Row{GameLevel::level6x6, true, {1280, 800}, 800, 150},
                         Row{GameLevel::level6x6, false, {560, 640}, 560, (640 - 32 - 32) / 5.0},
                         Row{GameLevel::level6x6, false, {100, 100}, 560, 40},
                         Row{GameLevel::level4x4, true, {900, 420}, 420, (420 - 32 - 16) / 3.0}})
        EXPECT_DOUBLE_EQ(FlipMemory::cellSizeFor(r.level, r.landscape, r.space, r.shortest), r.cell)
            << r.space.width() << "x" << r.space.height();
    EXPECT_TRUE(FlipMemory::isLandscape({1280, 800}));
    EXPECT_FALSE(FlipMemory::isLandscape({700, 900}));
    EXPECT_EQ(FlipMemory::levelNamed(QStringLiteral("level6x6")), GameLevel::level6x6);
    // Only the enumerator's full name is accepted. Other text gives an empty result, not a default
    // level.
    EXPECT_FALSE(FlipMemory::levelNamed(QStringLiteral("6x6")).has_value());
}

TEST_F(FlipGameRulesTest, TheRoundsCardsReadBackAsTheLeadDealtThem) {
    rules.deal(GameLevel::level4x4, lesson(kTwenty), QStringLiteral("1A01"));
    const Json payload = FlipGameRules::roundPayload(rules.cards());
    const std::optional<QList<FlipCard>> cards = FlipGameRules::readRoundCards(payload);
    ASSERT_TRUE(cards);
    ASSERT_EQ(cards->size(), 12);
    // Position matters as well as content, because every device must show the same card in the
    // same place.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(cards->at(i).id, rules.cards().at(i).id);
        EXPECT_EQ(cards->at(i).pairId, rules.cards().at(i).pairId);
        EXPECT_EQ(cards->at(i).ziData, rules.cards().at(i).ziData);
    }
    // Shares the first board's rotation, so a deal made by mistake in takeBoard would show up in
    // the used set.
    FlipGameRules other(random, rotation);
    const QSet<QString> usedBefore = rotation.used;
    other.takeBoard(*cards);
    EXPECT_EQ(other.pairCount(), 6);
    EXPECT_EQ(rotation.used, usedBefore) << "a round's board leaves the rotation alone";
    // An odd extra card, a copy of the first, must not add a seventh pair.
    QList<FlipCard> thirteen = *cards;
    thirteen.append(cards->first());
    other.takeBoard(thirteen);
    EXPECT_EQ(other.pairCount(), 6);
}

TEST(FlipMemoryRound, CardsFromAnotherDeviceAreReadWithCare) {
    // 70 x 1024 = 71680 characters, just above the limit of 65536.
    const std::string huge(70 * 1024, 'M');
    // Eight entries, five of them readable. The number, the string and the null are skipped
    // without rejecting the list, so later cards move up: the entry with id 10 ends at index 4.
    const Json payload = Json::parse(R"({"cards": [
        {"id": 3, "pairId": 1, "ziData": {"zi": "大", "pinyin": "da4"}},
        {"id": "4", "pairId": 2.5, "zi": "小", "pinyin": "xiao3"},
        {"pairId": 1, "ziData": {}, "zi": "大"},
        {"id": 9, "ziData": {"zi": "山", "strokes": 5}},
        7, "x", null,
        {"id": 10, "ziData": {"zi": "水", "strokes": "[\"M 0 0\"]", "medians": "[[[0,0]]]"}}
    ]})");
    std::optional<QList<FlipCard>> cards = FlipGameRules::readRoundCards(payload);
    ASSERT_TRUE(cards);
    ASSERT_EQ(cards->size(), 5);
    EXPECT_EQ(cards->at(0).ziData.pinyin(), QStringLiteral("da4"));
    // The id is text and the pair id a fraction. Neither is converted or rounded, and the card
    // itself is kept.
    EXPECT_EQ(cards->at(1).id, 0) << "a number of another kind counts 0";
    EXPECT_EQ(cards->at(1).pairId, 0);
    EXPECT_EQ(cards->at(1).ziData.zi(), QStringLiteral("小"));
    EXPECT_EQ(cards->at(2).ziData.zi(), QStringLiteral("大")) << "an empty ziData: the top-level character";
    EXPECT_EQ(cards->at(3).ziData.zi(), QStringLiteral("山")) << "a map that does not read keeps its character";
    EXPECT_TRUE(cards->at(3).ziData.strokes().isEmpty());
    EXPECT_EQ(cards->at(4).ziData.zi(), QStringLiteral("水"));

    Json big = Json::object();
    // The medians are well formed, so the size of the strokes alone decides. The character
    // survives and the card can still be played without a drawing.
    big["cards"] = Json::array({Json{{"id", 0}, {"pairId", 0}, {"ziData", Json{{"zi", "大"}, {"strokes", huge}, {"medians", "[[[0,0]]]"}}}}});
    cards = FlipGameRules::readRoundCards(big);
    ASSERT_TRUE(cards);
    EXPECT_TRUE(cards->at(0).ziData.strokes().isEmpty()) << "stroke data over 64 KiB is dropped";
    EXPECT_FALSE(FlipMemory::hasStrokeDrawing(cards->at(0).ziData));

    Json many = Json::object();
    many["cards"] = Json::array();
    for (int i = 0; i < 60; ++i) many["cards"].push_back(Json{{"id", i}, {"pairId", i / 2}, {"zi", "大"}});
    // A longer list is cut to 40 cards, not refused.
    EXPECT_EQ(FlipGameRules::readRoundCards(many)->size(), 40);

    // A single bad card is skipped, but without a cards array there is no board to show, so the
    // whole result is empty.
    EXPECT_FALSE(FlipGameRules::readRoundCards(Json{{"cards", "all"}}).has_value());
    EXPECT_FALSE(FlipGameRules::readRoundCards(Json::object()).has_value());
    EXPECT_FALSE(FlipGameRules::readRoundCards(Json::array()).has_value());
}

TEST(FlipMemoryRound, MatchNotesWithValuesOfAnotherKindAreIgnored) {
    const std::optional<FlipMatchNote> note = FlipGameRules::readMatchNote(Json{{"pairId", 4}, {"zi", "大"}});
    ASSERT_TRUE(note);
    EXPECT_EQ(note->pairId, 4);
    EXPECT_EQ(note->zi, QStringLiteral("大"));
    const std::optional<FlipMatchNote> bare = FlipGameRules::readMatchNote(Json::object());
    ASSERT_TRUE(bare);
    // An empty note can be read, but its pair id stays at -1, which belongs to no dealt pair.
    EXPECT_EQ(bare->pairId, -1);
    // One field of the wrong kind rejects the whole note, unlike a card, where a bad number counts
    // as 0. 1e12 is a whole number but does not fit in an int, so it is refused too.
    for (const Json& bad : {Json{{"pairId", "4"}}, Json{{"pairId", 4.5}}, Json{{"pairId", 4}, {"zi", 7}},
                            Json{{"pairId", nullptr}}, Json::array(), Json{{"pairId", 1e12}}})
        EXPECT_FALSE(FlipGameRules::readMatchNote(bad).has_value()) << bad.dump();
}

}  // namespace
}  // namespace quillon
