// The treasure island's questions and rules without widgets, on seeded
// sources: every generator's answer among distinct choices, the fallbacks at
// their thresholds, one-radical lessons, three-character words and repeated
// characters, pinyin choices that never show one syllable twice, the map
// form both ways with its caps; the answer rules, the sail, the room's pulls
// and what counts for the room; the route's control points in their draw
// order.

#include "app/custom_code/games/frame/game_draws.h"
#include "app/custom_code/games/treasure_island/treasure_island_questions.h"
#include "app/custom_code/games/treasure_island/treasure_island_rules.h"
#include "app/loomwork/custom_functions/text_helpers/code_points.h"
#include "app/loomwork/util/random_source.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;
using Type = IslandQuestionType;

// The pinyin is given with a tone number, as in "he2", while the questions show tone marks.
// Leaving out the radical stores an empty string, and that is how a test below builds a lesson
// without any radicals.
ZiDataStruct zi(const char16_t* z, const char16_t* pinyin, const char16_t* radical = u"") {
    return ZiDataStruct({.zi = QString::fromUtf16(z), .radical = QString::fromUtf16(radical), .pinyin = QString::fromUtf16(pinyin)});
}

// The character list is split from the word by code point instead of being typed beside it, so the
// two can't disagree in a test.
CiData ci(const char16_t* word) {
    const QString w = QString::fromUtf16(word);
    return CiData{w, codePointsOf(w), QString()};
}

// Five characters with five different radicals and five different syllables. That is more than the
// four a lesson needs, so a question finds all its wrong answers here and no fallback comes in.
QList<ZiDataStruct> lessonCharacters() {
    return {zi(u"河", u"he2", u"氵"), zi(u"林", u"lin2", u"木"), zi(u"妈", u"ma1", u"女"), zi(u"想", u"xiang3", u"心"),
            zi(u"打", u"da3", u"扌")};
}

// Each word contains one of the lesson characters, and 妈妈 repeats its character, so the random
// draws also meet a word whose gap and remaining text are the same.
QList<CiData> lessonWords() { return {ci(u"河水"), ci(u"树林"), ci(u"妈妈"), ci(u"想念"), ci(u"打开")}; }

// The checks that hold for a question of whatever kind. A set drops repeats, so its size equals
// the list's only when no choice is shown twice. The number of choices is left to the caller, and
// the trace names the calling case, since a failure would otherwise point only into this helper.
void expectPlayable(const IslandQuestion& q, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_TRUE(TreasureIslandQuestions::answerable(q));
    EXPECT_EQ(QSet<QString>(q.choices.begin(), q.choices.end()).size(), q.choices.size()) << "distinct choices";
    EXPECT_FALSE(q.prompt.isEmpty());
}

// Every kind is generated under thirty seeds, because one seed would show only one draw of the
// question and its wrong answers. The seeds are fixed and printed on failure, so a failing case
// can be run again exactly.
TEST(TreasureIslandQuestions, EveryKindAsksItsLessonWithTheAnswerAmongFourDistinctChoices) {
    struct Case {
        Type type;
        const char16_t* instruction;
    };
    // The instruction texts are written out here, so a changed wording or two kinds with swapped
    // instructions fails the comparison in the loop.
    const Case cases[] = {{Type::pinyinChoice, u"选择正确的拼音"},
                          {Type::wordMatch, u"选择正确的字组成词语"},
                          {Type::radicalQuiz, u"这个字的部首是什么？"},
                          {Type::sentenceFill, u"填入正确的字"}};
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        SeededRandomSource random(seed);
        // The source and the generator are new for each seed. The four kinds then draw one after
        // another from the same source, so the order of the cases is part of what a seed
        // reproduces.
        TreasureIslandQuestions questions(random);
        questions.setLesson(lessonCharacters(), lessonWords());
        for (const Case& c : cases) {
            const IslandQuestion q = questions.generate(c.type);
            EXPECT_EQ(q.type, c.type);
            EXPECT_EQ(q.promptZh, QString::fromUtf16(c.instruction));
            EXPECT_EQ(q.choices.size(), 4) << seed;
            expectPlayable(q, "lesson");
        }
        // The lesson's lists keep their order.
        EXPECT_EQ(questions.characters().first().zi(), QStringLiteral("河"));
        EXPECT_EQ(questions.words().first().ci, QStringLiteral("河水"));
    }
    SeededRandomSource random(4);
    TreasureIslandQuestions questions(random);
    questions.setLesson(lessonCharacters(), lessonWords());
    // The lesson holds "he2" and the like, so a digit left in the answer would mean that the tone
    // number had reached the screen unconverted.
    const IslandQuestion pinyin = questions.pinyinChoice();
    // Shown tone-marked.
    EXPECT_FALSE(pinyin.correctAnswer.contains(QRegularExpression(QStringLiteral("[0-9]"))));
}

