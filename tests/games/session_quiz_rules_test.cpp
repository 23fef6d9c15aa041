// The session quiz's rules over a book fixture and a store in a temporary
// folder: the session's characters, the pick (weak first, then the day's
// rotation), the distractor pool, the two question kinds without homophone
// options, the rotation across quizzes and days, answering, combos and the
// live score.

#include "app/app_state/lw_app_state.h"
#include "app/backend/schema/structs/book_struct.h"
#include "app/backend/schema/structs/lesson_struct.h"
#include "app/custom_code/games/session_quiz/session_quiz_rules.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/util/random_source.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillon;

namespace {

// A character with its reading written as letters and a tone number. An empty reading stands for a
// character the quiz cannot ask about.
struct Zi {
    QString zi, pinyin;
};

// Makes one card for each entry, with the character as both the card's word and its only part.
// Order and repeats are kept, since the tests check both.
QList<ZiCardStruct> cardsOf(const QList<Zi>& chars) {
    QList<ZiCardStruct> cards;
    for (const Zi& z : chars)
        cards << ZiCardStruct({.word = z.zi,
                               .ziData = QList<ZiDataStruct>{ZiDataStruct({.zi = z.zi, .pinyin = z.pinyin})}});
    return cards;
}

QStringList textsOf(const QList<ZiDataStruct>& list) {
    QStringList out;
    for (const ZiDataStruct& z : list) out << z.zi();
    return out;
}

// Eight characters with eight different sounds. That is more than one quiz of 5 but fewer than two
// quizzes need, so a second quiz on the same day has to repeat exactly 2.
const QList<Zi> kEight = {{"大", "da4"}, {"小", "xiao3"}, {"山", "shan1"}, {"水", "shui3"},
                          {"火", "huo3"}, {"木", "mu4"},   {"土", "tu3"},   {"石", "shi2"}};

// Gives each test its own temporary folder, a freshly reset app state, a fixed clock and a seeded
// random source, so no stored rotation leaks from one test into the next.
class SessionQuizRulesTest : public ::testing::Test {
protected:
    // The default folder is set before the app state is loaded. waitFor blocks until the loading
    // coroutine has finished, so a test body starts with the state ready.
    void SetUp() override {
        Preferences::resetDefaultInstance();
        Preferences::setDefaultFolder(dir_.path());
        LWAppState::resetForTests();
        QCoro::waitFor(state().initializePersistedState());
        prefs_ = Preferences::open(dir_.path() + "/quiz");
    }
    // Runs before the members are destroyed, so the global default folder is taken back while the
    // temporary folder still exists.
    void TearDown() override {
        LWAppState::resetForTests();
        Preferences::setDefaultFolder({});
        Preferences::resetDefaultInstance();
    }
    LWAppState& state() { return LWAppState::instance(); }
    // A book of three lessons: the quiz's distractors come from the two before "第三课".
    void useBook() {
        // The lesson texts mix characters with spaces, digits and both ASCII and full-width
        // brackets, which the pool must leave out. 大 in the second lesson is there to meet the
        // same character in the session.
        state().bookList() = {BookStruct(
            {.book = "语文",
             .data = QList<LessonStruct>{LessonStruct({.lesson = "第一课", .data1 = "天地 (人)", .data2 = "口12  手"}),
                                         LessonStruct({.lesson = "第二课", .data1 = "大 耳（目）"}),
                                         LessonStruct({.lesson = "第三课", .data1 = "牛 羊"}),
                                         LessonStruct({.lesson = "第四课", .data1 = "马"})}})};
        state().setSelectedBookName("语文");
        state().setSelectedLesson("第三课");
    }
    // Takes characters from the app state and the rotation from the test's own store. The random
    // source is shared, so a second call in a test goes on in the sequence and does not repeat the
    // first.
    QList<QuizQuestion> quiz(int count = 5) {
        return SessionQuizRules::makeQuestions(state(), weak_, prefs_.get(), now_, count, random_);
    }

