// The character snake's rules without a screen: the learning modes and
// their food, scoring, lives, levels, speed, pausing and the shop's items,
// on a manual game time with seeded draws.

#include "app/custom_code/games/snake/snake_rules.h"
#include "app/loomwork/custom_functions/text_helpers/pinyin_tone.h"
#include "tests/games/game_env.h"
#include "tests/games/snake_test_lesson.h"
#include "tests/room/scripted_room_session.h"

#include <QSet>

#include <gtest/gtest.h>

namespace quillon::test {
namespace {

// The screen the rules talk to, as a record of what they told it.
struct FakeSnakeView : SnakeRulesView {
    // The screen's side is reduced to counters where only the number of calls matters and to lists
    // where a test compares the order or the last value, as with sounds and music.
    void rulesChanged() override { ++changes; }
    void playSound(SnakeSound s) override { sounds.push_back(s); }
    void feel(SnakePulse p) override { pulses.push_back(p); }
    void playMusic(bool on) override { music.push_back(on); }
    void takeFocus() override { ++focus; }
    void award(bool dialog) override { awards.push_back(dialog); }
    void leave() override { ++leaves; }
    // The rules ask this before they act on an eat or a delayed step, so a test takes the screen
    // away by clearing shown, without detaching the view.
    bool onScreen() const override { return shown; }
    bool ownsItem(const QString& item) const override { return owned.contains(item); }

    int changes = 0, focus = 0, leaves = 0;
    std::vector<SnakeSound> sounds;
    std::vector<SnakePulse> pulses;
    std::vector<bool> music, awards;
    bool shown = true;
    // The shop items held by the player. Tests replace the whole list through own(), so nothing
    // carries over from an earlier call to it.
    QStringList owned;
};

// Each test gets a fresh manual clock, fake view and lesson. A test changes chars, words or pairs,
// makes the rules with make(), and then drives them by calling eats and collisions directly or by
// advancing env.time. No event loop or real timer is involved.
class SnakeRulesTest : public ::testing::Test {
protected:
    // The rules keep pointers to env and view, so they must not outlive the fixture. The tests
    // hold them in a local variable, which goes before the fixture does.
    std::unique_ptr<SnakeRules> make(const SnakeSetup& setup = {}) {
        auto r = std::make_unique<SnakeRules>(setup, SnakeServices{&env.delays, &env.frames, &env.random, nullptr});
        r->attachView(&view);
        // The lesson callbacks read the fixture's members when they are called, not when they are
        // set. Material changed after make() but before startGame() therefore still counts.
        r->lesson.characters = [this](bool requirePinyin) {
            QList<ZiDataStruct> out;
            // Characters without pinyin are dropped only when the caller needs pinyin; otherwise
            // the lesson is passed on whole.
            for (const ZiDataStruct& c : chars)
                if (!requirePinyin || !c.pinyin().isEmpty()) out.append(c);
            return out;
        };
        r->lesson.words = [this] { return words; };
        r->lesson.pairs = [this] { return pairs; };
        r->lesson.grade = [] { return 1; };
        return r;
    }
    // A right eat as the engine reports it.
    void eatRight(SnakeRules& r) { r.onFlameEat(true, {2, 2}); }
    void own(const QStringList& items) { view.owned = items; }
    // The texts of the food on the board, right or wrong, in the order the rules list them. A
    // comparison with a one-element list therefore also proves that there is exactly one such
    // food.
    QStringList displays(const SnakeRules& r, bool correct) {
        QStringList out;
        for (const SnakeFood& f : r.foods())
            if (f.food.isCorrect == correct) out.append(f.food.display);
        return out;
    }

