// Egg catch's rounds and scoring: the rules (speed bonus bands, combo points,
// characters fresh first, drops, payloads and notes as read from the room)
// and the solo screen on the manual game time with a seeded source: the
// round counter, a wrong egg and the last life, the dialog with the real
// stars and reward, the re-drop after every egg cracked, the sounds and the
// music, and leaving.

#include "app/custom_code/actions/playback/playback_service.h"
#include "app/custom_code/actions/show_game_completion_dialog/game_completion_dialog.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/arcade_view/arcade_view.h"
#include "app/custom_code/games/egg_catch/egg_catch_game_control.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "app/loomwork/custom_functions/text_helpers/pinyin_tone.h"
#include "app/pages/card/game/game_page/game_page.h"
#include "app/pages/card/game/game_pages.h"
#include "tests/games/control_fixture.h"
#include "tests/playback/fake_playback.h"

#include <QFile>
#include <QImage>
#include <QPainter>

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;
using test::clickAt;
using test::GameEnv;
using test::GameWindow;

// Tests egg catch twice over: the scoring rules and room payloads called directly, and the
// playable screen driven through its control. Rules tests must call nextDrop() before each
// catchEgg(), since a drop counts one catch only. Screen tests report catches through onCatch()
// and move env.time by hand: the eggs appear 400 ms after the target, and the next drop or the end
// comes 1800 ms after a catch. Seeded sources make the draws repeatable. This helper supplies the
// characters, the first n of twelve, so n must not exceed 12.
QList<ZiDataStruct> lesson(int n) {
    static const char16_t* zis[] = {u"一", u"二", u"三", u"四", u"五", u"六", u"七", u"八", u"九", u"十", u"百", u"千"};
    static const char* pinyins[] = {"yi1", "er4", "san1", "si4", "wu3", "liu4", "qi1", "ba1", "jiu3", "shi2", "bai3", "qian1"};
    QList<ZiDataStruct> out;
    for (int i = 0; i < n; ++i)
        out.append(ZiDataStruct({.zi = QString::fromUtf16(zis[i]), .pinyin = QString::fromLatin1(pinyins[i])}));
    return out;
}

QStringList zisOf(const QList<ZiDataStruct>& list) {
    QStringList out;
    for (const ZiDataStruct& z : list) out << z.zi();
    return out;
}

// ---------------------------------------------------------------- rules

TEST(EggCatchRulesTest, SpeedBonusBandsAndComboPoints) {
    // Each band includes its upper end: 900 ms still earns 8 and 901 ms earns 4, and likewise at
    // 1500 and 2300. Beyond that there is no bonus.
    const std::pair<long long, int> bands[] = {{0, 8},    {900, 8}, {901, 4}, {1500, 4},
                                               {1501, 2}, {2300, 2}, {2301, 0}, {9999, 0}};
    for (auto [ms, bonus] : bands) EXPECT_EQ(EggCatchRules::speedBonusFor(ms), bonus) << ms;

    SeededRandomSource random(3);
    EggCatchRules rules(random);
    rules.startSolo(lesson(8));
    // The worked example: 1.2 s, 0.8 s and 2.5 s give 14, 23 and 20.
    for (auto [ms, points] : {std::pair{1200, 14}, {800, 23}, {2500, 20}}) {
        // Each catch is worth 10, plus the speed bonus, plus 5 for every catch before it in the
        // combo: 10+4+0 = 14, then 10+8+5 = 23, then 10+0+10 = 20.
        rules.nextDrop(false);
        const EggCatchResult r = rules.catchEgg(true, ms);
        EXPECT_TRUE(r.counted);
        EXPECT_EQ(r.points, points);
        EXPECT_FALSE(rules.catchEgg(true, ms).counted) << "a second egg of the drop counts nothing";
    }
    // 14 + 23 + 20: the repeated catches in the loop added nothing.
    EXPECT_EQ(rules.score(), 57);
    EXPECT_EQ(rules.combo(), 3);
    rules.nextDrop(false);
    // Even a quick wrong egg earns nothing. It clears the running combo and takes one of three
    // lives, but the best combo stays at 3.
    EXPECT_EQ(rules.catchEgg(false, 100).points, 0);
    EXPECT_EQ(rules.combo(), 0);
    EXPECT_EQ(rules.maxCombo(), 3);
    EXPECT_EQ(rules.lives(), 2);
    EXPECT_EQ(rules.roundIndex(), 3) << "a wrong egg keeps the round";
    // The same round is dropped again. The combo starts over here, so the catch earns no combo
    // points either and the bare 10 shows.
    rules.nextDrop(false);
    EXPECT_EQ(rules.catchEgg(true, std::nullopt).points, 10) << "no drop time: no bonus";
}