    // Declared above prefs_, so it is destroyed after it: the store is released before its folder
    // is removed.
    QTemporaryDir dir_;
    std::shared_ptr<Preferences> prefs_;
    QStringList weak_;
    // Fixed so that a test decides itself when a new day begins, by adding a day to it.
    QDateTime now_{QDate(2024, 3, 7), QTime(9, 30)};
    SeededRandomSource random_{11};
};

}  // namespace

TEST_F(SessionQuizRulesTest, SessionCharactersKeepCardOrderRepeatsAndNeedPinyin) {
    QList<ZiCardStruct> cards = cardsOf({{"大", "da4"}, {"小", ""}, {"大", "da4"}});
    cards << ZiCardStruct({.word = "山水", .ziData = QList<ZiDataStruct>{ZiDataStruct({.zi = "山", .pinyin = "shan1"}),
                                                                         ZiDataStruct({.pinyin = "shui3"})}});
    // 小 is left out for its empty pinyin, and the second part of 山水 because it has a reading but
    // no character. The repeated 大 stays, since it comes from two cards.
    EXPECT_EQ(textsOf(SessionQuizRules::sessionCharacters(cards)), (QStringList{"大", "大", "山"}));
}

// There are two cards but only one has pinyin, so the limit of two counts usable characters and
// not cards.
TEST_F(SessionQuizRulesTest, FewerThanTwoUsableCharactersMakeNoQuiz) {
    state().setZiCardList(cardsOf({{"大", "da4"}, {"小", ""}}));
    EXPECT_TRUE(quiz().isEmpty());
    EXPECT_FALSE(prefs_->containsKey("quiz_rotation_date")) << "nothing is stored for a quiz that was never made";
}

TEST_F(SessionQuizRulesTest, TheRotationAcrossTwoQuizzesOfADayAndANewDay) {
    state().setZiCardList(cardsOf(kEight));
    // Yesterday's date with three characters already quizzed; they must not count as quizzed
    // today.
    prefs_->setString("quiz_rotation_date", "2024-03-06");
    prefs_->setStringList("quiz_rotation_chars", {"大", "小", "山"});

    const QList<QuizQuestion> first = quiz();
    EXPECT_EQ(prefs_->getString("quiz_rotation_date"), "2024-03-07");
    const QStringList firstPicked = prefs_->getStringList("quiz_rotation_chars").value();
    // Keeping the old list would give 3 + 5 = 8 entries.
    ASSERT_EQ(firstPicked.size(), 5) << "yesterday's list is emptied before today's picks are added";
    EXPECT_EQ(first.size(), 5);

    quiz();
    const QStringList both = prefs_->getStringList("quiz_rotation_chars").value();
    ASSERT_EQ(both.size(), 10);
    // Picks are added at the end, so the entries from index 5 on belong to the second quiz.
    const QStringList second = both.mid(5);
    QStringList notYet;
    for (const Zi& z : kEight)
        if (!firstPicked.contains(z.zi)) notYet << z.zi;
    // Of the 8 characters the first quiz took 5, so 3 are left. The second quiz must take all of
    // these before it repeats any.
    ASSERT_EQ(notYet.size(), 3);
    for (const QString& c : notYet) EXPECT_TRUE(second.contains(c)) << c.toStdString();
    int repeats = 0;
    for (const QString& c : second) repeats += firstPicked.contains(c) ? 1 : 0;
    EXPECT_EQ(repeats, 2) << "the second quiz fills up with characters already quizzed";

    now_ = now_.addDays(1);
    quiz();
    EXPECT_EQ(prefs_->getString("quiz_rotation_date"), "2024-03-08");
    // The next day starts a new list: 5 entries and not 15.
    EXPECT_EQ(prefs_->getStringList("quiz_rotation_chars")->size(), 5);
}

