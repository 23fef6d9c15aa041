#include "relay/server/relay_server.h"

#include <boost/asio/signal_set.hpp>
#include <boost/asio/strand.hpp>

#include "relay/protocol/frame_writer.h"
#include "relay/server/relay_log.h"
#include "relay/server/relay_session.h"

namespace quillon::relay {

using tcp = boost::asio::ip::tcp;

http::response<http::string_body> statusResponse(const http::request<http::string_body>& request) {
    const bool status = request.method() == http::verb::get && request.target() == "/marnik-game/status";
    http::response<http::string_body> response(status ? http::status::ok : http::status::not_found,
                                               request.version());
    response.set(http::field::content_type, status ? "application/json" : "text/plain");
    response.body() = status ? R"({"active":true})" : "Not found";
    response.keep_alive(false);
    response.prepare_payload();
    return response;
}

std::string peerAddressText(const tcp::socket& socket) {
    beast::error_code ec;
    auto address = socket.remote_endpoint(ec).address();
    if (ec) return "unknown";
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    }
    return address.to_string();
}

RelayServer::RelayServer(RelaySettings settings, RelayClock& clock)
    : settings_(std::move(settings)), clock_(clock), acceptor_(io_), ticker_(io_) {
    clock_.onTick([this] { call([this] { onTick(); }); });
}

RelayServer::~RelayServer() {
    work_.reset();
    io_.stop();
    if (thread_.joinable()) thread_.join();
    // Sockets go while their io_context still stands; services are not told.
    peers_.clear();
}

void RelayServer::addService(RelayService& service) {
    services_.push_back(&service);
    service.registerActions(actions_);
}

bool RelayServer::start(QString* error) {
    auto fail = [&](const QString& reason) {
        if (error) *error = reason;
        tls_.reset();
        return false;
    };
    if (!settings_.certificatePath.isEmpty() || !settings_.keyPath.isEmpty()) {
        if (settings_.certificatePath.isEmpty() || settings_.keyPath.isEmpty()) {
            return fail(QStringLiteral("wss needs both a certificate and a key"));
        }
        tls_.emplace(asio::ssl::context::tls_server);
        tls_->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                          asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                          asio::ssl::context::no_tlsv1_1);
        beast::error_code ec;
        tls_->use_certificate_chain_file(settings_.certificatePath.toStdString(), ec);
        if (ec) return fail(QStringLiteral("cannot use the certificate %1").arg(settings_.certificatePath));
        tls_->use_private_key_file(settings_.keyPath.toStdString(), asio::ssl::context::pem, ec);
        if (ec) return fail(QStringLiteral("cannot use the key %1").arg(settings_.keyPath));
    }
    beast::error_code ec;
    const auto address = asio::ip::make_address(settings_.address.toString().toStdString(), ec);
    if (ec) return fail(QStringLiteral("%1 is not an IP address").arg(settings_.address.toString()));
    const tcp::endpoint endpoint(address, settings_.port);
    acceptor_.open(endpoint.protocol(), ec);
    if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        return fail(QStringLiteral("cannot listen on %1:%2: %3")
                        .arg(settings_.address.toString())
                        .arg(settings_.port)
                        .arg(QString::fromStdString(ec.message())));
    }
    port_ = acceptor_.local_endpoint().port();
    logRelayEvent(std::string("listening on ") + (secure() ? "wss" : "ws") + "://" + address.to_string() + ":" +
                  std::to_string(port_));
    acceptNext();
    work_.emplace(io_.get_executor());
    thread_ = std::thread([this] { io_.run(); });
    return true;
}

void RelayServer::tickEvery(std::chrono::milliseconds interval, std::function<void()> tick) {
    post([this, interval, tick = std::move(tick)]() mutable {
        tickInterval_ = interval;
        tick_ = std::move(tick);
        armTicker();
    });
}

void RelayServer::armTicker() {
    ticker_.expires_after(tickInterval_);
    ticker_.async_wait([this](beast::error_code ec) {
        if (ec) return;
        tick_();
        armTicker();
    });
}

void RelayServer::runUntilSignalled() {
    std::promise<void> stopped;
    std::unique_ptr<asio::signal_set> stopSignals;
    call([&] {
        stopSignals = std::make_unique<asio::signal_set>(io_, SIGINT, SIGTERM);
        stopSignals->async_wait([&](beast::error_code, int) { stopped.set_value(); });
    });
    stopped.get_future().wait();
    call([&] { stopSignals.reset(); });
    logRelayEvent("stopping");
}

void RelayServer::acceptNext() {
    acceptor_.async_accept(asio::make_strand(io_), [this](beast::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted) return;
        if (!ec) {
            socket.set_option(tcp::no_delay(true), ec);  // room frames are small: send each at once
            const std::uint64_t id = nextPeerId_++;
            if (tls_) {
                std::make_shared<RelaySession<TlsStream>>(id, TlsStream(PlainStream(std::move(socket)), *tls_), *this)
                    ->run();
            } else {
                std::make_shared<RelaySession<PlainStream>>(id, PlainStream(std::move(socket)), *this)->run();
            }
        }
        acceptNext();
    });
}

void RelayServer::sessionOpened(std::shared_ptr<RelayPeer> peer) {
    RelayPeer* raw = peer.get();
    peers_.emplace(raw, std::move(peer));
}

void RelayServer::sessionText(RelayPeer& peer, std::string text) {
    peer.lastSeenMs = clock_.nowMs();
    if (peer.closing()) return;
    DecodedFrame decoded = decodeFrame(text);
    if (!decoded.object) return sendError(peer, decoded.error);
    const Json& frame = *decoded.object;
    FrameReader reader(frame);
    const auto action = reader.text("action", Need::required);
    if (!reader.ok()) return sendError(peer, reader.error());
    if (*action == "ping") {
        static const SharedText pong = std::make_shared<const std::string>(R"({"type":"pong"})");
        peer.send(pong);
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

void RelayServer::sessionBinary(RelayPeer& peer) {
    peer.lastSeenMs = clock_.nowMs();
    sendError(peer, "Binary frames are not accepted; send JSON text");
}

void RelayServer::sessionOverflowed(RelayPeer& peer) {
    logRelayEvent("dropped socket " + std::to_string(peer.id()) + " from " + peer.address() +
                  ": it stopped reading (send buffer over the bound)");
    // Off its room at once, not when the socket is finally gone.
    for (RelayService* service : services_) service->peerGone(peer);
}

void RelayServer::sessionGone(RelayPeer& peer) {
    const auto it = peers_.find(&peer);
    if (it == peers_.end()) return;
    for (RelayService* service : services_) service->peerGone(peer);
    // The session's own handler still holds it; it goes when that returns.
    peers_.erase(it);
}

void RelayServer::onTick() {
    const std::int64_t now = clock_.nowMs();
    for (auto& [raw, peer] : peers_) {
        if (!peer->closing() && now - peer->lastSeenMs >= settings_.pingTimeoutMs) {
            logRelayEvent("dropped socket " + std::to_string(peer->id()) + " from " + peer->address() +
                          ": nothing received within the ping time-out");
            for (RelayService* service : services_) service->peerGone(*peer);
            peer->close("Ping time-out");
        }
    }
    for (RelayService* service : services_) service->tick();
}

void RelayServer::sendError(RelayPeer& peer, std::string_view error, std::string_view action) {
    peer.send(std::make_shared<const std::string>(encodeFrame(refusal("error", error, action))));
}

}  // namespace quillon::relay
