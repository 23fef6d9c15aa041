// The sentence builder's questions and board rules without a window: the
// question sources by grade and lesson, the solo list's bound and shrinking
// count, the room round's count and its fallback, reading a round and an
// advance from another device, the tile and slot rules, hints, stars and score.

#include "app/custom_code/games/sentence_builder/sentence_builder_questions.h"
#include "app/custom_code/games/sentence_builder/sentence_builder_rules.h"
#include "app/loomwork/util/random_source.h"

#include <gtest/gtest.h>

#include <set>

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

// Wraps the texts as lesson words in the order given, leaving the other two members empty. The
// order matters to the test of the phrase bound, which expects the words at the end of the list to
// be the ones left out.
QList<CiData> sentenceWordsOf(const QStringList& words) {
    QList<CiData> out;
    for (const QString& w : words) out.append(CiData{w, {}, {}});
    return out;
}

// Takes UTF-16 literals and reads each up to its terminating zero, so u"" gives an empty character
// while the card still carries its word. One case below needs exactly such a card.
ZiDataStruct sentenceCard(const char16_t* zi, const char16_t* ci) {
    return ZiDataStruct({.zi = QString::fromUtf16(zi), .ci = QString::fromUtf16(ci)});
}

// Runs each case with the usual count to see what a game asks. Unless the fallback was used, it
// runs the case again with a count too large to cut anything, to see which kinds of sentence were
// candidates.
TEST(SentenceBuilderQuestions, SourcesByGradeAndLesson) {
    struct Case {
        const char* name;
        int grade;
        QStringList words;
        QList<ZiDataStruct> cards;
        int questions;       // asked in a solo game
        int phrases;         // of them, lesson phrases among the candidates
        int svo;             // subject-verb-word sentences among the candidates
        // True where neither connectives, words nor cards give a candidate, so the fixed fallback
        // table is asked instead.
        bool fallback;
    };
    // The expected numbers add up from the connectives of the grade, the phrases and the card
    // sentences, cut to 8. Grade 1 with four words has 3 + 3 = 6. Grade 1 with four cards has 3 +
    // 2 = 5, since a card lacking its word or its character adds nothing. Grade 4 with five cards
    // has 12 + 4 = 16 candidates and asks 8.
    const QList<Case> cases = {
        {"grade 3, empty lesson: the 10 connectives", 3, {}, {}, 8, 0, 0, false},
        {"grade 1, empty lesson: 3 connectives", 1, {}, {}, 3, 0, 0, false},
        {"grade 0, empty lesson: the fallback", 0, {}, {}, 8, 0, 0, true},
        {"grade 1, words of 2 to 5 characters", 1,
         {QStringLiteral("学校"), QStringLiteral("图书馆"), QStringLiteral("大熊猫馆"), QStringLiteral("中华人民国")}, {}, 6, 3, 0,
         false},
        {"grade 2, a two-character word gives two phrases", 2, {QStringLiteral("学校")}, {}, 8, 2, 0, false},
        {"grade 1, cards with and without their word", 1, {},
         {sentenceCard(u"学", u"学校"), sentenceCard(u"校", u"学校"), ZiDataStruct({.zi = QStringLiteral("大")}), sentenceCard(u"", u"大人")}, 5, 0, 2,
         false},
        {"grade 4, cards beyond the fourth make no sentence", 4, {},
         {sentenceCard(u"一", u"一个"), sentenceCard(u"二", u"二月"), sentenceCard(u"三", u"三天"), sentenceCard(u"四", u"四边"), sentenceCard(u"五", u"五个")}, 8, 0, 4,
         false},
    };
    for (const Case& c : cases) {
        SeededRandomSource random(3);
        SentenceBuilderQuestions questions(random);
        // The count is passed by reference and holds the number really asked after the call, so it
        // needs a fresh variable for each case.
        int count = SentenceBuilder::kStartCount;
        const QList<SentenceQuestion> asked = questions.soloQuestions(count, sentenceWordsOf(c.words), c.cards, c.grade);
        EXPECT_EQ(count, c.questions) << c.name;
        EXPECT_EQ(asked.size(), c.questions) << c.name;
        if (c.fallback) {
            // The fallback is compared as a list, so its order counts too. The loop then moves on,
            // because these sentences are not among the candidates counted below.
            EXPECT_EQ(asked, SentenceBuilderQuestions::fallbackSentences()) << c.name << ": in table order";
            continue;
        }
        // The whole candidate list, seen through a round with room for all of it.
        const int candidates = int(SentenceBuilderQuestions::connectiveSentences(c.grade).size()) + c.phrases + c.svo;
        // A second source with the same seed and a second builder keep this run apart from the
        // first one. A count of 100 lies well above the 16 candidates of the largest case, so the
        // list comes back whole.
        SeededRandomSource again(3);
        SentenceBuilderQuestions all(again);
        int big = 100;
        const QList<SentenceQuestion> every = all.soloQuestions(big, sentenceWordsOf(c.words), c.cards, c.grade);
        EXPECT_EQ(every.size(), candidates) << c.name;
        int phrases = 0, svo = 0;
        for (const SentenceQuestion& q : every) {
            // A lesson phrase is known by the English frame around its word: one of two openings
            // or one ending. The exact count below therefore also needs the connective sentences
            // to keep clear of these three frames.
            if (q.translation.startsWith(QLatin1String("I like ")) || q.translation.endsWith(QLatin1String(" is good")) ||
                q.translation.startsWith(QLatin1String("This is ")))
                ++phrases;
            // Card sentences have no English text. Their translation is their own words joined by
            // spaces, which tells them apart from phrases and connectives.
            if (q.translation == q.words.join(QLatin1Char(' '))) ++svo;
        }
        EXPECT_EQ(phrases, c.phrases) << c.name;
        EXPECT_EQ(svo, c.svo) << c.name;
    }
}

