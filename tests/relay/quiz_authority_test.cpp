// What keeps one quiz client from acting for another, and what the relay
// does with requests it cannot use: nicknames bound to their socket, seat
// tokens, host tokens, question checks and bad frames.

#include "tests/relay/quiz_fixture.h"

namespace quillon::relay::test {
namespace {

using QuizAuthorityTest = QuizFixture;

// Every socket here is open and every nickname is real, so the checks turn only on whether the
// sending socket holds the seat it names. Mei tries to act for Lin, and a client that never joined
// tries to act for Mei.
TEST_F(QuizAuthorityTest, AnswersAndCardsCountOnlyForTheSocketThatJoinedAsTheNickname) {
    auto teacher = client();
    const QuizKeys keys = createQuiz(*teacher);
    auto lin = client();
    auto mei = client();
    ASSERT_EQ(joinQuiz(*lin, keys.code, "Lin").value("ok", false), true);
    ASSERT_EQ(joinQuiz(*mei, keys.code, "Mei").value("ok", false), true);
    push(*teacher, keys, 0);
    // Frames on different sockets have no order between them. Waiting until Mei sees question 0
    // open makes sure that the refusal below is about the nickname and not about a question that
    // is not open yet.
    ASSERT_TRUE(quizState(*mei, questionOpen(0)));

    const Json forged = answer(*mei, keys.code, "Lin", rightAnswer(0));
    EXPECT_EQ(forged["ok"], false);
    EXPECT_EQ(forged["error"], "This connection has not joined the quiz as that nickname");
    EXPECT_EQ(useCard(*mei, keys.code, "Lin")["ok"], false);
    auto stranger = client();
    EXPECT_EQ(answer(*stranger, keys.code, "Mei", rightAnswer(0))["ok"], false);

    const Json own = answer(*lin, keys.code, "Lin", rightAnswer(0));
    EXPECT_EQ(own["correct"], true);
    // The stranger sent the right option as Mei, so a count of 1 together with "Mei:0" shows that
    // the refused answer left nothing behind in the count or the scores.
    const auto state = quizState(*lin, [](const Json& s) { return s["answered_count"] == 1; });
    ASSERT_TRUE(state);
    EXPECT_EQ(board(*state), (std::vector<std::string>{"Lin:10", "Mei:0"}));
}

TEST_F(QuizAuthorityTest, NicknamesAreUniqueTrimmedAndSensible) {
    auto teacher = client();
    const QuizKeys keys = createQuiz(*teacher);
    auto lin = client();
    ASSERT_EQ(joinQuiz(*lin, keys.code, "Lin").value("ok", false), true);
    // The nickname is held as Json and not as a string, so that the last case can put the number 7
    // in its place.
    struct Case {
        Json nickname;
        const char* error;
    };
    // The first five cases all come down to the seated "Lin": as it stands, with blanks around it,
    // in capitals, in full-width letters and with a Cyrillic letter for the "i". The next two hide
    // a zero-width joiner and a right-to-left override, which are refused as such and not
    // compared. The 33 letters are one over the bound.
    const Case cases[] = {
        {"Lin", "Nickname already taken"},
        {"  Lin\t", "Nickname already taken"},
        {"LIN", "Nickname already taken"},
        {"\uff2c\uff49\uff4e", "Nickname already taken"},
        {"L\u0456n", "Nickname already taken"},
        {"Li\u200dn", "Nickname must not contain invisible characters"},
        {"\u202eLin", "Nickname must not contain invisible characters"},
        {"   ", "Nickname must not be empty"},
        {"Player", "\"Player\" cannot be used as a nickname"},
        {std::string(33, 'a'), "Nickname is too long (at most 32 characters)"},
        {"Li\x01n", "Nickname must not contain control characters"},
        {7, "\"nickname\" must be a text"},
    };
    for (const auto& c : cases) {
        auto other = client();
        // The empty nickname argument never reaches the relay: joinQuiz merges the extra object
        // over its frame, so the case's value replaces it with its own JSON type.
        const Json r = joinQuiz(*other, keys.code, "", {{"nickname", c.nickname}});
        EXPECT_EQ(r["ok"], false) << c.nickname.dump();
        EXPECT_EQ(r.value("error", ""), c.error) << c.nickname.dump();
    }
    // The rooms' bound: 32 characters of Chinese are 32, not 96 bytes' worth.
    auto long_name = client();
    EXPECT_EQ(joinQuiz(*long_name, keys.code, "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二").value("ok", false),
              true);
    EXPECT_EQ(joinQuiz(*long_name, "999999", "Bo")["error"], "No quiz with this code");
}

// A seat token comes with the join reply. Showing it on a second socket moves the seat there while
// the first socket is still open, and the relay then closes the first one. Without the right token
// the nickname simply counts as taken.
TEST_F(QuizAuthorityTest, TheSeatTokenTakesTheSeatBackBeforeTheOldSocketIsKnownDead) {
    auto teacher = client();
    const QuizKeys keys = createQuiz(*teacher);
    auto first = client();
    const Json joined = joinQuiz(*first, keys.code, "Lin");
    const std::string seatToken = joined.value("seat_token", "");
    push(*teacher, keys, 0);
    ASSERT_TRUE(quizState(*first, questionOpen(0)));
    ASSERT_EQ(answer(*first, keys.code, "Lin", rightAnswer(0))["correct"], true);

    auto again = client();
    EXPECT_EQ(joinQuiz(*again, keys.code, "Lin", {{"seat_token", "wrong"}})["error"], "Nickname already taken");
    const Json back = joinQuiz(*again, keys.code, "Lin", {{"seat_token", seatToken}});
    ASSERT_EQ(back.value("ok", false), true) << back.dump();
    EXPECT_EQ(back["rejoined"], true);
    // The reply names the question already open, index 0, where a join before the first question
    // gets -1.
    EXPECT_EQ(back["question_index"], 0);
    EXPECT_TRUE(first->waitClosed());
    // The seat keeps its score and its answer to the open question.
    const auto state = quizState(*again, [](const Json& s) { return s["status"] == "active"; });
    ASSERT_TRUE(state);
    EXPECT_EQ((*state)["my_answer_index"], rightAnswer(0));
    EXPECT_EQ(board(*state), (std::vector<std::string>{"Lin:10"}));
    EXPECT_EQ((*state)["player_count"], 1);
    // The option sent now is the wrong one, yet the acknowledgement says correct: it repeats the
    // result of the first answer, given on the old socket, and the new option changes nothing.
    const Json second = answer(*again, keys.code, "Lin", wrongAnswer(0));
    EXPECT_EQ(second["already_answered"], true);
    EXPECT_EQ(second["correct"], true);

    // A seat whose socket has gone still answers to its token alone.
    again.reset();
    // One peer left means the teacher alone. The relay learns of the closed socket only through
    // the event loop, so without this wait the next joins might still meet a live seat, the case
    // already covered above.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->peerCount() == 1; }, 5000));
    auto third = client();
    EXPECT_EQ(joinQuiz(*third, keys.code, "Lin")["error"], "Nickname already taken");
    // The same token works a second time, so taking a seat back does not use it up.
    EXPECT_EQ(joinQuiz(*third, keys.code, "Lin", {{"seat_token", seatToken}})["rejoined"], true);
}

// Lin's socket has properly joined the quiz, which shows that a seat gives no right to host
// requests. The later part checks that the token, and not the socket that created the quiz, makes
// the host.
TEST_F(QuizAuthorityTest, HostRequestsNeedTheHostToken) {
    auto teacher = client();
    const QuizKeys keys = createQuiz(*teacher);
    auto lin = client();
    ASSERT_EQ(joinQuiz(*lin, keys.code, "Lin").value("ok", false), true);

    for (const char* token : {"", "not-the-token"}) {
        for (const char* action : {"push_q", "reveal", "end"}) {
            // Index 0 names a real question, so for push_q the token is the only thing wrong with
            // the frame. The frame is written out because host() would fill in the true token.
            lin->send({{"action", action}, {"session_code", keys.code}, {"host_token", token}, {"question_index", 0}});
            const Json r = lin->reply("error");
            EXPECT_EQ(r["error"], "Wrong host token") << action;
            EXPECT_EQ(r["action"], action);
        }
    }
    // This reads the relay's own session: none of the six requests, two tokens by three actions,
    // has moved the quiz on.
    EXPECT_EQ(quizzes->session(keys.code)->status, QuizStatus::waiting);

    auto hijack = client();
    hijack->send({{"action", "rejoin_host"}, {"session_code", keys.code}, {"host_token", ""}});
    // A refused rejoin is answered in a host_rejoined frame with an error in it, unlike the three
    // actions above, which get an error frame.
    EXPECT_EQ(hijack->reply("host_rejoined")["error"], "Wrong host token");

    // The host on a new socket takes its quiz back with the token and hears its states.
    auto back = client();
    back->send({{"action", "rejoin_host"}, {"session_code", keys.code}, {"host_token", keys.hostToken}});
    EXPECT_EQ(back->reply("host_rejoined").value("ok", false), true);
    push(*back, keys, 0);
    const auto state = quizState(*back, questionOpen(0));
    ASSERT_TRUE(state);
    EXPECT_EQ((*state)["my_answer_index"], -1);
}

// Each list breaks one rule, and the expected text pins which rule was applied. Every refused
// create must leave no session behind, and the same socket must still be able to create a quiz
// afterwards.
TEST_F(QuizAuthorityTest, CreateChecksItsQuestions) {
    auto teacher = client();
    const Json good = questions(1)[0];
    // Copies the good question and replaces one field, so that a case cannot fail for a second
    // reason.
    auto with = [&](const char* key, Json value) {
        Json q = good;
        q[key] = std::move(value);
        // The array is spelled out because with this JSON library braces around a single value may
        // give the value itself and not a list of one.
        return Json::array({q});
    };
    Json tooMany = questions(51);
    struct Case {
        Json list;
        const char* error;
    };
    // The bounds are tried just outside: 51 questions, 0 and 5 options, index 4 and -1 where the
    // options are 0 to 3, and 201 characters of translation.
    const Case cases[] = {
        {Json::array(), "A quiz needs at least one question"},
        {tooMany, "A quiz has at most 50 questions"},
        {"questions", "\"questions\" must be a list"},
        {Json::array({3}), "Question 1: is not an object"},
        {with("options", Json::array()), "Question 1: must have 1 to 4 options"},
        {with("options", {"1", "2", "3", "4", "5"}), "Question 1: must have 1 to 4 options"},
        {with("options", {"1", 2}), "Question 1: \"options\" must be a list of texts that are not empty"},
        {with("correct_index", 4), "Question 1: \"correct_index\" must name one of its options"},
        {with("correct_index", -1), "Question 1: \"correct_index\" must name one of its options"},
        {with("correct_index", "0"), "Question 1: \"correct_index\" must be an integer"},
        {with("type", "essay"),
         "Question 1: \"type\" must be \"charToPinyin\", \"pinyinToChar\" or \"toneSelect\""},
        {with("translation", std::string(201, 'x')),
         "Question 1: \"translation\" is too long (at most 200 characters)"},
    };
    for (const auto& c : cases) {
        const Json r = create(*teacher, c.list);
        // The text is cut to 80 characters, since the list of 51 questions would otherwise flood a
        // failure message.
        EXPECT_EQ(r["ok"], false) << c.list.dump().substr(0, 80);
        EXPECT_EQ(r.value("error", ""), c.error) << c.list.dump().substr(0, 80);
    }
    EXPECT_EQ(quizzes->sessionCount(), 0u);
    Json fifty = questions(50);
    EXPECT_EQ(create(*teacher, fifty).value("ok", false), true);
}

// The refusals come in the order of a quiz's life: before a question is open, while one is open,
// and after its reveal. Neither socket is replaced, so each refusal must also leave the connection
// usable.
TEST_F(QuizAuthorityTest, BadRequestsAreRefusedAndLeaveTheQuizUnharmed) {
    auto teacher = client();
    const QuizKeys keys = createQuiz(*teacher, 2);
    auto lin = client();
    ASSERT_EQ(joinQuiz(*lin, keys.code, "Lin").value("ok", false), true);

    EXPECT_EQ(answer(*lin, keys.code, "Lin", 0)["error"], "No question is open for answers");
    push(*teacher, keys, 0);
    ASSERT_TRUE(quizState(*lin, questionOpen(0)));
    EXPECT_EQ(answer(*lin, keys.code, "Lin", 4)["error"], "\"answer_index\" names no option of this question");
    EXPECT_EQ(answer(*lin, keys.code, "Lin", -1)["ok"], false);
    // Written out because answer() takes an int and could not send 1.5; likewise useCard() below
    // would always send "swap".
    lin->send({{"action", "answer"}, {"session_code", keys.code}, {"nickname", "Lin"}, {"answer_index", 1.5}});
    EXPECT_EQ(lin->reply("answer_ack")["error"], "\"answer_index\" must be an integer");
    lin->send({{"action", "use_card"}, {"session_code", keys.code}, {"nickname", "Lin"}, {"card_type", "double"}});
    EXPECT_EQ(lin->reply("card_used")["error"], "Unknown card type");

    push(*teacher, keys, 0);
    EXPECT_EQ(teacher->reply("error")["error"], "This question was already asked");
    // The quiz has two questions, indexes 0 and 1, so 2 is the first index past the end.
    push(*teacher, keys, 2);
    EXPECT_EQ(teacher->reply("error")["error"], "No question with this index");
    host(*teacher, keys, "push_q", {{"question_index", "1"}});
    EXPECT_EQ(teacher->reply("error")["error"], "\"question_index\" must be an integer");

    // A list is valid JSON, so this tests the demand for an object and not the parser.
    lin->sendText(QStringLiteral("[1,2]"));
    EXPECT_EQ(lin->reply("error")["error"], "Frame is not a JSON object");
    lin->send({{"action", "answer_everything"}});
    EXPECT_EQ(lin->reply("error")["error"], "Unknown action");

    // The question is still open and still scores.
    EXPECT_EQ(answer(*lin, keys.code, "Lin", rightAnswer(0))["correct"], true);
    host(*teacher, keys, "reveal");
    const auto state = quizState(*teacher, status("reveal"));
    ASSERT_TRUE(state);
    // Ten points show that the refused indexes 4, -1 and 1.5 were not taken as Lin's one answer to
    // this question.
    EXPECT_EQ(board(*state), (std::vector<std::string>{"Lin:10"}));
    host(*teacher, keys, "reveal");
    EXPECT_EQ(teacher->reply("error")["error"], "No question is open");
    EXPECT_EQ(answer(*lin, keys.code, "Lin", rightAnswer(0))["error"], "No question is open for answers");
}

class QuizJoinLimitTest : public QuizFixture {
protected:
    // The limits are set before the base SetUp runs, so that they are in place for whatever it
    // sets up.
    void SetUp() override {
        settings.joinsPerWindow = 3;
        settings.joinWindowMs = 10'000;
        QuizFixture::SetUp();
    }
};

// Lin's join still fits into the budget of three and Mei's does not, so creating the room and the
// quiz has already used two of it. All clients come from the same address, which is what they
// share.
TEST_F(QuizJoinLimitTest, RoomsAndQuizzesShareOneBudgetOfJoinsPerAddress) {
    auto lead = client();
    createRoom(*lead);
    auto teacher = client();
    const QuizKeys keys = createQuiz(*teacher);
    auto lin = client();
    ASSERT_EQ(joinQuiz(*lin, keys.code, "Lin").value("ok", false), true);
    auto mei = client();
    const Json refused = joinQuiz(*mei, keys.code, "Mei");
    EXPECT_EQ(refused["ok"], false);
    // rfind with position 0 can match only at the start, so this checks the beginning of the
    // message and leaves its ending open.
    EXPECT_EQ(refused.value("error", "").rfind("Too many attempts", 0), 0u) << refused.dump();
    // One full window of 10,000 ms on the manual clock is enough to be let in again, on the very
    // socket that was refused.
    clock.advance(settings.joinWindowMs);
    EXPECT_EQ(joinQuiz(*mei, keys.code, "Mei").value("ok", false), true);
}

}  // namespace
}  // namespace quillon::relay::test
