/*
 * Drives a QWebSocket from the test's own thread. Signal handlers append decoded text frames to
 * frames_ and raise connected_ or closed_, and they run while a wait spins the Qt event loop.
 * Waiting calls therefore both receive frames and look for them, using cursor_ as the read
 * position, while the look-back calls scan frames_ from the start and leave cursor_ alone.
 */
#include "tests/relay/relay_test_client.h"

#include <algorithm>

#include <QTest>

#include "relay/protocol/frame_writer.h"

namespace quillon::relay::test {

RelayTestClient::RelayTestClient(const QUrl& url, const QSslConfiguration* tls) {
    QObject::connect(&socket_, &QWebSocket::connected, [this] { connected_ = true; });
    QObject::connect(&socket_, &QWebSocket::disconnected, [this] { closed_ = true; });
    QObject::connect(&socket_, &QWebSocket::textMessageReceived, [this](const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        auto decoded = decodeFrame(std::string_view(utf8.constData(), std::size_t(utf8.size())));
        // Undecodable text is kept as a marker object, since value() throws on a Json that is not
        // an object.
        frames_.push_back(decoded.object.value_or(Json{{"type", "<not an object>"}}));
    });
    if (tls) socket_.setSslConfiguration(*tls);
    socket_.open(url);
    (void)QTest::qWaitFor([this] { return connected_ || closed_; }, 5000);
}

// socket_ is declared first and destroyed last, so aborting here lets a late signal find the flags
// still alive.
RelayTestClient::~RelayTestClient() { socket_.abort(); }

void RelayTestClient::send(const Json& frame) { sendText(QString::fromStdString(encodeFrame(frame))); }

void RelayTestClient::sendText(const QString& text) { socket_.sendTextMessage(text); }

std::optional<Json> RelayTestClient::waitFor(const std::string& type, const std::function<bool(const Json&)>& test,
                                             int timeoutMs) {
    std::optional<Json> found;
    auto scan = [&] {
        // Frames passed over are lost to later waits: after a, b, a, waiting for b puts the cursor
        // at 2.
        for (std::size_t i = cursor_; i < frames_.size(); ++i) {
            const Json& f = frames_[i];
            if (f.value("type", "") == type && (!test || test(f))) {
                found = f;
                cursor_ = i + 1;
                return true;
            }
        }
        return false;
    };
    (void)QTest::qWaitFor(scan, timeoutMs);
    return found;
}

bool RelayTestClient::waitClosed(int timeoutMs) {
    return QTest::qWaitFor([this] { return closed_; }, timeoutMs);
}

std::vector<Json> RelayTestClient::all(const std::string& type) const {
    std::vector<Json> out;
    for (const auto& f : frames_) {
        if (f.value("type", "") == type) out.push_back(f);
    }
    return out;
}

bool RelayTestClient::anyFrameHolds(const std::string& text) const {
    return std::any_of(frames_.begin(), frames_.end(),
                       [&](const Json& f) { return f.dump().find(text) != std::string::npos; });
}

}  // namespace quillon::relay::test
