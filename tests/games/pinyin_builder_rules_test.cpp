// The pinyin builder's rules on the manual game time with a seeded source:
// a whole game with its level-ups and floating score, hints by level, the
// guard against judging one question twice, a stored ü target, and
// following another room player on the same character.

#include "app/custom_code/games/bird_nest/bird_game_rules.h"
#include "app/custom_code/games/bird_nest/pinyin_builder_text.h"
#include "app/custom_code/games/frame/manual_game_time.h"
#include "app/loomwork/util/random_source.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

// The character comes as UTF-16 and the pinyin as UTF-8, so a stored ü arrives as one letter.
ZiDataStruct charOf(const char16_t* z, const char* pinyin) {
    return ZiDataStruct({.zi = QString::fromUtf16(z), .pinyin = QString::fromUtf8(pinyin)});
}

// Stands in for the room and keeps what the rules send, in order. The rules are given its address,
// so a test declares it before them and it is destroyed after them.
struct BuilderRoom : BirdRoomLink {
    void broadcastProgress(const QString& action, const Json& payload) override { notes.append({action, payload}); }
    void reportScore(qint64 score) override { scores.append(score); }
    void reportRoundComplete(bool) override { ++completes; }
    QList<std::pair<QString, Json>> notes;
    QList<qint64> scores;
    int completes = 0;
};

class PinyinBuilderRulesTest : public ::testing::Test {
protected:
    void SetUp() override { BirdGameRules::usedCharacters().clear(); }
    void TearDown() override { BirdGameRules::usedCharacters().clear(); }

    std::unique_ptr<BirdGameRules> make(QList<ZiDataStruct> lesson, bool inRoom = false) {
        // A solo game is told its mode here. In a room it is left open and comes with the round
        // start event. The rules use the fixture's random source and clocks, so they must not
        // outlive the test.
        auto r = std::make_unique<BirdGameRules>(inRoom ? std::nullopt : std::optional<GameMode>(GameMode::pinyinSelection),
                                                 inRoom, QStringLiteral("Ann"), random, &time.delays, &time.frames);
        // The lambda keeps its own copy of the list, since the rules ask for the lesson after make
        // has returned.
        r->lesson = [lesson] { return lesson; };
        r->onSoloComplete = [this] { ++soloEnds; };
        r->onFloatScore = [this] { ++floats; };
        return r;
    }
    // Chooses the right initial, final and tone (tone last) of the question shown.
    static void chooseRight(BirdGameRules& r) {
        // With no target the choices are split from an empty text, so a test fails on its
        // expectations instead of reading an empty optional.
        const PinyinChoices c = splitPinyin(r.targetPinyin().value_or(QString()));
        r._onInitialSelected(c.initial);
        r._onFinalSelected(c.final);
        r._onToneSelected(c.tone);
    }
    static void chooseWrong(BirdGameRules& r) {
        const PinyinChoices c = splitPinyin(r.targetPinyin().value_or(QString()));
        r._onInitialSelected(c.initial);
        r._onFinalSelected(c.final);
        // Only the tone is wrong: shan1 is answered with shan2, shui3 with shui1. The selection is
        // still full, so it is submitted on its own below level 3.
        r._onToneSelected(c.tone == QLatin1String("1") ? QStringLiteral("2") : QStringLiteral("1"));
    }

    ManualGameTime time;
    SeededRandomSource random{5};
    int soloEnds = 0, floats = 0;
};