TEST(EggCatchRulesTest, CharactersFreshFirstAcrossGamesAndDropsFilledWithQuestionMarks) {
    // The set of used characters is shared by all rules objects and outlasts them, so games in
    // earlier tests would otherwise change what counts as fresh.
    EggCatchRules::usedCharacters().clear();
    SeededRandomSource random(5);
    EggCatchRules rules(random);
    // A game takes at most eight characters, so four of the twelve are left over for the next one.
    const QStringList first = zisOf(rules.availableCharacters(lesson(12)));
    ASSERT_EQ(first.size(), 8);
    const QStringList second = zisOf(rules.availableCharacters(lesson(12)));
    ASSERT_EQ(second.size(), 8);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(first.contains(second[i])) << "the four the first game did not have";
    // Once the four fresh characters are used up, the remaining places are filled with characters
    // already seen.
    for (int i = 4; i < 8; ++i) EXPECT_TRUE(first.contains(second[i]));
    EXPECT_EQ(zisOf(rules.availableCharacters({})).size(), 8) << "no lesson: the eight built-in characters";
    EXPECT_EQ(rules.availableCharacters(lesson(3)).size(), 3) << "three characters give three rounds";

    // One character: one round, the right egg and two "？".
    rules.startSolo(lesson(1));
    EXPECT_EQ(rules.totalRounds(), 1);
    // A drop has three eggs even when the lesson cannot supply two wrong answers.
    QList<EggData> eggs = rules.nextDrop(false);
    ASSERT_EQ(eggs.size(), 3);
    EXPECT_EQ(std::count_if(eggs.begin(), eggs.end(), [](const EggData& e) { return e.isCorrect; }), 1);
    EXPECT_EQ(std::count_if(eggs.begin(), eggs.end(), [](const EggData& e) { return e.label == QStringLiteral("？"); }),
              2);
    // Distractors never share the target's pinyin.
    QList<ZiDataStruct> same = lesson(2);
    // This character sounds the same as the lesson's first one, so its label would be a second
    // right answer if it were used as a distractor.
    same.append(ZiDataStruct({.zi = QStringLiteral("衣"), .pinyin = QStringLiteral("yi1")}));
    rules.startSolo(same);
    // Three characters make three rounds, so each of them is the target once, including both that
    // share a sound.
    for (int i = 0; i < 3; ++i) {
        eggs = rules.nextDrop(false);
        const QString right = std::find_if(eggs.begin(), eggs.end(), [](const EggData& e) { return e.isCorrect; })->label;
        for (const EggData& e : eggs) {
            if (!e.isCorrect) {
                EXPECT_NE(e.label, right);
            }
        }
        // A right catch moves to the next round; without it the same target would be dropped
        // again.
        rules.catchEgg(true, 0);
    }
    EXPECT_TRUE(rules.isOver());
}