// Pins the threshold at four entries and shows that the two lists are judged separately: three
// characters are replaced while the words beside them stay, and then the other way round.
TEST(TreasureIslandQuestions, ShortLessonsGiveWayToTheFallbacksEachListOnItsOwn) {
    SeededRandomSource random(2);
    TreasureIslandQuestions questions(random);
    QList<ZiDataStruct> three = lessonCharacters().mid(0, 3);
    questions.setLesson(three, lessonWords());
    EXPECT_EQ(questions.characters(), TreasureIslandQuestions::fallbackCharacters());
    EXPECT_EQ(questions.words(), lessonWords()) << "the words have enough";
    // Four characters are just enough and stay, where three were replaced above. The words now
    // have only three, so this time they are the list that gives way.
    questions.setLesson(lessonCharacters().mid(0, 4), lessonWords().mid(0, 3));
    EXPECT_EQ(questions.characters().size(), 4);
    EXPECT_EQ(questions.words(), TreasureIslandQuestions::fallbackWords());
    EXPECT_EQ(TreasureIslandQuestions::fallbackCharacters().size(), 6);

    // With the fallback characters a radical question may ask a character that is its own radical.
    questions.setLesson({}, {});
    // The question is drawn at random, so twenty rounds are taken. The prompt must equal the
    // answer in each one, which needs every fallback character that gets drawn to be stored as its
    // own radical.
    for (int i = 0; i < 20; ++i) {
        const IslandQuestion q = questions.radicalQuiz();
        EXPECT_EQ(q.prompt, q.correctAnswer) << "山 asks for 山";
        expectPlayable(q, "fallback radical");
        // Searching the six characters as one string would also accept an empty choice or a run
        // such as 大小, so the length of one is checked as well.
        for (const QString& choice : q.choices)
            EXPECT_TRUE(QString::fromUtf16(u"大小人口山水").contains(choice) && choice.size() == 1)
                << "the other fallback characters";
    }
}

// All four characters share 口, so the lesson has no wrong radical to offer and all three
// distractors must come from the table.
TEST(TreasureIslandQuestions, AOneRadicalLessonTakesItsDistractorsFromTheTableSkippingItsRadical) {
    SeededRandomSource random(3);
    TreasureIslandQuestions questions(random);
    questions.setLesson({zi(u"吃", u"chi1", u"口"), zi(u"叫", u"jiao4", u"口"), zi(u"听", u"ting1", u"口"),
                         zi(u"唱", u"chang4", u"口")},
                        lessonWords());
    const IslandQuestion q = questions.radicalQuiz();
    EXPECT_EQ(q.correctAnswer, QStringLiteral("口"));
    // Taking out every 口 and sorting makes the check independent of where the choices landed. If 口
    // had been offered a second time as a distractor, fewer than three others would remain and the
    // comparison would fail.
    QStringList others = q.choices;
    others.removeAll(QStringLiteral("口"));
    others.sort();
    QStringList expected{QStringLiteral("亻"), QStringLiteral("氵"), QStringLiteral("木")};
    expected.sort();
    EXPECT_EQ(others, expected);
    // No radical at all: a pinyin question instead.
    questions.setLesson({zi(u"吃", u"chi1"), zi(u"叫", u"jiao4"), zi(u"听", u"ting1"), zi(u"唱", u"chang4")}, {});
    // The kind asked for isn't always the kind returned, so code that calls radicalQuiz has to go
    // by the question's own type.
    EXPECT_EQ(questions.radicalQuiz().type, Type::pinyinChoice);
}