    GameEnv env;
    QList<ZiDataStruct> chars = {snakeZi("大", "da4"), snakeZi("小", "xiao3"), snakeZi("上", "shang4"), snakeZi("下", "xia4"),
                                 snakeZi("学", "xue2"), snakeZi("生", "sheng1")};
    // A word is its text, its characters one by one, and its numbered-tone syllables separated by
    // spaces. The first has three characters because the moving blank is tested on it.
    QList<CiData> words = {{QString::fromUtf8("大学生"), QString::fromUtf8("大 学 生").split(u' '),
                            QStringLiteral("da4 xue2 sheng1")},
                           {QString::fromUtf8("上下"), QString::fromUtf8("上 下").split(u' '), QStringLiteral("shang4 xia4")},
                           {QString::fromUtf8("大小"), QString::fromUtf8("大 小").split(u' '), QStringLiteral("da4 xiao3")}};
    QList<WordPair> pairs;
    FakeSnakeView view;
    // Short names for the view's own lists, not copies. They stand after view so that it is built
    // before they are bound to it.
    std::vector<SnakeSound>& sounds = view.sounds;
    std::vector<bool>& awards = view.awards;
};

TEST_F(SnakeRulesTest, SpeedByLevelAndDifficulty) {
    struct Case {
        int level;
        bool easy;
        int ms;
    };
    // The cases sit on both sides of each change. A level takes off 15 ms up to level 5 and 25 ms
    // after it: hard goes from 1000 to 940 at level 5 and to 915 at level 6. Level 28 gives 940 -
    // 23 * 25 = 365, and level 29 would give 340 but stops at the floor of 350. Easy starts 100 ms
    // slower, so it meets the floor at level 33.
    for (const Case c : {Case{1, true, 1100}, Case{1, false, 1000}, Case{5, false, 940}, Case{6, true, 1015},
                         Case{6, false, 915}, Case{28, false, 365}, Case{29, false, 350}, Case{33, true, 350},
                         Case{32, true, 365}})
        EXPECT_EQ(SnakeRules::stepIntervalMs(c.level, c.easy), c.ms) << c.level << (c.easy ? " easy" : " hard");
}

TEST_F(SnakeRulesTest, StartingLivesFollowDifficultyAndTheExtraLife) {
    // The run without the item has to come first, because own() is not undone between the passes.
    for (const bool extra : {false, true}) {
        if (extra) own({QStringLiteral("extra_life")});
        for (const bool easy : {true, false}) {
            auto r = make();
            r->setEasy(easy);
            r->startGame(SnakeGameMode::pinyinMatch);
            EXPECT_EQ(r->lives(), (easy ? 6 : 5) + (extra ? 1 : 0));
        }
    }
}

TEST_F(SnakeRulesTest, ARunOfRightEatsScoresWithItsMultiplier) {
    for (const bool easy : {false, true}) {
        auto r = make();
        r->setEasy(easy);
        r->startGame(SnakeGameMode::pinyinMatch);
        r->setLevelForTest(6);  // no multiple of 50 on the way
        std::vector<int> gains;
        QStringList flashes;
        for (int i = 0; i < 5; ++i) {
            // The gain is taken as a difference because the score adds up over the run. Easy
            // totals are 10, 20, 40, 60 and 90, hard ones 20, 40, 80, 120 and 180.
            const int before = r->score();
            eatRight(*r);
            gains.push_back(r->score() - before);
            flashes.append(r->flashText().value_or(QString()));
        }
        // The multiplier follows the run's length: 1x for the first two eats, 2x for the third and
        // fourth, 3x for the fifth. Easy play starts from 10 points, hard from 20.
        EXPECT_EQ(gains, easy ? (std::vector<int>{10, 10, 20, 20, 30}) : (std::vector<int>{20, 20, 40, 40, 60}));
        EXPECT_EQ(r->bestCombo(), 5);
        if (easy) {  // hard play's bonus lives flash over these
            EXPECT_TRUE(flashes[2].startsWith(QStringLiteral("2x "))) << flashes[2].toStdString();
            EXPECT_TRUE(flashes[4].startsWith(QStringLiteral("3x "))) << flashes[4].toStdString();
        }
    }
}

TEST_F(SnakeRulesTest, PinyinMatchBringsABonusLifeAndALevelUpAtSixty) {
    auto r = make();
    r->startGame(SnakeGameMode::pinyinMatch);
    // No time passes between these eats, so the run is unbroken: 10 + 10 + 20 = 40. The rules
    // count an eat even while the engine is held after the previous one.
    for (int i = 0; i < 3; ++i) eatRight(*r);
    EXPECT_EQ(r->score(), 40);
    EXPECT_EQ(r->lives(), 6);
    // The fourth eat adds 20 and lands exactly on 60, which sets off two things at once: the bonus
    // life, with the next one due at 120, and the level-up, since 60 is a multiple of 30.
    eatRight(*r);
    EXPECT_EQ(r->score(), 60);
    EXPECT_EQ(r->lives(), 7);
    EXPECT_EQ(r->nextLifeAt(), 120);
    EXPECT_EQ(r->phase(), SnakePhase::levelUp);
    EXPECT_EQ(r->level(), 2);
    EXPECT_FALSE(r->engine()->running());
    // The level-up lasts two seconds. The checks stand 10 ms before and 10 ms after its end.
    env.time.advance(1990);
    EXPECT_EQ(r->phase(), SnakePhase::levelUp);
    env.time.advance(20);
    EXPECT_EQ(r->phase(), SnakePhase::playing);
    // Level 2 on easy steps every 1100 - 15 = 1085 ms, and the engine wants steps per second,
    // hence 1000 / 1085.
    EXPECT_EQ(r->engine()->speed(), 1000.0 / 1085);
    // The new level starts from the opening position, so length gained before it is not kept.
    EXPECT_EQ(r->snake(), SnakeRules::startCells());
}

TEST_F(SnakeRulesTest, LevelUpsComeOnlyOnExactMultiples) {
    // The score before the eat, and whether the eat must raise the level. Up to level 5 the new
    // score has to be a multiple of 30, from level 6 on a multiple of 50.
    struct Case {
        int level, before;
        bool easy;
        bool up;
    };
    // One right eat at combo 1: easy +10, hard +20.
    for (const Case c : {Case{1, 20, true, true}, Case{1, 20, false, false}, Case{1, 40, false, true},
                         Case{5, 80, true, true}, Case{6, 80, true, false}, Case{6, 30, false, true}}) {
        auto r = make();
        r->setEasy(c.easy);
        r->startGame(SnakeGameMode::pinyinMatch);
        r->setLevelForTest(c.level);
        r->setScoreForTest(c.before);
        // Only the score landed on counts. At level 1, 20 + 10 = 30 raises it but 20 + 20 = 40
        // does not, although it passed 30. At level 6, 80 + 10 = 90 no longer does, while 30 + 20
        // = 50 does.
        eatRight(*r);
        EXPECT_EQ(r->phase() == SnakePhase::levelUp, c.up) << c.level << " " << c.before;
    }
}

TEST_F(SnakeRulesTest, AFinishedWordAddsItsBonus) {
    // Three words are enough to keep single characters from being added. All have two characters,
    // so two eats finish a word whichever one comes first.
    words = {{QString::fromUtf8("上下"), QString::fromUtf8("上 下").split(u' '), QStringLiteral("shang4 xia4")},
             {QString::fromUtf8("大小"), QString::fromUtf8("大 小").split(u' '), QStringLiteral("da4 xiao3")},
             {QString::fromUtf8("学生"), QString::fromUtf8("学 生").split(u' '), QStringLiteral("xue2 sheng1")}};
    auto r = make();
    r->startGame(SnakeGameMode::buildCi);
    eatRight(*r);
    eatRight(*r);
    EXPECT_EQ(r->score(), 40);  // 10 + 10 + the word's 20
    // Finishing the word moves on to the next one and puts the blank back on its first character.
    EXPECT_EQ(r->ciIndex(), 1);
    EXPECT_EQ(r->ciCharIndex(), 0);
}

TEST_F(SnakeRulesTest, AThreeCharacterWordMovesItsBlank) {
    // One word plus the lesson's six characters makes the seven entries expected below.
    words = {words[0]};
    auto r = make();
    r->startGame(SnakeGameMode::buildCi);
    // Topped up with the single characters (fewer than three words).
    ASSERT_EQ(r->ciWords().size(), 7);
    // Eats through the one-character entries until the long word is up. A score of 1 plus gains in
    // tens never lands on a multiple of 30, so no level-up interrupts the loop.
    while (r->ciWords()[r->ciIndex()].chars.size() != 3) {
        r->setScoreForTest(1);  // no level-up on the way
        eatRight(*r);
    }
    QStringList labels;
    for (int i = 0; i < 3; ++i) {
        labels.append(r->targets().label);
        // The whole word's pinyin stays in view with tone marks while the blank moves; only the
        // label and the hint change from eat to eat.
        EXPECT_EQ(r->targets().pinyin, QString::fromUtf8("dà xué shēng"));
        // The hint is the missing character, and it is the one right food on the board.
        EXPECT_EQ(displays(*r, true), QStringList{r->targets().hint});
        r->setScoreForTest(1);
        eatRight(*r);
    }
    // The blank goes from left to right, and characters already eaten are shown again in the
    // label.
    EXPECT_EQ(labels, QString::fromUtf8("_学生 大_生 大学_").split(u' '));
}

TEST_F(SnakeRulesTest, AOneCharacterWordIsABlankWithItsPinyin) {
    // Without words each lesson character becomes a word of its own, so the count matches exactly.
    words.clear();
    auto r = make();
    r->startGame(SnakeGameMode::buildCi);
    ASSERT_EQ(r->ciWords().size(), chars.size());
    EXPECT_EQ(r->targets().label, QStringLiteral("_"));
    // The label of such a word is nothing but the blank, so the pinyin is all that tells the
    // player which character is asked for.
    EXPECT_FALSE(r->targets().pinyin.isEmpty());
}

TEST_F(SnakeRulesTest, HomophonesAreNeverWrongFood) {
    // The first two characters are both read shì. If one is the target, the other's pinyin would
    // look the same as the right answer, so it must not appear as wrong food. The third differs
    // from them in tone alone.
    chars = {snakeZi("是", "shi4"), snakeZi("事", "shi4"), snakeZi("十", "shi2"), snakeZi("大", "da4")};
    auto r = make();
    r->startGame(SnakeGameMode::pinyinMatch);
    // Twelve eats for four characters, so the check covers many targets and many draws of wrong
    // food.
    for (int i = 0; i < 12; ++i) {
        // The lesson stores tones as digits while the food shows tone marks, so the expected text
        // goes through the same conversion.
        const QString target = convertPinyinTone(r->pinyinChars()[r->pinyinIndex()].pinyin());
        EXPECT_FALSE(displays(*r, false).contains(target));
        EXPECT_EQ(displays(*r, true), QStringList{target});
        r->setScoreForTest(1);
        eatRight(*r);
    }
}

TEST_F(SnakeRulesTest, TwoCharactersGiveOneRightAndOneWrongFood) {
    chars = {snakeZi("大", "da4"), snakeZi("小", "xiao3")};
    auto r = make();
    r->startGame(SnakeGameMode::pinyinMatch);
    // A board normally has four foods. Here only one other character is left to serve as a wrong
    // answer, so the board has two rather than repeating one.
    EXPECT_EQ(r->foods().size(), 2);
    EXPECT_EQ(displays(*r, false).size(), 1);
}

TEST_F(SnakeRulesTest, PartnersOfTheTargetsFirstWordAreNeverWrongFood) {
    // Three of the pairs share their first word, so that word has three correct partners. Five
    // pairs are also enough that none are added, which the size check below relies on.
    pairs = {{QString::fromUtf8("开"), QString::fromUtf8("关"), QStringLiteral("antonym"), 1},
             {QString::fromUtf8("开"), QString::fromUtf8("心"), QStringLiteral("lesson"), 1},
             {QString::fromUtf8("开"), QString::fromUtf8("门"), QStringLiteral("lesson"), 1},
             {QString::fromUtf8("大"), QString::fromUtf8("小"), QStringLiteral("antonym"), 1},
             {QString::fromUtf8("上"), QString::fromUtf8("下"), QStringLiteral("antonym"), 1}};
    auto r = make();
    r->startGame(SnakeGameMode::wordPairing);
    EXPECT_EQ(r->pairs().size(), 5);
    for (int i = 0; i < 10; ++i) {
        // The partners are checked only while the shared word is the target. Against another
        // target they may well be wrong food.
        if (r->targets().label == QString::fromUtf8("开")) {
            const QStringList wrong = displays(*r, false);
            // The pair being asked has just one of these as its answer, but the other two would be
            // just as correct to a pupil and so may not count as mistakes.
            for (const char* partner : {"关", "心", "门"}) EXPECT_FALSE(wrong.contains(QString::fromUtf8(partner)));
        }
        r->setScoreForTest(1);
        eatRight(*r);
    }
}

TEST_F(SnakeRulesTest, WordPairingHasAtLeastFivePairs) {
    // A single lesson pair is too few for a game, so the rules have to fill the list up
    // themselves.
    pairs = {{QString::fromUtf8("开"), QString::fromUtf8("关"), QStringLiteral("antonym"), 1}};
    auto r = make();
    r->startGame(SnakeGameMode::wordPairing);
    EXPECT_GE(r->pairs().size(), 5);
}

TEST_F(SnakeRulesTest, FoodLiesOnFreeInnerCellsOnly) {
    auto r = make();
    r->startGame(SnakeGameMode::pinyinMatch);
    SnakeCells snake;
    // The snake fills a whole inner row, leaving 42 of the 48 inner cells free. Food placed
    // without regard to the snake would soon hit it in 30 rounds.
    for (int x = 1; x <= 6; ++x) snake.append({x, 4});
    r->setSnakeForTest(snake);
    for (int i = 0; i < 30; ++i) {
        r->placeFood();
        ASSERT_EQ(r->foods().size(), 4);
        QSet<int> cells;
        for (const SnakeFood& f : r->foods()) {
            // The board has 8 columns and 10 rows; food keeps off the outermost ring, which leaves
            // columns 1 to 6 and rows 1 to 8.
            EXPECT_TRUE(f.cell.x >= 1 && f.cell.x <= 6 && f.cell.y >= 1 && f.cell.y <= 8);
            EXPECT_FALSE(snake.contains(f.cell));
            // Rows stay below 10, so column * 10 + row is a different number for each cell: (3, 4)
            // becomes 34. Four entries in the set mean that no two foods share a cell.
            cells.insert(f.cell.x * 10 + f.cell.y);
        }
        EXPECT_EQ(cells.size(), 4);
        // The engine has its own food list, the one it tests the head against, so it must match
        // the rules' list after each placing.
        EXPECT_EQ(r->engine()->foods(), r->foods());
    }
}

TEST_F(SnakeRulesTest, ACrowdedBoardEmptiesTheEnginesFoodToo) {
    auto r = make();
    r->startGame(SnakeGameMode::pinyinMatch);
    // There has to be food first; otherwise the empty lists at the end would prove nothing.
    ASSERT_FALSE(r->engine()->foods().isEmpty());
    SnakeCells snake;
    for (int x = 1; x <= 6; ++x)
        for (int y = 1; y <= 8; ++y)
            if (!(x == 3 && y <= 3)) snake.append({x, y});  // three free inner cells
    r->setSnakeForTest(snake);
    r->placeFood();
    // Three free cells cannot hold four foods, so none is placed at all. The old food must go from
    // both lists, or the snake could still eat something the rules no longer know.
    EXPECT_TRUE(r->foods().isEmpty());
    EXPECT_TRUE(r->engine()->foods().isEmpty());
}

TEST_F(SnakeRulesTest, ALessonWithoutMaterialPlacesNoFood) {
    chars.clear();
    words.clear();
    for (const SnakeGameMode mode : {SnakeGameMode::buildCi, SnakeGameMode::pinyinMatch}) {
        auto r = make();
        r->startGame(mode);
        EXPECT_TRUE(r->foods().isEmpty());
        EXPECT_EQ(r->phase(), SnakePhase::playing);
        // Five seconds is well over the 1100 ms of an easy first step, so this one frame does make
        // the engine step with no food on the board.
        r->engine()->stepFrame(5);  // steps on without a crash
    }
}

TEST_F(SnakeRulesTest, TheLastLifeEndsTheGameWithTheWinSoundAndOneAward) {
    auto r = make();
    r->setEasy(false);
    r->startGame(SnakeGameMode::pinyinMatch);
    // Hard play starts with five lives, so four wrong eats leave one. No time passes between them,
    // and each still costs its life.
    for (int i = 0; i < 4; ++i) r->onFlameEat(false, {2, 2});
    EXPECT_EQ(r->lives(), 1);
    EXPECT_EQ(r->phase(), SnakePhase::playing);
    EXPECT_EQ(r->snake(), SnakeRules::startCells());
    r->onFlameCollision();
    EXPECT_EQ(r->phase(), SnakePhase::gameOver);
    EXPECT_EQ(sounds.back(), SnakeSound::win);
    // The flag asks for the award with its dialog. Comparing the whole list also shows that it was
    // given once.
    EXPECT_EQ(awards, std::vector<bool>{true});
    EXPECT_FALSE(r->engine()->running());
    r->onFlameCollision();  // no longer playing: ignored
    EXPECT_EQ(awards.size(), 1u);
}

TEST_F(SnakeRulesTest, AStartTakesTheFocusAndTheMusicAndAWrongEatIsFelt) {
    auto r = make();
    r->startGame(SnakeGameMode::pinyinMatch);
    EXPECT_EQ(view.focus, 1);
    EXPECT_EQ(view.music, std::vector<bool>{true});
    EXPECT_GT(view.changes, 0);
    r->onFlameEat(false, {2, 2});
    // The list holds this one sound, so the start itself played none.
    EXPECT_EQ(sounds, std::vector<SnakeSound>{SnakeSound::wrong});
    EXPECT_FALSE(view.pulses.empty());
    r->togglePause();
    EXPECT_EQ(view.music.back(), false);
}

TEST_F(SnakeRulesTest, RulesOffScreenOrTakenOffTheirScreenIgnoreEatsAndTheirDelayedSteps) {
    auto r = make();
    r->startGame(SnakeGameMode::pinyinMatch);
    eatRight(*r);
    EXPECT_EQ(r->score(), 10);
    view.shown = false;
    // The hold after a right eat ends at 600 ms, so by now its delayed step has come due and found
    // the screen gone.
    env.time.advance(700);
    EXPECT_TRUE(r->engine()->paused());  // the eat hold's end did nothing
    eatRight(*r);
    EXPECT_EQ(r->score(), 10);
    EXPECT_EQ(sounds.size(), 1u);
    view.shown = true;
    // A screen that goes takes itself out: from then on nothing reaches it and eats count no more.
    r->detachView();
    // Counted after the detach, so that only calls made from here on would show up as a
    // difference.
    const int changes = view.changes;
    eatRight(*r);
    r->togglePause();
    EXPECT_EQ(r->score(), 10);
    EXPECT_EQ(view.changes, changes);
    EXPECT_EQ(view.music, std::vector<bool>{true});
}

TEST_F(SnakeRulesTest, APauseDuringTheEatHoldKeepsTheSnakeStill) {
    auto r = make();
    r->startGame(SnakeGameMode::pinyinMatch);
    eatRight(*r);
    EXPECT_TRUE(r->engine()->paused());
    r->togglePause();
    // The hold runs out during the player's pause. Its end must not set the snake moving, since
    // the pause is still on; only the second toggle may do that.
    env.time.advance(700);
    EXPECT_TRUE(r->engine()->paused());
    r->togglePause();
    EXPECT_FALSE(r->engine()->paused());
    // Without a pause the hold ends after 600 ms.
    eatRight(*r);
    env.time.advance(590);
    EXPECT_TRUE(r->engine()->paused());
    env.time.advance(20);
    EXPECT_FALSE(r->engine()->paused());
}

TEST_F(SnakeRulesTest, StarsOfTheAward) {
    // Both sides of each limit: below 30 is one star, 30 to 79 two, from 80 on three.
    for (const auto& [score, stars] : std::vector<std::pair<int, int>>{{0, 1}, {29, 1}, {30, 2}, {50, 2}, {79, 2},
                                                                     {80, 3}, {100, 3}})
        EXPECT_EQ(SnakeRules::starsOf(score), stars) << score;
}

TEST_F(SnakeRulesTest, ShopItemsPickThePaletteAndTheAccessory) {
    auto r = make();
    EXPECT_FALSE(r->accessory());
    // Two themes and two accessories are owned at once, so the test settles which of each wins.
    // The crown is chosen over the hat.
    own(QStringLiteral("theme_forest theme_ocean snake_hat snake_crown").split(u' '));
    r->startGame(SnakeGameMode::buildCi);
    EXPECT_EQ(r->palette().gridLight, QColor(0xFF144272));  // ocean wins over forest
    // The engine paints with a theme of its own, so the palette's choice has to reach it as well.
    EXPECT_EQ(r->engine()->theme().gridLine, QColor(0xFF205295));
    EXPECT_EQ(r->accessory(), QString::fromUtf8("👑"));
}

TEST_F(SnakeRulesTest, KeysAndDragsSteerThroughOneThrottle) {
    auto r = make();
    r->startGame(SnakeGameMode::buildCi);
    SnakeEngine& e = *r->engine();
    // A refused turn still counts as handled: the key belongs to the game even if the direction
    // stays as it was.
    EXPECT_EQ(r->onKey({KeyPhase::down, Qt::Key_A, {}}), KeyResult::handled);  // against right: refused
    EXPECT_EQ(e.nextDirection(), SnakeDir::right);
    EXPECT_EQ(r->onKey({KeyPhase::up, Qt::Key_Up, {}}), KeyResult::ignored);
    EXPECT_EQ(r->onKey({KeyPhase::down, Qt::Key_Escape, {}}), KeyResult::ignored);
    // The larger part of the movement decides: 4 down against 1 to the right is a turn down.
    r->onPan(QPointF(1, 4));  // down
    EXPECT_EQ(e.nextDirection(), SnakeDir::down);
    env.time.advance(100);
    r->onPan(QPointF(8, 1));  // 100 ms later: nothing
    EXPECT_EQ(e.nextDirection(), SnakeDir::down);
    env.time.advance(32);
    // By now 132 ms have passed since the last accepted drag. Up may replace down because no step
    // was made in between: at 1100 ms a step the snake still heads right, and a turn is tested
    // against that heading.
    r->onPan(QPointF(1, -8));
    EXPECT_EQ(e.nextDirection(), SnakeDir::up);
    // No time has passed since the drag, yet the pad's turn takes effect at once.
    r->changeDir(SnakeDir::down);  // the pad's key
    EXPECT_EQ(e.nextDirection(), SnakeDir::down);
}

}  // namespace
}  // namespace quillon::test

