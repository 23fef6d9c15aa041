#pragma once
// One thread of the relay's network side. Every worker listens on the
// relay's one port (the kernel spreads new connections over them), answers
// the HTTP status path, upgrades WebSockets and does all reading and writing
// of the sockets it accepted. Rooms stay in the main thread: what a socket
// receives is handed there in order, and what the rooms send to a socket is
// queued here, so a fan-out's writes run on every worker's core at once.
//
// Sockets are named by their pointer between the threads; a socket is only
// ever touched in its worker and is deleted there, after every job queued
// for it before.

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include <QHostAddress>
#include <QObject>
#include <QSslConfiguration>
#include <QString>

class QTcpServer;
class QWebSocket;

namespace quillon::relay {

class RelayHttpServer;
class SocketWorker;

// Wakes the workers once per pass of the main thread's event loop, however
// many frames a pass queued for them: a fan-out to thirty sockets costs one
// wake-up per worker, not thirty. Lives in the main thread, where all
// sending happens.
class SocketWakeBatch : public QObject {
    Q_OBJECT
public:
    void schedule(SocketWorker* worker);

private:
    void wakeAll();
    std::vector<SocketWorker*> pending_;
    bool scheduled_ = false;
};

class SocketWorker : public QObject {
    Q_OBJECT
public:
    struct Setup {
        qintptr listeningDescriptor = -1;  // bound and listening, shared with the other workers
        std::optional<QSslConfiguration> tls;
        std::int64_t maxFrameBytes = 64 * 1024;
        std::int64_t maxSendBufferBytes = 1024 * 1024;
    };

    explicit SocketWorker(SocketWakeBatch& wakes);
    ~SocketWorker() override;

    // Runs in the worker's thread (the owner calls it there, blocking).
    bool start(const Setup& setup, QString* error);
    // Runs in the worker's thread: does what is queued and lets go of the listener.
    void stop();

    // From the main thread; done in order in the worker's thread.
    void send(QWebSocket* socket, const QString& text);
    void close(QWebSocket* socket, const QString& reason);
    void destroy(QWebSocket* socket);
    void allowFrames(QWebSocket* socket, std::int64_t bytes);

signals:
    // Queued to the main thread, in the order they happened.
    void accepted(QWebSocket* socket, const QString& address);
    void textReceived(QWebSocket* socket, const QString& text);
    void binaryReceived(QWebSocket* socket);
    void ponged(QWebSocket* socket);
    void gone(QWebSocket* socket);
    // The socket let more than the send-buffer bound pile up and was cut off.
    void overflowed(QWebSocket* socket);

private:
    enum class Kind { send, close, destroy, allowFrames };
    struct Job {
        Kind kind;
        QWebSocket* socket;
        QString text;
        std::int64_t bytes = 0;
    };
    friend class SocketWakeBatch;
    void post(Job job);
    void wake();
    void drain();
    void takeSockets();

    SocketWakeBatch& wakes_;
    Setup setup_;
    QTcpServer* listener_ = nullptr;
    RelayHttpServer* http_ = nullptr;
    std::mutex mutex_;
    std::vector<Job> jobs_;
    std::vector<Job> running_;
    bool wakePending_ = false;
};

// A listening TCP socket for ADDRESS:PORT that several workers can share
// (SO_REUSEPORT); port 0 picks a free one, *boundPort tells which. -1 and a
// reason on failure.
qintptr openSharedListener(const QHostAddress& address, quint16 port, quint16* boundPort, QString* error);

}  // namespace quillon::relay