TEST_F(SessionQuizRulesTest, RotationValuesOfTheWrongKindReadAsANewDay) {
    state().setZiCardList(cardsOf(kEight));
    // The first pass stores the date as a number beside a valid list, the second today's date
    // beside a list stored as plain text. Both passes use the same store, so each sets both keys
    // anew.
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant);
        if (variant == 0) {
            prefs_->setInt("quiz_rotation_date", 20240307);
            prefs_->setStringList("quiz_rotation_chars", {"大", "小", "山", "水", "火"});
        } else {
            prefs_->setString("quiz_rotation_date", "2024-03-07");
            prefs_->setString("quiz_rotation_chars", "大小山水火");
        }
        quiz();
        EXPECT_EQ(prefs_->getString("quiz_rotation_date"), "2024-03-07");
        // Had the five stored characters been taken over, the list would hold 10 entries.
        EXPECT_EQ(prefs_->getStringList("quiz_rotation_chars")->size(), 5);
    }
}

TEST_F(SessionQuizRulesTest, WeakCharactersAreAlwaysPicked) {
    // Six characters in the order 大 小 山 水 火 木, one more than a pick of 5, so exactly one is left
    // out.
    const QList<ZiDataStruct> session = SessionQuizRules::sessionCharacters(cardsOf(kEight.mid(0, 6)));
    // Weak and quizzed today still go first; among the others, today's come last.
    const QSet<QString> weak{"火", "木"};
    const QSet<QString> rotated{"火", "木", "大", "小"};
    // Repeated over 20 seeds, because the result must hold whatever the random source gives.
    for (int seed = 0; seed < 20; ++seed) {
        SeededRandomSource random(seed);
        const QStringList picked = textsOf(SessionQuizRules::pickCharacters(session, weak, rotated, 5, random));
        ASSERT_EQ(picked.size(), 5);
        EXPECT_TRUE(picked.contains("火") && picked.contains("木"));
        EXPECT_TRUE(picked.contains("山") && picked.contains("水"));
        // The two weak characters and the two not yet quizzed today take four places. 大 and 小 were
        // both quizzed today and compete for the fifth.
        EXPECT_EQ(int(picked.contains("大")) + int(picked.contains("小")), 1);
    }
    // Equal keys keep their session order: the first two of the others are taken.
    SeededRandomSource random(1);
    const QStringList two = textsOf(SessionQuizRules::pickCharacters(session, {}, {"大"}, 2, random));
    // With 大 moved to the back, 小 and 山 lead the remaining characters in session order. They are
    // compared as a set, because the order of the picks is not part of the rule.
    EXPECT_EQ(QSet<QString>(two.begin(), two.end()), (QSet<QString>{"小", "山"}));
}

TEST_F(SessionQuizRulesTest, TheDistractorPoolReadsTheEarlierLessonsOnly) {
    useBook();
    const QList<ZiDataStruct> session = SessionQuizRules::sessionCharacters(cardsOf({{"大", "da4"}, {"牛", "niu2"}}));
    const QList<ZiDataStruct> pool = SessionQuizRules::buildDistractorPool(state(), session);
    // Characters come out in book order, first lesson first. 大 opens the second lesson but is in
    // the session, so 耳 follows 手 directly.
    EXPECT_EQ(textsOf(pool).mid(0, 6), (QStringList{"天", "地", "人", "口", "手", "耳"}));
    EXPECT_TRUE(textsOf(pool).contains("目"));
    // 羊 stands in the selected lesson itself and 马 in a later one, so neither may appear; 大 is
    // already in the session, and the rest are digits and brackets.
    for (const QString later : {"羊", "马", "大", "1", "(", "（"}) EXPECT_FALSE(textsOf(pool).contains(later));

    // A selected book that is not in the list gives an empty pool, not an error.
    state().setSelectedBookName("another");
    EXPECT_TRUE(SessionQuizRules::buildDistractorPool(state(), session).isEmpty());
}