namespace quillon::test {
namespace {

using Json = nlohmann::ordered_json;

// What another device sends is read field by field: an unusable value falls back to a default or
// is dropped, and the rest of the round is kept.
TEST(SnakePayloadsTest, RoundsKeepOnlyUsableValues) {
    const QString longText(40, u'字');
    const Json payload = {
        {"round_index", 3},
        {"mode", "dance"},
        {"difficulty", "hard"},
        {"target_label", longText.toStdString()},
        {"target_hint", 5},
        {"food_map",
         {{{"col", 1}, {"row", 2}, {"display", "大"}, {"isCorrect", true}},
          {{"col", 1.9}, {"row", 2.2}, {"display", "again"}},  // the same cell
          {{"col", 8}, {"row", 2}, {"display", "off"}},
          {{"col", -1}, {"row", 2}, {"display", "off"}},
          {{"col", 2}, {"row", 10}, {"display", "off"}},
          {{"col", "2"}, {"row", 3}, {"display", "text"}},
          {{"col", 3}, {"row", 3}},
          "not a map",
          {{"col", 4}, {"row", 4}, {"display", "小"}, {"isCorrect", "yes"}}}},
        {"time_secs", 5000}};
    const SnakeRound r = readSnakeRound(payload);
    // An unknown mode becomes buildCi, and a hint that is a number becomes empty text instead of
    // being converted.
    EXPECT_EQ(r.roundIndex, 3);
    EXPECT_EQ(r.mode, SnakeGameMode::buildCi);
    EXPECT_FALSE(r.easy);
    EXPECT_EQ(r.targets.label.size(), SnakeRoom::kMostTextChars);
    EXPECT_TRUE(r.targets.hint.isEmpty());
    // Two of nine entries remain. Columns and rows are cut to whole numbers, so 1.9 and 2.2 repeat
    // cell (1, 2), and the first entry keeps it. Cells off the board, a column given as text, a
    // missing display and an entry that is not a map are all dropped.
    ASSERT_EQ(r.foods.size(), 2);
    EXPECT_EQ(r.foods[0], (SnakeFood{{1, 2}, {QString::fromUtf8("大"), true}}));
    // Only a real boolean marks food as right; the text "yes" does not.
    EXPECT_EQ(r.foods[1], (SnakeFood{{4, 4}, {QString::fromUtf8("小"), false}}));
    EXPECT_EQ(r.timeSecs, SnakeRoom::kMostSeconds);
    // Times are pulled to the nearer limit, while a payload that is not even an object gets the
    // default time.
    EXPECT_EQ(readSnakeRound(Json{{"time_secs", 1}}).timeSecs, SnakeRoom::kFewestSeconds);
    EXPECT_EQ(readSnakeRound(Json::array()).timeSecs, SnakeRoom::kDefaultSeconds);
    EXPECT_TRUE(readSnakeRound(Json{{"difficulty", "medium"}}).easy);
    // Writing a round and reading it back changes nothing, so all devices end up with the same
    // values as the sender.
    EXPECT_EQ(readSnakeRound(writeSnakeRound(r)), r);

    Json many = Json::array();
    // Twenty different cells, all on the board, so only the upper limit can shorten the list.
    for (int i = 0; i < 20; ++i) many.push_back({{"col", i % 8}, {"row", i / 8}, {"display", "x"}});
    EXPECT_EQ(readFoodMap(many).size(), SnakeRoom::kMostFoods);
}

TEST(SnakePayloadsTest, PositionsBoardsAndLeaderboards) {
    Json body = Json::array();
    for (int i = 0; i < 200; ++i) body.push_back({{"col", i % 8}, {"row", i % 10}});
    // JSON text has no NaN, but a value built in memory can hold one, and turning it into a whole
    // number would be undefined.
    body.push_back({{"col", std::nan("")}, {"row", 1}});
    const SnakePos pos = readSnakePos(Json{{"body", body}, {"dir", "sideways"}});
    EXPECT_EQ(pos.body.size(), SnakeRoom::kMostBodyCells);
    // An unknown direction falls back to right.
    EXPECT_EQ(pos.dir, SnakeDir::right);
    EXPECT_EQ(readSnakePos(Json{{"dir", "up"}}).dir, SnakeDir::up);

    // The food list is what makes a board: without it there is no result, while an empty list is a
    // valid board.
    EXPECT_FALSE(readSnakeBoard(Json{{"target_label", "x"}}));
    const std::optional<SnakeBoard> board = readSnakeBoard(Json{{"target_hint", "大"}, {"food_map", Json::array()}});
    ASSERT_TRUE(board);
    // A text that was left out stays unset, so the receiver can tell it from one sent as empty.
    EXPECT_FALSE(board->label);
    EXPECT_EQ(board->hint, QString::fromUtf8("大"));

    const QList<SnakeLeaderRow> rows =
        readSnakeLeaderboard(Json{{{"nickname", "Ann"}}, {{"score", 30}}, 7, {{"nickname", "Bo"}, {"score", 12.7}}});
    ASSERT_EQ(rows.size(), 3);
    // Rows come out with the highest score first, whatever order they were sent in. A missing name
    // is left empty, a missing score counts as 0, 12.7 is cut to 12, and the bare 7 is dropped.
    EXPECT_EQ(rows[0], (SnakeLeaderRow{QString(), 30}));
    EXPECT_EQ(rows[1], (SnakeLeaderRow{QStringLiteral("Bo"), 12}));
    EXPECT_EQ(rows[2], (SnakeLeaderRow{QStringLiteral("Ann"), 0}));
}

}  // namespace
}  // namespace quillon::test