TEST(EggCatchRulesTest, RoundPayloadsAreBuiltAndReadBackSoEveryRoundCanBeAnswered) {
    SeededRandomSource random(9);
    EggCatchRules rules(random);
    // Ten characters are offered, but the payload keeps to eight rounds.
    const Json payload = rules.roundPayload(lesson(10));
    ASSERT_EQ(payload["rounds"].size(), 8u);
    EXPECT_EQ(payload["totalRounds"], 8);
    EXPECT_EQ(payload["lives"], 3);
    const EggRoundPayload read = readEggRoundPayload(payload);
    ASSERT_EQ(read.rounds.size(), 8);
    for (const EggRoundQuestion& q : read.rounds) {
        EXPECT_EQ(q.options.size(), 3);
        // The question holds its pinyin with a tone number, as in yi1, while the options carry
        // tone marks. Converted, it must match exactly one option, or the round could not be won.
        EXPECT_EQ(q.options.count(convertPinyinTone(q.pinyin)), 1);
        EXPECT_EQ(QSet<QString>(q.options.begin(), q.options.end()).size(), 3) << "distinct labels";
    }
    const Json single = rules.roundPayload(lesson(1));
    // A lesson of one character gives a single option and two question marks, so distinct labels
    // are promised only when there are enough characters.
    EXPECT_EQ(readEggRoundPayload(single).rounds[0].options.count(QStringLiteral("？")), 2);

    // What is read from a payload, with the values expected. A non-empty firstOptions also marks
    // the one case whose two rounds are looked at in detail.
    struct Case {
        const char* name;
        Json payload;
        int rounds, total, lives;
        QStringList firstOptions;
    };
    // Numbers out of range are pulled to the nearest limit: a total of 99 becomes 8 and -2 becomes
    // 0, lives of 0 become 1 and 9 become 5. Values of the wrong type, 2.5 lives among them, are
    // replaced by 8 rounds and 3 lives. When rounds are given without a total, their number is the
    // total.
    const Case cases[] = {
        {"empty rounds, five total", Json{{"rounds", Json::array()}, {"totalRounds", 5}}, 0, 5, 3, {}},
        {"lives 0 and 9", Json{{"totalRounds", 99}, {"lives", 0}}, 0, 8, 1, {}},
        {"lives 9", Json{{"lives", 9}, {"totalRounds", -2}}, 0, 0, 5, {}},
        {"wrong types", Json{{"rounds", "x"}, {"totalRounds", "3"}, {"lives", 2.5}}, 0, 8, 3, {}},
        {"non-map entries skipped, options cut and padded, right label put in",
         Json{{"rounds", Json::array({1, "a", Json{{"zi", "大"}, {"pinyin", "da4"}, {"options", {"xiǎo", 5, "rén", "dà"}}},
                                      Json{{"zi", 7}, {"options", "x"}}})}},
         2, 2, 3, {QStringLiteral("xiǎo"), QStringLiteral("rén"), QStringLiteral("dà")}},
        {"not an object", Json::array({1, 2}), 0, 8, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EggRoundPayload p = readEggRoundPayload(c.payload);
        EXPECT_EQ(p.rounds.size(), c.rounds);
        EXPECT_EQ(p.totalRounds, c.total);
        EXPECT_EQ(p.lives, c.lives);
        if (!c.firstOptions.isEmpty()) {
            // The number 5 among the options is dropped, and the three strings keep their order.
            EXPECT_EQ(p.rounds[0].options, QStringList({QStringLiteral("xiǎo"), QStringLiteral("rén"), QStringLiteral("dà")}));
            // A zi that is not a string is read as empty, but the round itself is kept.
            EXPECT_EQ(p.rounds[1].zi, QString());
            // Options that are not a list leave nothing to use, so two question marks are put in
            // beside the right label, which is empty here because the entry has no pinyin.
            EXPECT_EQ(p.rounds[1].options, QStringList({QStringLiteral("？"), QStringLiteral("？"), QString()}));
        }
    }
    // Many rounds: eight are kept.
    Json many = Json::array();
    for (int i = 0; i < 20; ++i) many.push_back(Json{{"zi", "一"}, {"pinyin", "yi1"}, {"options", {"yī"}}});
    EXPECT_EQ(readEggRoundPayload(Json{{"rounds", many}}).rounds.size(), 8);

    // Notes: wrongly typed ones are dropped.
    EXPECT_TRUE(readEggProgressNote(QStringLiteral("egg_round_advance"), Json{{"round", 0}, {"nextRound", 1}}));
    // A retry names the same round twice, and the character may be sent along.
    EXPECT_TRUE(readEggProgressNote(QStringLiteral("egg_round_retry"), Json{{"round", 2}, {"nextRound", 2}, {"zi", "大"}}));
    // In turn: a round given as text, no next round, a negative round, a zi that is a number, a
    // fractional round, and an array in place of an object. Each one alone is enough to refuse the
    // note.
    for (const Json& bad : {Json{{"round", "0"}, {"nextRound", 1}}, Json{{"round", 0}}, Json{{"round", -1}, {"nextRound", 0}},
                            Json{{"round", 0}, {"nextRound", 1}, {"zi", 3}}, Json{{"round", 0.5}, {"nextRound", 1}},
                            Json::array()})
        EXPECT_FALSE(readEggProgressNote(QStringLiteral("egg_round_advance"), bad)) << bad.dump();
    // The fields are right here, so it is the unknown kind that gets the note refused.
    EXPECT_FALSE(readEggProgressNote(QStringLiteral("answered"), Json{{"round", 0}, {"nextRound", 1}}));
}

// ---------------------------------------------------------------- the solo screen

class EggCatchControlTest : public test::ControlTest {
protected:
    // The page is built from env.context, so the playback service has to be in it before open() is
    // called.
    void SetUp() override {
        withSounds({"assets/audios/match.mp3", "assets/audios/nomatch.mp3", "assets/audios/flip.mp3",
                    "assets/audios/win.mp3", "assets/audios/bgm_game.mp3"});
    }

    EggCatchGameControl* open() { return openGame<EggCatchGameControl>(QStringLiteral("egg_catch")); }
    // Catches the drop's right (or a wrong) egg the way the engine reports it, after its eggs appeared.
    void catchEgg(EggCatchGameControl* c, bool right, int afterMs = 500) {
        // afterMs has to exceed the 400 ms the eggs need to appear; the default of 500 does.
        env.time.advance(afterMs);
        // The catch is handed to the control directly, so where the basket stands makes no
        // difference.
        c->onCatch(right, 1);
    }
    int count(const QString& line) const { return journalCount(line); }
    // Looked up afresh on each call and null while no dialog is open, which is what the waits
    // below rely on.
    GameCompletionDialog* dialog() const { return openCompletionDialog(&window); }
};

TEST_F(EggCatchControlTest, AWholeGameCountsRoundsAndShowsTheRealStarsAndReward) {
    EggCatchGameControl* c = open();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->geometry(), page->rect());
    EXPECT_FALSE(c->inRoom());
    EXPECT_EQ(c->rules().totalRounds(), 8);
    EXPECT_EQ(c->rules().shownRound(), 1);
    EXPECT_TRUE(c->musicOn());
    EXPECT_EQ(count(QStringLiteral("load bgm_game.mp3")), 1);
    ASSERT_NE(c->engine(), nullptr);
    EXPECT_TRUE(c->engine()->eggs().empty()) << "the eggs come 400 ms after the target";
    env.time.advance(400);
    EXPECT_EQ(c->engine()->eggs().size(), 3u);

    // Right at 0.5 s: 18 points; the counter stays 1/8 in the pause and shows 2/8 at the next drop.
    c->onCatch(true, 0);
    EXPECT_EQ(c->rules().score(), 18);
    // The catch has already moved the round index from 0 to 1. During the pause the counter shows
    // that index without adding one, so it still reads 1.
    EXPECT_EQ(c->rules().shownRound(), 1);
    EXPECT_EQ(count(QStringLiteral("load match.mp3")), 1);
    EXPECT_NEAR(c->flashOpacity(), 0.3, 0.01);
    EXPECT_EQ(c->flashColour(), QColor(0xFF4CAF50));
    env.time.advance(1800);
    EXPECT_EQ(c->rules().shownRound(), 2);
    EXPECT_EQ(c->flashOpacity(), 0);

    // A wrong egg: a life, the combo, 1/8... the counter shows the index alone during the pause.
    catchEgg(c, false);
    // The round index stays at 1 after a wrong egg, so the counter drops to 1 in the pause and
    // returns to 2 when the same round is dropped again.
    EXPECT_EQ(c->rules().lives(), 2);
    EXPECT_EQ(c->rules().shownRound(), 1);
    EXPECT_EQ(c->flashColour(), QColor(0xFFE53935));
    EXPECT_EQ(count(QStringLiteral("load nomatch.mp3")), 1);
    env.time.advance(1800);
    EXPECT_EQ(c->rules().shownRound(), 2);
    // Seven rounds are left, the retried second one included, and all of them are answered right.
    for (int i = 1; i < 8; ++i) {
        catchEgg(c, true, 2400);
        env.time.advance(1800);
    }
    EXPECT_TRUE(c->rules().isComplete());
    EXPECT_EQ(c->screen(), EggCatchGameControl::Screen::complete);
    // The wrong egg cut off the first catch, so the longest run is the seven that followed.
    EXPECT_EQ(c->rules().maxCombo(), 7);
    // The dialog need not be up as soon as the manual time has moved, so the test waits for it.
    ASSERT_TRUE(test::waitUntil([&] { return dialog() != nullptr; }));
    const CompletionContent& content = dialog()->content();
    EXPECT_EQ(content.title, QStringLiteral("🥚 Great Catch! 🥚"));
    EXPECT_EQ(content.stars, 2) << "two lives left";
    ASSERT_TRUE(c->reward().has_value());
    EXPECT_EQ(content.xpEarned, c->reward()->xp);
    // 5 times 2, plus 10, makes 20, the same amount the last tile shows as +20.
    EXPECT_EQ(content.xpEarned, 5 * 2 + 10);
    EXPECT_EQ(content.coinsEarned, c->reward()->coins);
    ASSERT_EQ(content.stats.size(), 5);
    // The tiles are read by position, so their order is part of what is checked here.
    EXPECT_EQ(content.stats[2].value(), QStringLiteral("7x"));
    EXPECT_EQ(content.stats[3].value(), QStringLiteral("2"));
    EXPECT_EQ(content.stats[4].value(), QStringLiteral("+20"));
    EXPECT_EQ(env.progress->highScore(QStringLiteral("eggcatch")), c->rules().score());
    EXPECT_EQ(count(QStringLiteral("load win.mp3")), 1);

    // Play again: a new game on a new field.
    EggCatchFlameGame* before = c->engine();
    clickAt(dialog(), dialog()->playButtonRect().center());
    // Both halves are needed: the finished game is recognised by its ended state, the new one by a
    // score back at zero.
    ASSERT_TRUE(test::waitUntil([&] { return c->rules().score() == 0 && !c->rules().ended(); }));
    // The old engine is only compared by address and not used again after the restart.
    EXPECT_NE(c->engine(), before);
    EXPECT_EQ(c->rules().lives(), 3);
}

