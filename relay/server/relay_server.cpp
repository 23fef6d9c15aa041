/*
 * Runs the relay's sockets on worker threads and everything else on this object's own thread.
 * Workers collect socket events and queue a call to takeEvents, which creates peers, passes text
 * to handleFrame and reports departures. A frame is decoded, matched to an action, offered to the
 * route if one is set, and otherwise run by the handler its service registered. The peer maps and
 * the services are used without locks, so they must be touched from this thread only.
 */
#include "relay/server/relay_server.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include <boost/asio/ssl/context.hpp>

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>

#include "relay/protocol/frame_writer.h"
#include "relay/server/connection_gate.h"
#include "relay/server/relay_log.h"
#include "relay/server/socket_peer.h"
#include "relay/server/socket_worker.h"

namespace quillon::relay {

RelayServer::RelayServer(RelaySettings settings, RelayClock& clock, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), clock_(clock) {
    // The clock keeps this callback for good, so it must not tick once the server is gone.
    clock_.onTick([this] { onTick(); });
}

RelayServer::~RelayServer() {
    // Sockets go first, without telling the services (which may be gone):
    // each peer queues its socket's end to its worker, and the workers then
    // stop, the accepting one first.
    bySocket_.clear();
    peers_.clear();
    // All workers are stopped before the first is destroyed, because the accepting one was given
    // pointers to the others.
    for (const auto& worker : workers_) worker->stop();
    workers_.clear();
}

void RelayServer::addService(RelayService& service) {
    services_.push_back(&service);
    ActionTable own;
    service.registerActions(own);
    for (auto& [action, handler] : own) {
        // Both maps are filled together, and handleFrame relies on it: it dereferences the
        // serviceOf_ entry of a known action without a check. If two services register the same
        // action, the later one takes it over in both.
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
    // Read once and kept, since a second readAll would find the file at its end. QSslKey has to be
    // told the algorithm, so each is tried until one yields a key.
    const QByteArray keyData = keyFile.readAll();
    for (auto algorithm : {QSsl::Rsa, QSsl::Ec, QSsl::Opaque}) {
        *key = QSslKey(keyData, algorithm, QSsl::Pem);
        if (!key->isNull()) return true;
    }
    *error = QStringLiteral("%1 holds no PEM private key").arg(s.keyPath);
    return false;
}

// The TLS side of the relay's port: TLS 1.2 and later, with the certificate and key loaded above.
std::shared_ptr<boost::asio::ssl::context> makeTlsContext(const QSslCertificate& certificate, const QSslKey& key,
                                                          QString* error) {
    namespace ssl = boost::asio::ssl;
    auto context = std::make_shared<ssl::context>(ssl::context::tls_server);
    // The asio buffers below only point at these bytes, so both arrays are named locals that
    // outlive the calls.
    const QByteArray certificatePem = certificate.toPem();
    const QByteArray keyPem = key.toPem();
    boost::system::error_code ec;
    context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                             ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 | ssl::context::single_dh_use,
                         ec);
    // Each step runs only while ec is clear, so the message below tells of the first failure.
    if (!ec) context->use_certificate_chain(boost::asio::buffer(certificatePem.constData(), std::size_t(certificatePem.size())), ec);
    if (!ec) {
        context->use_private_key(boost::asio::buffer(keyPem.constData(), std::size_t(keyPem.size())),
                                 ssl::context::pem, ec);
    }
    if (ec) {
        *error = QStringLiteral("cannot use the certificate and key: %1").arg(QString::fromStdString(ec.message()));
        return nullptr;
    }
    return context;
}

}  // namespace