namespace quillon::test {
namespace {

TEST_F(SnakeRulesTest, GhostsCountUnderTheRelaysNameAndBoardsWithoutFoodAreIgnored) {
    // Declared before the rules, which keep a pointer to it, so it is destroyed after them.
    ScriptedRoomSession room;
    SnakeSetup setup;
    setup.session = &room;
    setup.isLead = false;
    setup.nickname = QStringLiteral("Ann");
    setup.hasPlayer = true;
    setup.skipCountdown = true;
    auto r = make(setup);
    // A pupil in a room does not start by itself; it waits until a round is applied.
    EXPECT_EQ(r->phase(), SnakePhase::mpWaiting);
    r->applyMpRound(readSnakeRound(Json{{"mode", "pinyinMatch"}, {"food_map", {{{"col", 2}, {"row", 2}, {"display", "dà"}}}}}));
    EXPECT_EQ(r->phase(), SnakePhase::playing);
    ASSERT_EQ(r->foods().size(), 1);
    // The round named no time, so the reader's default applies.
    EXPECT_DOUBLE_EQ(r->timeLeft(), 60);
    // The data names Ann; the relay stamped Bo.
    const Json pos = writeSnakePos(QStringLiteral("Ann"), {{1, 1}, {0, 1}}, SnakeDir::up);
    r->onGameEvent(GameEvent{QStringLiteral("snake_pos"), pos, QStringLiteral("Bo"), false});
    r->onGameEvent(GameEvent{QStringLiteral("snake_pos"), pos, QStringLiteral("Ann"), false});  // its own
    r->onGameEvent(GameEvent{QStringLiteral("snake_pos"), pos, std::nullopt, false});
    // Of the three events only the one stamped with another player's name makes a ghost. The
    // device's own name and a missing stamp are both passed over, whatever name the data carries.
    ASSERT_EQ(r->otherSnakes().size(), 1);
    EXPECT_EQ(r->otherSnakes()[0].first, QStringLiteral("Bo"));
    EXPECT_EQ(r->engine()->ghostCount(), 1);
    // A board without a food list changes nothing; one with a list replaces the food.
    r->onProgress(ProgressEvent{QStringLiteral("snake_board_sync"), Json{{"target_hint", "x"}}, QStringLiteral("Bo")});
    EXPECT_EQ(r->foods().size(), 1);
    // An empty list is still a list, so it clears the food here and in the engine, unlike the
    // board before it.
    r->onProgress(ProgressEvent{QStringLiteral("snake_board_sync"), Json{{"food_map", Json::array()}},
                                QStringLiteral("Bo")});
    EXPECT_TRUE(r->foods().isEmpty());
    EXPECT_TRUE(r->engine()->foods().isEmpty());
    // In a room a right eat on a multiple of 30 raises no level.
    r->setScoreForTest(20);
    // 20 + 10 = 30 would raise the level in a game played alone. In a room it must not, since the
    // level-up would stop this snake while the others race on.
    r->onFlameEat(true, {3, 3});
    EXPECT_EQ(r->phase(), SnakePhase::playing);
    EXPECT_EQ(r->level(), 1);
}

}  // namespace
}  // namespace quillon::test