TEST_F(EggCatchControlTest, TheLastLifeEndsTheGameAndTryAgainStartsAnew) {
    EggCatchGameControl* c = open();
    for (int i = 0; i < 3; ++i) {
        catchEgg(c, false);
        // The pause is run through after the first two misses only. The third is left hanging, so
        // the moment before the end can be checked.
        if (i < 2) {
            env.time.advance(1800);
            EXPECT_FALSE(c->rules().ended());
        }
    }
    EXPECT_FALSE(c->rules().ended()) << "the end comes 1800 ms after the last catch";
    env.time.advance(1800);
    EXPECT_TRUE(c->rules().isGameOver());
    // Three wrong eggs never moved the game past its first round.
    EXPECT_EQ(c->rules().roundIndex(), 0);
    ASSERT_TRUE(test::waitUntil([&] { return dialog() != nullptr; }));
    // Not one egg caught: nothing earned, and the dialog says so kindly.
    EXPECT_EQ(dialog()->content().title, QStringLiteral("Nice Try!"));
    EXPECT_EQ(dialog()->content().stars, 0);
    EXPECT_EQ(dialog()->content().xpEarned, 0);
    // A game without a single catch is not added to the games played.
    EXPECT_EQ(env.progress->gamesPlayed(), 0);
    // Closes the dialog without choosing play again, so the ended game and its overlay stay on
    // screen.
    dialog()->back();
    GameWindow::settle();

    // The game-over overlay's button.
    const EggCatchGameControl::Layout l = c->layout();
    // Once the game is over, the layout has a button to try again and no game area.
    ASSERT_FALSE(l.tryAgain.isEmpty());
    EXPECT_TRUE(l.gameArea.isEmpty());
    clickAt(c->view(), l.tryAgain.center());
    EXPECT_FALSE(c->rules().ended());
    EXPECT_EQ(c->rules().lives(), 3);
}

