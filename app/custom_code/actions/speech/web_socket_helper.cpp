#include "app/custom_code/actions/speech/web_socket_helper.h"

#include "app/custom_code/actions/speech/coroutine_event.h"

#include <QDebug>
#include <QPointer>
#include <QUrl>
#include <QWebSocket>

namespace quillon::speech {

namespace {

// Settles once with the outcome of a wait (empty error: success). It is the
// context of the socket connections that settle it, so they end with it.
class WaitOutcome : public QObject {
public:
    void settle(const QString& error) {
        if (settled_) return;
        settled_ = true;
        error_ = error;
        done_.notify();
    }
    bool isSettled() const { return settled_; }
    QString error() const { return error_; }
    auto wait() { return done_.wait(); }

private:
    bool settled_ = false;
    QString error_;
    CoroutineEvent done_;
};

// An error text of the socket layer with every trace of the address removed.
QString withoutAddress(QString text, const QUrl& url) {
    const QString full = url.toString();
    const QString query = url.query(QUrl::FullyEncoded);
    const QString decodedQuery = url.query(QUrl::FullyDecoded);
    for (const QString& secret : {full, url.toString(QUrl::FullyEncoded), query, decodedQuery}) {
        if (!secret.isEmpty()) text.replace(secret, QStringLiteral("<address>"));
    }
    return text;
}

}  // namespace

WebSocketHelper::WebSocketHelper(std::shared_ptr<TimerSource> timers) : timers_(std::move(timers)) {}

WebSocketHelper::~WebSocketHelper() { replaceChannel(nullptr); }

void WebSocketHelper::replaceChannel(QWebSocket* socket) {
    // Its waiter resumes on a later round of the event loop, never in here.
    if (auto* wait = static_cast<WaitOutcome*>(pendingWait_.data())) {
        wait->settle(QStringLiteral("the connection was replaced"));
    }
    pendingWait_.clear();
    if (_channel) {
        _channel->disconnect();
        _channel->abort();
        _channel->deleteLater();
    }
    _channel = socket;
}

QCoro::Task<std::optional<QString>> WebSocketHelper::connect(const QString& url) {
    const QUrl address(url);
    auto* socket = new QWebSocket();
    replaceChannel(socket);
    QPointer<QWebSocket> guard(socket);

    auto outcome = std::make_shared<WaitOutcome>();
    WaitOutcome* o = outcome.get();
    pendingWait_ = o;
    QObject::connect(socket, &QWebSocket::connected, o, [o] { o->settle({}); });
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), o,
                     [o, socket, address] { o->settle(withoutAddress(socket->errorString(), address)); });
    QObject::connect(socket, &QWebSocket::disconnected, o, [o, socket, address] {
        o->settle(socket->error() != QAbstractSocket::UnknownSocketError
                      ? withoutAddress(socket->errorString(), address)
                      : QStringLiteral("the connection closed during the handshake"));
    });
    QObject::connect(socket, &QObject::destroyed, o, [o] { o->settle(QStringLiteral("the connection was replaced")); });
    const auto deadline =
        timers_->startSingleShot(kConnectTimeout, [o] { o->settle(QStringLiteral("no handshake within 5 seconds")); });

    if (!address.isValid() || address.isRelative()) {
        o->settle(QStringLiteral("the address is not a valid URI"));
    } else {
        socket->open(address);
    }
    if (!o->isSettled()) {
        auto settled = o->wait();  // a named awaiter: no temporary inside the co_await
        co_await settled;
    }

    // The outcome's connections end with it, so a late signal of the socket finds nobody.
    if (o->error().isEmpty() && guard && guard->state() == QAbstractSocket::ConnectedState) co_return std::nullopt;
    if (guard) guard->abort();
    const QString cause = o->error().isEmpty() ? QStringLiteral("the connection was lost") : o->error();
    co_return QStringLiteral("WebSocket connection failed: ") + cause;
}

void WebSocketHelper::listen(std::function<void()> onDone, std::function<void(const QString&)> onError,
                             std::function<void(const SocketFrame&)> onMessage) {
    QWebSocket* socket = _channel;
    if (!socket) return;
    QObject::connect(socket, &QWebSocket::textMessageReceived, socket, [onMessage](const QString& text) {
        if (onMessage) onMessage(SocketFrame(text));
    });
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, socket, [onMessage](const QByteArray& bytes) {
        if (onMessage) onMessage(SocketFrame(bytes));
    });
    // A peer that hangs up ends the stream (onDone); it is not an error of it.
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), socket,
                     [onError, socket](QAbstractSocket::SocketError error) {
                         if (error == QAbstractSocket::RemoteHostClosedError || !onError) return;
                         onError(withoutAddress(socket->errorString(), socket->requestUrl()));
                     });
    QObject::connect(socket, &QWebSocket::disconnected, socket, [onDone] {
        if (onDone) onDone();
    });
}

bool WebSocketHelper::isOpen() const { return _channel && _channel->state() == QAbstractSocket::ConnectedState; }

void WebSocketHelper::send(const QString& text) {
    if (isOpen()) _channel->sendTextMessage(text);
}

void WebSocketHelper::send(const QByteArray& bytes) {
    if (isOpen()) _channel->sendBinaryMessage(bytes);
}

void WebSocketHelper::releaseListener() {
    // The listener's connections are the ones whose context is the socket itself.
    if (_channel) QObject::disconnect(_channel, nullptr, _channel, nullptr);
}

QCoro::Task<void> WebSocketHelper::close() {
    QPointer<QWebSocket> socket(_channel);
    if (!socket) co_return;
    if (socket->state() == QAbstractSocket::UnconnectedState) {
        releaseListener();
        co_return;
    }
    if (socket->state() != QAbstractSocket::ConnectedState) {
        // Still in its handshake (or already closing): nothing to say goodbye on.
        socket->abort();
        releaseListener();
        co_return;
    }

    auto outcome = std::make_shared<WaitOutcome>();
    WaitOutcome* o = outcome.get();
    pendingWait_ = o;
    QObject::connect(socket, &QWebSocket::disconnected, o, [o] { o->settle({}); });
    QObject::connect(socket, &QObject::destroyed, o, [o] { o->settle({}); });
    const auto deadline = timers_->startSingleShot(kCloseTimeout, [o] { o->settle(QStringLiteral("timeout")); });
    // What the socket reports while it goes down is no news to the listener.
    QObject::disconnect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), socket, nullptr);
    socket->close();
    if (socket && socket->state() == QAbstractSocket::UnconnectedState) o->settle({});
    if (!o->isSettled()) {
        auto settled = o->wait();  // a named awaiter: no temporary inside the co_await
        co_await settled;
    }
    // Only `socket` and the outcome are used from here: the helper may be gone.
    if (socket && socket->state() != QAbstractSocket::UnconnectedState) socket->abort();
    if (socket) QObject::disconnect(socket, nullptr, socket, nullptr);
}

}  // namespace quillon::speech
