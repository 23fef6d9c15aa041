#include "relay/server/socket_worker.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QMetaObject>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>
#include <QWebSocket>

#include "relay/server/low_delay_tcp_server.h"
#include "relay/server/relay_http_server.h"

namespace quillon::relay {

void SocketWakeBatch::schedule(SocketWorker* worker) {
    pending_.push_back(worker);
    if (scheduled_) return;
    scheduled_ = true;
    QMetaObject::invokeMethod(this, [this] { wakeAll(); }, Qt::QueuedConnection);
}

void SocketWakeBatch::wakeAll() {
    scheduled_ = false;
    for (SocketWorker* worker : pending_) worker->wake();
    pending_.clear();
}

SocketWorker::SocketWorker(SocketWakeBatch& wakes) : wakes_(wakes) {}

SocketWorker::~SocketWorker() = default;

bool SocketWorker::start(const Setup& setup, QString* error) {
    setup_ = setup;
    if (setup.tls) {
        auto* tls = new QSslServer(this);
        tls->setSslConfiguration(*setup.tls);
        connect(tls, &QSslServer::startedEncryptionHandshake, this, [](QSslSocket* socket) {
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kKernelSendBufferBytes);
        });
        listener_ = tls;
    } else {
        listener_ = new LowDelayTcpServer(this);
    }
    if (!listener_->setSocketDescriptor(setup.listeningDescriptor)) {
        if (error) *error = QStringLiteral("cannot take the listening socket: %1").arg(listener_->errorString());
        delete listener_;
        listener_ = nullptr;
        return false;
    }
    http_ = new RelayHttpServer(this);
    connect(http_, &QAbstractHttpServer::newWebSocketConnection, this, &SocketWorker::takeSockets);
    http_->bind(listener_);
    return true;
}

void SocketWorker::stop() {
    drain();
    // The HTTP side took the listener as its own when it was bound to it.
    if (listener_ && listener_->parent() != http_) delete listener_;
    listener_ = nullptr;
    delete http_;
    http_ = nullptr;
}

void SocketWorker::takeSockets() {
    while (http_->hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> owned = http_->nextPendingWebSocketConnection();
        if (!owned) continue;
        QWebSocket* socket = owned.release();
        socket->setMaxAllowedIncomingFrameSize(quint64(setup_.maxFrameBytes));
        socket->setMaxAllowedIncomingMessageSize(quint64(setup_.maxFrameBytes));
        // An IPv4 peer on a dual-stack listener shows as ::ffff:a.b.c.d; count it by its IPv4 address.
        const QHostAddress peer = socket->peerAddress();
        bool isV4 = false;
        const quint32 v4 = peer.toIPv4Address(&isV4);
        const QString address = isV4 ? QHostAddress(v4).toString() : peer.toString();
        // Connected before anything is read, so no frame can go by unseen.
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString& text) { emit textReceived(socket, text); });
        connect(socket, &QWebSocket::binaryMessageReceived, this,
                [this, socket](const QByteArray&) { emit binaryReceived(socket); });
        connect(socket, &QWebSocket::pong, this, [this, socket] { emit ponged(socket); });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] { emit gone(socket); });
        emit accepted(socket, address);
    }
}

void SocketWorker::send(QWebSocket* socket, const QString& text) { post({Kind::send, socket, text}); }

void SocketWorker::close(QWebSocket* socket, const QString& reason) { post({Kind::close, socket, reason}); }

void SocketWorker::destroy(QWebSocket* socket) { post({Kind::destroy, socket, {}}); }

void SocketWorker::allowFrames(QWebSocket* socket, std::int64_t bytes) {
    post({Kind::allowFrames, socket, {}, bytes});
}

void SocketWorker::post(Job job) {
    bool first = false;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        first = !wakePending_;
        wakePending_ = true;
    }
    if (first) wakes_.schedule(this);
}

void SocketWorker::wake() { QMetaObject::invokeMethod(this, [this] { drain(); }, Qt::QueuedConnection); }

void SocketWorker::drain() {
    {
        std::lock_guard lock(mutex_);
        running_.swap(jobs_);
        wakePending_ = false;
    }
    for (Job& job : running_) {
        QWebSocket* socket = job.socket;
        switch (job.kind) {
        case Kind::send:
            if (!socket->isValid()) break;
            socket->sendTextMessage(job.text);
            if (socket->bytesToWrite() > setup_.maxSendBufferBytes) {
                emit overflowed(socket);
                socket->abort();
            }
            break;
        case Kind::close:
            if (!socket->isValid()) break;
            socket->close(QWebSocketProtocol::CloseCodeNormal, job.text);
            // A peer that does not answer the closing handshake is cut off.
            QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
            break;
        case Kind::allowFrames:
            socket->setMaxAllowedIncomingFrameSize(quint64(job.bytes));
            socket->setMaxAllowedIncomingMessageSize(quint64(job.bytes));
            break;
        case Kind::destroy:
            socket->disconnect(this);
            delete socket;
            break;
        }
    }
    running_.clear();
}

qintptr openSharedListener(const QHostAddress& address, quint16 port, quint16* boundPort, QString* error) {
    sockaddr_storage storage{};
    socklen_t length = 0;
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4) {
        auto* in = reinterpret_cast<sockaddr_in*>(&storage);
        in->sin_family = AF_INET;
        in->sin_port = htons(port);
        in->sin_addr.s_addr = htonl(v4);
        length = sizeof(sockaddr_in);
    } else if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&in6->sin6_addr, &bytes, sizeof(bytes));
        length = sizeof(sockaddr_in6);
    } else {
        if (error) *error = QStringLiteral("%1 is not an IPv4 or IPv6 address").arg(address.toString());
        return -1;
    }
    const auto fail = [&](int fd, const char* step) -> qintptr {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(errno)));
        if (fd >= 0) ::close(fd);
        return -1;
    };
    const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return fail(fd, "socket");
    const int on = 1;
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) return fail(fd, "SO_REUSEADDR");
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0) return fail(fd, "SO_REUSEPORT");
    if (::bind(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0) return fail(fd, "bind");
    if (::listen(fd, 1024) != 0) return fail(fd, "listen");
    sockaddr_storage bound{};
    socklen_t boundLength = sizeof bound;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &boundLength) != 0) return fail(fd, "getsockname");
    *boundPort = ntohs(bound.ss_family == AF_INET ? reinterpret_cast<sockaddr_in*>(&bound)->sin_port
                                                  : reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port);
    return fd;
}

}  // namespace quillon::relay

#include "moc_socket_worker.cpp"