TEST_F(EggCatchControlTest, WhenEveryEggCracksTheSameTargetDropsAgain) {
    EggCatchGameControl* c = open();
    env.time.advance(400);
    EggCatchFlameGame* engine = c->engine();
    ASSERT_EQ(engine->eggs().size(), 3u);
    // Target and eggs are copied now, to be compared after the second drop.
    const QString target = c->rules().target()->zi();
    const QList<EggData> eggs = c->rules().lastDrop();
    // Between two lanes nothing is caught.
    engine->setBasketXForTest(engine->size().width() / 3);
    // At most 600 steps of 16 ms, or 9.6 s: if the eggs did not go, the assertion after the loop
    // would fail instead of the test hanging.
    for (int i = 0; i < 600 && !engine->eggs().empty(); ++i) env.time.advance(16);
    ASSERT_TRUE(engine->eggs().empty());
    // One sound for the whole drop, against at least three light taps for its three eggs.
    EXPECT_EQ(count(QStringLiteral("load flip.mp3")), 1);
    EXPECT_GE(std::count(env.haptics.begin(), env.haptics.end(), HapticImpact::light), 3);
    // 100 ms short of the 1800 ms pause, so the field is still empty.
    env.time.advance(1700);
    EXPECT_TRUE(engine->eggs().empty());
    // The rest of the pause, the 400 ms until the eggs appear, and one frame more.
    env.time.advance(100 + 400 + 16);
    EXPECT_EQ(engine->eggs().size(), 3u) << "dropped again";
    EXPECT_EQ(c->rules().target()->zi(), target);
    // The whole drop is repeated, the wrong eggs as well as the right one.
    EXPECT_EQ(c->rules().lastDrop(), eggs);
    // Letting every egg crack costs no life and does not move the round on.
    EXPECT_EQ(c->rules().lives(), 3);
    EXPECT_EQ(c->rules().shownRound(), 1);
}

