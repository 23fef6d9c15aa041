#pragma once
// Several relays as one: they share one namespace of room and quiz codes
// through Redis and carry each member to the relay where its room lives.
//
// Registry. A room or a quiz lives on the relay that made it. Its code is
// claimed with SET NX and an expiry (the value is this relay's instance id);
// this relay refreshes its codes and its own heartbeat key on a period, and
// gives a code up at close only while the registry still names this relay
// for it. A relay that dies stops refreshing: its codes expire, free again.
//
// Links. When a socket here sends a frame naming a code that lives on
// another relay (its owner), this relay opens a link to the owner and
// publishes the socket's frames, in order, on the owner's channel. The owner
// seats the link as a member, a LinkPeer whose sends are published back
// here and written to the socket; the owner checks every token, seat and
// bound as if the socket were its own. Pings are answered where the socket
// is; a socket that closes or names another code leaves its link.
//
// Loss. A linked owner whose heartbeat expires: when the store (Redis)
// holds its room, this relay takes the room over and closes the sockets
// linked to it, whose devices connect again and take their places back
// here with their tokens; otherwise its members here are told their room
// closed (a quiz, that it ended). A linking relay whose heartbeat expires:
// its links count as gone sockets (seats are held as usual). A relay whose
// heartbeat names another process has restarted: its links, both ways, are
// gone, and the sockets linked to it are closed so that their devices
// connect again. A lost subscription counts as a loss of every link, and is
// made again. While Redis is away the rooms here go on, creating is
// refused, and once it is back every code is claimed again; a room whose
// code another relay took meanwhile closes.
//
// Taking over. A request for a code that no relay holds, or whose relay is
// gone, finds the room in the store when it is there: this relay claims the
// code, restores the room and serves the request itself.
//
// Everything runs on the relay's main thread; Redis is reached through two
// connections, one for commands and one for the subscription.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include <QObject>
#include <QTimer>

#include "relay/cluster/redis_connection.h"
#include "relay/protocol/cluster_envelope.h"
#include "relay/server/code_registry.h"
#include "relay/server/relay_server.h"

namespace quillon::relay {

struct ClusterSettings {
    RedisEndpoint redis;
    std::string instanceId;              // unique among the relays that share the Redis
    // This running process: the value of its heartbeat. A relay started
    // again has another, so the relays linked to it know its links are gone.
    std::string bootId = "1";
    std::string prefix = "quillon";      // of every key and channel
    std::int64_t expiryMs = 30'000;      // of codes and heartbeats
    std::int64_t refreshMs = 10'000;     // how often they are refreshed and others' heartbeats checked
    int retryMs = 1000;                  // between attempts to reach Redis
    // A Redis that does not answer a command within this long counts as away,
    // so that every request that needs it is answered within 2 s.
    int replyTimeoutMs = 1000;
    // How long the store keeps a room in Redis (0: rooms are not kept there,
    // and this relay takes none over).
    std::int64_t storeKeepMs = 0;
};

class LinkPeer;

class RelayCluster : public QObject, public FrameRoute, public CodeRegistry {
    Q_OBJECT
public:
    RelayCluster(ClusterSettings settings, RelayServer& server, QObject* parent = nullptr);
    ~RelayCluster() override;

    // Connects to Redis and takes over the server's routing and its services' codes.
    void start();
    const ClusterSettings& settings() const { return settings_; }
    // Both connections are up and the channel is subscribed.
    bool ready() const;
    std::size_t linkCount() const { return near_.size(); }
    std::size_t linkedMemberCount() const { return far_.size(); }

    bool takes(RelayPeer& peer, RelayService& service, const Json& frame, const QString& text) override;
    void socketGone(RelayPeer& peer) override;
    void claim(RelayPeer& peer, std::string_view kind, std::function<std::string()> draw, Claimed done) override;
    void release(std::string_view kind, const std::string& code) override;
    bool reachable() const override { return ready() && !lookUpFailed_; }

signals:
    // The subscription is made (again): links work from now on.
    void subscribed();

private:
    friend class LinkPeer;

