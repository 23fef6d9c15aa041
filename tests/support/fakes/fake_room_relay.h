#pragma once
// A scripted classroom relay for the room client's tests: it speaks the room
// frames (one JSON object per text frame) but answers only what the test
// tells it to, so refusals, late replies, malformed frames and a relay that
// closes mid-wait can be staged. Pings get a pong unless told otherwise.
// The real relay (relay/) is used wherever the flow itself is under test.

#include "tests/support/fakes/fake_speech_socket_server.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace quillon::test {

class FakeRoomRelay : public FakeSpeechSocketServer {
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;
    using Answer = std::function<void(FakeRoomRelay& relay, const Json& request)>;

    explicit FakeRoomRelay(QObject* parent = nullptr) : FakeSpeechSocketServer(parent) {}

    // Called for every request but "ping"; none: requests go unanswered.
    void setAnswer(Answer answer) { answer_ = std::move(answer); }
    void setAnswerPings(bool answer) { answerPings_ = answer; }

    // Every decoded request, pings included, in order.
    const std::vector<Json>& requests() const { return requests_; }
    // The actions of the requests, pings left out.
    std::vector<std::string> actions() const;
    int count(const std::string& action) const;

    // To the latest client.
    void send(const Json& frame);

protected:
    void onText(QWebSocket* client, const QString& text) override;

private:
    Answer answer_;
    bool answerPings_ = true;
    std::vector<Json> requests_;
};

}  // namespace quillon::test