// Both lessons repeat one word four times. That meets the threshold of four and still leaves only
// one word to draw, so the expected prompt holds whatever the seed.
TEST(TreasureIslandQuestions, WordsOfThreeCharactersAndRepeatedCharactersAskTheRightGap) {
    SeededRandomSource random(5);
    TreasureIslandQuestions questions(random);
    questions.setLesson(lessonCharacters(), {ci(u"图书馆"), ci(u"图书馆"), ci(u"图书馆"), ci(u"图书馆")});
    // The gap takes everything after the first character: 图书馆 becomes 图 with 书馆 as the answer, not
    // just the next character 书.
    const IslandQuestion match = questions.wordMatch();
    EXPECT_EQ(match.prompt, QStringLiteral("图 ___"));
    EXPECT_EQ(match.correctAnswer, QStringLiteral("书馆"));
    // The same word four times: the distractors come from the characters.
    EXPECT_EQ(match.choices.size(), 4);
    expectPlayable(match, "three characters");

    questions.setLesson(lessonCharacters(), {ci(u"谢谢"), ci(u"谢谢"), ci(u"谢谢"), ci(u"谢谢")});
    // Replacing the character wherever it occurs would blank the whole of 谢谢 and leave nothing to
    // read. Only the first occurrence becomes the gap, so the prompt keeps one 谢.
    const IslandQuestion fill = questions.sentenceFill();
    EXPECT_EQ(fill.prompt, QStringLiteral("___谢")) << "the second occurrence stays";
    EXPECT_EQ(fill.correctAnswer, QStringLiteral("谢"));
    // The first lesson characters, unshuffled.
    QStringList others = fill.choices;
    // The words contain no character but 谢, so the three wrong answers come from the lesson's
    // characters, and the first three are taken in lesson order. Sorting both lists leaves the
    // position of the choices out of the check.
    others.removeAll(QStringLiteral("谢"));
    others.sort();
    QStringList expected{QStringLiteral("河"), QStringLiteral("林"), QStringLiteral("妈")};
    expected.sort();
    EXPECT_EQ(others, expected);
}

// The choices must differ as shown text, not as characters: 是, 事 and 市 are three entries but a
// single syllable on screen.
TEST(TreasureIslandQuestions, APinyinQuestionNeverShowsOneSyllableTwiceAndFillsUpWithMadeUpOnes) {
    // Four characters, three of them read "shì": only one other real syllable can be shown.
    const QList<ZiDataStruct> lesson = {zi(u"是", u"shi4"), zi(u"事", u"shi4"), zi(u"市", u"shi4"), zi(u"大", u"da4")};
    const QStringList initials = TreasureIslandQuestions::syllableInitials();
    const QStringList finals = TreasureIslandQuestions::syllableFinals();
    // Counts the choices over all seeds that are neither of the lesson's two syllables.
    int madeUp = 0;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SeededRandomSource random(seed);
        TreasureIslandQuestions questions(random);
        questions.setLesson(lesson, lessonWords());
        const IslandQuestion q = questions.pinyinChoice();
        expectPlayable(q, "same pinyin");
        ASSERT_EQ(q.choices.size(), 4);
        // This holds whichever character is asked. For one of the three read "shì" it is the
        // answer, and for 大 it is the one real distractor the lesson can give.
        EXPECT_EQ(q.choices.count(QString::fromUtf16(u"shì")), 1);
        for (const QString& c : q.choices) {
            if (c == QString::fromUtf16(u"shì") || c == QString::fromUtf16(u"dà")) continue;
            ++madeUp;
            bool found = false;
            // A made-up syllable has to be some initial joined to some final, so every pair is
            // tried. The failure message prints the text that matched none.
            for (const QString& i : initials)
                for (const QString& f : finals) found = found || c == i + f;
            EXPECT_TRUE(found) << c.toStdString();
        }
    }
    // Four choices less the two real syllables leave at least two made-up ones in each question,
    // so forty seeds give at least 80.
    EXPECT_GE(madeUp, 40 * 2) << "two made-up syllables or more in every question";
}

