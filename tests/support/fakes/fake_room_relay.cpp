/*
 * Turns each text frame into a recorded JSON request, answers pings itself and hands the rest to
 * the test's callback, which replies through send().
 */
#include "tests/support/fakes/fake_room_relay.h"

namespace quillon::test {

std::vector<std::string> FakeRoomRelay::actions() const {
    std::vector<std::string> out;
    for (const Json& r : requests_) {
        const std::string action = r.value("action", "");
        // A request without an action is kept as an empty string.
        if (action != "ping") out.push_back(action);
    }
    return out;
}

// Unlike actions(), this can count pings too.
int FakeRoomRelay::count(const std::string& action) const {
    int n = 0;
    for (const Json& r : requests_) n += r.value("action", "") == action ? 1 : 0;
    return n;
}

void FakeRoomRelay::send(const Json& frame) { sendText(QString::fromStdString(frame.dump())); }

void FakeRoomRelay::onText(QWebSocket* client, const QString& text) {
    Q_UNUSED(client);
    // Text that does not parse yields a non-object instead of throwing; it is missing from
    // requests_ but remains in the base's textFrames().
    Json request = Json::parse(text.toStdString(), nullptr, false);
    if (!request.is_object()) return;
    requests_.push_back(request);
    if (request.value("action", "") == "ping") {
        if (answerPings_) send(Json{{"type", "pong"}});
        return;
    }
    if (answer_) answer_(*this, request);
}

}  // namespace quillon::test

#include "moc_fake_room_relay.cpp"
