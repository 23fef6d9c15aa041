// A live quiz run end to end by scripted clients on the manual relay clock:
// questions pushed, answers scored, the countdown and its reveal, swap
// cards, the ranking and the end of a quiz.

#include <regex>

#include "tests/relay/quiz_fixture.h"

namespace quillon::relay::test {
namespace {

using QuizFlowTest = QuizFixture;

// Four sockets follow one quiz, so that what the relay sends to everyone can be told apart from
// what it sends to one pupil, such as my_answer_index. The quiz goes straight from the reveal of
// one question to the next push, and ends while the second is still open.
TEST_F(QuizFlowTest, AWholeQuizScoresAnswersRanksPlayersAndEnds) {
    auto teacher = client();
    const QuizKeys keys = createQuiz(*teacher, 2);
    EXPECT_TRUE(std::regex_match(keys.code, std::regex("[1-9][0-9]{5}"))) << keys.code;
    EXPECT_GE(keys.hostToken.size(), 32u);

    auto lin = client();
    auto mei = client();
    auto bo = client();
    // The blanks around the name must be gone in the reply. Lin is the only one to send an avatar,
    // so player_avatars below holds one entry for three pupils.
    const Json joined = joinQuiz(*lin, keys.code, " Lin ", {{"avatar_json", R"({"hair":2})"}});
    ASSERT_EQ(joined.value("ok", false), true) << joined.dump();
    EXPECT_EQ(joined["nickname"], "Lin");
    EXPECT_EQ(joined["title"], "Tones");
    EXPECT_EQ(joined["question_index"], -1);
    EXPECT_FALSE(joined.value("seat_token", "").empty());
    ASSERT_EQ(joinQuiz(*mei, keys.code, "Mei").value("ok", false), true);
    ASSERT_EQ(joinQuiz(*bo, keys.code, "Bo").value("ok", false), true);

    // Joins may each bring a state, so the test waits for the one that counts all three pupils.
    const auto lobby = quizState(*teacher, [](const Json& s) { return s["player_count"] == 3; });
    ASSERT_TRUE(lobby);
    EXPECT_EQ((*lobby)["status"], "waiting");
    EXPECT_EQ((*lobby)["player_names"], Json::array({"Lin", "Mei", "Bo"}));
    EXPECT_EQ((*lobby)["player_avatars"], Json({{"Lin", R"({"hair":2})"}}));
    EXPECT_TRUE((*lobby)["question"].is_null());

    // Question 1: Lin and Bo right, Mei wrong. The right option stays
    // withheld in the question and the acknowledgements until the reveal.
    push(*teacher, keys, 0);
    for (auto* c : {teacher.get(), lin.get(), mei.get(), bo.get()}) {
        const auto open = quizState(*c, questionOpen(0));
        ASSERT_TRUE(open);
        EXPECT_EQ((*open)["question"]["correct_index"], -1);
        EXPECT_EQ((*open)["question"]["total"], 2);
        EXPECT_EQ((*open)["question"]["options"], Json::array({"1", "2", "3", "4"}));
        EXPECT_EQ((*open)["countdown_remaining"], 20);
        EXPECT_EQ((*open)["answer_distribution"], Json::array());
        EXPECT_EQ((*open)["my_answer_index"], -1);
    }
    const Json right = answer(*lin, keys.code, "Lin", rightAnswer(0));
    EXPECT_EQ(right["correct"], true);
    EXPECT_EQ(right["correct_index"], -1);
    EXPECT_EQ(right["already_answered"], false);
    // A card takes three right answers in a row, so the field is absent after the first.
    EXPECT_FALSE(right.contains("earned_card"));
    EXPECT_EQ(answer(*mei, keys.code, "Mei", wrongAnswer(0))["correct"], false);
    EXPECT_EQ(answer(*bo, keys.code, "Bo", rightAnswer(0))["correct"], true);
    const auto counted = quizState(*mei, [](const Json& s) { return s["answered_count"] == 3; });
    ASSERT_TRUE(counted);
    EXPECT_EQ((*counted)["my_answer_index"], wrongAnswer(0));
    EXPECT_EQ((*counted)["question"]["correct_index"], -1);
    // Mei joined before Bo but has no points, so score ranks first; Lin and Bo are level at 10 and
    // stand in joining order.
    EXPECT_EQ(board(*counted), (std::vector<std::string>{"Lin:10", "Bo:10", "Mei:0"}));

    host(*teacher, keys, "reveal");
    const auto revealed = quizState(*lin, status("reveal"));
    ASSERT_TRUE(revealed);
    EXPECT_EQ((*revealed)["question"]["correct_index"], rightAnswer(0));
    // The counts go by option: Lin and Bo chose option 0, Mei chose option 1, nobody chose 2 or 3.
    EXPECT_EQ((*revealed)["answer_distribution"], Json::array({2, 1, 0, 0}));
    EXPECT_TRUE((*revealed)["countdown_remaining"].is_null());
    EXPECT_EQ((*revealed)["my_answer_index"], rightAnswer(0));

    // Question 2: only Mei right; the ranking is by score, then joining order.
    push(*teacher, keys, 1);
    ASSERT_TRUE(quizState(*mei, questionOpen(1)));
    EXPECT_EQ(answer(*mei, keys.code, "Mei", rightAnswer(1))["correct"], true);
    EXPECT_EQ(answer(*bo, keys.code, "Bo", wrongAnswer(1))["correct"], false);
    host(*teacher, keys, "end");
    for (auto* c : {teacher.get(), lin.get(), mei.get(), bo.get()}) {
        const auto ended = quizState(*c, status("ended"));
        ASSERT_TRUE(ended);
        // Lin gave no answer to question 2 and keeps 10, Mei gains 10 and Bo's wrong answer costs
        // nothing. All three are level, so joining order alone decides.
        EXPECT_EQ(board(*ended), (std::vector<std::string>{"Lin:10", "Mei:10", "Bo:10"}));
        // Ending the quiz shows the right option even though this question never had a reveal.
        EXPECT_EQ((*ended)["question"]["correct_index"], rightAnswer(1));
    }
    EXPECT_EQ(quizzes->sessionCount(), 0u);
}

TEST_F(QuizFlowTest, TheCountdownPushesEachSecondAndRevealsAtZero) {
    auto teacher = client();
    const QuizKeys keys = createQuiz(*teacher);
    auto lin = client();
    ASSERT_EQ(joinQuiz(*lin, keys.code, "Lin").value("ok", false), true);
    push(*teacher, keys, 0);
    // Takes the state of the push, with 20 seconds left, out of the way, so that the waits below
    // start at the first tick.
    ASSERT_TRUE(quizState(*lin, questionOpen(0)));

    clock.advance(400);  // not yet a whole second gone: nothing new to show
    for (int left = 19; left >= 1; --left) {
        // The first step is 600 ms because 400 have already passed; together they make the first
        // whole second. After the loop 19,000 ms are gone and one second is left.
        clock.advance(left == 19 ? 600 : 1000);
        const auto tick = quizState(*lin, [](const Json& s) { return s["status"] == "active"; });
        // The wait takes the next active state whatever its number, so a second that was skipped
        // or sent twice shows up as a mismatch in the next line.
        ASSERT_TRUE(tick) << left;
        EXPECT_EQ((*tick)["countdown_remaining"], left);
    }
    clock.advance(1000);
    // Accepts any state, so an active one with zero seconds left would fail the check for "reveal"
    // instead of being passed over.
    const auto revealed = quizState(*lin, [](const Json&) { return true; });
    ASSERT_TRUE(revealed);
    EXPECT_EQ((*revealed)["status"], "reveal");
    EXPECT_EQ((*revealed)["question"]["correct_index"], rightAnswer(0));
    EXPECT_TRUE((*revealed)["countdown_remaining"].is_null());

    const Json late = answer(*lin, keys.code, "Lin", rightAnswer(0));
    EXPECT_EQ(late["ok"], false);
    EXPECT_EQ(late["error"], "No question is open for answers");
    // One state a second: 20 at the push, 19 to 1, then the reveal.
    EXPECT_EQ(lin->all("state").size(), 2u + 19u + 1u);
}

TEST_F(QuizFlowTest, EveryThirdRightAnswerInARowEarnsASwapCardUpToTwo) {
    auto teacher = client();
    const QuizKeys keys = createQuiz(*teacher, 10);
    auto lin = client();
    ASSERT_EQ(joinQuiz(*lin, keys.code, "Lin").value("ok", false), true);

    // Right, right, wrong breaks the run; then nine right in a row.
    const bool rightAt[] = {true, true, false, true, true, true, true, true, true, true};
    // Questions are counted from 0. The wrong answer at 2 restarts the run, so 3, 4 and 5 earn the
    // first card and 6, 7 and 8 the second. Question 9 is the seventh right answer of that run and
    // earns nothing.
    const bool earnsAt[] = {false, false, false, false, false, true, false, false, true, false};
    const int cardsAt[] = {0, 0, 0, 0, 0, 1, 1, 1, 2, 2};
    for (int q = 0; q < 10; ++q) {
        push(*teacher, keys, q);
        ASSERT_TRUE(quizState(*lin, questionOpen(q))) << q;
        const Json ack = answer(*lin, keys.code, "Lin", rightAt[q] ? rightAnswer(q) : wrongAnswer(q));
        EXPECT_EQ(ack["correct"], rightAt[q]) << q;
        // Without a card the field is missing; the empty default then compares unequal to "swap"
        // and gives false.
        EXPECT_EQ(ack.value("earned_card", "") == "swap", earnsAt[q]) << q;
        EXPECT_EQ(ack["swap_cards"], cardsAt[q]) << q;
    }
}

// The four questions leave B with 40, A with 30 and C with 0, and A and B with one card each. That
// gives one pupil with nobody above, one with a higher neighbour and one without a card.
TEST_F(QuizFlowTest, ASwapExchangesScoresWithTheNearestHigherPlayer) {
    auto teacher = client();
    const QuizKeys keys = createQuiz(*teacher, 4);
    auto a = client();
    auto b = client();
    auto c = client();
    // Only the first entry names std::pair; it fixes the element type and the other entries are
    // converted to it.
    for (auto [socket, name] : {std::pair{a.get(), "A"}, {b.get(), "B"}, {c.get(), "C"}}) {
        ASSERT_EQ(joinQuiz(*socket, keys.code, name).value("ok", false), true);
    }
    // Questions 1-3: A and B right (a card each), C wrong. Question 4: only B right.
    for (int q = 0; q < 4; ++q) {
        push(*teacher, keys, q);
        ASSERT_TRUE(quizState(*c, questionOpen(q)));
        answer(*a, keys.code, "A", q < 3 ? rightAnswer(q) : wrongAnswer(q));
        answer(*b, keys.code, "B", rightAnswer(q));
        answer(*c, keys.code, "C", wrongAnswer(q));
    }
    // C waits for the state with all three answers to the last question, so the search for the
    // swapped ranking starts from settled scores.
    ASSERT_TRUE(quizState(*c, [](const Json& s) { return s["answered_count"] == 3 && s["question_index"] == 3; }));

    // B leads with 40 and is refused. The refusal costs no card: B still shows one in the state
    // after A's swap.
    const Json first = useCard(*b, keys.code, "B");
    EXPECT_EQ(first["ok"], false);
    EXPECT_EQ(first["error"], "You are already first");

    const Json swapped = useCard(*a, keys.code, "A");
    EXPECT_EQ(swapped["ok"], true) << swapped.dump();
    EXPECT_EQ(swapped["swapped_with"], "B");
    // A takes B's 40 and B gets A's 30, so points are exchanged and none are added.
    EXPECT_EQ(swapped["my_new_score"], 40);
    EXPECT_EQ(swapped["swap_cards_remaining"], 0);
    const auto after = quizState(*c, [](const Json& s) { return s["leaderboard"][0]["nickname"] == "A"; });
    ASSERT_TRUE(after);
    EXPECT_EQ(board(*after), (std::vector<std::string>{"A:40", "B:30", "C:0"}));
    EXPECT_EQ((*after)["leaderboard"][0]["swap_cards"], 0);
    EXPECT_EQ((*after)["leaderboard"][1]["swap_cards"], 1);

    EXPECT_EQ(useCard(*a, keys.code, "A")["error"], "No swap card to use");
    EXPECT_EQ(useCard(*c, keys.code, "C")["error"], "No swap card to use");
}

// Both pupils reach 30 points and one card. B stands second only by joining order, so being below
// someone is not enough: the other score must be strictly higher. The error differs from the one
// the leader gets.
TEST_F(QuizFlowTest, EqualScoresAboveGiveNothingToSwapWith) {
    auto teacher = client();
    const QuizKeys keys = createQuiz(*teacher, 3);
    auto a = client();
    auto b = client();
    ASSERT_EQ(joinQuiz(*a, keys.code, "A").value("ok", false), true);
    ASSERT_EQ(joinQuiz(*b, keys.code, "B").value("ok", false), true);
    for (int q = 0; q < 3; ++q) {
        push(*teacher, keys, q);
        ASSERT_TRUE(quizState(*b, questionOpen(q)));
        answer(*a, keys.code, "A", rightAnswer(q));
        answer(*b, keys.code, "B", rightAnswer(q));
    }
    ASSERT_TRUE(quizState(*b, [](const Json& s) { return s["answered_count"] == 2 && s["question_index"] == 2; }));
    const Json tie = useCard(*b, keys.code, "B");
    EXPECT_EQ(tie["ok"], false);
    EXPECT_EQ(tie["error"], "No one above you has a higher score");
    // The card is kept for later.
    EXPECT_EQ(quizzes->session(keys.code)->players()[1].swapCards, 1);
}

// The quiz may be idle for five minutes. The ping time-out is raised to an hour, well beyond the
// nine minutes the test lets pass, so that it does not run out first.
class QuizExpiryTest : public QuizFixture {
protected:
    void SetUp() override {
        settings.idleQuizMs = 5 * 60'000;
        settings.pingTimeoutMs = 60 * 60'000;
        QuizFixture::SetUp();
    }
};

TEST_F(QuizExpiryTest, AQuizThatHearsNothingEndsWithAnEndedState) {
    auto teacher = client();
    const QuizKeys keys = createQuiz(*teacher);
    auto lin = client();
    ASSERT_EQ(joinQuiz(*lin, keys.code, "Lin").value("ok", false), true);
    clock.advance(4 * 60'000);
    // The answer moves the start of the idle time to minute 4, even though it is refused.
    answer(*lin, keys.code, "Lin", 0);  // refused (no question), but the pupil was heard
    clock.advance(4 * 60'000);
    // Eight minutes have passed since the start but only four since the answer, so the quiz must
    // still be there.
    EXPECT_EQ(quizzes->sessionCount(), 1u);
    // Now exactly five minutes have passed since the answer, and reaching the limit is enough to
    // end the quiz.
    clock.advance(60'000);
    for (auto* c : {teacher.get(), lin.get()}) EXPECT_TRUE(quizState(*c, status("ended")));
    EXPECT_EQ(quizzes->sessionCount(), 0u);
    EXPECT_EQ(joinQuiz(*lin, keys.code, "Lin")["error"], "No quiz with this code");
}

}  // namespace
}  // namespace quillon::relay::test
