#include "relay/server/relay_server.h"

#include <malloc.h>

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

#include "relay/protocol/frame_writer.h"
#include "relay/server/low_delay_tcp_server.h"
#include "relay/server/relay_log.h"
#include "relay/server/socket_peer.h"

namespace quillon::relay {

RelayServer::RelayServer(RelaySettings settings, RelayClock& clock, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), clock_(clock) {
    connect(&http_, &QAbstractHttpServer::newWebSocketConnection, this, &RelayServer::acceptSockets);
    clock_.onTick([this] { onTick(); });
}

RelayServer::~RelayServer() {
    // Sockets go first, without telling the services (which may be gone).
    for (auto& [raw, peer] : peers_) peer->socket().disconnect(this);
    peers_.clear();
}

void RelayServer::addService(RelayService& service) {
    services_.push_back(&service);
    service.registerActions(actions_);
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
    QString reason;
    QTcpServer* listener = nullptr;
    if (!settings_.certificatePath.isEmpty() || !settings_.keyPath.isEmpty()) {
        QSslCertificate certificate;
        QSslKey key;
        if (settings_.certificatePath.isEmpty() || settings_.keyPath.isEmpty()) {
            reason = QStringLiteral("wss needs both a certificate and a key");
        } else if (loadTls(settings_, &certificate, &key, &reason)) {
            auto* tls = new QSslServer(this);
            QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
            configuration.setLocalCertificate(certificate);
            configuration.setPrivateKey(key);
            tls->setSslConfiguration(configuration);
            connect(tls, &QSslServer::startedEncryptionHandshake, this,
                    [](QSslSocket* socket) { socket->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
            listener = tls;
            secure_ = true;
        }
    } else {
        listener = new LowDelayTcpServer(this);
    }
    if (listener && !listener->listen(settings_.address, settings_.port)) {
        reason = QStringLiteral("cannot listen on %1:%2: %3")
                     .arg(settings_.address.toString())
                     .arg(settings_.port)
                     .arg(listener->errorString());
    }
    if (!reason.isEmpty()) {
        delete listener;
        secure_ = false;
        if (error) *error = reason;
        return false;
    }
    http_.bind(listener);
    port_ = listener->serverPort();
    logRelayEvent(QStringLiteral("listening on %1://%2:%3")
                      .arg(secure_ ? QStringLiteral("wss") : QStringLiteral("ws"), settings_.address.toString())
                      .arg(port_)
                      .toStdString());
    return true;
}

void RelayServer::acceptSockets() {
    while (http_.hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = http_.nextPendingWebSocketConnection();
        if (!socket) continue;
        socket->setMaxAllowedIncomingFrameSize(quint64(settings_.maxFrameBytes));
        socket->setMaxAllowedIncomingMessageSize(quint64(settings_.maxFrameBytes));
        auto peer = std::make_unique<SocketPeer>(nextPeerId_++, std::move(socket), settings_.maxSendBufferBytes);
        SocketPeer* raw = peer.get();
        raw->lastSeenMs = clock_.nowMs();
        connect(&raw->socket(), &QWebSocket::textMessageReceived, this,
                [this, raw](const QString& text) { onText(*raw, text); });
        connect(&raw->socket(), &QWebSocket::binaryMessageReceived, this, [this, raw](const QByteArray&) {
            raw->lastSeenMs = clock_.nowMs();
            sendError(*raw, "Binary frames are not accepted; send JSON text");
        });
        connect(&raw->socket(), &QWebSocket::pong, this, [this, raw] { raw->lastSeenMs = clock_.nowMs(); });
        connect(&raw->socket(), &QWebSocket::disconnected, this, [this, raw] { onGone(*raw); });
        connect(raw, &SocketPeer::overflowed, this, [this, raw] {
            logRelayEvent("dropped socket " + std::to_string(raw->id()) + " from " + raw->address().toStdString() +
                          ": it stopped reading (send buffer over the bound)");
            // Off its room at once, not when the socket is finally gone.
            for (RelayService* service : services_) service->peerGone(*raw);
        });
        peers_.emplace(raw, std::move(peer));
    }
}

void RelayServer::onText(SocketPeer& peer, const QString& text) {
    peer.lastSeenMs = clock_.nowMs();
    if (peer.closing()) return;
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
    for (RelayService* service : services_) service->peerGone(peer);
    // Deleted from the event loop: this runs inside the socket's own signal.
    it->second.release()->deleteLater();
    peers_.erase(it);
    trimPending_ = true;
}

void RelayServer::onTick() {
    const std::int64_t now = clock_.nowMs();
    for (auto& [raw, peer] : peers_) {
        if (!peer->closing() && now - peer->lastSeenMs >= settings_.pingTimeoutMs) {
            logRelayEvent("dropped socket " + std::to_string(peer->id()) + " from " + peer->address().toStdString() +
                          ": nothing received within the ping time-out");
            for (RelayService* service : services_) service->peerGone(*peer);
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

void RelayServer::sendError(SocketPeer& peer, std::string_view error, std::string_view action) {
    peer.send(QString::fromStdString(encodeFrame(refusal("error", error, action))));
}

}  // namespace quillon::relay