TEST_F(SessionQuizRulesTest, QuestionsOfBothKindsNeverOfferTwoRightOptions) {
    // 大 and 达 sound alike: a character question on 大 never offers 达; the
    // pool's characters without pinyin (天, 地...) may stand as distractors.
    const QList<Zi> chars = {{"大", "da4"}, {"达", "DA4"}, {"小", "xiao3"}, {"山", "shan1"}, {"水", "shui3"}};
    // 达 has its reading in capitals on purpose: it must still count as the same sound as da4.
    const QList<ZiDataStruct> session = SessionQuizRules::sessionCharacters(cardsOf(chars));
    const QList<ZiDataStruct> pool = {ZiDataStruct({.zi = "天"}), ZiDataStruct({.zi = "踏", .pinyin = "ta4"})};
    // Distractors are drawn at random, so a wrong option could slip past a single seed; thirty
    // make that much less likely.
    for (int seed = 0; seed < 30; ++seed) {
        SeededRandomSource random(seed);
        const std::optional<QuizQuestion> toChar =
            SessionQuizRules::buildQuestion(session[0], QuizQuestionType::pinyinToChar, session, pool, random);
        ASSERT_TRUE(toChar);
        // The question shows the tone mark, while the card stores the tone as a number.
        EXPECT_EQ(toChar->pinyin, "dà");
        EXPECT_EQ(toChar->options.size(), 4);
        EXPECT_FALSE(toChar->options.contains("达"));
        EXPECT_EQ(toChar->options.at(toChar->correctIndex), "大");
        EXPECT_EQ(QSet<QString>(toChar->options.begin(), toChar->options.end()).size(), 4);

        const std::optional<QuizQuestion> toPinyin =
            SessionQuizRules::buildQuestion(session[0], QuizQuestionType::charToPinyin, session, pool, random);
        ASSERT_TRUE(toPinyin);
        // 达 has the same reading, so taking it as a distractor would put dà among the options
        // twice.
        EXPECT_EQ(toPinyin->options.count("dà"), 1);
        EXPECT_EQ(toPinyin->options.at(toPinyin->correctIndex), "dà");
        EXPECT_FALSE(toPinyin->options.contains(QString())) << "characters without pinyin give no pinyin option";
    }
}

TEST_F(SessionQuizRulesTest, TooFewOtherPinyinsMakeFewerQuestionsOrNone) {
    const QList<ZiDataStruct> session =
        SessionQuizRules::sessionCharacters(cardsOf({{"大", "da4"}, {"小", "xiao3"}, {"山", "shan1"}}));
    SeededRandomSource random(2);
    // A question needs three distractors beside the right option. With three characters in the
    // session and an empty pool there are only two, so neither kind can be made.
    EXPECT_FALSE(SessionQuizRules::buildQuestion(session[0], QuizQuestionType::charToPinyin, session, {}, random));
    EXPECT_FALSE(SessionQuizRules::buildQuestion(session[0], QuizQuestionType::pinyinToChar, session, {}, random));
    // 天 has no pinyin. It is the third distractor when characters are the options, but adds
    // nothing when pinyins are, so only the first kind becomes possible.
    const QList<ZiDataStruct> pool = {ZiDataStruct({.zi = "天"})};
    EXPECT_TRUE(SessionQuizRules::buildQuestion(session[0], QuizQuestionType::pinyinToChar, session, pool, random));
    EXPECT_FALSE(SessionQuizRules::buildQuestion(session[0], QuizQuestionType::charToPinyin, session, pool, random));

    // Two sounds only: no question can be made, yet the picks are rotated.
    state().setZiCardList(cardsOf({{"大", "da4"}, {"达", "da4"}}));
    // Two usable characters pass the minimum, so the picks are made and stored, unlike in the test
    // with one usable character. Both sound alike, so neither has a distractor.
    EXPECT_TRUE(quiz().isEmpty());
    EXPECT_EQ(prefs_->getStringList("quiz_rotation_chars")->size(), 2);
}

