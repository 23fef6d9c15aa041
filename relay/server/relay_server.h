#pragma once
// The relay's network side: one listening port that speaks WebSocket (one
// JSON object per text frame) and answers the HTTP(S) status path; with a
// certificate and key it speaks wss and https only. Built on Boost.Beast and
// one network thread, which runs every service: no locks are taken.
//
// Owns every socket. Each text frame is decoded and routed by its "action"
// to the service that registered it; a frame it cannot route gets an error
// reply, and a service's failure is caught there, so one bad frame never
// stops the relay. A socket that sends nothing for the ping time-out is
// dropped.

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include <QString>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>

#include "relay/server/relay_clock.h"
#include "relay/server/relay_service.h"
#include "relay/server/session_host.h"

namespace quillon::relay {

class RelayServer : public SessionHost {
public:
    RelayServer(RelaySettings settings, RelayClock& clock);
    ~RelayServer() override;

    // The services answer actions from start() on; each action has one service.
    void addService(RelayService& service);
    // Loads the certificate and key when given, listens, and starts the
    // network thread. False with a reason otherwise.
    bool start(QString* error);
    // With the real clock: tick it (and so every service) at this interval.
    void tickEvery(std::chrono::milliseconds interval, std::function<void()> tick);
    // Blocks until SIGINT or SIGTERM, then stops.
    void runUntilSignalled();

    quint16 port() const { return port_; }
    bool secure() const { return tls_.has_value(); }
    const RelaySettings& settings() const override { return settings_; }
    std::int64_t nowMs() const override { return clock_.nowMs(); }
    // Safe from any thread.
    std::size_t peerCount() {
        return call([this] { return peers_.size(); });
    }
    // Runs the work on the network thread: later, or now and waited for.
    void post(std::function<void()> work) { boost::asio::post(io_, std::move(work)); }
    template <class F>
    auto call(F work) -> decltype(work()) {
        if (std::this_thread::get_id() == thread_.get_id() || !thread_.joinable()) return work();
        std::packaged_task<decltype(work())()> task(std::move(work));
        auto result = task.get_future();
        boost::asio::post(io_, [&task] { task(); });
        return result.get();
    }

private:
    void acceptNext();
    void armTicker();
    void onTick();
    void sendError(RelayPeer& peer, std::string_view error, std::string_view action = {});
    void sessionOpened(std::shared_ptr<RelayPeer> peer) override;
    void sessionText(RelayPeer& peer, std::string text) override;
    void sessionBinary(RelayPeer& peer) override;
    void sessionOverflowed(RelayPeer& peer) override;
    void sessionGone(RelayPeer& peer) override;

    RelaySettings settings_;
    RelayClock& clock_;
    boost::asio::io_context io_;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::optional<boost::asio::ssl::context> tls_;
    boost::asio::steady_timer ticker_;
    std::chrono::milliseconds tickInterval_{0};
    std::function<void()> tick_;
    std::thread thread_;
    ActionTable actions_;
    std::vector<RelayService*> services_;
    std::unordered_map<RelayPeer*, std::shared_ptr<RelayPeer>> peers_;
    std::uint64_t nextPeerId_ = 1;
    quint16 port_ = 0;
};

}  // namespace quillon::relay
