#pragma once
// The WebSocket side shared by the fake speech recognisers: a server on
// 127.0.0.1 that records what its clients send (request addresses, text
// frames, binary frames, closes) and lets the vendor fake or the test answer.
// It can also hold every connection in its handshake for ever, so a client's
// connect time-out can be tested.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>

namespace quillon::test {

class FakeSpeechSocketServer : public QObject {
    Q_OBJECT
public:
    explicit FakeSpeechSocketServer(QObject* parent = nullptr);
    ~FakeSpeechSocketServer() override;

    // Listens on 127.0.0.1 on a free port.
    bool listen();
    quint16 port() const { return tcp_.serverPort(); }
    // "ws://127.0.0.1:<port>" followed by `pathAndQuery`.
    QString url(const QString& pathAndQuery = {}) const;

    // Accepts connections but never answers their handshake.
    void setStallHandshake(bool stall) { stall_ = stall; }

    QList<QUrl> requestUrls() const { return requestUrls_; }
    QStringList textFrames() const { return textFrames_; }
    QList<QByteArray> binaryFrames() const { return binaryFrames_; }
    QByteArray binaryBytes() const;
    int connectionCount() const { return int(requestUrls_.size()); }
    int tcpConnectionCount() const { return tcpConnections_; }
    int closedCount() const { return closed_; }
    bool hasOpenClient() const;

    // To the latest client.
    void sendText(const QString& text);
    void sendBinary(const QByteArray& bytes);
    void closeClient();

Q_SIGNALS:
    void clientConnected();
    void textReceived(const QString& text);
    void binaryReceived(const QByteArray& bytes);
    void clientClosed();

protected:
    // A vendor's protocol; the base answers nothing.
    virtual void onClientConnected(QWebSocket* client) { Q_UNUSED(client); }
    virtual void onText(QWebSocket* client, const QString& text) {
        Q_UNUSED(client);
        Q_UNUSED(text);
    }
    virtual void onBinary(QWebSocket* client, const QByteArray& bytes) {
        Q_UNUSED(client);
        Q_UNUSED(bytes);
    }

    QWebSocket* latestClient() const { return client_; }

private:
    void acceptTcp();
    void acceptWebSocket();

    QTcpServer tcp_;
    QWebSocketServer ws_;
    bool stall_ = false;
    QList<QPointer<QTcpSocket>> stalled_;
    QPointer<QWebSocket> client_;
    QList<QUrl> requestUrls_;
    QStringList textFrames_;
    QList<QByteArray> binaryFrames_;
    int tcpConnections_ = 0;
    int closed_ = 0;
};

}  // namespace quillon::test