TEST(TreasureIslandQuestions, TheMapFormReadsBackAndARoundIsReadWithCare) {
    SeededRandomSource random(6);
    TreasureIslandQuestions questions(random);
    questions.setLesson(lessonCharacters(), lessonWords());
    QList<IslandQuestion> round;
    // One question for each island, of the kind that island asks, so the round that is written and
    // read back has the same make-up as a game's.
    for (const TreasureIslandSite& island : TreasureIslandRules::islands()) round.append(questions.generate(island.type));
    const Json payload = TreasureIslandQuestions::roundPayload(round);
    ASSERT_EQ(payload["questions"].size(), 8u);
    const Json first = payload["questions"][0];
    std::vector<std::string> keys;
    for (auto it = first.begin(); it != first.end(); ++it) keys.push_back(it.key());
    // The ordered JSON type keeps keys in the order they were written, which is what makes this
    // comparison meaningful. The default JSON type would sort them by name.
    EXPECT_EQ(keys, (std::vector<std::string>{"prompt", "promptZh", "correctAnswer", "choices", "type"}));
    const QList<std::optional<IslandQuestion>> read = TreasureIslandQuestions::readRound(payload);
    ASSERT_EQ(read.size(), 8);
    // An entry that was read as unanswerable is an empty optional and compares unequal to any
    // question, so this line also proves that all eight came through.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(read[i], round[i]) << i;

    struct Case {
        Json map;
        Type type;
        int choices;
        bool answerable;
    };
    // A type outside the range moves to the nearest kind: 7 becomes the last and -1 the first. A
    // fraction is cut, so 2.9 counts as 2, while the text "2" isn't a number and gives the first
    // kind. In the long list the 3 and the null are dropped, and of the seven strings left only
    // six are kept. A question is answerable only if its answer is among the choices that remain.
    const Case cases[] = {
        {Json{{"type", 7}, {"correctAnswer", "a"}, {"choices", {"a", "b"}}}, Type::sentenceFill, 2, true},
        {Json{{"type", -1}, {"correctAnswer", "a"}, {"choices", {"a"}}}, Type::pinyinChoice, 1, true},
        {Json{{"type", 2.9}, {"correctAnswer", "a"}, {"choices", {"a"}}}, Type::radicalQuiz, 1, true},
        {Json{{"type", "2"}, {"correctAnswer", "a"}, {"choices", {"a"}}}, Type::pinyinChoice, 1, true},
        {Json{{"prompt", "大"}, {"correctAnswer", "dà"}}, Type::pinyinChoice, 0, false},
        {Json{{"correctAnswer", "x"}, {"choices", {"a", "b", "c"}}}, Type::pinyinChoice, 3, false},
        {Json{{"correctAnswer", "a"}, {"choices", {"a", 3, nullptr, "b", "c", "d", "e", "f", "g"}}}, Type::pinyinChoice, 6, true},
        {Json::array(), Type::pinyinChoice, 0, false},
    };
    for (const Case& c : cases) {
        const IslandQuestion q = TreasureIslandQuestions::fromMap(c.map);
        EXPECT_EQ(q.type, c.type) << c.map.dump();
        EXPECT_EQ(q.choices.size(), c.choices) << c.map.dump();
        EXPECT_EQ(TreasureIslandQuestions::answerable(q), c.answerable) << c.map.dump();
    }
    // Texts are cut; a round gives at most 8 questions; an unanswerable one is left to the device.
    Json big = Json::object();
    big["questions"] = Json::array();
    // The answer and the matching choice are both 100 characters long and must be cut to the same
    // length. If only one of them were cut, the answer would no longer be among the choices and
    // the question would be thrown out.
    for (int i = 0; i < 12; ++i)
        big["questions"].push_back(Json{{"prompt", std::string(500, 'p')}, {"correctAnswer", std::string(100, 'a')},
                                        {"choices", {std::string(100, 'a'), "b"}}});
    // No answer and no choices, placed second so that there are good questions on both sides of
    // it.
    big["questions"][1] = Json{{"choices", Json::array()}};
    const QList<std::optional<IslandQuestion>> capped = TreasureIslandQuestions::readRound(big);
    ASSERT_EQ(capped.size(), 8);
    // The bad question keeps its place as an empty entry. Dropping it would move the later
    // questions up, and they would no longer line up with their islands.
    EXPECT_FALSE(capped[1].has_value());
    ASSERT_TRUE(capped[0].has_value());
    EXPECT_EQ(capped[0]->prompt.size(), TreasureIsland::kMostPromptUnits);
    EXPECT_EQ(capped[0]->correctAnswer.size(), TreasureIsland::kMostChoiceUnits);
    // A payload without the list, or with something else in its place, gives an empty round and no
    // exception.
    EXPECT_TRUE(TreasureIslandQuestions::readRound(Json{{"round_index", 0}}).isEmpty());
    EXPECT_TRUE(TreasureIslandQuestions::readRound(Json{{"questions", "x"}}).isEmpty());
}