TEST_F(EggCatchControlTest, KeysAndDragsReachTheFieldAndLeavingAsksWhileAGameRuns) {
    EggCatchGameControl* c = open();
    EggCatchFlameGame* engine = c->engine();
    const double x = engine->basketX();
    QTest::keyClick(c->view(), Qt::Key_Left);
    // One key press moves the basket by 0.4 of its own width.
    EXPECT_DOUBLE_EQ(engine->basketX(), x - 0.4 * engine->basketWidth());
    const QRectF area = c->layout().gameArea;
    // Mouse points are given from the game area's corner, so x = 360 in the view offset is x = 360
    // on the field. The basket ends where the drag ends, within a pixel because the points are
    // rounded.
    QTest::mousePress(c->view(), Qt::LeftButton, {}, (area.topLeft() + QPointF(300, 200)).toPoint());
    QTest::mouseMove(c->view(), (area.topLeft() + QPointF(340, 200)).toPoint());
    QTest::mouseMove(c->view(), (area.topLeft() + QPointF(360, 200)).toPoint());
    QTest::mouseRelease(c->view(), Qt::LeftButton, {}, (area.topLeft() + QPointF(360, 200)).toPoint());
    EXPECT_NEAR(engine->basketX(), 360, 1);

    // The switch turned off silences the music.
    QCoro::waitFor(env.progress->setBgmEnabled(false));
    EXPECT_FALSE(c->musicOn());

    clickAt(c->view(), c->layout().back.center());
    // A dialog that has finished can still be a child of the window, so the one not yet finished
    // is picked.
    GameExitDialog* exit = nullptr;
    for (GameExitDialog* d : window.findChildren<GameExitDialog*>())
        if (!d->isFinished()) exit = d;
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->content().emoji, QStringLiteral("🥚"));
    EXPECT_EQ(exit->content().title, QStringLiteral("Quit Game?"));
    clickAt(exit, exit->currentLayout().confirmButton.center());
    // A depth of 1 means the game's page has been taken off the navigator.
    EXPECT_TRUE(test::waitUntil([&] { return window.navigator->depth() == 1; }));
    // A game left halfway does not count as played.
    EXPECT_EQ(env.progress->gamesPlayed(), 0);
}