// Checks the builders one by one, where the test above only sees their mixed result.
TEST(SentenceBuilderQuestions, PhrasesAndSubjectVerbWordSentencesTakeTheirShapes) {
    EXPECT_EQ(SentenceBuilderQuestions::phrasesOf(QStringLiteral("学校"), 1),
              (QList<SentenceQuestion>{{{QStringLiteral("我"), QStringLiteral("喜欢"), QStringLiteral("学校")},
                                        QStringLiteral("I like 学校")}}));
    // From grade 2 the same word has a second phrase at index 1. value() gives an empty question
    // if the list is too short, so a missing phrase shows up as a mismatch and not as an access
    // past the end.
    EXPECT_EQ(SentenceBuilderQuestions::phrasesOf(QStringLiteral("学校"), 2).value(1),
              (SentenceQuestion{{QStringLiteral("学校"), QStringLiteral("是"), QStringLiteral("好的")},
                                QStringLiteral("学校 is good")}));
    // A four-character word takes the "This is" shape and gives one phrase, even at grade 5.
    EXPECT_EQ(SentenceBuilderQuestions::phrasesOf(QStringLiteral("大熊猫馆"), 5),
              (QList<SentenceQuestion>{{{QStringLiteral("这"), QStringLiteral("是"), QStringLiteral("大熊猫馆")},
                                        QStringLiteral("This is 大熊猫馆")}}));
    // A single character gives no phrase, although grade 3 would allow two for a longer word.
    EXPECT_TRUE(SentenceBuilderQuestions::phrasesOf(QStringLiteral("大"), 3).isEmpty());
    // A character outside the Basic Multilingual Plane is one character.
    EXPECT_EQ(SentenceBuilderQuestions::phrasesOf(QStringLiteral("𠀀学"), 1).size(), 1);
    // Pairs of grade and number of connective sentences. The number rises up to 12 at grade 4 and
    // is still 12 at grade 6, while grade 0 has none, which is why an empty lesson there needs the
    // fallback.
    for (const auto& [grade, n] : std::vector<std::pair<int, int>>{{0, 0}, {1, 3}, {2, 6}, {3, 10}, {4, 12}, {6, 12}})
        EXPECT_EQ(SentenceBuilderQuestions::connectiveSentences(grade).size(), n) << grade;

    SeededRandomSource random(11);
    SentenceBuilderQuestions questions(random);
    // Two cards share one word. A sentence is made per card and not per different word, so two are
    // expected.
    const QList<SentenceQuestion> svo = questions.svoSentences({sentenceCard(u"学", u"学校"), sentenceCard(u"校", u"学校")});
    ASSERT_EQ(svo.size(), 2);
    for (const SentenceQuestion& q : svo) {
        // Stops the test before at(2) could read past the end of a shorter sentence. The first two
        // words are left unchecked; only the lesson word has a fixed place.
        ASSERT_EQ(q.words.size(), 3);
        EXPECT_EQ(q.words.at(2), QStringLiteral("学校")) << "both characters of one word give a sentence";
        EXPECT_EQ(q.translation, q.words.join(QLatin1Char(' ')));
    }
}

