#include "relay/server/relay_server.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>

#include "relay/protocol/frame_writer.h"
#include "relay/server/relay_log.h"
#include "relay/server/socket_peer.h"
#include "relay/server/socket_worker.h"

namespace quillon::relay {

RelayServer::RelayServer(RelaySettings settings, RelayClock& clock, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), clock_(clock) {
    clock_.onTick([this] { onTick(); });
}

RelayServer::~RelayServer() {
    // Sockets go first, without telling the services (which may be gone):
    // each peer queues its socket's deletion to its worker, and every worker
    // does what is queued before its thread ends.
    for (const auto& worker : workers_) worker->disconnect(this);
    bySocket_.clear();
    peers_.clear();
    for (std::size_t i = 0; i < workers_.size(); ++i) {
        SocketWorker* worker = workers_[i].get();
        QMetaObject::invokeMethod(
            worker, [worker] { worker->stop(); }, Qt::BlockingQueuedConnection);
        threads_[i]->quit();
        threads_[i]->wait();
    }
}

void RelayServer::addService(RelayService& service) {
    services_.push_back(&service);
    ActionTable own;
    service.registerActions(own);
    for (auto& [action, handler] : own) {
        serviceOf_[action] = &service;
        actions_[action] = std::move(handler);
    }
}

namespace {

bool loadTls(const RelaySettings& s, QSslCertificate* certificate, QSslKey* key, QString* error) {
    QFile certFile(s.certificatePath);
    QFile keyFile(s.keyPath);
    if (!certFile.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the certificate %1").arg(s.certificatePath);
        return false;
    }
    if (!keyFile.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the key %1").arg(s.keyPath);
        return false;
    }
    const auto certificates = QSslCertificate::fromData(certFile.readAll(), QSsl::Pem);
    if (certificates.isEmpty()) {
        *error = QStringLiteral("%1 holds no PEM certificate").arg(s.certificatePath);
        return false;
    }
    *certificate = certificates.first();
    const QByteArray keyData = keyFile.readAll();
    for (auto algorithm : {QSsl::Rsa, QSsl::Ec, QSsl::Opaque}) {
        *key = QSslKey(keyData, algorithm, QSsl::Pem);
        if (!key->isNull()) return true;
    }
    *error = QStringLiteral("%1 holds no PEM private key").arg(s.keyPath);
    return false;
}

}  // namespace

bool RelayServer::start(QString* error) {
    const auto fail = [&](const QString& reason) {
        if (error) *error = reason;
        return false;
    };
    std::optional<QSslConfiguration> tls;
    if (!settings_.certificatePath.isEmpty() || !settings_.keyPath.isEmpty()) {
        if (settings_.certificatePath.isEmpty() || settings_.keyPath.isEmpty()) {
            return fail(QStringLiteral("wss needs both a certificate and a key"));
        }
        QSslCertificate certificate;
        QSslKey key;
        QString reason;
        if (!loadTls(settings_, &certificate, &key, &reason)) return fail(reason);
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(certificate);
        configuration.setPrivateKey(key);
        tls = configuration;
    }

    // Every worker listens on the same port; the first one picks it when port 0 is asked.
    const int count = std::max(1, settings_.socketThreads);
    quint16 port = settings_.port;
    for (int i = 0; i < count; ++i) {
        QString reason;
        quint16 bound = 0;
        const qintptr descriptor = openSharedListener(settings_.address, port, &bound, &reason);
        if (descriptor < 0) {
            return fail(
                QStringLiteral("cannot listen on %1:%2: %3").arg(settings_.address.toString()).arg(port).arg(reason));
        }
        port = bound;
        auto thread = std::make_unique<QThread>();
        thread->setObjectName(QStringLiteral("relay sockets %1").arg(i + 1));
        if (!wakes_) wakes_ = std::make_unique<SocketWakeBatch>();
        auto worker = std::make_unique<SocketWorker>(*wakes_);
        worker->moveToThread(thread.get());
        thread->start();
        SocketWorker* raw = worker.get();
        workers_.push_back(std::move(worker));
        threads_.push_back(std::move(thread));

        connect(raw, &SocketWorker::accepted, this,
                [this, raw](QWebSocket* socket, const QString& address) { onAccepted(*raw, socket, address); });
        connect(raw, &SocketWorker::textReceived, this, [this](QWebSocket* socket, const QString& text) {
            if (SocketPeer* peer = peerOf(socket)) onText(*peer, text);
        });
        connect(raw, &SocketWorker::binaryReceived, this, [this](QWebSocket* socket) {
            SocketPeer* peer = peerOf(socket);
            if (!peer) return;
            peer->lastSeenMs = clock_.nowMs();
            sendError(*peer, "Binary frames are not accepted; send JSON text");
        });
        connect(raw, &SocketWorker::ponged, this, [this](QWebSocket* socket) {
            if (SocketPeer* peer = peerOf(socket)) peer->lastSeenMs = clock_.nowMs();
        });
        connect(raw, &SocketWorker::gone, this, [this](QWebSocket* socket) {
            if (SocketPeer* peer = peerOf(socket)) onGone(*peer);
        });
        connect(raw, &SocketWorker::overflowed, this, [this](QWebSocket* socket) {
            SocketPeer* peer = peerOf(socket);
            if (!peer) return;
            peer->markDropped();
            logRelayEvent("dropped socket " + std::to_string(peer->id()) + " from " + peer->address().toStdString() +
                          ": it stopped reading (send buffer over the bound)");
            // Off its room at once, not when the socket is finally gone.
            if (route_) route_->socketGone(*peer);
            peerGone(*peer);
        });

        SocketWorker::Setup setup;
        setup.listeningDescriptor = descriptor;
        setup.tls = tls;
        setup.maxFrameBytes = settings_.maxFrameBytes;
        // A slide relayed to a pupil is one frame up to the slide bound: a
        // socket is cut off only when more than that piles up beyond the bound.
        setup.maxSendBufferBytes = settings_.maxSendBufferBytes + settings_.maxSlideFrameBytes;
        bool started = false;
        QMetaObject::invokeMethod(
            raw, [&] { started = raw->start(setup, &reason); }, Qt::BlockingQueuedConnection);
        if (!started) {
            ::close(int(descriptor));
            return fail(reason);
        }
    }
    secure_ = tls.has_value();
    port_ = port;
    logRelayEvent(QStringLiteral("listening on %1://%2:%3")
                      .arg(secure_ ? QStringLiteral("wss") : QStringLiteral("ws"), settings_.address.toString())
                      .arg(port_)
                      .toStdString());
    return true;
}

void RelayServer::onAccepted(SocketWorker& worker, QWebSocket* socket, const QString& address) {
    auto peer = std::make_unique<SocketPeer>(nextPeerId_++, socket, address, worker);
    peer->lastSeenMs = clock_.nowMs();
    bySocket_[socket] = peer.get();
    SocketPeer* raw = peer.get();
    peers_.emplace(raw, std::move(peer));
}

SocketPeer* RelayServer::peerOf(QWebSocket* socket) const {
    const auto it = bySocket_.find(socket);
    return it == bySocket_.end() ? nullptr : it->second;
}

void RelayServer::onText(SocketPeer& peer, const QString& text) {
    peer.lastSeenMs = clock_.nowMs();
    if (peer.closing()) return;
    handleText(peer, text, true);
}

void RelayServer::peerGone(RelayPeer& peer) {
    for (RelayService* service : services_) service->peerGone(peer);
}

void RelayServer::handleText(RelayPeer& peer, const QString& text, bool route) {
    const QByteArray utf8 = text.toUtf8();
    DecodedFrame decoded = decodeFrame(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    if (!decoded.object) return sendError(peer, decoded.error);
    const Json& frame = *decoded.object;
    FrameReader reader(frame);
    const auto action = reader.text("action", Need::required);
    if (!reader.ok()) return sendError(peer, reader.error());
    if (*action == "ping") {
        peer.send(QStringLiteral(R"({"type":"pong"})"));
        return;
    }
    const auto it = actions_.find(*action);
    if (it == actions_.end()) return sendError(peer, "Unknown action", *action);
    if (route && route_ && route_->takes(peer, *serviceOf_.find(*action)->second, frame, text)) return;
    try {
        it->second(peer, frame);
    } catch (const std::exception& e) {
        logRelayEvent("failed on action " + *action + ": " + e.what());
        sendError(peer, "The relay could not handle this frame", *action);
    }
}

void RelayServer::onGone(SocketPeer& peer) {
    const auto it = peers_.find(&peer);
    if (it == peers_.end()) return;
    if (route_) route_->socketGone(peer);
    peerGone(peer);
    bySocket_.erase(peer.socket());
    // The socket itself is deleted in its worker, after what was queued for it.
    peers_.erase(it);
    trimPending_ = true;
}

void RelayServer::onTick() {
    const std::int64_t now = clock_.nowMs();
    for (auto& [raw, peer] : peers_) {
        if (!peer->closing() && now - peer->lastSeenMs >= settings_.pingTimeoutMs) {
            logRelayEvent("dropped socket " + std::to_string(peer->id()) + " from " + peer->address().toStdString() +
                          ": nothing received within the ping time-out");
            if (route_) route_->socketGone(*peer);
            peerGone(*peer);
            peer->close(QStringLiteral("Ping time-out"));
        }
    }
    for (RelayService* service : services_) service->tick();
    // Hand memory freed by departed sockets and rooms back to the system, at
    // most once a tick, so a relay's size follows its rooms down again.
    if (trimPending_) {
        trimPending_ = false;
        malloc_trim(0);
    }
}

void RelayServer::sendError(RelayPeer& peer, std::string_view error, std::string_view action) {
    peer.send(QString::fromStdString(encodeFrame(refusal("error", error, action))));
}

}  // namespace quillon::relay

#include "moc_relay_server.cpp"