bool RelayServer::start(QString* error) {
    const auto fail = [&](const QString& reason) {
        if (error) *error = reason;
        return false;
    };
    SocketSetup setup;
    // With neither path set the relay serves plain ws. With just one it refuses to start, so half
    // a configuration does not quietly end up without TLS.
    if (!settings_.certificatePath.isEmpty() || !settings_.keyPath.isEmpty()) {
        if (settings_.certificatePath.isEmpty() || settings_.keyPath.isEmpty()) {
            return fail(QStringLiteral("wss needs both a certificate and a key"));
        }
        QSslCertificate certificate;
        QSslKey key;
        QString reason;
        if (!loadTls(settings_, &certificate, &key, &reason)) return fail(reason);
        setup.tls = makeTlsContext(certificate, key, &reason);
        if (!setup.tls) return fail(reason);
    }
    setup.maxFrameBytes = settings_.maxFrameBytes;
    // A slide relayed to a pupil is one frame up to the slide bound: a
    // socket is cut off only when more than that piles up beyond the bound.
    setup.maxSendBufferBytes = settings_.maxSendBufferBytes + settings_.maxSlideFrameBytes;
    setup.handshakeTimeoutMs = settings_.handshakeTimeoutMs;
    setup.maxRequestHeaderBytes = settings_.maxRequestHeaderBytes;

    // One listening socket, bound once: no other process can share the port.
    QString reason;
    quint16 port = 0;
    const int descriptor = openListener(settings_.address, settings_.port, &port, &reason);
    if (descriptor < 0) {
        return fail(QStringLiteral("cannot listen on %1:%2: %3")
                        .arg(settings_.address.toString())
                        .arg(settings_.port)
                        .arg(reason));
    }
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    // Each connection takes a descriptor, so the caps come from the process's soft descriptor
    // limit as well as from the settings.
    const ConnectionCaps caps = connectionCapsFor(std::uint64_t(limit.rlim_cur), settings_.maxConnections,
                                                  settings_.maxConnectionsPerAddress);
    // The gate and the wake batch come first because every worker is constructed with them.
    gate_ = std::make_unique<ConnectionGate>(caps.total, caps.perAddress);
    wakes_ = std::make_unique<SocketWakeBatch>();
    // At least one worker, even for a setting of 0 or below: the first one does the accepting.
    const int count = std::max(1, settings_.socketThreads);
    std::vector<SocketWorker*> all;
    for (int i = 0; i < count; ++i) {
        // Events of a worker are taken in one go once the main thread gets to them.
        const std::size_t index = workers_.size();
        // The callback finds its worker by index when it runs, as the worker does not exist yet
        // while the callback is being built. The queued call moves the work to this object's
        // thread, and Qt discards it if the object is destroyed first.
        workers_.push_back(std::make_unique<SocketWorker>(setup, *gate_, *wakes_, [this, index] {
            QMetaObject::invokeMethod(this, [this, index] { takeEvents(*workers_[index]); }, Qt::QueuedConnection);
        }));
        all.push_back(workers_.back().get());
    }
    workers_.front()->acceptOn(descriptor, all);
    // Threads start only when every worker exists and the accepting one has the full list, so even
    // the first connection can go to any of them.
    for (int i = 0; i < count; ++i) workers_[std::size_t(i)]->start("relay sock " + std::to_string(i + 1));
    secure_ = setup.tls != nullptr;
    port_ = port;
    logRelayEvent(QStringLiteral("listening on %1://%2:%3")
                      .arg(secure_ ? QStringLiteral("wss") : QStringLiteral("ws"), settings_.address.toString())
                      .arg(port_)
                      .toStdString());
    logRelayEvent("connections capped at " + std::to_string(caps.total) + " in all and " +
                  std::to_string(caps.perAddress) + " per address (descriptor limit " +
                  std::to_string(std::uint64_t(limit.rlim_cur)) + ")");
    return true;
}

// There is no gate before start() has got that far, which counts as no connections.
std::size_t RelayServer::connectionCount() const { return gate_ ? gate_->total() : 0; }

void RelayServer::takeEvents(SocketWorker& worker) {
    worker.takeEvents(events_);
    for (SocketEvent& event : events_) {
        // Handled apart from the rest, because there is no peer to look up until onAccepted has
        // made one.
        if (event.kind == SocketEvent::Kind::accepted) {
            onAccepted(worker, event.socket, event.text);
            continue;
        }
        // Looked up anew for each event, since an earlier event in the same batch may have removed
        // the peer. An event without a peer is skipped but still reported as handled below.
        SocketPeer* peer = peerOf(event.socket);
        if (peer) {
            switch (event.kind) {
            case SocketEvent::Kind::text:
                peer->lastSeenMs = clock_.nowMs();
                // A closing peer still counts as seen, but its frames are no longer acted on.
                if (!peer->closing()) handleFrame(*peer, event.text, nullptr, true);
                break;
            case SocketEvent::Kind::binary:
                peer->lastSeenMs = clock_.nowMs();
                sendError(*peer, "Binary frames are not accepted; send JSON text");
                break;
            case SocketEvent::Kind::ponged:
                peer->lastSeenMs = clock_.nowMs();
                break;
            case SocketEvent::Kind::overflowed:
                onOverflow(*peer);
                break;
            case SocketEvent::Kind::gone:
                onGone(*peer);
                break;
            case SocketEvent::Kind::accepted:
                break;
            }
        }
        // Handled (or let go): the socket may read on.
        worker.handled(event);
    }
    // A batch that grew while this thread fell behind gives its room back.
    if (events_.capacity() > 4096) {
        // Calling clear() would keep the capacity; swapping with an empty vector frees it. After a
        // batch of 5000 events the memory goes back, after one in a vector with room for 300 it is
        // kept for the next.
        std::vector<SocketEvent>().swap(events_);
    } else {
        events_.clear();
    }
}