// Covers two limits of a solo game: how many phrases may become candidates, and how the count
// passed in is written back for the next game.
TEST(SentenceBuilderQuestions, TheSoloListTakesTwiceTheCountOfPhrasesAndItsCountOnlyShrinks) {
    QStringList many;
    // Makes 30 different two-character words by stepping the second character's code point, so a
    // word can be traced back to its position in the list.
    for (int i = 0; i < 30; ++i) many.append(QStringLiteral("词%1").arg(QChar(u'一' + i)));
    SeededRandomSource random(5);
    SentenceBuilderQuestions questions(random);
    int count = 20;  // room for 40 phrases: the first 20 words' two each
    const QList<SentenceQuestion> asked = questions.soloQuestions(count, sentenceWordsOf(many), {}, 3);
    EXPECT_EQ(count, 20);
    // Gathers the single words of all the questions asked, so that a lesson word is found wherever
    // it stands in its sentence.
    std::set<QString> words;
    for (const SentenceQuestion& q : asked) words.insert(q.words.begin(), q.words.end());
    // Twice the count of 20 is 40 phrases, and at grade 3 a word gives two, so words 0 to 19 use
    // up the room. Words 20 to 29 must not appear in any question, whatever the shuffle does.
    for (int i = 20; i < 30; ++i) EXPECT_EQ(words.count(many.at(i)), 0u) << "phrases past the bound are dropped";

    // One variable goes through both calls on purpose. The first finds only the 3 connectives of
    // grade 1 and lowers it from 8 to 3; the second has far more candidates but still asks 3.
    int shrinking = SentenceBuilder::kStartCount;
    EXPECT_EQ(questions.soloQuestions(shrinking, {}, {}, 1).size(), 3);
    EXPECT_EQ(questions.soloQuestions(shrinking, sentenceWordsOf(many), {}, 4).size(), 3) << "a replay asks as many as before";
}

// The first argument is the wished size, which is held between 3 and 8 and then limited by the
// candidates at hand.
TEST(SentenceBuilderQuestions, ARoundHoldsThreeToEightSentences) {
    SeededRandomSource random(9);
    SentenceBuilderQuestions questions(random);
    // Grade 3 offers 10 connectives, so the 3 here comes from the lower limit and not from a
    // shortage.
    EXPECT_EQ(questions.roundQuestions(0, {}, {}, 3).size(), 3) << "an empty last round still asks 3";
    // Grade 4 offers 12 connectives, so the upper limit alone brings 20 down to 8.
    EXPECT_EQ(questions.roundQuestions(20, {}, {}, 4).size(), 8);
    EXPECT_EQ(questions.roundQuestions(8, {}, {}, 1).size(), 3) << "as many as there are";
    // Fewer than 3 candidates: the fallback sentences follow them, in order.
    const QList<SentenceQuestion> thin = questions.roundQuestions(8, {}, {sentenceCard(u"学", u"学校")}, 0);
    // Grade 0 has no connectives and the one card gives one sentence. With the 8 fallback
    // sentences behind it there are 9 candidates, cut to 8.
    ASSERT_EQ(thin.size(), 8);
    // Skips the card's sentence at the front; the remaining 7 places hold the first 7 fallback
    // sentences in table order.
    EXPECT_EQ(thin.mid(1), SentenceBuilderQuestions::fallbackSentences().mid(0, 7));
    // Every phrase enters a round, none is bounded.
    QStringList many;
    for (int i = 0; i < 30; ++i) many.append(QStringLiteral("词%1").arg(QChar(u'一' + i)));
    const QList<SentenceQuestion> round = questions.roundQuestions(8, sentenceWordsOf(many), {}, 3);
    EXPECT_EQ(round.size(), 8);
}

