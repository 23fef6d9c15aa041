#pragma once
// A relay peer on a Qt WebSocket. It owns the socket; it drops a reader that
// lets more than the send-buffer bound pile up, so that one slow device
// never holds frames for everyone else, and it closes only from the event
// loop, never while a frame is being handled.

#include <memory>

#include <QObject>
#include <QWebSocket>

#include "relay/server/relay_peer.h"

namespace quillon::relay {

class SocketPeer : public QObject, public RelayPeer {
    Q_OBJECT
public:
    SocketPeer(std::uint64_t id, std::unique_ptr<QWebSocket> socket, qint64 maxSendBuffer);
    ~SocketPeer() override;

    void send(const QString& text) override;
    void close(const QString& reason) override;
    QString address() const override { return address_; }

    QWebSocket& socket() { return *socket_; }
    bool closing() const { return closing_; }
    std::int64_t lastSeenMs = 0;

signals:
    // The slow-reader bound was passed; the socket is being dropped.
    void overflowed();

private:
    std::unique_ptr<QWebSocket> socket_;
    qint64 maxSendBuffer_;
    QString address_;
    bool closing_ = false;
};

}  // namespace quillon::relay