    // A socket here that is linked to another relay, or waiting to learn where its code lives.
    struct NearLink {
        std::uint64_t id = 0;
        std::string owner;  // empty while the owner is being looked up
        RelayService* service = nullptr;
        std::string code;
    };
    struct SocketState {
        std::uint64_t serial = 0;
        std::optional<NearLink> link;
        bool lookingUp = false;
        std::deque<QString> queued;  // frames that wait for the look-up, in order
        // While the queue is drained: the code just looked up and where it lives (empty: here).
        std::optional<std::pair<std::string, std::string>> resolved;
    };
    struct PendingClaim {
        std::uint64_t serial = 0;
    };

    std::string key(std::string_view kind, const std::string& code) const;
    std::string heartbeatKey(const std::string& instance) const;
    std::string channel(const std::string& instance) const;

    void onCommandsReady();
    void onSubscriberReady();
    void onSubscriberLost();
    // Every link, both ways, is lost: members here are told, members from elsewhere are gone sockets.
    void dropLinks(std::string_view why);
    void onMessage(const RedisReply& reply);
    void onEnvelope(const Envelope& envelope);
    void onNearItem(const std::string& from, std::uint64_t link, const EnvelopeItem& item);
    void refresh();
    void checkPeers();
    void instanceLost(const std::string& instance, std::string_view why);
    // The relay's heartbeat names BOOT: a process other than the one seen before has restarted.
    void noteBoot(const std::string& instance, const std::string& boot);
    void instanceRestarted(const std::string& instance);
    // Takes over the code's room or quiz from the store, when no live relay holds it.
    enum class Adoption { adopted, heldElsewhere, none };
    // DONE gets the relay that holds it then (this one when it was taken over).
    void adopt(RelayService& service, const std::string& code,
               std::function<void(Adoption, const std::string& holder)> done);
    void finishLookUp(RelayPeer* peer, std::uint64_t serial, RelayService* service, const std::string& code,
                      const std::string& owner, bool failed);
    // The sockets here linked to the relay INSTANCE, by the part and code they are linked to.
    std::map<std::pair<RelayService*, std::string>, std::vector<RelayPeer*>> linkedTo(const std::string& instance);

    void lookUp(RelayPeer& peer, RelayService& service, const std::string& code);
    void drain(RelayPeer& peer);
    void leaveLink(RelayPeer& peer, SocketState& state);
    void tellLost(RelayPeer& peer, SocketState& state, OwnerLoss why);
    // Items for another relay go out together, once per pass of the event loop.
    void queue(const std::string& instance, EnvelopeItem item);
    void queueReply(const std::string& instance, std::uint64_t link, const QString& text);
    void flush();
    void onItem(const std::string& from, const EnvelopeItem& item);
    void tryClaim(RelayPeer* peer, std::uint64_t serial, std::string kind, std::function<std::string()> draw,
                  Claimed done, int attemptsLeft);

    // The owner's side of a link.
    void sendFromLink(LinkPeer& peer, const QString& text);
    void closeFromLink(LinkPeer& peer, const QString& reason);
    void allowFromLink(LinkPeer& peer, std::int64_t bytes);
    void dropFar(const std::string& origin, std::uint64_t link);

    ClusterSettings settings_;
    RelayServer& server_;
    RedisConnection commands_;
    RedisConnection subscriber_;
    QTimer refresh_;
    bool subscribed_ = false;
    // While the frames that waited for a failed look-up are handled: where
    // their code lives is unknown, not nowhere.
    bool lookUpFailed_ = false;
    std::uint64_t nextSerial_ = 1;
    std::uint64_t nextLinkId_ = 1;
    // The process each other relay's heartbeat named when last seen.
    std::map<std::string, std::string> boots_;
    std::uint64_t nextLinkPeerId_ = std::uint64_t(1) << 62;
    std::unordered_map<RelayPeer*, SocketState> sockets_;
    std::unordered_map<std::uint64_t, RelayPeer*> near_;  // link id -> socket
    std::map<std::pair<std::string, std::uint64_t>, std::unique_ptr<LinkPeer>> far_;
    std::unordered_map<RelayPeer*, std::uint64_t> claiming_;  // peer -> serial of its running claim
    struct Outgoing {
        std::vector<EnvelopeItem> items;
        QString lastReply;  // the text of the last item when it is a reply, to add the next link of a fan-out to
        std::size_t bytes = 0;
    };
    std::map<std::string, Outgoing> outgoing_;
    bool flushQueued_ = false;
};

}  // namespace quillon::relay