// A round arrives as JSON from another device, so its shape cannot be relied on. Reading keeps the
// usable parts, drops the rest and limits the number and length of what it keeps.
TEST(SentenceBuilderQuestions, ARoundIsReadWithCare) {
    const QList<SentenceQuestion> sent = SentenceBuilderQuestions::fallbackSentences();
    // Writing a round and reading it back must give the same list, so both sides have to agree on
    // the keys.
    EXPECT_EQ(SentenceBuilderQuestions::readRound(SentenceBuilderQuestions::roundPayload(sent)), sent);

    // Eleven valid entries, three more than a round may hold; the check after the loop expects 8.
    Json many = Json::array();
    for (int i = 0; i < 11; ++i) many.push_back(Json{{"words", {"我", "去"}}, {"translation", "x"}});
    // Twenty words in one sentence, of which reading keeps the first 12.
    Json longWords = Json::array();
    for (int i = 0; i < 20; ++i) longWords.push_back("字");
    const std::string longText(400, 'a');
    struct Case {
        const char* name;
        Json round;
        QList<SentenceQuestion> expected;
    };
    // In nlohmann's braces a list made only of pairs that start with a string becomes an object,
    // and other lists become arrays. The nesting depth therefore decides what a case really sends,
    // so count the braces when adding one.
    const QList<Case> cases = {
        {"not an object", Json::array(), {}},
        {"no questions", Json{{"round_index", 0}}, {}},
        {"questions not a list", Json{{"questions", "我去学校"}}, {}},
        {"numbers and truth values shown as text, other kinds left out",
         Json{{"questions", {{{"words", {5, 2.5, 3.0, true, nullptr, Json::object(), "", "学校"}}, {"translation", 7}}}}},
         {{{QStringLiteral("5"), QStringLiteral("2.5"), QStringLiteral("3.0"), QStringLiteral("true"), QStringLiteral("学校")},
           QString()}}},
        {"an entry without words is dropped", Json{{"questions", {{{"translation", "x"}}, 4, {{"words", {"我"}}}}}},
         {{{QStringLiteral("我")}, QString()}}},
        {"long texts are cut", Json{{"questions", {{{"words", {longText}}, {"translation", longText}}}}},
         {{{QString(SentenceBuilder::kMostWordUnits, QLatin1Char('a'))},
           QString(SentenceBuilder::kMostTranslationUnits, QLatin1Char('a'))}}},
    };
    // In the row of mixed kinds, 8 items shrink to 5: null, the object and the empty text go, and
    // 3.0 keeps its decimal. A translation that is a number reads as empty instead of "7", and a
    // missing one does not drop the entry.
    for (const Case& c : cases) EXPECT_EQ(SentenceBuilderQuestions::readRound(c.round), c.expected) << c.name;
    EXPECT_EQ(SentenceBuilderQuestions::readRound(Json{{"questions", many}}).size(), 8);
    // value(0) gives an empty question if nothing was read, so a failed read shows as 0 words
    // against 12.
    EXPECT_EQ(SentenceBuilderQuestions::readRound(Json{{"questions", {{{"words", longWords}}}}}).value(0).words.size(), 12);
}

// An advance names the question being left and the one to go to; the payload derives the second
// from the first, as 2 gives 3.
TEST(SentenceBuilderQuestions, AnAdvanceNeedsBothIndexesAsNumbers) {
    EXPECT_EQ(SentenceBuilderQuestions::advancePayload(2), (Json{{"currentQ", 2}, {"nextQ", 3}}));
    // One index is sent as 3.0, because a whole number may arrive as a floating-point one. It must
    // be accepted and read as 3.
    const auto ok = SentenceBuilderQuestions::readAdvance(Json{{"currentQ", 2}, {"nextQ", 3.0}});
    // Must stop the test here if nothing was read, since the next lines look inside the optional.
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->currentQ, 2);
    EXPECT_EQ(ok->nextQ, 3);
    // In turn: a missing index, an index as text, a negative one, null, a list instead of an
    // object, and a number far beyond the range of int. The last must be refused before it is
    // converted, because such a conversion is undefined in C++.
    for (const Json& bad : {Json{{"currentQ", 2}}, Json{{"currentQ", "2"}, {"nextQ", 3}}, Json{{"currentQ", -1}, {"nextQ", 0}},
                            Json{{"currentQ", 1}, {"nextQ", nullptr}}, Json::array(), Json{{"currentQ", 1e300}, {"nextQ", 2}}})
        EXPECT_FALSE(SentenceBuilderQuestions::readAdvance(bad)) << bad.dump();
}

// ---- the board ---------------------------------------------------------------

class SentenceBoard : public ::testing::Test {
protected:
    // The pool place holding word (after `from`).
    int placeOf(const QString& word, int from = 0) const { return int(rules.pool().indexOf(word, from)); }
    // Looks up each word just before its tap. A tapped place turns empty, so a word that occurs
    // twice is found at its other tile the second time.
    void place(const QStringList& words) {
        for (const QString& w : words) rules.tapPool(placeOf(w));
    }
    // Must stay declared above rules: members are built in the order of declaration, and rules is
    // built with this source.
    SeededRandomSource random{21};
    SentenceBuilderRules rules{random};
};