TEST_F(PinyinBuilderRulesTest, AGameOfFifteenRightAnswersLevelsUpTwiceAndEnds) {
    auto r = make({charOf(u"山", "shan1"), charOf(u"水", "shui3")});
    r->_initializeGame();
    ASSERT_EQ(r->mode(), GameMode::pinyinSelection);
    EXPECT_EQ(r->targetPinyin(), r->currentZi()->pinyin());
    QStringList floatsSeen;
    for (int i = 0; i < 15; ++i) {
        ASSERT_FALSE(r->gameCompleted()) << i;
        chooseRight(*r);
        // Longer than the wait before an automatic submit, shorter than the feedback that follows
        // it.
        time.advance(300);
        if (r->level() == 3) {
            // At the top level a full selection waits for Submit.
            EXPECT_FALSE(r->showFeedback()) << i;
            r->_onPinyinSubmit();
        }
        // The index moves on when the answer is judged, not when the next question appears, so it
        // is checked before the feedback has ended.
        ASSERT_EQ(r->questionIndex(), i + 1);
        floatsSeen << r->floatText();
        time.advance(1200);
        // These are the fifth and the tenth right answers. The banner comes after the feedback and
        // has to be waited out before the next answer.
        if (i == 4 || i == 9) {
            EXPECT_TRUE(r->levelUpShown()) << i;
            EXPECT_EQ(r->level(), i == 4 ? 2 : 3);
            time.advance(1700);
            EXPECT_FALSE(r->levelUpShown());
        }
    }
    EXPECT_TRUE(r->gameCompleted());
    EXPECT_EQ(r->score(), 15) << "two characters asked again and again, reshuffled";
    EXPECT_EQ(soloEnds, 1);
    EXPECT_EQ(r->starCount(), 3);
    // Each further right answer in a row adds 25 to the floating value: 100, 125, 150.
    EXPECT_EQ(floatsSeen.mid(0, 3), (QStringList{QStringLiteral("+100"), QStringLiteral("+125"), QStringLiteral("+150")}));
}

TEST_F(PinyinBuilderRulesTest, WrongAttemptsRevealTheAnswerThenFillItInAndAStoredUmlautTargetIsMatched) {
    auto r = make({charOf(u"绿", "lü4")});
    r->_initializeGame();
    chooseWrong(*r);
    time.advance(200);
    EXPECT_EQ(r->attempts(), 1);
    EXPECT_FALSE(r->showAnswer());
    EXPECT_EQ(r->streak(), 0);
    time.advance(1000);
    chooseWrong(*r);  // the same selection again: nothing changes, no second submit
    // The choices stay after a wrong attempt, so one new tone makes a full selection and submits
    // it. The right tone is 4, and the three attempts use 1, 3 and 2.
    r->_onToneSelected(QStringLiteral("3"));
    time.advance(200);
    EXPECT_EQ(r->attempts(), 2);
    EXPECT_TRUE(r->showAnswer()) << "level 1: revealed at the second wrong attempt";
    time.advance(1000);
    r->_onToneSelected(QStringLiteral("2"));
    time.advance(200);
    EXPECT_EQ(r->attempts(), 3);
    // Filled in 800 ms later and judged 500 ms after that: the stored ü is matched.
    time.advance(800);
    EXPECT_EQ(r->selectedInitial(), QStringLiteral("l"));
    EXPECT_EQ(r->selectedFinal(), QStringLiteral("ü"));
    EXPECT_EQ(r->selectedTone(), QStringLiteral("4"));
    time.advance(500);
    EXPECT_EQ(r->questionIndex(), 1);
    // The answer filled in by the game moves the question on without counting as a fourth mistake.
    EXPECT_EQ(r->mistakes(), 3);
}

TEST_F(PinyinBuilderRulesTest, OneQuestionIsJudgedOnceHoweverManySubmitsAreAsked) {
    auto r = make({charOf(u"山", "shan1"), charOf(u"水", "shui3")});
    r->_initializeGame();
    // No time passes after this, so the wrong selection is still waiting to be submitted when the
    // right tone replaces it.
    chooseWrong(*r);
    const PinyinChoices c = splitPinyin(*r->targetPinyin());
    r->_onToneSelected(c.tone);  // a newer full selection replaces the pending submit
    EXPECT_TRUE(r->submitPending());
    r->_onPinyinSubmit();  // Submit pressed as well
    // Pressing Submit judges at once, without any time passing.
    EXPECT_EQ(r->questionIndex(), 1);
    // Runs past the moment the waiting submit would have fired. Had the press not cancelled it,
    // the question could be judged twice, giving a score of 2.
    time.advance(250);
    r->_onPinyinSubmit();
    EXPECT_EQ(r->questionIndex(), 1) << "no second judging while the feedback shows";
    EXPECT_EQ(r->score(), 1);
    // Shows that the first, wrong selection was never judged.
    EXPECT_EQ(r->mistakes(), 0);
    EXPECT_EQ(floats, 1);
}