// ---- rules -----------------------------------------------------------------

TEST(TreasureIslandRules, AnswersScoreWithTheComboAndCostLives) {
    struct Step {
        bool right;
        int score, coins, combo, lives;
    };
    // The first two right answers in a row give 10 points each and the third gives 20, so the
    // score runs 10, 20, 40. A miss takes a life and resets the combo but keeps the points, so the
    // next right answer adds 10 again and makes 50. Coins stay at half the score.
    const std::vector<Step> steps = {{true, 10, 5, 1, 3},  {true, 20, 10, 2, 3}, {true, 40, 20, 3, 3},
                                     {false, 40, 20, 0, 2}, {true, 50, 25, 1, 2}, {false, 50, 25, 0, 1},
                                     {false, 50, 25, 0, 0}};
    TreasureIslandRules rules;
    for (size_t i = 0; i < steps.size(); ++i) {
        const TreasureIslandRules::Answer a = rules.answer(steps[i].right);
        EXPECT_EQ(rules.score(), steps[i].score) << i;
        EXPECT_EQ(rules.coins(), steps[i].coins) << i;
        EXPECT_EQ(rules.combo(), steps[i].combo) << i;
        EXPECT_EQ(rules.lives(), steps[i].lives) << i;
        // Only the third miss, the last step, may report that the lives are gone.
        EXPECT_EQ(a.outOfLives, i == steps.size() - 1) << i;
    }
    EXPECT_EQ(rules.stars(false), 1);

    TreasureIslandRules eight;
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(eight.currentIsland(), i);
        // One turn is an answer, then the sail, then its end. No question can be opened between
        // the last two, and the answer itself reports whether this was the final island.
        const TreasureIslandRules::Answer a = eight.answer(true);
        EXPECT_EQ(a.lastIsland, i == 7);
        eight.sailToNext();
        // On the eighth island sailToNext leaves the ship where it is, so the checks on the sail
        // apply only to the first seven.
        if (i < 7) {
            EXPECT_EQ(eight.phase(), IslandPhase::sailing);
            EXPECT_EQ(eight.sailFrom(), i);
            EXPECT_FALSE(eight.canOpenQuestion());
        }
        eight.finishSail();
        EXPECT_TRUE(eight.canOpenQuestion());
    }
    EXPECT_EQ(eight.currentIsland(), 7) << "no sail past the treasure";
    // Eight right in a row: 10 + 10 + 6 × 20 = 140, with half of that in coins.
    EXPECT_EQ(eight.score(), 140);
    EXPECT_EQ(eight.coins(), 70);
    EXPECT_EQ(eight.stars(true), 3);

    // Games lost at 60 and at 70 points.
    for (auto [answers, points, stars] : {std::tuple{"RRWRRWRRW", 60, 1}, std::tuple{"RRRWRRWRW", 70, 2}}) {
        TreasureIslandRules r;
        for (const char* a = answers; *a; ++a) r.answer(*a == 'R');
        EXPECT_EQ(r.lives(), 0);
        EXPECT_EQ(r.score(), points);
        EXPECT_EQ(r.stars(false), stars) << points;
    }
}