TEST_F(SentenceBoard, TilesGoToTheFirstEmptySlotAndBackToTheFirstEmptyPlace) {
    rules.start(SentenceBuilderQuestions::fallbackSentences());
    ASSERT_TRUE(rules.load(3));  // 我 和 朋友 一起 玩
    // The pool is shuffled, so the tests take the right order from the question and look up the
    // places through placeOf instead of using fixed numbers.
    const QStringList words = rules.current()->words;
    EXPECT_NE(rules.pool(), words) << "shuffled out of order";
    EXPECT_EQ(rules.answerSlots().size(), 5);
    // Both places are looked up before the first tap, because an emptied place no longer holds its
    // word.
    const int a = placeOf(words.at(0)), b = placeOf(words.at(1));
    EXPECT_EQ(rules.tapPool(a), SentenceBuilderRules::Tap::moved);
    EXPECT_EQ(rules.tapPool(b), SentenceBuilderRules::Tap::moved);
    EXPECT_EQ(rules.tapPool(a), SentenceBuilderRules::Tap::ignored) << "an empty place";
    // A used tile leaves an empty text behind and the pool does not close up, so the places of the
    // other tiles stay valid.
    EXPECT_TRUE(rules.pool().at(a).isEmpty());
    // Slot 0 back: to the first empty place, which may not be where it came from.
    EXPECT_EQ(rules.tapSlot(0), SentenceBuilderRules::Tap::moved);
    // Places a and b are both empty at this point, so the tile lands on the lower one. With a = 4
    // and b = 1 the first word would return to place 1 and not to 4.
    EXPECT_EQ(rules.pool().at(std::min(a, b)), words.at(0));
    EXPECT_FALSE(rules.answerSlots().at(0).has_value());
    EXPECT_EQ(rules.tapSlot(0), SentenceBuilderRules::Tap::ignored) << "an empty slot";
    // The next tile fills the freed slot 0.
    rules.tapPool(placeOf(words.at(0)));
    // Slot 1 was still filled when slot 0 came free. The tile fills the gap and does not go behind
    // the last word.
    EXPECT_EQ(rules.answerSlots().at(0), words.at(0));
    EXPECT_EQ(rules.answerSlots().at(1), words.at(1));
    rules.tapPool(placeOf(words.at(2)));
    rules.tapPool(placeOf(words.at(3)));
    // The tap that fills the fifth and last slot also judges the sentence, so the verdict can be
    // read at once without a further call.
    EXPECT_EQ(rules.tapPool(placeOf(words.at(4))), SentenceBuilderRules::Tap::decided);
    EXPECT_TRUE(rules.answered());
    EXPECT_TRUE(rules.lastCorrect());
    EXPECT_EQ(rules.correctCount(), 1);
    EXPECT_EQ(rules.tapSlot(0), SentenceBuilderRules::Tap::ignored) << "locked once decided";
    // The fallback table has 8 sentences with indexes 0 to 7, so 8 is the first index that must be
    // refused.
    EXPECT_FALSE(rules.load(8)) << "past the last question";
}

TEST_F(SentenceBoard, RepeatedWordsAreInterchangeableAndAMissMarksTheWrongSlots) {
    rules.start({{{QStringLiteral("不但"), QStringLiteral("要"), QStringLiteral("努力"), QStringLiteral("而且"),
                   QStringLiteral("要"), QStringLiteral("坚持")},
                  QString()},
                 {{QStringLiteral("我"), QStringLiteral("去"), QStringLiteral("学校")}, QString()}});
    ASSERT_TRUE(rules.load(0));
    // The second 要 tile first: still right.
    const int first = placeOf(QStringLiteral("要")), second = placeOf(QStringLiteral("要"), first + 1);
    rules.tapPool(placeOf(QStringLiteral("不但")));
    // Puts the later 要 tile into slot 1 and leaves the earlier one for slot 4. The sentence is
    // still right, so the slots must be compared by their text and not by the tile they came from.
    rules.tapPool(second);
    rules.tapPool(placeOf(QStringLiteral("努力")));
    rules.tapPool(placeOf(QStringLiteral("而且")));
    rules.tapPool(first);
    rules.tapPool(placeOf(QStringLiteral("坚持")));
    EXPECT_TRUE(rules.lastCorrect());

    // Loading the next question opens the board again but keeps the running count of right
    // answers.
    ASSERT_TRUE(rules.load(1));
    // Against 我 去 学校 the first two words are swapped and the third stands in its place, so only
    // slots 0 and 1 are marked.
    place({QStringLiteral("去"), QStringLiteral("我"), QStringLiteral("学校")});
    EXPECT_TRUE(rules.answered());
    EXPECT_FALSE(rules.lastCorrect());
    // Still the 1 from the question before: a miss neither adds to the count nor takes from it.
    EXPECT_EQ(rules.correctCount(), 1);
    EXPECT_TRUE(rules.slotWrong(0));
    EXPECT_TRUE(rules.slotWrong(1));
    EXPECT_FALSE(rules.slotWrong(2));
}