TEST_F(PinyinBuilderRulesTest, InARoomEachPlaysItsOwnGameAndFollowsNotesOnItsCharacter) {
    BuilderRoom room;
    auto r = make({charOf(u"山", "shan1"), charOf(u"水", "shui3"), charOf(u"火", "huo3")}, true);
    r->setRoomLink(&room);
    // The constructor was given no mode, so the payload's mode text is what turns this into the
    // pinyin game.
    r->_onRoundStartFromEngine(RoundStartEvent{Json{{"mode", "pinyin_builder"}, {"round_index", 0}}});
    ASSERT_EQ(r->mode(), GameMode::pinyinSelection);
    const QString first = r->currentZi()->zi();

    // Ann's right answer is told with its round.
    chooseRight(*r);
    time.advance(200);
    ASSERT_EQ(room.notes.size(), 1);
    EXPECT_EQ(room.notes.first().first, QStringLiteral("pinyin_selection_answered"));
    EXPECT_EQ(room.notes.first().second["round"], 0);
    // The next round goes along in the note because the others take their own question number from
    // it when they follow.
    EXPECT_EQ(room.notes.first().second["nextRound"], 1);
    time.advance(1200);
    const QString second = r->currentZi()->zi();
    // The notes below tell the two characters apart by name, so the test means nothing if they are
    // equal.
    ASSERT_NE(second, first);

    const auto note = [](Json payload) {
        return ProgressEvent{QStringLiteral("pinyin_selection_answered"), std::move(payload), QStringLiteral("Bo")};
    };
    const std::string on = second.toStdString();
    // A missing, negative or too large "nextRound", or another character, moves nobody.
    r->_onProgressFromOther(note({{"zi", on}, {"nextZi", "山"}}));
    r->_onProgressFromOther(note({{"zi", on}, {"nextZi", "山"}, {"nextRound", -1}}));
    // A game has fifteen questions, so 16 lies beyond its end.
    r->_onProgressFromOther(note({{"zi", on}, {"nextZi", "山"}, {"nextRound", 16}}));
    r->_onProgressFromOther(note({{"zi", "木"}, {"nextZi", "山"}, {"nextRound", 4}}));
    // Longer than the 1200 ms a followed note takes to move the player, so a note wrongly accepted
    // would show here.
    time.advance(1300);
    EXPECT_EQ(r->currentZi()->zi(), second);
    EXPECT_EQ(r->questionIndex(), 1);

    // Bo answers Ann's character: she follows to his next one and his question number.
    r->_onProgressFromOther(note({{"zi", on}, {"nextZi", "鸟"}, {"nextPinyin", "niao3"}, {"nextRound", 3}}));
    // The banner appears at once and names the character Bo answered; the question itself changes
    // after the wait.
    EXPECT_EQ(r->peerBanner(), QStringLiteral("✓ Bo → ") + second);
    time.advance(1200);
    // This character is not in Ann's lesson, so it and its pinyin can only have come from the
    // note. Her index jumps from 1 to 3, as the note says.
    EXPECT_EQ(r->currentZi()->zi(), QStringLiteral("鸟"));
    EXPECT_EQ(r->targetPinyin(), QStringLiteral("niao3"));
    EXPECT_EQ(r->questionIndex(), 3);
    EXPECT_EQ(r->score(), 1) << "only the player who answered scores";

    // The nest game ignores the pinyin builder's notes.
    auto nest = std::make_unique<BirdGameRules>(std::nullopt, true, QStringLiteral("Ann"), random, &time.delays, &time.frames);
    QList<BirdRoundEntry> entries{{charOf(u"山", "shan1"), {QStringLiteral("ma1"), QStringLiteral("shan1"), QStringLiteral("ge4")}, 1}};
    nest->_onRoundStartFromEngine(RoundStartEvent{birdRoundPayload(entries)});
    // The note names the very character the nest is asking and a round within range, so neither of
    // those checks would turn it away; the mode has to.
    nest->_onProgressFromOther(note({{"zi", "山"}, {"nextZi", ""}, {"nextRound", 1}}));
    time.advance(1300);
    EXPECT_FALSE(nest->gameCompleted());
    EXPECT_FALSE(nest->peerBanner());
}

}  // namespace
}  // namespace quillon