TEST_F(EggCatchControlTest, TheScreenIsPaintedAtEverySizeWithItsPromptAndField) {
    for (QSize size : {QSize(1280, 800), QSize(560, 900), QSize(800, 420)}) {
        SCOPED_TRACE(size.width());
        // The window gets its size before the page is built, so the page opens in that form.
        window.resize(size);
        EggCatchGameControl* c = open();
        GameWindow::settle();
        // 400 ms bring the eggs, and twenty frames of 16 ms let them fall a little, so the field
        // is painted in play.
        env.time.advance(400 + 16 * 20);
        const EggCatchGameControl::Layout l = c->layout();
        EXPECT_EQ(l.landscapePhone, size == QSize(800, 420));
        EXPECT_FALSE(l.gameArea.isEmpty());
        EXPECT_FALSE(l.speaker.isEmpty());
        // In the upright and wide forms the prompt sits above the field. On a landscape phone two
        // rails of fixed width, 122 and 154, stand at its sides and the field keeps between them.
        if (!l.landscapePhone) {
            EXPECT_FALSE(l.prompt.isEmpty());
            EXPECT_GE(l.gameArea.top(), l.prompt.bottom());
        } else {
            EXPECT_DOUBLE_EQ(l.leftRail.width(), 122);
            EXPECT_DOUBLE_EQ(l.rightRail.width(), 154);
            EXPECT_GE(l.gameArea.left(), l.leftRail.right());
            EXPECT_LE(l.gameArea.right(), l.rightRail.left());
        }
        // The engine works in the game area's own size, so it has to match the layout in every
        // form.
        EXPECT_EQ(c->engine()->size(), l.gameArea.size());
        // The image starts with undefined pixels, so the colours read below have to come from
        // paintScreen().
        QImage shot(c->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&shot);
        c->paintScreen(p);
        // Painting is ended before the pixels are read.
        p.end();
        // The field's sky inside the game area, the screen's ground at its rounded corner.
        const QColor sky = shot.pixelColor((l.gameArea.topLeft() + QPointF(l.gameArea.width() / 2, 4)).toPoint());
        EXPECT_GT(sky.blue(), 200);
        EXPECT_EQ(shot.pixel(l.gameArea.topLeft().toPoint()), QColor(0xFFF0F8FF).rgb());
        // Each pass opens a page of its own, so this one is removed first and the pages do not
        // pile up.
        window.navigator->pop();
        GameWindow::settle();
    }
}

}  // namespace
}  // namespace quillon