TEST(TreasureIslandRules, AnotherPlayersClearPullsShipsBehindItAndTheLastIsEverybodysVictory) {
    using Pull = TreasureIslandRules::Pull;
    // Sails the ship to an island without answering anything, so the game is idle there with its
    // score and lives untouched.
    const auto at = [](int island) {
        TreasureIslandRules r;
        for (int i = 0; i < island; ++i) {
            r.sailToNext();
            r.finishSail();
        }
        return r;
    };
    struct Case {
        int own, cleared;
        Pull pull;
        int after;
        IslandPhase phase;
    };
    // Clearing island 2 pulls a ship on island 1 to island 3, the one after the cleared island.
    // Ships already on 3 or 4 aren't moved. One on 0 goes straight to 7 when island 6 is cleared.
    // Clearing 7, the last, is a victory for everyone and puts the ship on 7 wherever it was.
    const Case cases[] = {{1, 2, Pull::sail, 3, IslandPhase::sailing}, {4, 2, Pull::none, 4, IslandPhase::idle},
                          {3, 2, Pull::none, 3, IslandPhase::idle},    {0, 6, Pull::sail, 7, IslandPhase::sailing},
                          {2, 7, Pull::victory, 7, IslandPhase::victory}, {7, 7, Pull::victory, 7, IslandPhase::victory}};
    for (const Case& c : cases) {
        TreasureIslandRules r = at(c.own);
        EXPECT_EQ(r.othersCleared(c.cleared), c.pull) << c.own << " " << c.cleared;
        EXPECT_EQ(r.currentIsland(), c.after);
        EXPECT_EQ(r.phase(), c.phase);
        if (c.pull != Pull::none) {
            // The sail starts from the island the ship really left, not from the one before its
            // goal: in the fourth case that is 0, although the ship goes to 7.
            EXPECT_EQ(r.sailFrom(), c.own);
        }
    }
    // After the end nothing moves; a round stop never replaces a victory.
    TreasureIslandRules won = at(3);
    won.othersCleared(7);
    // The return value tells whether the stop took effect, and after a victory it doesn't.
    EXPECT_FALSE(won.roundStopped());
    EXPECT_EQ(won.phase(), IslandPhase::victory);
    TreasureIslandRules stopped = at(3);
    // The round is stopped in mid-sail on purpose. The animation still reports its end afterwards,
    // and that late call must not put the phase back to idle.
    stopped.sailToNext();
    EXPECT_TRUE(stopped.roundStopped());
    stopped.finishSail();
    EXPECT_EQ(stopped.phase(), IslandPhase::gameOver) << "the sail's end keeps the overlay";
    EXPECT_EQ(stopped.othersCleared(5), Pull::none);
    // A new round puts the ship back with three lives.
    stopped.roundStarted();
    EXPECT_EQ(stopped.phase(), IslandPhase::idle);
    EXPECT_EQ(stopped.currentIsland(), 0);
    EXPECT_EQ(stopped.lives(), 3);
}

// Only roundStarted turns the counting on. A restart leaves it as it was, and the end of play, a
// shared victory or a stopped round turns it off.
TEST(TreasureIslandRules, OnlyTheRoundsPlayBeforeTheFirstEndCountsForTheRoom) {
    TreasureIslandRules r;
    EXPECT_FALSE(r.countsForRoom()) << "before the first round";
    r.roundStarted();
    EXPECT_TRUE(r.countsForRoom());
    r.stopCountingForRoom();
    r.restart();
    EXPECT_FALSE(r.countsForRoom()) << "a restart after the end plays alone";
    r.roundStarted();
    EXPECT_TRUE(r.countsForRoom());
    r.othersCleared(7);
    EXPECT_FALSE(r.countsForRoom()) << "another's treasure ends it too";
    r.roundStarted();
    r.roundStopped();
    EXPECT_FALSE(r.countsForRoom());
}

// Counts the draws in order, so the test sees the route's draw order.
class RecordingSource : public RandomSource {
public:
    explicit RecordingSource(std::uint32_t seed) : inner(seed) {}
    // The inner source's value is passed on unchanged, so a plain source with the same seed can
    // replay the route's draws. Only the bounds are noted.
    int nextInt(int min, int max) override {
        const int v = inner.nextInt(min, max);
        draws.push_back({min, max});
        return v;
    }
    SeededRandomSource inner;
    // The bounds of each draw in the order of the calls. They are enough to tell a coin, drawn
    // from 0 to 1, from other draws.
    std::vector<std::pair<int, int>> draws;
};

