#pragma once
// The load test's client socket: a WebSocket client on a QTcpSocket that
// reads every complete frame as soon as its bytes are there and writes
// without Nagle delay. Qt's own client hands over one message per readyRead,
// so frames that arrive together wait for the next packet; under a room's
// fan-out that queueing, not the relay, would set the measured latency.

#include <string>

#include <QObject>
#include <QTcpSocket>

namespace quillon::relay::load {

class LoadSocket : public QObject {
    Q_OBJECT
public:
    explicit LoadSocket(QObject* parent = nullptr);
    void open(const QString& host, quint16 port);
    void sendText(const std::string& text);
    void close();
    bool isOpen() const { return open_; }

signals:
    void connected();
    void textReceived(const QByteArray& utf8);
    void disconnected();

private:
    void onReadable();

    QTcpSocket socket_;
    QByteArray buffer_;
    QByteArray message_;  // a fragmented message so far
    bool upgraded_ = false;
    bool open_ = false;
};

}  // namespace quillon::relay::load
