#pragma once
// One WebSocket connection of the speech session. connect() replaces the
// current connection with a new one and waits at most 5 seconds for its
// handshake; listen() hands the connection's frames, errors and end to the
// caller; send() drops data quietly once the connection is gone; close()
// ends it and keeps it as the current (closed) connection, no longer
// listened to: the callbacks given to listen() are released then. A
// connect() or close() still waiting when the connection is replaced or the
// helper destroyed ends at once (connect() with an error).
//
// The address of a speech socket carries a signature or a token, so it never
// appears in a log line or an error text made here.

#include "app/backend/timers/timer_source.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QWebSocket;

namespace quillon::speech {

// A frame from the peer: a text frame or a binary frame.
using SocketFrame = std::variant<QString, QByteArray>;

class WebSocketHelper {
public:
    static constexpr std::chrono::milliseconds kConnectTimeout{5000};
    static constexpr std::chrono::milliseconds kCloseTimeout{2000};

    explicit WebSocketHelper(std::shared_ptr<TimerSource> timers);
    ~WebSocketHelper();
    WebSocketHelper(const WebSocketHelper&) = delete;
    WebSocketHelper& operator=(const WebSocketHelper&) = delete;

    // Nothing when the socket opened; otherwise the error
    // "WebSocket connection failed: " followed by the cause.
    QCoro::Task<std::optional<QString>> connect(const QString& url);

    // Subscribes to the current connection; nothing when there is none.
    void listen(std::function<void()> onDone, std::function<void(const QString&)> onError,
                std::function<void(const SocketFrame&)> onMessage);

    void send(const QString& text);
    void send(const QByteArray& bytes);

    // Closes the connection and waits (at most kCloseTimeout) until it is gone.
    QCoro::Task<void> close();

    bool isOpen() const;
    bool hasChannel() const { return _channel != nullptr; }

private:
    void replaceChannel(QWebSocket* socket);
    // Drops the listener's connections of the current channel, and with them
    // its copies of the caller's callbacks.
    void releaseListener();

    std::shared_ptr<TimerSource> timers_;
    QWebSocket* _channel = nullptr;  // owned; deleted later so no signal of it is cut short
    // The wait of a connect() or close() on the current channel; settled when
    // the channel is replaced or the helper destroyed, so that wait ends then.
    QPointer<QObject> pendingWait_;
};

}  // namespace quillon::speech
