// Quiz frames as the relay reads them from a host and a pupil. Each input is
// one frame, routed by its "action" into a quiz that has a host, a pupil and
// an open question, once as the host's socket and once as the pupil's.
// Handling never throws, every frame sent back is a JSON object with a
// "type", and no frame the pupil receives gives away the right option of
// the open question.

#include "relay/protocol/frame_reader.h"
#include "relay/server/join_rate_limiter.h"
#include "relay/server/manual_relay_clock.h"
#include "relay/server/quiz_service.h"
#include "relay/server/secret_source.h"
#include "tests/fuzz/fuzz_check.h"

#include <string>
#include <vector>

using namespace quillon::relay;

namespace {

class RecordingPeer : public RelayPeer {
public:
    using RelayPeer::RelayPeer;
    void send(const QString& text) override { sent.push_back(text.toStdString()); }
    void close(const QString&) override { closed = true; }
    QString address() const override { return QStringLiteral("127.0.0.1"); }
    std::vector<std::string> sent;
    bool closed = false;
};

// Fixed codes and tokens, so that seeds can name them.
class FixedSecrets : public SecretSource {
public:
    std::string roomCode() override { return "246810"; }
    std::string token() override { return "token-" + std::to_string(++n_); }

private:
    int n_ = 0;
};

Json parseOrDie(const std::string& text) {
    const DecodedFrame d = decodeFrame(text);
    FUZZ_CHECK(d.object.has_value());
    return *d.object;
}

void route(ActionTable& table, RelayPeer& peer, const Json& frame) {
    FrameReader r(frame);
    const auto action = r.text("action");
    if (!action) return;
    const auto it = table.find(*action);
    if (it != table.end()) it->second(peer, frame);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const DecodedFrame decoded = decodeFrame(quillon::fuzz::text(data, size));
    if (!decoded.object) return 0;

    RelaySettings settings;
    ManualRelayClock clock;
    FixedSecrets secrets;
    JoinRateLimiter limiter(1000, 10'000);
    QuizService quizzes(settings, clock, secrets, limiter);
    ActionTable table;
    quizzes.registerActions(table);
    RecordingPeer host(1), pupil(2);
    // token-1 is the host token, token-2 the pupil's seat token; the right option is 2.
    route(table, host,
          parseOrDie(R"({"action":"create","title":"t","questions":[{"zi":"妈","pinyin":"ma1","type":"toneSelect",)"
                     R"("options":["1","2","3","4"],"correct_index":2}]})"));
    route(table, pupil, parseOrDie(R"({"action":"join","session_code":"246810","nickname":"Lin"})"));
    route(table, host,
          parseOrDie(R"({"action":"push_q","session_code":"246810","host_token":"token-1","question_index":0})"));
    FUZZ_CHECK(quizzes.sessionCount() == 1);
    pupil.sent.clear();

    route(table, host, *decoded.object);
    route(table, pupil, *decoded.object);
    clock.advance(1000);

    const QuizSession* session = quizzes.session("246810");
    const bool revealed = !session || session->status != QuizStatus::active;
    for (auto* peer : {&host, &pupil}) {
        for (const std::string& text : peer->sent) {
            const DecodedFrame out = decodeFrame(text);
            FUZZ_CHECK(out.object.has_value());
            FUZZ_CHECK(out.object->contains("type"));
            if (peer != &pupil || revealed) continue;
            const auto index = out.object->find("correct_index");
            FUZZ_CHECK(index == out.object->end() || *index == -1);
            const auto question = out.object->find("question");
            if (question != out.object->end() && question->is_object()) FUZZ_CHECK((*question)["correct_index"] == -1);
        }
    }
    return 0;
}