TEST(TreasureIslandRules, TheRouteBendsEachSegmentByItsOwnDrawsInOrder) {
    RecordingSource random(11);
    const IslandRoute route = TreasureIslandRules::makeRoute(random);
    // Per segment: u1 (a real: two draws), s1 (a coin), u2, s2.
    SeededRandomSource replay(11);
    const auto& islands = TreasureIslandRules::islands();
    // Eight islands make seven segments, each with two control points.
    for (int i = 0; i < 7; ++i) {
        const QPointF p0 = islands[size_t(i)].position, p1 = islands[size_t(i + 1)].position;
        const QPointF d = p1 - p0;
        const double h = std::hypot(d.x(), d.y());
        // The segment's direction turned by a right angle and scaled to length one, so the factor
        // in front of it is the sideways distance itself.
        const QPointF n(-d.y() / h, d.x() / h);
        // Each draw has its own statement because the order decides which value each one gets.
        // Inside a single expression C++ wouldn't fix the order of the calls.
        const double u1 = drawReal(replay);
        const double s1 = replay.nextInt(0, 1) == 1 ? -1 : 1;
        const double u2 = drawReal(replay);
        const double s2 = replay.nextInt(0, 1) == 1 ? -1 : 1;
        // A draw of 0.5 gives 0.5 × 0.09 + 0.06 = 0.105 sideways, and the coin chooses the side.
        const QPointF c1 = p0 + 0.33 * d + (u1 * 0.09 + 0.06) * s1 * n;
        const QPointF c2 = p0 + 0.66 * d + (u2 * 0.09 + 0.06) * s2 * n;
        EXPECT_NEAR(route.ctrl1[size_t(i)].x(), c1.x(), 1e-12) << i;
        EXPECT_NEAR(route.ctrl1[size_t(i)].y(), c1.y(), 1e-12) << i;
        EXPECT_NEAR(route.ctrl2[size_t(i)].x(), c2.x(), 1e-12) << i;
        EXPECT_NEAR(route.ctrl2[size_t(i)].y(), c2.y(), 1e-12) << i;
        // A third and two thirds along, 0.06 to 0.15 sideways.
        const QPointF off = route.ctrl1[size_t(i)] - (p0 + 0.33 * d);
        // With the part along the segment taken off, only the sideways part is left, so its length
        // is the push whichever side was drawn.
        const double push = std::hypot(off.x(), off.y());
        EXPECT_GE(push, 0.06 - 1e-12);
        EXPECT_LT(push, 0.15);
    }
    // Two draws for each real and one for each coin, twice per segment, make six. A draw added or
    // left out would shift all the later values for the same seed.
    EXPECT_EQ(random.draws.size(), 7u * 6u);
    EXPECT_EQ(random.draws[2], (std::pair{0, 1})) << "the side's coin after the real's two draws";

    const QPointF a(0, 0), b(1, 1), c(2, 0), d(3, 1);
    EXPECT_EQ(TreasureIslandRules::bezierAt(a, b, c, d, 0), a);
    EXPECT_EQ(TreasureIslandRules::bezierAt(a, b, c, d, 1), d);
    // At the middle the four points weigh 1, 3, 3 and 1 eighths, so x is (0 + 3 + 6 + 3) / 8 =
    // 1.5.
    EXPECT_NEAR(TreasureIslandRules::bezierAt(a, b, c, d, 0.5).x(), 1.5, 1e-12);
    EXPECT_DOUBLE_EQ(TreasureIslandRules::easeInOutCubic(0.5), 0.5);
    // The first half of the curve is 4t³: 4 × 0.015625 = 0.0625 at a quarter, which meets the
    // second half at 0.5.
    EXPECT_DOUBLE_EQ(TreasureIslandRules::easeInOutCubic(0.25), 0.0625);
}

}  // namespace
}  // namespace quillon
