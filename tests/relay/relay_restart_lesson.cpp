/*
 * Sets up a classroom and a live quiz on a relay, then proves that new sockets can take every
 * place back with the stored tokens. The first step fills the codes, tokens and clients that the
 * later steps rely on, so it has to succeed before places are taken back or the room is locked.
 * Taking places back replaces each client and compares what the relay reports with the values set
 * at the beginning: 10 points for Lin, round index 2 and answer 0.
 */
#include "tests/relay/relay_restart_lesson.h"

#include <gtest/gtest.h>

#include "tests/relay/relay_fixture.h"

namespace quillon::relay::test {

namespace {

Json quizQuestions() {
    Json list = Json::array();
    for (int i = 0; i < 3; ++i) {
        // The correct index follows the question's position, so question 0 has answer 0, which is
        // the one Lin gives in the quiz.
        list.push_back({{"zi", "妈"},
                        {"pinyin", "ma1"},
                        {"translation", "mother"},
                        {"type", "toneSelect"},
                        {"options", {"1", "2", "3", "4"}},
                        {"correct_index", i}});
    }
    return list;
}

// The 10 points come from the single score update Lin sends; a pupil without an entry counts as 0.
bool linScored(const Json& state) { return state["student_scores"].value("Lin", 0) == 10; }

}  // namespace

std::unique_ptr<RelayTestClient> Lesson::client(const QUrl& url) {
    auto c = std::make_unique<RelayTestClient>(url);
    EXPECT_TRUE(c->connected());
    return c;
}

bool Lesson::begin() {
    lead = client(url_);
    lead->send(createRoomFrame("Ms Chen", false));
    const Json created = lead->reply("classroom_created");
    code = created.value("classroom_code", "");
    hostToken = created.value("host_token", "");
    lin = client(url_);
    linToken = joinRoom(*lin, code, "Lin").value("seat_token", "");
    mei = client(url_);
    meiToken = joinRoom(*mei, code, "Mei").value("seat_token", "");
    // Everything after this needs the room code and these tokens, so a missing one ends the setup
    // here with the relay's reply in the message.
    if (code.empty() || hostToken.empty() || linToken.empty() || meiToken.empty()) {
        ADD_FAILURE() << "the room did not open: " << created.dump();
        return false;
    }
    lead->send({{"action", "classroom_start_game"}, {"classroom_code", code}, {"host_token", hostToken},
                {"game_type", "whack_bunny"}, {"config", {{"rounds", 3}, {"seconds", 60}}}});
    // Lin's own copy of the start is awaited, so the score that follows is sent once the game is
    // known on that socket.
    if (!lin->waitFor("game_started")) return false;
    lead->send({{"action", "classroom_game_state"}, {"classroom_code", code}, {"host_token", hostToken},
                {"state", {{"last_round", {{"round_index", 2}}}}}});
    lin->send({{"action", "classroom_score_update"}, {"classroom_code", code}, {"nickname", "Lin"}, {"delta", 10}});
    // The game state and the score travel on different sockets and may be handled in either order,
    // so only a push that shows both will do.
    const auto scored = lead->waitFor("classroom_state", [](const Json& s) {
        return linScored(s) && s["current_game"]["state"].contains("last_round");
    });
    EXPECT_TRUE(scored) << "no state with Lin's score and the game's state";

    quizHost = client(url_);
    quizHost->send({{"action", "create"}, {"title", "Tones"}, {"host_name", "Ms Chen"}, {"questions", quizQuestions()}});
    const Json quiz = quizHost->reply("created");
    quizCode = quiz.value("session_code", "");
    quizToken = quiz.value("host_token", "");
    quizLin = client(url_);
    quizLin->send({{"action", "join"}, {"session_code", quizCode}, {"nickname", "Lin"}, {"mascot_pack_id", nullptr}});
    quizLinToken = quizLin->reply("joined").value("seat_token", "");
    quizHost->send({{"action", "push_q"}, {"session_code", quizCode}, {"host_token", quizToken}, {"question_index", 0}});
    // The answer is sent once the question is open on Lin's side; the host's push goes through
    // another socket, so sending order alone would not ensure that.
    if (!quizLin->waitFor("state", [](const Json& s) { return s["status"] == "active"; })) return false;
    quizLin->send({{"action", "answer"}, {"session_code", quizCode}, {"nickname", "Lin"}, {"answer_index", 0}});
    EXPECT_EQ(quizLin->reply("answer_ack").value("correct", false), true);
    // The host's view must count the answer too, so a restart after this begins from a quiz with
    // one answer recorded.
    const auto answered = quizHost->waitFor("state", [](const Json& s) { return s["answered_count"] == 1; });
    EXPECT_TRUE(answered);
    return scored && answered && !quizLinToken.empty();
}

bool Lesson::takeBack() { return takeBack(url_); }

// Each assignment drops the old client and connects a new one, so this can be called after each
// restart and against another relay. The return value covers the places and the quiz state; the
// checks on the room's score and game record test failures without changing it.
bool Lesson::takeBack(const QUrl& url) {
    lead = client(url);
    lead->send({{"action", "rejoin_classroom"}, {"classroom_code", code}, {"host_token", hostToken}});
    const Json attached = lead->reply("classroom_rejoined");
    EXPECT_EQ(attached.value("ok", false), true) << attached.dump();
    lin = client(url);
    const Json linBack = joinRoom(*lin, code, "Lin", {{"seat_token", linToken}});
    EXPECT_EQ(linBack.value("rejoined", false), true) << linBack.dump();
    EXPECT_EQ(linBack.value("seat_token", ""), linToken);
    mei = client(url);
    const Json meiBack = joinRoom(*mei, code, "Mei", {{"seat_token", meiToken}});
    EXPECT_EQ(meiBack.value("rejoined", false), true) << meiBack.dump();
    // Pushes sent while places are still being taken back are passed over until the lead counts as
    // connected. Lin comes before Mei because Lin joined first, and a size of at least 2 leaves
    // space for a further pupil after them.
    const auto state = lead->waitFor("classroom_state", [](const Json& s) {
        const Json& names = s["student_names"];
        return names.size() >= 2 && names[0] == "Lin" && names[1] == "Mei" && s.value("lead_connected", false);
    });
    if (!state) {
        ADD_FAILURE() << "no state with both pupils and the lead back";
        return false;
    }
    // Kept so that a test can check more of the room afterwards, such as its sync mode.
    lastState = *state;
    EXPECT_TRUE(linScored(*state)) << state->dump();
    const Json& game = (*state)["current_game"];
    EXPECT_EQ(game.value("type", ""), "whack_bunny");
    EXPECT_EQ(game.value("status", ""), "active");
    EXPECT_EQ(game["config"].value("rounds", 0), 3);
    EXPECT_EQ(game["state"]["last_round"].value("round_index", -1), 2);

    quizHost = client(url);
    quizHost->send({{"action", "rejoin_host"}, {"session_code", quizCode}, {"host_token", quizToken}});
    const Json hostBack = quizHost->reply("host_rejoined");
    EXPECT_EQ(hostBack.value("ok", false), true) << hostBack.dump();
    quizLin = client(url);
    quizLin->send({{"action", "join"}, {"session_code", quizCode}, {"nickname", "Lin"}, {"seat_token", quizLinToken}});
    const Json quizBack = quizLin->reply("joined");
    EXPECT_EQ(quizBack.value("rejoined", false), true) << quizBack.dump();
    // The leaderboard is checked for entries before its first one is read, as a push may arrive
    // with an empty list.
    const auto quizState = quizLin->waitFor("state", [](const Json& s) {
        return s["question_index"] == 0 && !s["leaderboard"].empty() && s["leaderboard"][0]["score"] == 10;
    });
    EXPECT_TRUE(quizState) << "the quiz did not come back with Lin's points";
    if (quizState) {
        // The answer given before the restart was index 0; the default of -1 tells a missing
        // answer from that one.
        EXPECT_EQ(quizState->value("my_answer_index", -1), 0);
    }
    return attached.value("ok", false) && linBack.value("rejoined", false) && meiBack.value("rejoined", false) &&
           hostBack.value("ok", false) && quizBack.value("rejoined", false) && quizState.has_value();
}

void Lesson::lock() {
    lead->send({{"action", "set_sync_mode"}, {"classroom_code", code}, {"host_token", hostToken},
                {"sync_mode", "locked"}});
    // Seeing the mode on Lin's socket shows that the relay has applied the change, not just that
    // the lead sent it.
    EXPECT_TRUE(lin->waitFor("classroom_state", [](const Json& s) { return s["sync_mode"] == "locked"; }));
}

bool Lesson::secretsAbsentFrom(const QString& log) const {
    for (const std::string& secret : {hostToken, linToken, meiToken, quizToken, quizLinToken}) {
        if (log.contains(QString::fromStdString(secret))) {
            // The message leaves the token out, so the test's own output does not repeat it.
            ADD_FAILURE() << "a token stands in the relay's log";
            return false;
        }
    }
    return true;
}

}  // namespace quillon::relay::test
