/*
 * Turns the frames of a live quiz into short calls for the tests. createQuiz sends a list from
 * questions() and hands back the code and host token, which host() puts into later host requests.
 * Joining, answering and playing a card each wait for their own reply type, while host() and
 * push() only send, so the caller must wait for a state or an error frame afterwards. The class
 * keeps no state of its own: codes, tokens and nicknames all pass through parameters.
 */
#pragma once
// The steps every live quiz test starts with: a host's quiz of ready-made
// questions, pupils in it, answers and host requests.

#include <string>

#include "tests/relay/relay_fixture.h"

namespace quillon::relay::test {

// Both texts are empty when the relay's reply did not carry them.
struct QuizKeys {
    std::string code;
    std::string hostToken;
};

class QuizFixture : public RelayFixture {
protected:
    // Question i asks for the tone of 妈 and is right at option i % 4.
    static Json questions(int count) {
        Json list = Json::array();
        for (int i = 0; i < count; ++i) {
            list.push_back({{"zi", "妈"},
                            {"pinyin", "ma1"},
                            {"translation", "mother"},
                            {"type", "toneSelect"},
                            {"options", {"1", "2", "3", "4"}},
                            {"correct_index", i % 4}});
        }
        return list;
    }
    static int rightAnswer(int question) { return question % 4; }
    // The next option, wrapping round: question 3 is right at 3 and wrong at 0.
    static int wrongAnswer(int question) { return (question + 1) % 4; }

    Json create(RelayTestClient& host, const Json& list, const std::string& title = "Tones") {
        host.send({{"action", "create"}, {"title", title}, {"host_name", "Ms Chen"}, {"questions", list}});
        return host.reply("created");
    }
    QuizKeys createQuiz(RelayTestClient& host, int count = 3) {
        const Json r = create(host, questions(count));
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so do
        // not compile in a function that returns one.
        EXPECT_EQ(r.value("ok", false), true) << r.dump();
        return {r.value("session_code", ""), r.value("host_token", "")};
    }
    Json joinQuiz(RelayTestClient& pupil, const std::string& code, const std::string& nickname,
                  Json extra = Json::object()) {
        Json frame = {{"action", "join"}, {"session_code", code}, {"nickname", nickname}, {"mascot_pack_id", nullptr}};
        // Merging overwrites as well as adds, so a caller can replace even the nickname with a
        // value of another type.
        frame.update(extra);
        pupil.send(frame);
        return pupil.reply("joined");
    }
    static void host(RelayTestClient& c, const QuizKeys& keys, const std::string& action, Json extra = Json::object()) {
        Json frame = {{"action", action}, {"session_code", keys.code}, {"host_token", keys.hostToken}};
        frame.update(extra);
        c.send(frame);
    }
    static void push(RelayTestClient& c, const QuizKeys& keys, int index) {
        host(c, keys, "push_q", {{"question_index", index}});
    }
    static Json answer(RelayTestClient& pupil, const std::string& code, const std::string& nickname, int index) {
        // The index goes out unchecked, so that tests can send -1 or 4.
        pupil.send({{"action", "answer"}, {"session_code", code}, {"nickname", nickname}, {"answer_index", index}});
        return pupil.reply("answer_ack");
    }
    static Json useCard(RelayTestClient& pupil, const std::string& code, const std::string& nickname) {
        pupil.send({{"action", "use_card"}, {"session_code", code}, {"nickname", nickname}, {"card_type", "swap"}});
        return pupil.reply("card_used");
    }
    static std::optional<Json> quizState(RelayTestClient& c, const std::function<bool(const Json&)>& test) {
        return c.waitFor("state", test);
    }
    static std::function<bool(const Json&)> questionOpen(int index) {
        // Captured by value, since the returned function is used after this call has ended. The
        // same holds for the text in status(), which is often a temporary.
        return [index](const Json& s) { return s["status"] == "active" && s["question_index"] == index; };
    }
    static std::function<bool(const Json&)> status(const std::string& wanted) {
        return [wanted](const Json& s) { return s["status"] == wanted; };
    }
    // The leaderboard as "name:score" texts, in the relay's order.
    static std::vector<std::string> board(const Json& state) {
        std::vector<std::string> out;
        for (const auto& e : state["leaderboard"]) {
            // Ten points for Lin become "Lin:10", so one comparison of lists checks names, scores
            // and order together.
            out.push_back(e["nickname"].get<std::string>() + ":" + std::to_string(e["score"].get<int>()));
        }
        return out;
    }
};

}  // namespace quillon::relay::test