TEST_F(SessionQuizRulesTest, ACharacterOnTwoCardsCanBeAskedTwice) {
    // Five characters for a quiz of five, so both cards with 大 are picked. The four different
    // sounds are just enough for the four options of a question.
    state().setZiCardList(cardsOf({{"大", "da4"}, {"小", "xiao3"}, {"大", "da4"}, {"山", "shan1"}, {"水", "shui3"}}));
    const QList<QuizQuestion> questions = quiz();
    ASSERT_EQ(questions.size(), 5);
    int big = 0;
    for (const QuizQuestion& q : questions) big += q.character == "大" ? 1 : 0;
    EXPECT_EQ(big, 2);
}

TEST_F(SessionQuizRulesTest, AnsweringCombosAndTheScoreRow) {
    QList<QuizQuestion> questions;
    for (int i = 0; i < 7; ++i) {
        QuizQuestion q;
        q.character = QString::number(i);
        q.options = {"a", "b", "c", "d"};
        // The right option moves on with the question, 0, 1, 2, 3, 0, 1, 2, so tapping one fixed
        // place cannot pass the steps below.
        q.correctIndex = i % 4;
        questions << q;
    }
    SessionQuizRules rules;
    rules.start(questions);
    // Before the first answer there is nothing to take a share of, and the row shows full stars.
    EXPECT_EQ(rules.score().stars, 3) << "nothing answered yet";
    EXPECT_EQ(rules.score().wrong, 0);

    struct Step {
        bool right;
        QString combo;
        int comboCount;
    };
    // The combo text appears at exactly 3 and 5 right answers in a row and not at 4. A miss sets
    // the count back to 0, so the next right answer is 1 again.
    const QList<Step> steps = {{true, "", 1}, {true, "", 2}, {true, "🔥 3× Combo!", 3}, {true, "", 4},
                               {true, "🔥 5× Combo!", 5}, {false, "", 0}, {true, "", 1}};
    for (int i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        // A wrong tap takes the option after the right one and wraps round from 3 to 0, so it is a
        // valid option but not the right one.
        const int option = steps[i].right ? rules.current().correctIndex : (rules.current().correctIndex + 1) % 4;
        const QuizAnswer a = rules.answer(option);
        EXPECT_TRUE(a.accepted);
        EXPECT_EQ(a.correct, steps[i].right);
        EXPECT_EQ(a.comboText, steps[i].combo);
        EXPECT_EQ(rules.combo(), steps[i].comboCount);
        // The refused tap must change nothing, which the count of answered questions on the next
        // line confirms.
        EXPECT_FALSE(rules.answer(option).accepted) << "a second tap is ignored";
        EXPECT_EQ(rules.score().answered, i + 1);
        if (i + 1 < steps.size()) {
            EXPECT_TRUE(rules.next());
        }
    }
    // On the last question there is nowhere to go, so next() reports false; the results stay
    // readable after it.
    EXPECT_FALSE(rules.next());
    EXPECT_EQ(rules.correctCount(), 6);

    // Three answers, two right: 2 stars, 2 ticks, 1 cross.
    rules.start(questions.mid(0, 5));
    // The right options are 0, 1 and 2, so the taps 0, 0 and 2 give right, wrong, right.
    rules.answer(0);
    rules.next();
    rules.answer(0);
    rules.next();
    rules.answer(2);
    const SessionQuizScore s = rules.score();
    EXPECT_EQ(s.answered, 3);
    // Start has cleared the 6 right answers of the run before, otherwise this would be 8.
    EXPECT_EQ(s.correct, 2);
    EXPECT_EQ(s.wrong, 1);
    // Two of the three questions answered so far are right. The other two of the five are still
    // open and are not counted as wrong.
    EXPECT_EQ(s.stars, 2);
}