TEST_F(SentenceBoard, AHintPlacesTheFirstTwoWordsAndReturnsTheOthers) {
    rules.start(SentenceBuilderQuestions::fallbackSentences());
    ASSERT_TRUE(rules.load(2));  // 小鸟 在 树上 唱歌
    const QStringList words = rules.current()->words;
    // The last word lands in slot 0, which the hint needs for the first word, so the hint has to
    // clear the slots before filling them.
    rules.tapPool(placeOf(words.at(3)));
    ASSERT_TRUE(rules.hint());
    EXPECT_EQ(rules.answerSlots().at(0), words.at(0));
    EXPECT_EQ(rules.answerSlots().at(1), words.at(1));
    EXPECT_FALSE(rules.answerSlots().at(2).has_value()) << "the tile placed before is back in the pool";
    EXPECT_FALSE(rules.answerSlots().at(3).has_value());
    EXPECT_TRUE(rules.pool().at(0).isEmpty() && rules.pool().at(1).isEmpty()) << "the hinted words' places";
    // After a hint the first two places of the pool are empty, whatever the shuffle was, and the
    // other words follow. Their order is not fixed, so both lists are sorted before they are
    // compared.
    QStringList left = rules.pool().mid(2);
    left.sort();
    QStringList rest = words.mid(2);
    rest.sort();
    EXPECT_EQ(left, rest);
    EXPECT_FALSE(rules.answered());
    // The second hint leaves the question open and is counted as well, which matters because hints
    // lower the score.
    EXPECT_TRUE(rules.hint()) << "again on the same question";
    EXPECT_EQ(rules.hintsUsed(), 2);

    // A two-word sentence: one word placed, never decided by the hint.
    rules.start({{{QStringLiteral("你好"), QStringLiteral("吗")}, QString()}});
    ASSERT_TRUE(rules.load(0));
    // Placing two words here would fill the last slot. One slot stays open, so the sentence is
    // still completed by a tap.
    rules.hint();
    EXPECT_EQ(rules.answerSlots().at(0), QStringLiteral("你好"));
    EXPECT_FALSE(rules.answerSlots().at(1).has_value());
    EXPECT_FALSE(rules.answered());
}

TEST(SentenceBuilderScoring, StarsAndScoreAtTheirBorders) {
    struct Case {
        // The inputs come first, then the expected results. Stars are worked out from correct and
        // total, the score from correct and hints.
        int correct, total, hints, stars, score;
    };
    // The scores fit 15 points a right answer less 5 a hint: 7 right with 2 hints is 105 - 10 =
    // 95, and 1 right with 3 hints is 0. For the stars, 9 of 10 gives three but 7 of 8 two, and 3
    // of 5 gives two but 4 of 8 one. No questions at all still gives one star.
    for (const Case& c : std::vector<Case>{{7, 8, 2, 2, 95},
                                           {8, 8, 5, 3, 95},
                                           {1, 8, 3, 1, 0},
                                           {0, 8, 0, 1, 0},
                                           {5, 8, 0, 2, 75},
                                           {4, 8, 0, 1, 60},
                                           {3, 5, 0, 2, 45},
                                           {9, 10, 0, 3, 135},
                                           {0, 0, 0, 1, 0}}) {
        // The hints are not passed here, so 8 of 8 keeps three stars even after five hints.
        EXPECT_EQ(SentenceBuilderRules::starsFor(c.correct, c.total), c.stars) << c.correct << "/" << c.total;
        EXPECT_EQ(SentenceBuilderRules::scoreFor(c.correct, c.hints), c.score) << c.correct << " " << c.hints;
    }
}

}  // namespace
}  // namespace quillon
