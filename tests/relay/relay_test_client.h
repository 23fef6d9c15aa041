#pragma once
// A scripted room client for the relay tests: a QWebSocket that keeps every
// frame it receives, in order, and waits for outcomes (a frame of a type, a
// state that satisfies a test, the socket closing) instead of sleeping.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QSslConfiguration>
#include <QUrl>
#include <QWebSocket>

#include "relay/protocol/frame_reader.h"

namespace quillon::relay::test {

class RelayTestClient {
public:
    explicit RelayTestClient(const QUrl& url, const QSslConfiguration* tls = nullptr);
    ~RelayTestClient();

    bool connected() const { return connected_; }
    void send(const Json& frame);
    void sendText(const QString& text);

    // The next frame of the type (after the last one waited for) that also
    // satisfies the test; nothing after the time-out.
    std::optional<Json> waitFor(const std::string& type, const std::function<bool(const Json&)>& test = {},
                                int timeoutMs = 5000);
    // Waits for the reply to a request: the next frame of the type.
    Json reply(const std::string& type) { return waitFor(type).value_or(Json()); }
    bool waitClosed(int timeoutMs = 5000);

    // Frames of the type received so far, waited for or not.
    std::vector<Json> all(const std::string& type) const;
    // Whether any frame received so far holds the text anywhere.
    bool anyFrameHolds(const std::string& text) const;
    QWebSocketProtocol::CloseCode closeCode() const { return socket_.closeCode(); }
    QWebSocket& socket() { return socket_; }

private:
    QWebSocket socket_;
    std::vector<Json> frames_;
    std::size_t cursor_ = 0;
    bool connected_ = false;
    bool closed_ = false;
};

}  // namespace quillon::relay::test
