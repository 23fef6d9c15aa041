#pragma once
// The relay's network side: one listening port that speaks WebSocket (one
// JSON object per text frame) and answers the HTTP(S) status path; with a
// certificate and key it speaks wss and https only.
//
// Its sockets are read and written by a few socket workers, each in a
// thread of its own; rooms and every decision stay in this object's thread.
// Each text frame is decoded and routed by its "action"
// to the service that registered it; a frame it cannot route gets an error
// reply, and a service's failure is caught there, so one bad frame never
// stops the relay. Frames over the size bound close the socket; a socket
// that sends nothing for the ping time-out is dropped. Connections are
// capped per address and in all, below the process's descriptor limit.

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QObject>

#include "relay/server/relay_clock.h"
#include "relay/server/relay_service.h"
#include "relay/server/relay_settings.h"
#include "relay/server/socket_worker.h"

namespace quillon::relay {

class ConnectionGate;
class SocketPeer;
}  // namespace quillon::relay

namespace quillon::relay {

// Takes the frames that belong to another relay (RelayCluster). Without one
// every frame is handled here.
class FrameRoute {
public:
    virtual ~FrameRoute() = default;
    // True when the frame, addressed to the service, was taken elsewhere.
    virtual bool takes(RelayPeer& peer, RelayService& service, const Json& frame, const QString& text) = 0;
    // The socket is gone.
    virtual void socketGone(RelayPeer& peer) = 0;
};

class RelayServer : public QObject {
    Q_OBJECT
public:
    RelayServer(RelaySettings settings, RelayClock& clock, QObject* parent = nullptr);
    ~RelayServer() override;

    // The services answer actions from start() on; each action has one service.
    void addService(RelayService& service);
    // Loads the certificate and key when given, then listens. False with a reason otherwise.
    bool start(QString* error);
    quint16 port() const { return port_; }
    bool secure() const { return secure_; }
    std::size_t peerCount() const { return peers_.size(); }
    // Connections open now, WebSockets or not yet.
    std::size_t connectionCount() const;
    const RelaySettings& settings() const { return settings_; }
    const std::vector<RelayService*>& services() const { return services_; }

    void setRoute(FrameRoute* route) { route_ = route; }
    // Handles one frame as if the peer's socket had sent it: through the
    // route when ROUTE is set, else here.
    void handleText(RelayPeer& peer, const QString& text, bool route);
    // Tells every service that the peer is gone.
    void peerGone(RelayPeer& peer);

private:
    void takeEvents(SocketWorker& worker);
    void onAccepted(SocketWorker& worker, SocketId socket, const std::string& address);
    SocketPeer* peerOf(SocketId socket) const;
    void onOverflow(SocketPeer& peer);
    void onGone(SocketPeer& peer);
    // TEXT is the frame's QString when the caller has it; made here only when the route needs it.
    void handleFrame(RelayPeer& peer, std::string_view utf8, const QString* text, bool route);
    void onTick();
    void sendError(RelayPeer& peer, std::string_view error, std::string_view action = {});

    RelaySettings settings_;
    RelayClock& clock_;
    ActionTable actions_;
    std::map<std::string, RelayService*, std::less<>> serviceOf_;
    FrameRoute* route_ = nullptr;
    std::vector<RelayService*> services_;
    std::unordered_map<SocketPeer*, std::unique_ptr<SocketPeer>> peers_;
    std::unordered_map<SocketId, SocketPeer*> bySocket_;
    std::unique_ptr<ConnectionGate> gate_;
    std::unique_ptr<SocketWakeBatch> wakes_;
    std::vector<std::unique_ptr<SocketWorker>> workers_;
    std::vector<SocketEvent> events_;
    std::uint64_t nextPeerId_ = 1;
    quint16 port_ = 0;
    bool secure_ = false;
    bool trimPending_ = false;
    bool trimNextTick_ = false;
};

}  // namespace quillon::relay