void RelayServer::onAccepted(SocketWorker& worker, SocketId socket, const std::string& address) {
    auto peer = std::make_unique<SocketPeer>(nextPeerId_++, socket, QString::fromStdString(address), worker, *wakes_);
    peer->lastSeenMs = clock_.nowMs();
    // The entry in peers_ owns the peer and this one only points to it, so the two have to be
    // added and erased together.
    bySocket_[socket] = peer.get();
    SocketPeer* raw = peer.get();
    peers_.emplace(raw, std::move(peer));
}

SocketPeer* RelayServer::peerOf(SocketId socket) const {
    const auto it = bySocket_.find(socket);
    return it == bySocket_.end() ? nullptr : it->second;
}

void RelayServer::onOverflow(SocketPeer& peer) {
    // Marked first, so that anything the services send to this peer while it is taken off its room
    // is ignored. The peer object stays in both maps until its gone event arrives.
    peer.markDropped();
    logRelayEvent("dropped socket " + std::to_string(peer.id()) + " from " + peer.address().toStdString() +
                  ": it stopped reading (send buffer over the bound)");
    // Off its room at once, not when the socket is finally gone.
    if (route_) route_->socketGone(peer);
    peerGone(peer);
}

// A service can hear of the same peer twice, first on an overflow or ping time-out and again when
// the socket is gone, so its peerGone has to bear a repeat.
void RelayServer::peerGone(RelayPeer& peer) {
    for (RelayService* service : services_) service->peerGone(peer);
}

void RelayServer::handleText(RelayPeer& peer, const QString& text, bool route) {
    // This array backs the view passed on, so it must live until handleFrame returns. The original
    // text goes along to spare the route a conversion back.
    const QByteArray utf8 = text.toUtf8();
    handleFrame(peer, std::string_view(utf8.constData(), std::size_t(utf8.size())), &text, route);
}

void RelayServer::handleFrame(RelayPeer& peer, std::string_view utf8, const QString* text, bool route) {
    DecodedFrame decoded = decodeFrame(utf8);
    if (!decoded.object) return sendError(peer, decoded.error);
    const Json& frame = *decoded.object;
    FrameReader reader(frame);
    const auto action = reader.text("action", Need::required);
    if (!reader.ok()) return sendError(peer, reader.error());
    // Answered before the action lookup, so a ping reaches neither the route nor a service, and a
    // handler registered under that name would not run.
    if (*action == "ping") {
        peer.send(QStringLiteral(R"({"type":"pong"})"));
        return;
    }
    const auto it = actions_.find(*action);
    if (it == actions_.end()) return sendError(peer, "Unknown action", *action);
    // With route false the handler runs here even when a route is set. The QString is made only if
    // the route needs it and the caller had none.
    if (route && route_) {
        const QString made = text ? QString() : QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        if (route_->takes(peer, *serviceOf_.find(*action)->second, frame, text ? *text : made)) return;
    }
    // A handler that throws costs its sender this one frame: the exception is logged and answered
    // here instead of escaping into the event loop.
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
    // The route and the services are told while the peer still exists. The socket id is then read
    // from the peer for the first erase, because the second destroys it; nothing after that may
    // use the reference.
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
        // With a time-out of 30000 ms, a peer last seen at 10000 is dropped on the first tick at
        // 40000 or later. Closing takes effect later and does not erase from peers_, so the loop's
        // iterator stays valid.
        if (!peer->closing() && now - peer->lastSeenMs >= settings_.pingTimeoutMs) {
            logRelayEvent("dropped socket " + std::to_string(peer->id()) + " from " + peer->address().toStdString() +
                          ": nothing received within the ping time-out");
            if (route_) route_->socketGone(*peer);
            peerGone(*peer);
            peer->close(QStringLiteral("Ping time-out"));
        }
    }
    // The services tick after the silent peers have been taken off, so they work with the members
    // that remain.
    for (RelayService* service : services_) service->tick();
    // Hand memory freed by departed sockets and rooms back to the system, at
    // most once a tick, so a relay's size follows its rooms down again. The
    // event and job queues, which keep the room of a busy spell between
    // passes, let it go first: the workers do that in their threads, and the
    // trim follows a tick later, once they have.
    if (trimNextTick_) {
        trimNextTick_ = false;
        malloc_trim(0);
    }
    // Stands after the trim above so that the two never fall in one tick: a socket gone before
    // tick 5 has the queues emptied on tick 5 and the memory trimmed on tick 6.
    if (trimPending_) {
        trimPending_ = false;
        std::vector<SocketEvent>().swap(events_);
        for (const auto& worker : workers_) worker->giveBackRoom();
        trimNextTick_ = true;
    }
}

// Only answers; the connection stays open, so the sender can go on with its next frame.
void RelayServer::sendError(RelayPeer& peer, std::string_view error, std::string_view action) {
    peer.send(QString::fromStdString(encodeFrame(refusal("error", error, action))));
}

}  // namespace quillon::relay

#include "moc_relay_server.cpp"
