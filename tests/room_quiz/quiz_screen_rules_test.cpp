// The quiz screens' rules without a window: the questions made from a
// lesson (types in order, options that never say the same twice, tones
// that cannot be asked), and where a pupil stands after a sequence of
// pushed states and replies.

#include "app/custom_code/widgets/classroom_quiz/quiz_questions.h"
#include "app/custom_code/widgets/classroom_quiz/quiz_rules.h"
#include "app/custom_code/widgets/classroom_quiz/student_quiz_flow.h"
#include "app/loomwork/custom_functions/text_helpers/pinyin_tone.h"
#include "app/loomwork/util/random_source.h"

#include <QSet>

#include <gtest/gtest.h>

#include <functional>

namespace quillon {
namespace {

// Pinyin is written with a trailing tone digit, as in "ma1". The tests also pass it without a
// digit ("ne") or empty, so nothing is checked here.
ZiDataStruct zi(const char* character, const char* pinyin) {
    ZiDataStruct z;
    z.setZi(QString::fromUtf8(character));
    z.setPinyin(QString::fromUtf8(pinyin));
    return z;
}

// What every question must hold whatever the shuffle: its answer among its
// options at the correct index, no two options reading alike, no second
// right answer.
void expectSound(const ClassroomQuestionPayload& q, const QList<ZiDataStruct>& lesson) {
    SCOPED_TRACE((q.zi + u' ' + q.type).toStdString());
    // These assertions guard the at() call below from an index out of range. A fatal failure
    // leaves only this function, so the caller still goes on to its next question.
    ASSERT_GE(q.correctIndex, 0);
    ASSERT_LT(q.correctIndex, q.options.size());
    ASSERT_LE(q.options.size(), 4);
    QSet<QString> read;
    // Labels are compared instead of raw options because two different strings can look the same
    // to a pupil: "Ma3" and "ma3" would make a set of one from two options.
    for (const QString& o : q.options) read.insert(quizOptionLabel(q.type, q.pinyin, o));
    EXPECT_EQ(read.size(), q.options.size()) << q.options.join(u',').toStdString();
    const QString answer = q.options.at(q.correctIndex);
    if (q.type == kCharToPinyin) {
        EXPECT_EQ(answer, q.pinyin);
    } else if (q.type == kPinyinToChar) {
        EXPECT_EQ(answer, q.zi);
        for (const QString& o : q.options) {
            if (o == q.zi) continue;
            // Each wrong option is looked up in the lesson to learn how it is read. If 他 is the
            // answer for "ta1", an option 她 would fail here, because it is read the same and would
            // be equally right.
            for (const ZiDataStruct& z : lesson) {
                if (z.zi() == o) {
                    EXPECT_NE(convertPinyinTone(z.pinyin()), convertPinyinTone(q.pinyin)) << o.toStdString();
                }
            }
        }
    } else {
        ASSERT_EQ(q.type, kToneSelect);
        EXPECT_EQ(q.options.size(), 4);
        // The answer is the tone digit as text, so "ma1" must have "1" as its correct option. A
        // neutral tone has no button among the four, hence the upper bound on the next line.
        EXPECT_EQ(toneOf(q.pinyin), answer.toInt());
        EXPECT_LE(answer.toInt(), 4);
    }
}

// The count is an upper limit and not a promise: three characters with a count of 10 give three
// questions. The check runs once for every seed, so it may only claim what holds for any shuffle.
struct LessonCase {
    const char* name;
    QList<ZiDataStruct> lesson;
    int count;
    // The types in the order they are asked, and each question's number of options.
    std::function<void(const std::vector<ClassroomQuestionPayload>&)> check;
};

TEST(QuizQuestionsTest, LessonsGiveSoundQuestionsInTheTypesOrder) {
    // The types follow the question's position and not the character, which is why their order can
    // be asserted although the characters are shuffled.
    const QStringList threeTypes{kCharToPinyin, kPinyinToChar, kToneSelect};
    auto types = [](const std::vector<ClassroomQuestionPayload>& qs) {
        QStringList out;
        for (const auto& q : qs) out << q.type;
        return out;
    };
    const std::vector<LessonCase> cases = {
        {"three characters", {zi("妈", "ma1"), zi("好", "hao3"), zi("学", "xue2")}, 10,
         [&](const auto& qs) {
             EXPECT_EQ(types(qs), threeTypes);
             EXPECT_EQ(qs[0].options.size(), 3);  // its pinyin and the two others
             EXPECT_EQ(qs[1].options.size(), 3);
         }},
        {"a single character", {zi("大", "da4")}, 10,
         [&](const auto& qs) {
             // Fatal, because the lines below index the first question and an empty list would be
             // read out of bounds.
             ASSERT_EQ(qs.size(), 1u);
             EXPECT_EQ(qs[0].type, kCharToPinyin);
             // With no other character to borrow from, the answer stands alone; the options are
             // not padded up to four.
             EXPECT_EQ(qs[0].options, QStringList{QStringLiteral("da4")});
             EXPECT_EQ(qs[0].correctIndex, 0);
         }},
        {"the count caps the quiz", {zi("一", "yi1"), zi("二", "er4"), zi("三", "san1"), zi("四", "si4"),
                                     zi("五", "wu3"), zi("六", "liu4")}, 5,
         [&](const auto& qs) {
             // The cycle starts over after three types, so positions 3 and 4 repeat those of 0 and
             // 1. Six characters are cut to five questions by the count.
             EXPECT_EQ(types(qs), (QStringList{kCharToPinyin, kPinyinToChar, kToneSelect, kCharToPinyin, kPinyinToChar}));
             for (const auto& q : qs) EXPECT_EQ(q.options.size(), 4);
         }},
        // Neutral and missing tones cannot be asked their tone: whoever
        // stands third is asked its pinyin, and the fourth goes on as usual.
        {"neutral tones", {zi("的", "de5"), zi("吗", "ma5"), zi("了", "le5"), zi("呢", "ne")}, 4,
         [&](const auto& qs) {
             EXPECT_EQ(types(qs), (QStringList{kCharToPinyin, kPinyinToChar, kCharToPinyin, kCharToPinyin}));
         }},
        // 他, 她 and 它 all read tā: asked as characters, only one of them can stand among the options.
        {"homophones", {zi("他", "ta1"), zi("她", "ta1"), zi("它", "ta1"), zi("大", "da4"), zi("小", "xiao3")}, 5,
         [&](const auto& qs) {
             // The count covers the whole lesson, so every character is asked, but the seed
             // decides which one gets which type. The conditions therefore look at the question's
             // type and not at its position.
             for (const auto& q : qs) {
                 if (q.type == kCharToPinyin) {
                     EXPECT_EQ(q.options.size(), 3) << q.zi.toStdString();  // tā, dà, xiǎo
                 }
                 // The answer takes the only place a "ta1" character may have, leaving 大 and 小
                 // beside it: three options. When 大 or 小 is asked as a character, no number is
                 // claimed here.
                 if (q.type == kPinyinToChar && q.pinyin == QLatin1String("ta1")) {
                     EXPECT_EQ(q.options.size(), 3) << q.options.join(u',').toStdString();
                 }
             }
         }},
        // Repeated pinyins are one option; "Ma3" and "ma3" read alike.
        {"repeated pinyins", {zi("马", "ma3"), zi("码", "Ma3"), zi("妈", "ma1"), zi("蚂", "ma3")}, 1,
         [&](const auto& qs) {
             ASSERT_EQ(qs.size(), 1u);
             EXPECT_EQ(qs[0].type, kCharToPinyin);
             // The four characters have only two readings, mǎ and mā, so two options remain
             // whichever character the shuffle puts first.
             EXPECT_EQ(qs[0].options.size(), 2);
         }},
    };
    for (const LessonCase& c : cases) {
        // A new source for each seed makes every run repeatable on its own; the trace names the
        // lesson and the seed needed to replay a failure.
        for (std::uint32_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
            SeededRandomSource random(seed);
            const auto qs = buildRoomQuizQuestions(c.lesson, c.count, random);
            // The general rules are checked before the lesson's own expectations, so a broken
            // question is reported with its character and type first.
            for (const auto& q : qs) expectSound(q, c.lesson);
            c.check(qs);
        }
    }
}

TEST(QuizQuestionsTest, ACharacterWithoutPinyinIsSkippedWithItsPositionsType) {
    SeededRandomSource random(3);
    const auto qs = buildRoomQuizQuestions({zi("妈", "ma1"), zi("口", ""), zi("好", "hao3")}, 3, random);
    // The count equals the lesson's size, so the missing third question can only be the character
    // with the empty pinyin. It is dropped and nothing is put in its place.
    ASSERT_EQ(qs.size(), 2u);
    for (const auto& q : qs) EXPECT_NE(q.zi, QStringLiteral("口"));
    SeededRandomSource none(3);
    // An empty lesson yields an empty quiz whatever the count.
    EXPECT_TRUE(buildRoomQuizQuestions({}, 10, none).empty());
}

TEST(QuizQuestionsTest, OptionsReadAsTheScreensShowThem) {
    // For a tone question the option is only a digit, so the label takes the syllable from the
    // question's pinyin and sets the option's tone on it: "lv4" with option "2" loses its 4 and
    // reads lǘ, with v shown as ü.
    EXPECT_EQ(quizOptionLabel(kToneSelect, QStringLiteral("ma3"), QStringLiteral("3")), QStringLiteral("mǎ"));
    EXPECT_EQ(quizOptionLabel(kToneSelect, QStringLiteral("lv4"), QStringLiteral("2")), QStringLiteral("lǘ"));
    EXPECT_EQ(quizOptionLabel(kCharToPinyin, QStringLiteral("ma3"), QStringLiteral("hao3")), QStringLiteral("hǎo"));
    EXPECT_EQ(quizOptionLabel(kPinyinToChar, QStringLiteral("ma3"), QStringLiteral("马")), QStringLiteral("马"));
    // A type the function does not know leaves the option exactly as it came, capital and digit
    // included.
    EXPECT_EQ(quizOptionLabel(QStringLiteral("odd"), QStringLiteral("ma3"), QStringLiteral("Hao3")), QStringLiteral("Hao3"));
    // Digits are removed after every syllable, not only at the end of the text.
    EXPECT_EQ(stripTone(QStringLiteral("zhong1guo2")), QStringLiteral("zhongguo"));
    EXPECT_EQ(quizOptionLetter(0), QStringLiteral("A"));
    EXPECT_EQ(quizOptionLetter(3), QStringLiteral("D"));
}

TEST(QuizRulesTest, DistributionCountdownAndPlaces) {
    EXPECT_FALSE(distributionShown({0, 0, 0, 0}, 4));
    // There must be one count for each option as well as at least one answer: three counts for
    // four options are refused although they hold three answers.
    EXPECT_FALSE(distributionShown({1, 2, 0}, 4));
    EXPECT_FALSE(distributionShown({}, 4));
    EXPECT_TRUE(distributionShown({3, 1, 0, 0}, 4));
    // The height is the count's share of the largest count on a scale of 60, so 1 of 3 gives 20. A
    // count of zero still gets 4, which keeps its bar visible.
    EXPECT_DOUBLE_EQ(distributionBarHeight(3, 3), 60);
    EXPECT_DOUBLE_EQ(distributionBarHeight(1, 3), 20);
    EXPECT_DOUBLE_EQ(distributionBarHeight(0, 3), 4);
    // Half a bar at 10 seconds means that a full one stands for 20, so 25 is held at 1 and does
    // not overflow.
    EXPECT_DOUBLE_EQ(countdownFill(25), 1);
    EXPECT_DOUBLE_EQ(countdownFill(10), 0.5);
    // The limit is inclusive: 5 seconds left is already urgent, 6 is not.
    EXPECT_TRUE(countdownUrgent(5));
    EXPECT_FALSE(countdownUrgent(6));
    EXPECT_EQ(formatRemaining(300), QStringLiteral("05:00"));
    EXPECT_EQ(formatRemaining(59), QStringLiteral("00:59"));
    EXPECT_EQ(placeBadge(4), QStringLiteral("#4"));
    // The first places have medals, and later ones fall back to the number with a dot.
    EXPECT_EQ(rankMark(2), QStringLiteral("🥈"));
    EXPECT_EQ(rankMark(5), QStringLiteral("5."));
    // Exactly one takes the singular. The flag selects the language, and with it which of the two
    // endings is used.
    EXPECT_EQ(studentCount(1, false, QStringLiteral(" joined")), QStringLiteral("1 student joined"));
    EXPECT_EQ(studentCount(3, true, {}, QStringLiteral("已加入")), QStringLiteral("3 名学生已加入"));
}

// ---- where a pupil stands -------------------------------------------------

ClassroomSessionState state(ClassroomGameStatus status, int index, int myAnswer = -1,
                            std::vector<LeaderboardEntry> board = {}) {
    // Builds a frame as the relay might push it. A negative index stands for no question at all,
    // as in the lobby, so the optional question then stays empty.
    ClassroomSessionState s;
    s.status = status;
    s.questionIndex = index;
    s.myAnswerIndex = myAnswer;
    s.leaderboard = std::move(board);
    if (index >= 0) {
        ClassroomQuestion q;
        q.index = index;
        q.total = 5;
        q.options = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
        // The right option is known only in a reveal, where it is always 2. In the cases below an
        // answer of 2 is therefore right and 1 is wrong; before the reveal, -1 hides it.
        q.correctIndex = status == ClassroomGameStatus::reveal ? 2 : -1;
        s.question = q;
    }
    return s;
}

using Step = std::function<void(StudentQuizFlow&)>;
// The step holds its own copy of the state, because it runs long after the temporary it was made
// from is gone.
Step push(ClassroomSessionState s) {
    return [s](StudentQuizFlow& f) { f.applyState(s); };
}
Step answer(int option) {
    return [option](StudentQuizFlow& f) { f.answerSent(option); };
}
// The reply names the question it belongs to, which lets the flow tell a late acknowledgement from
// a current one.
Step ack(bool correct, int forQuestion) {
    return [=](StudentQuizFlow& f) {
        f.answerAcknowledged(forQuestion, {{QStringLiteral("correct"), correct}, {QStringLiteral("swap_cards"), 1}});
    };
}

// Cases that leave out the last two fields still check them: no reveal result and no own answer
// are then expected.
struct FlowCase {
    const char* name;
    std::vector<Step> steps;
    StudentPhase phase;
    StudentQuizFlow::RevealResult result = StudentQuizFlow::RevealResult::noAnswer;
    int ownAnswer = -1;
};

TEST(StudentQuizFlowTest, PushedStatesAndRepliesLeadToTheirPages) {
    using S = ClassroomGameStatus;
    using P = StudentPhase;
    using R = StudentQuizFlow::RevealResult;
    // The order of steps is what matters here. After answer 1, a reveal gives wrong, and the late
    // acknowledgement moves the pupil to the answered page with that result kept; one more reveal
    // brings the reveal page back. An acknowledgement for question 0 while question 1 is open
    // changes nothing, and neither a refused re-join nor a reconnecting state moves the pupil off
    // the current page.
    const std::vector<FlowCase> cases = {
        {"the lobby", {push(state(S::waiting, -1))}, P::lobby},
        {"joining during a question", {push(state(S::active, 2))}, P::question},
        {"joining during a reveal", {push(state(S::reveal, 1))}, P::reveal, R::noAnswer},
        {"the countdown ticking after an answer",
         {push(state(S::active, 0)), answer(2), ack(true, 0), push(state(S::active, 0)), push(state(S::active, 0))},
         P::answered, R::noAnswer, 2},
        {"a reveal before the acknowledgement", {push(state(S::active, 0)), answer(2), push(state(S::reveal, 0, 2))},
         P::reveal, R::right, 2},
        {"the acknowledgement after that reveal",
         {push(state(S::active, 0)), answer(1), push(state(S::reveal, 0, 1)), ack(false, 0)}, P::answered, R::wrong, 1},
        {"a further reveal after it",
         {push(state(S::active, 0)), answer(2), push(state(S::reveal, 0, 2)), ack(true, 0), push(state(S::reveal, 0, 2))},
         P::reveal, R::right, 2},
        {"an acknowledgement after the next question began",
         {push(state(S::active, 0)), answer(2), push(state(S::active, 1)), ack(true, 0)}, P::question},
        // The relay never took the answer: the reveal says so, not "correct".
        {"a failed answer", {push(state(S::active, 0)), answer(2),
                             [](StudentQuizFlow& f) { f.answerFailed(0, QStringLiteral("Request timed out")); },
                             push(state(S::reveal, 0, -1))},
         P::reveal, R::noAnswer},
        {"the end", {push(state(S::active, 0)), push(state(S::ended, 0))}, P::ended},
        {"a refused re-join", {push(state(S::active, 3)), push(state(S::notFound, -1))}, P::question},
        {"reconnecting", {push(state(S::reveal, 1)), push(ClassroomSessionReconnecting(QStringLiteral("123456")))},
         P::reveal},
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh flow that has already joined, and only the standing after the
        // last step is compared.
        StudentQuizFlow flow;
        flow.joined(QStringLiteral("123456"), QStringLiteral("Ann"));
        for (const Step& step : c.steps) step(flow);
        EXPECT_EQ(flow.phase(), c.phase);
        EXPECT_EQ(flow.revealResult(), c.result);
        EXPECT_EQ(flow.ownAnswer(), c.ownAnswer);
    }
}

TEST(StudentQuizFlowTest, AFailedAnswerMayBeSentAgainAndShowsWhy) {
    StudentQuizFlow flow;
    flow.joined(QStringLiteral("123456"), QStringLiteral("Ann"));
    flow.applyState(state(ClassroomGameStatus::active, 0));
    // Fatal because the rest of the test means nothing unless the question was open for an answer
    // to begin with.
    ASSERT_TRUE(flow.mayAnswer());
    flow.answerSent(1);
    // Sending locks the question before any reply arrives, so a second tap cannot send another
    // answer.
    EXPECT_FALSE(flow.mayAnswer());
    flow.answerFailed(0, QStringLiteral("WebSocket closed unexpectedly"));
    EXPECT_TRUE(flow.mayAnswer());
    EXPECT_EQ(flow.answerError(), QStringLiteral("WebSocket closed unexpectedly"));
    // Trying again clears the old reason at once, without waiting for the new answer to succeed.
    flow.answerSent(1);
    EXPECT_TRUE(flow.answerError().isEmpty());
}

TEST(StudentQuizFlowTest, ScoresPlacesCardsAndJoiningAnother) {
    StudentQuizFlow flow;
    flow.joined(QStringLiteral("123456"), QStringLiteral("Ann"));
    flow.applyState(state(ClassroomGameStatus::active, 0));
    flow.answerSent(0);
    // Answering alone earns nothing; the button depends on the card count that comes with the
    // reply below.
    EXPECT_FALSE(flow.swapButtonShown());
    EXPECT_TRUE(flow.answerAcknowledged(0, {{QStringLiteral("correct"), true},
                                            {QStringLiteral("swap_cards"), 1},
                                            {QStringLiteral("earned_card"), QStringLiteral("swap")}}));
    EXPECT_TRUE(flow.swapButtonShown());
    // Ann is last of four on this board. The flow finds her by the nickname given to joined(), and
    // places count from 1, so the expected place is 4.
    flow.applyState(state(ClassroomGameStatus::ended, 0, 0,
                          {{QStringLiteral("Bo"), 30, false}, {QStringLiteral("Cy"), 20, false},
                           {QStringLiteral("Di"), 15, false}, {QStringLiteral("Ann"), 10, false}}));
    EXPECT_EQ(flow.ownScore(), 10);
    EXPECT_EQ(flow.ownPlace(), 4);
    EXPECT_FALSE(flow.swapButtonShown());  // ended
    // The swap's result replaces the score of 10 read from the last board, without waiting for
    // another state.
    flow.swapped(30, 0);
    EXPECT_EQ(flow.ownScore(), 30);
    // Leaving for another quiz must forget everything from this one: the score returns to 0, and
    // the last state and the place become empty, not zero.
    flow.joinAnother();
    EXPECT_EQ(flow.phase(), StudentPhase::join);
    EXPECT_EQ(flow.ownScore(), 0);
    EXPECT_FALSE(flow.lastState());
    EXPECT_FALSE(flow.ownPlace());
}

}  // namespace
}  // namespace quillon
