/*
 * Lets several relays share room and quiz codes through Redis, so that a member whose socket is on
 * one relay can take part in a room held by another. Codes are kept as expiring keys that name
 * their holder. For a frame from a socket here, takes leaves it to the local services, holds it
 * during a look-up or sends it to the holder, where onItem hands it to a LinkPeer whose replies
 * travel back. near_ maps link ids to sockets here, far_ holds members linked from other relays.
 * What goes to another relay passes through queue and flush, which keep its order.
 */
#include "relay/cluster/relay_cluster.h"

#include <QRandomGenerator>

#include "relay/cluster/registry_keys.h"
#include "relay/protocol/frame_writer.h"
#include "relay/server/relay_log.h"
#include "relay/server/store_text.h"
#include "relay/server/text_checks.h"

namespace quillon::relay {

namespace {

// Deletes a code only while it still names this relay.
constexpr const char* kReleaseScript = R"(if redis.call('GET', KEYS[1]) == ARGV[1] then
return redis.call('DEL', KEYS[1]) end
return 0)";

// KEYS[1] a code; ARGV[1] the heartbeats' prefix. The relay that holds the
// code and the process its heartbeat names (empty when it has none), or nil.
constexpr const char* kWhereScript = R"(local owner = redis.call('GET', KEYS[1])
if not owner then return false end
return {owner, redis.call('GET', ARGV[1] .. owner) or ''})";

// KEYS: the code, its entry in the store; ARGV: this relay, the code's
// expiry, the heartbeats' prefix, the store's keep time. Takes the room or
// quiz over when neither the code's holder nor the entry's writer is alive:
// {"adopted", its store text}; {"held", the live relay} or {"none"} otherwise.
constexpr const char* kAdoptScript = R"(local holder = redis.call('GET', KEYS[1])
if holder and holder ~= ARGV[1] and redis.call('EXISTS', ARGV[3] .. holder) == 1 then return {'held', holder} end
local writer = redis.call('HGET', KEYS[2], 'relay')
if not writer then return {'none'} end
if writer ~= ARGV[1] and redis.call('EXISTS', ARGV[3] .. writer) == 1 then return {'held', writer} end
local snapshot = redis.call('HGET', KEYS[2], 'snapshot')
if not snapshot then return {'none'} end
redis.call('SET', KEYS[1], ARGV[1], 'PX', ARGV[2])
redis.call('HSET', KEYS[2], 'relay', ARGV[1])
redis.call('PEXPIRE', KEYS[2], ARGV[4])
return {'adopted', snapshot})";

// Bounds the SET commands of one claim: tryClaim starts with 16 attempts left and tries at 16 down
// to 1. If all of those codes are taken, the next round finds 0 left and gives up.
constexpr int kClaimAttempts = 16;
// What one envelope may hold: a pass's worth of frames and a slide over the early-flush size.
constexpr std::int64_t kMaxEnvelopeBytes = 16 * 1024 * 1024;
// An envelope goes out early once this much waits in it.
constexpr std::size_t kFlushBytes = 512 * 1024;

}  // namespace

// A member that sits on another relay: what the services send it is
// published back to the relay that holds its socket.
class LinkPeer : public RelayPeer {
public:
    LinkPeer(std::uint64_t id, RelayCluster& cluster, std::string origin, std::uint64_t link, QString address,
             std::int64_t maxFrameBytes)
        : RelayPeer(id),
          origin(std::move(origin)),
          link(link),
          maxFrameBytes(maxFrameBytes),
          cluster_(cluster),
          address_(std::move(address)) {}

    // Text sent after close is dropped, so the close item stays the last one queued for this link
    // by the peer itself.
    void send(const QString& text) override {
        if (!closing) cluster_.sendFromLink(*this, text);
    }
    void close(const QString& reason) override {
        if (closing) return;
        // Set before the cluster is called, so a second close, even one made from within this
        // call, queues no second close item.
        closing = true;
        cluster_.closeFromLink(*this, reason);
    }
    QString address() const override { return address_; }
    // The bound is raised on both ends: here, where onItem checks linked frames against it, and at
    // the origin, where the socket itself must let the larger frame in.
    void allowFrames(std::int64_t bytes) override {
        if (closing) return;
        maxFrameBytes = bytes;
        cluster_.allowFromLink(*this, bytes);
    }

    // Link ids are handed out by each origin for itself, so only origin and link together name a
    // member. The same pair is the key in far_.
    const std::string origin;
    const std::uint64_t link;
    std::int64_t maxFrameBytes;
    bool closing = false;

private:
    RelayCluster& cluster_;
    QString address_;
};

// Two connections are needed because a Redis connection that has subscribed does not take ordinary
// commands in the classic protocol. Losing either one ends the links, since frames go out on the
// first and come in on the second.
RelayCluster::RelayCluster(ClusterSettings settings, RelayServer& server, QObject* parent)
    : QObject(parent),
      settings_(std::move(settings)),
      server_(server),
      commands_(settings_.redis, "commands", settings_.retryMs, settings_.replyTimeoutMs),
      subscriber_(settings_.redis, "subscription", settings_.retryMs, settings_.replyTimeoutMs) {
    // Link ids of this process never meet those of the process that ran before it: the owner of a
    // room may still hold a member of the old one under its link id.
    nextLinkId_ = (QRandomGenerator::system()->generate64() >> 12) + 1;
    // The heartbeat is written with a life of expiryMs and renewed on each tick, so refreshMs must
    // stay well below expiryMs. Otherwise the key lapses between two ticks and the other relays
    // take this one for gone.
    refresh_.setInterval(int(settings_.refreshMs));
    connect(&refresh_, &QTimer::timeout, this, [this] {
        refresh();
        checkPeers();
    });
    connect(&commands_, &RedisConnection::becameReady, this, [this] { onCommandsReady(); });
    connect(&subscriber_, &RedisConnection::becameReady, this, [this] { onSubscriberReady(); });
    connect(&subscriber_, &RedisConnection::lost, this, [this] { onSubscriberLost(); });
    // Without the command connection nothing reaches the other relays either.
    connect(&commands_, &RedisConnection::lost, this, [this] { dropLinks("the connection to Redis was lost"); });
}

// The server and the services are detached first, so that members leaving below cause no further
// calls into a registry that is being taken down.
RelayCluster::~RelayCluster() {
    server_.setRoute(nullptr);
    for (RelayService* service : server_.services()) service->setRegistry(nullptr);
    // The members linked here leave their rooms before their peers go.
    auto far = std::move(far_);
    // The local map keeps every peer alive until the loop ends. A service may still send to other
    // linked members of a room while one of them leaves it.
    for (auto& [key, peer] : far) server_.peerGone(*peer);
}

// The route and the registry are set before the connections open. Until both are up ready() is
// false, and takes leaves codes not held here to the local services. The first refresh comes from
// onCommandsReady, not from the timer.
void RelayCluster::start() {
    logRelayEvent("registry: sharing room and quiz codes through Redis at " + settings_.redis.host + ":" +
                  std::to_string(settings_.redis.port) + " as " + inQuotes(settings_.instanceId));
    server_.setRoute(this);
    for (RelayService* service : server_.services()) service->setRegistry(this);
    commands_.open();
    subscriber_.open();
    refresh_.start();
}

// An open subscriber connection is not enough: Redis delivers a published message only to those
// subscribed at that moment, so replies to a link made before the confirmation could be lost.
bool RelayCluster::ready() const { return commands_.ready() && subscribed_; }

std::string RelayCluster::key(std::string_view kind, const std::string& code) const {
    return RegistryKeys{settings_.prefix}.code(kind, code);
}

// With an empty name this gives the prefix to which kWhereScript appends a relay's name, so the
// name has to stay at the end of the key.
std::string RelayCluster::heartbeatKey(const std::string& instance) const {
    return RegistryKeys{settings_.prefix}.heartbeat(instance);
}

std::string RelayCluster::channel(const std::string& instance) const {
    return RegistryKeys{settings_.prefix}.channel(instance);
}

// ---- Redis --------------------------------------------------------------------

void RelayCluster::onCommandsReady() {
    // Back (or here for the first time): the heartbeat and every code at once.
    refresh();
}

// Runs again after every reconnect, since a subscription ends with its connection. subscribed_
// turns true only when onMessage sees the confirmation.
void RelayCluster::onSubscriberReady() {
    const std::string mine = channel(settings_.instanceId);
    subscriber_.subscribe(mine, [this](const RedisReply& reply) { onMessage(reply); });
}

void RelayCluster::onSubscriberLost() {
    if (!subscribed_) return;
    // Cleared before the links are dropped, so a frame handled from here on sees ready() as false
    // and starts no look-up.
    subscribed_ = false;
    // Envelopes may have been missed: every link, both ways, counts as lost.
    dropLinks("the subscription was lost");
}

// Ends the links in both directions without telling the other relays, which cannot be reached
// reliably at this point. Sockets here get their service's lost frame, and members from elsewhere
// leave their rooms.
void RelayCluster::dropLinks(std::string_view why) {
    if (near_.empty() && far_.empty()) return;
    logRelayEvent("registry: " + std::string(why) + "; every link counts as lost");
    // The sockets are gathered before any is told, because sending to a socket may change sockets_
    // while it is being walked.
    std::vector<RelayPeer*> linked;
    for (auto& [peer, state] : sockets_) {
        if (state.link && !state.link->owner.empty()) linked.push_back(peer);
    }
    for (RelayPeer* peer : linked) tellLost(*peer, sockets_[peer], OwnerLoss::registryLost);
    auto far = std::move(far_);
    far_.clear();
    for (auto& [key, peer] : far) {
        // A claim of this peer that still waits for Redis then finds no entry and gives its code
        // back, instead of calling on a peer that no longer exists.
        claiming_.erase(peer.get());
        server_.peerGone(*peer);
    }
}

// Redis pushes arrays of three: "subscribe", the channel and a count, or "message", the channel
// and the body. The count is an integer, so only the first element must be text for both forms.
void RelayCluster::onMessage(const RedisReply& reply) {
    if (reply.kind != RedisReply::Kind::array || reply.elements.size() < 3 || !reply.elements[0].isText()) {
        logRelayEvent("registry: ignored a subscription reply of an unexpected form");
        return;
    }
    const std::string& what = reply.elements[0].text;
    if (what == "subscribe") {
        subscribed_ = true;
        emit subscribed();
        return;
    }
    if (what != "message") return;
    if (!reply.elements[1].isText() || reply.elements[1].text != channel(settings_.instanceId) ||
        !reply.elements[2].isText()) {
        logRelayEvent("registry: ignored a message that is not on this relay's channel");
        return;
    }
    // Envelopes may carry a bound display's slides; anything larger is not ours.
    const std::string& body = reply.elements[2].text;
    if (std::int64_t(body.size()) > kMaxEnvelopeBytes) {
        logRelayEvent("registry: ignored an envelope over the size bound");
        return;
    }
    DecodedEnvelope decoded = decodeEnvelope(body);
    if (!decoded.envelope) {
        logRelayEvent("registry: ignored an envelope that does not parse: " + decoded.error);
        return;
    }
    // A relay handles no envelope that names itself as the sender, so an item can never make a
    // link from a relay to itself.
    if (decoded.envelope->from == settings_.instanceId) return;
    onEnvelope(*decoded.envelope);
}

void RelayCluster::queue(const std::string& instance, EnvelopeItem item) {
    Outgoing& out = outgoing_[instance];
    // The fixed 64 makes items without text count as well: 8192 of them add up to exactly 524288
    // bytes, and the next one passes kFlushBytes and sends the batch.
    out.bytes += item.text.size() + 64;
    out.items.push_back(std::move(item));
    // Any new item ends the run of equal replies. queueReply sets the text again after its own
    // call.
    out.lastReply = QString();
    // The size is counted per destination, but flush sends the batches of all of them. A timer
    // already set still fires later and then finds nothing to send, or sends what has gathered
    // since.
    if (out.bytes > kFlushBytes) {
        flush();
        return;
    }
    if (!flushQueued_) {
        flushQueued_ = true;
        // Once the frames that are ready now have all been handled.
        QTimer::singleShot(0, this, [this] { flush(); });
    }
}

// Equal texts are found by comparing buffer addresses, not characters. lastReply shares the buffer
// and so keeps it alive, which means the same address and size cannot belong to a different text.
// Only the last item is extended, so the order towards that relay stays as queued. Ten members of
// a room on one relay thus cost one item with ten links.
void RelayCluster::queueReply(const std::string& instance, std::uint64_t link, const QString& text) {
    Outgoing& out = outgoing_[instance];
    // A room's fan-out sends one text to many members: one item carries it to all of them.
    if (!out.items.empty() && out.items.back().kind == EnvelopeKind::reply && !out.lastReply.isNull() &&
        out.lastReply.constData() == text.constData() && out.lastReply.size() == text.size() &&
        out.items.back().links.size() < kMaxEnvelopeLinks) {
        out.items.back().links.push_back(link);
        return;
    }
    EnvelopeItem item;
    item.kind = EnvelopeKind::reply;
    item.links = {link};
    item.text = text.toStdString();
    queue(instance, std::move(item));
    // Looked up again because queue may have flushed and cleared outgoing_, which leaves the
    // earlier reference dangling. The entry made anew then has a text but no items; queueReply
    // checks for that, and flush skips it.
    outgoing_[instance].lastReply = text;
}

void RelayCluster::flush() {
    flushQueued_ = false;
    // The batches are moved out first, so that anything queued while they are being published
    // starts a new batch rather than changing the map under the loop.
    auto batches = std::move(outgoing_);
    outgoing_.clear();
    for (auto& [instance, out] : batches) {
        if (out.items.empty()) continue;
        Envelope e;
        e.from = settings_.instanceId;
        e.items = std::move(out.items);
        commands_.command({"PUBLISH", channel(instance), encodeEnvelope(e)});
    }
}

// Renews this relay's heartbeat and each code its services hold. It runs on every tick and as soon
// as the command connection is back, so that codes do not stay expired until the next tick.
void RelayCluster::refresh() {
    if (!commands_.ready()) return;
    const std::string expiry = std::to_string(settings_.expiryMs);
    // The value is the boot id, not just a flag: noteBoot on the other relays compares it to tell
    // a restarted process from one that kept running under the same name.
    commands_.command({"SET", heartbeatKey(settings_.instanceId), settings_.bootId, "PX", expiry});
    for (RelayService* service : server_.services()) {
        if (service->codeKind().empty()) continue;
        const std::string kind(service->codeKind());
        for (const std::string& code : service->codes()) {
            commands_.command({"EVAL", kRefreshScript, "1", key(kind, code), settings_.instanceId, expiry},
                              [this, service, code](const RedisReply& reply) {
                                  if (reply.kind != RedisReply::Kind::integer) {
                                      if (reply.kind != RedisReply::Kind::lost) {
                                          logRelayEvent("registry: unexpected reply refreshing code " + code);
                                      }
                                      return;
                                  }
                                  // Zero means the code names another relay. The service is asked
                                  // again whether it holds the code, because the room may have
                                  // closed while the command was under way.
                                  if (reply.integer == 0 && service->holdsCode(code)) {
                                      logRelayEvent("registry: another relay holds code " + code + " now");
                                      service->codeTaken(code);
                                  }
                              });
        }
    }
}

// Asks once for each relay that a link goes to or comes from, however many links there are: forty
// links to two relays make two GETs.
void RelayCluster::checkPeers() {
    if (!commands_.ready()) return;
    std::set<std::string> others;
    for (const auto& [peer, state] : sockets_) {
        if (state.link && !state.link->owner.empty()) others.insert(state.link->owner);
    }
    for (const auto& [key, peer] : far_) others.insert(key.first);
    for (const std::string& instance : others) {
        // Only a nil reply counts as a relay that is gone. An error or a lost connection does
        // neither, so trouble with Redis here does not end links to relays that still run.
        commands_.command({"GET", heartbeatKey(instance)}, [this, instance](const RedisReply& reply) {
            if (reply.kind == RedisReply::Kind::nil) {
                instanceLost(instance, "its heartbeat expired");
            } else if (reply.isText()) {
                noteBoot(instance, reply.text);
            }
        });
    }
}

std::map<std::pair<RelayService*, std::string>, std::vector<RelayPeer*>> RelayCluster::linkedTo(
    const std::string& instance) {
    // Grouped by service and code, so that instanceLost can try to take each room over once and
    // then deal with all its sockets together.
    std::map<std::pair<RelayService*, std::string>, std::vector<RelayPeer*>> out;
    for (auto& [peer, state] : sockets_) {
        if (state.link && state.link->owner == instance) out[{state.link->service, state.link->code}].push_back(peer);
    }
    return out;
}

void RelayCluster::instanceLost(const std::string& instance, std::string_view why) {
    const auto linked = linkedTo(instance);
    std::vector<std::pair<std::string, std::uint64_t>> members;
    for (const auto& [key, peer] : far_) {
        if (key.first == instance) members.push_back(key);
    }
    // Forgotten, so that a process starting later under this name is noted as new and not taken
    // for a restart.
    boots_.erase(instance);
    if (linked.empty() && members.empty()) return;
    logRelayEvent("registry: relay " + inQuotes(instance) + " is gone (" + std::string(why) + "); links to " +
                  std::to_string(linked.size()) + " of its rooms and " + std::to_string(members.size()) +
                  " members from it dropped");
    for (const auto& key : members) dropFar(key.first, key.second);
    for (const auto& [room, sockets] : linked) {
        // With no keep time there is no stored room to carry on with, so the members are told at
        // once that the relay stopped.
        if (settings_.storeKeepMs <= 0) {
            for (RelayPeer* peer : sockets) tellLost(*peer, sockets_[peer], OwnerLoss::relayStopped);
            continue;
        }
        // The store may hold the room: it goes on here, and its members connect again to take their places.
        std::vector<std::pair<RelayPeer*, std::uint64_t>> waiting;
        // The links go before the answer is known, so no further frames are queued for the dead
        // relay. The serial is kept with the pointer because the socket may be gone by then, and a
        // new one may have the same address.
        for (RelayPeer* peer : sockets) {
            SocketState& state = sockets_[peer];
            near_.erase(state.link->id);
            state.link.reset();
            waiting.emplace_back(peer, state.serial);
        }
        RelayService* part = room.first;
        const std::string code = room.second;
        adopt(*part, code, [this, waiting, part, code](Adoption adoption, const std::string&) {
            for (const auto& [peer, serial] : waiting) {
                const auto it = sockets_.find(peer);
                if (it == sockets_.end() || it->second.serial != serial) continue;
                // Whether the room was taken over here or by another relay, it lives on, but the
                // member's place in it has to be taken anew. Closing the socket makes the client
                // look the code up again.
                if (adoption != Adoption::none) {
                    peer->close(QStringLiteral("The room moved to another relay; connect again"));
                    continue;
                }
                const Json frame = part->ownerLostFrame(code, OwnerLoss::relayStopped);
                if (!frame.is_null()) peer->send(QString::fromStdString(encodeFrame(frame)));
            }
        });
    }
}

// The first boot id seen for a relay is only noted. If it notes "a" and later reads "b", the
// process has changed and instanceRestarted runs; reading "a" again does nothing.
void RelayCluster::noteBoot(const std::string& instance, const std::string& boot) {
    if (boot.empty() || instance == settings_.instanceId) return;
    const auto [it, fresh] = boots_.emplace(instance, boot);
    if (fresh || it->second == boot) return;
    it->second = boot;
    instanceRestarted(instance);
}

// Unlike instanceLost this takes no room over, since the relay is alive again under its name.
// Members from it leave their rooms here, and sockets linked to it are closed so that they connect
// again.
void RelayCluster::instanceRestarted(const std::string& instance) {
    const auto linked = linkedTo(instance);
    std::vector<std::pair<std::string, std::uint64_t>> members;
    for (const auto& [key, peer] : far_) {
        if (key.first == instance) members.push_back(key);
    }
    if (linked.empty() && members.empty()) return;
    logRelayEvent("registry: relay " + inQuotes(instance) + " restarted; its links, both ways, are gone");
    for (const auto& key : members) dropFar(key.first, key.second);
    for (const auto& [room, sockets] : linked) {
        for (RelayPeer* peer : sockets) {
            SocketState& state = sockets_[peer];
            // The link is removed before the close, so that socketGone finds none and sends no
            // leave for a link the new process never knew.
            near_.erase(state.link->id);
            state.link.reset();
            peer->close(QStringLiteral("The relay that holds this room restarted; connect again"));
        }
    }
}

// The check and the takeover run in one script, which Redis executes as a unit. If two relays ask
// at once, the first gets "adopted" and the second "held" with the first one's name, as long as
// that one's heartbeat stands. done gets the holder's name, or nothing for Adoption::none.
void RelayCluster::adopt(RelayService& service, const std::string& code,
                         std::function<void(Adoption, const std::string&)> done) {
    const std::string kind(service.codeKind());
    RelayService* part = &service;
    const RegistryKeys keys{settings_.prefix};
    const bool sent = commands_.command(
        {"EVAL", kAdoptScript, "2", key(kind, code), keys.stored(kind, code), settings_.instanceId,
         std::to_string(settings_.expiryMs), keys.heartbeat(""), std::to_string(settings_.storeKeepMs)},
        [this, part, kind, code, done](const RedisReply& reply) {
            const bool answered = reply.kind == RedisReply::Kind::array && !reply.elements.empty() &&
                                  reply.elements[0].isText();
            const std::string what = answered ? reply.elements[0].text : std::string();
            const bool second = reply.elements.size() == 2 && reply.elements[1].isText();
            if (what == "held" && second) return done(Adoption::heldElsewhere, reply.elements[1].text);
            if (what != "adopted" || !second) return done(Adoption::none, {});
            std::string why;
            const auto text = decodeStoreText(reply.elements[1].text, &why);
            // The entry is used only if it holds exactly one item, of the very kind and code asked
            // for.
            const bool one = text && text->items.size() == 1 && text->items[0].kind == kind &&
                             text->items[0].code == code;
            if (one && !part->holdsCode(code) && part->restore(text->items[0].snapshot, &why)) {
                part->unsaved(code);
                logRelayEvent("registry: took over " + kind + " " + code + " from relay " +
                              inQuotes(text->relay) + ", which is gone; its members take their places back here");
                return done(Adoption::adopted, settings_.instanceId);
            }
            logRelayEvent("registry: cannot take over " + kind + " " + code + ": " +
                          (why.empty() ? std::string("its stored entry is not one") : why));
            // The script has already written this relay as the code's holder. Without the release,
            // other relays would link their members here for a room that was not restored.
            release(kind, code);
            done(Adoption::none, {});
        });
    // Here done runs before adopt returns, so callers must have their own state settled before
    // they call.
    if (!sent) done(Adoption::none, {});
}

// ---- codes --------------------------------------------------------------------

void RelayCluster::claim(RelayPeer& peer, std::string_view kind, std::function<std::string()> draw, Claimed done) {
    if (!commands_.ready()) {
        done(std::nullopt, std::string(kUnreachableRegistry));
        return;
    }
    const std::uint64_t serial = nextSerial_++;
    // A newer claim of the same peer replaces the entry, which makes an older one still under way
    // count as abandoned and give its code back.
    claiming_[&peer] = serial;
    tryClaim(&peer, serial, std::string(kind), std::move(draw), std::move(done), kClaimAttempts);
}

// SET with NX makes the claim atomic: a status reply means the code is now this relay's, nil that
// another holder was there first. The peer pointer serves only as a key for claiming_ and is never
// dereferenced here, as the peer may be gone by the time of the reply.
void RelayCluster::tryClaim(RelayPeer* peer, std::uint64_t serial, std::string kind,
                            std::function<std::string()> draw, Claimed done, int attemptsLeft) {
    const auto stillThere = [this, peer, serial] {
        const auto it = claiming_.find(peer);
        return it != claiming_.end() && it->second == serial;
    };
    const std::string code = draw();
    // An empty draw means that there is no code to offer, and ends the claim just as running out
    // of attempts does.
    if (code.empty() || attemptsLeft <= 0) {
        claiming_.erase(peer);
        done(std::nullopt, "The relay has no free code; try again later");
        return;
    }
    const bool sent = commands_.command(
        {"SET", key(kind, code), settings_.instanceId, "NX", "PX", std::to_string(settings_.expiryMs)},
        [=, this](const RedisReply& reply) {
            if (!stillThere()) {
                // The peer left while its code was claimed: give it back.
                if (reply.kind == RedisReply::Kind::status) release(kind, code);
                return;
            }
            if (reply.kind == RedisReply::Kind::status) {
                // Erased before done is called, so that a claim started from within done keeps its
                // own entry.
                claiming_.erase(peer);
                done(code, {});
            } else if (reply.kind == RedisReply::Kind::nil) {
                // Another relay holds it: draw again.
                tryClaim(peer, serial, kind, draw, done, attemptsLeft - 1);
            } else {
                claiming_.erase(peer);
                done(std::nullopt, std::string(kUnreachableRegistry));
            }
        });
    if (!sent) {
        claiming_.erase(peer);
        done(std::nullopt, std::string(kUnreachableRegistry));
    }
}

// The script deletes the key only if it still names this relay. A code that expired here and was
// claimed elsewhere meanwhile is left alone.
void RelayCluster::release(std::string_view kind, const std::string& code) {
    commands_.command({"EVAL", kReleaseScript, "1", key(kind, code), settings_.instanceId});
}

// ---- the near end: sockets here -------------------------------------------------

bool RelayCluster::takes(RelayPeer& peer, RelayService& service, const Json& frame, const QString& text) {
    // Returns true when the frame is taken care of, by waiting or by going to another relay, and
    // false when the local services should handle it. A serial of 0 marks an entry just made; the
    // serial given then tells this socket from a later one at the same address.
    SocketState& state = sockets_[&peer];
    if (state.serial == 0) state.serial = nextSerial_++;
    // While a look-up runs even frames without a code wait, since handling them now would put them
    // ahead of earlier ones.
    if (state.lookingUp) {
        state.queued.push_back(text);
        return true;
    }
    std::string code;
    if (!service.codeKey().empty()) {
        const auto it = frame.find(service.codeKey());
        if (it != frame.end() && it->is_string()) code = std::string(trimmed(it->get_ref<const std::string&>()));
    }
    if (state.link) {
        NearLink& link = *state.link;
        if (link.service == &service && link.code == code) {
            EnvelopeItem item;
            item.kind = EnvelopeKind::frame;
            item.links = {link.id};
            item.text = text.toStdString();
            // The address goes with every frame because the owner makes its LinkPeer from
            // whichever frame arrives first; no separate message opens a link.
            item.address = peer.address().toStdString();
            queue(link.owner, std::move(item));
            return true;
        }
        // A frame of the same part for another code (or a new room of its
        // own) takes the socket elsewhere; a frame of another part leaves
        // the link alone.
        if (link.service == &service) leaveLink(peer, state);
    }
    if (code.empty() || service.holdsCode(code)) return false;
    // Drained frames come back through here. With an empty owner the look-up has found no other
    // relay, so the frame is left to the local service; without this check it would be looked up
    // again without end.
    if (state.resolved && state.resolved->first == code) {
        if (state.resolved->second.empty()) return false;
    }
    if (!ready()) return false;  // the relay cannot see the others: what is not here is unknown
    // One link per socket: a link of another part is left for the new one.
    leaveLink(peer, state);
    // The flag and the queued text must be in place before lookUp, which finishes at once when the
    // command cannot be sent and then drains the queue, this frame included.
    state.lookingUp = true;
    state.queued.push_back(text);
    lookUp(peer, service, code);
    return true;
}

void RelayCluster::lookUp(RelayPeer& peer, RelayService& service, const std::string& code) {
    const std::uint64_t serial = sockets_[&peer].serial;
    RelayPeer* raw = &peer;
    RelayService* part = &service;
    const bool sent = commands_.command(
        {"EVAL", kWhereScript, "1", key(service.codeKind(), code), heartbeatKey("")},
        [this, raw, serial, part, code](const RedisReply& r) {
            std::string owner;
            bool ownerGone = false;  // the code still names a relay whose heartbeat has expired
            if (r.kind == RedisReply::Kind::array && r.elements.size() == 2 && r.elements[0].isText()) {
                owner = r.elements[0].text;
                ownerGone = r.elements[1].text.empty();
                noteBoot(owner, r.elements[1].text);
            }
            // The code names this relay, though the service did not hold it when the frame came.
            // There is nothing to link to, so the frame goes to the local service.
            if (owner == settings_.instanceId) owner.clear();
            // A reply of {"b", ""} gives the owner "b" with no heartbeat, so nobody is true. If
            // the code named this relay, owner has just been cleared and nobody stays false.
            const bool nobody = r.kind == RedisReply::Kind::nil || (ownerGone && !owner.empty());
            if (nobody && settings_.storeKeepMs > 0 && !part->holdsCode(code)) {
                // No live relay holds it: a room of a relay that is gone may wait in the store.
                adopt(*part, code, [this, raw, serial, part, code, owner](Adoption adoption, const std::string& holder) {
                    // If nothing could be taken over, the link goes to the relay the code still
                    // names, or nowhere if there is none. checkPeers ends such a link once it
                    // finds the heartbeat still missing. After a takeover the name is empty, as
                    // the room is now here.
                    const std::string linkTo = adoption == Adoption::heldElsewhere ? holder
                                               : adoption == Adoption::none        ? owner
                                                                                   : std::string();
                    finishLookUp(raw, serial, part, code, linkTo == settings_.instanceId ? std::string() : linkTo,
                                 false);
                });
                return;
            }
            finishLookUp(raw, serial, part, code, owner, r.isError());
        });
    if (!sent) finishLookUp(raw, serial, part, code, {}, false);
}

// Ends a look-up on every path. The serial check drops an answer for a socket that has gone, even
// if another now has its address.
void RelayCluster::finishLookUp(RelayPeer* peer, std::uint64_t serial, RelayService* service,
                                const std::string& code, const std::string& owner, bool failed) {
    const auto it = sockets_.find(peer);
    if (it == sockets_.end() || it->second.serial != serial) return;
    SocketState& state = it->second;
    state.lookingUp = false;
    // The code may have come to be held here while the look-up ran; a link would then lead members
    // away from the local room.
    if (!owner.empty() && !service->holdsCode(code)) {
        NearLink link;
        link.id = nextLinkId_++;
        link.owner = owner;
        link.service = service;
        link.code = code;
        state.link = link;
        near_[link.id] = peer;
    }
    state.resolved = std::make_pair(code, owner);
    // Raised only while the waiting frames are handed over, so that frames arriving later are not
    // judged by this failure.
    lookUpFailed_ = failed;
    drain(*peer);
    lookUpFailed_ = false;
}

// Hands the waiting frames back to the server in the order they came. If of A, B and C the frame B
// starts another look-up, takes queues B again and C is put behind it, and the next drain goes on
// from there.
void RelayCluster::drain(RelayPeer& peer) {
    RelayPeer* raw = &peer;
    const std::uint64_t serial = sockets_[raw].serial;
    std::deque<QString> rest = std::move(sockets_[raw].queued);
    sockets_[raw].queued.clear();
    while (!rest.empty()) {
        const QString text = std::move(rest.front());
        rest.pop_front();
        server_.handleText(*raw, text, true);
        const auto it = sockets_.find(raw);
        // Handling a frame may close the socket, so its entry is looked up afresh each time
        // instead of being kept by reference.
        if (it == sockets_.end() || it->second.serial != serial) return;
        if (it->second.lookingUp) {
            // A new look-up began: the frames after it wait behind it.
            for (auto& t : rest) it->second.queued.push_back(std::move(t));
            return;
        }
    }
    // The answer holds only for the frames that waited for it. A later frame with the same code
    // asks Redis again, as the room may have been opened elsewhere since.
    const auto it = sockets_.find(raw);
    if (it != sockets_.end()) it->second.resolved.reset();
}

// Lets the owner know, so that it drops the member on its side. Does nothing without a link, so
// callers need not check.
void RelayCluster::leaveLink(RelayPeer&, SocketState& state) {
    if (!state.link) return;
    if (!state.link->owner.empty()) {
        EnvelopeItem item;
        item.kind = EnvelopeKind::leave;
        item.links = {state.link->id};
        queue(state.link->owner, std::move(item));
    }
    near_.erase(state.link->id);
    state.link.reset();
}

// No leave is sent, as the owner is taken to be out of reach. The frame is built first because it
// needs the link's service and code, and the link is gone before anything is sent.
void RelayCluster::tellLost(RelayPeer& peer, SocketState& state, OwnerLoss why) {
    if (!state.link) return;
    const Json frame = state.link->service->ownerLostFrame(state.link->code, why);
    near_.erase(state.link->id);
    state.link.reset();
    if (!frame.is_null()) peer.send(QString::fromStdString(encodeFrame(frame)));
}

// Clears both maps that answers still under way are checked against: a late claim gives its code
// back, and a late look-up is dropped.
void RelayCluster::socketGone(RelayPeer& peer) {
    claiming_.erase(&peer);
    const auto it = sockets_.find(&peer);
    if (it == sockets_.end()) return;
    leaveLink(peer, it->second);
    sockets_.erase(it);
}

void RelayCluster::onEnvelope(const Envelope& e) {
    for (const EnvelopeItem& item : e.items) onItem(e.from, item);
}

// Replies, closes and allows come from the relay that holds a room and are for sockets here;
// frames and leaves come from the relay that holds a socket and are for rooms here.
void RelayCluster::onItem(const std::string& from, const EnvelopeItem& item) {
    switch (item.kind) {
    case EnvelopeKind::reply: {
        // One text for the sockets of many links: made once.
        const QString text = QString::fromStdString(item.text);
        for (std::uint64_t link : item.links) {
            const auto it = near_.find(link);
            if (it == near_.end()) continue;  // left meanwhile
            SocketState& state = sockets_[it->second];
            // A reply counts only if it comes from the relay that the link goes to. Another relay
            // naming the same link id is logged and passed over.
            if (!state.link || state.link->owner != from) {
                logRelayEvent("registry: ignored an envelope from a relay the link does not go to");
                continue;
            }
            it->second->send(text);
        }
        return;
    }
    case EnvelopeKind::close:
    case EnvelopeKind::allow:
        for (std::uint64_t link : item.links) onNearItem(from, link, item);
        return;
    case EnvelopeKind::frame: {
        if (item.links.size() != 1) return;
        auto key = std::make_pair(from, item.links.front());
        // The first frame of a link makes its member; later ones find it by the same pair.
        auto it = far_.find(key);
        if (it == far_.end()) {
            auto peer = std::make_unique<LinkPeer>(nextLinkPeerId_++, *this, from, item.links.front(),
                                                   QString::fromStdString(item.address),
                                                   server_.settings().maxFrameBytes);
            it = far_.emplace(key, std::move(peer)).first;
            // The process it came from, so that its restart is noticed.
            if (!boots_.count(from)) {
                // If checkPeers has noted a boot id before this reply comes, emplace keeps the
                // earlier one.
                commands_.command({"GET", heartbeatKey(from)}, [this, from](const RedisReply& reply) {
                    if (reply.isText() && !reply.text.empty()) boots_.emplace(from, reply.text);
                });
            }
        }
        LinkPeer& peer = *it->second;
        // Between its close and the dropFar that follows, a member is still in far_. Frames that
        // arrive in that time are ignored.
        if (peer.closing) return;
        if (std::int64_t(item.text.size()) > peer.maxFrameBytes) {
            logRelayEvent("registry: a linked member sent a frame over the bound; its link is closed");
            peer.close(QStringLiteral("Frame too large"));
            return;
        }
        server_.handleText(peer, QString::fromStdString(item.text), false);
        return;
    }
    case EnvelopeKind::leave:
        for (std::uint64_t link : item.links) {
            if (!far_.count({from, link})) {
                logRelayEvent("registry: ignored a leave for an unknown link");
                continue;
            }
            dropFar(from, link);
        }
        return;
    }
}

void RelayCluster::onNearItem(const std::string& from, std::uint64_t link, const EnvelopeItem& item) {
    // For a socket here: only from the relay its link goes to.
    const auto it = near_.find(link);
    if (it == near_.end()) {
        logRelayEvent("registry: ignored an envelope for an unknown link");
        return;
    }
    RelayPeer* socket = it->second;
    SocketState& state = sockets_[socket];
    if (!state.link || state.link->owner != from) {
        logRelayEvent("registry: ignored an envelope from a relay the link does not go to");
        return;
    }
    if (item.kind == EnvelopeKind::allow) {
        // The owner may ask for more, but the socket's bound never goes above this relay's own
        // maxSlideFrameBytes.
        socket->allowFrames(std::min<std::int64_t>(item.bytes, server_.settings().maxSlideFrameBytes));
        return;
    }
    // Taken off before the close, so that socketGone sends no leave back to the relay that ended
    // the link itself.
    near_.erase(state.link->id);
    state.link.reset();
    socket->close(QString::fromStdString(item.reason));
}

// ---- the owner's end: members linked from other relays ----------------------

void RelayCluster::sendFromLink(LinkPeer& peer, const QString& text) { queueReply(peer.origin, peer.link, text); }

void RelayCluster::allowFromLink(LinkPeer& peer, std::int64_t bytes) {
    EnvelopeItem item;
    item.kind = EnvelopeKind::allow;
    item.links = {peer.link};
    item.bytes = bytes;
    queue(peer.origin, std::move(item));
}

void RelayCluster::closeFromLink(LinkPeer& peer, const QString& reason) {
    EnvelopeItem item;
    item.kind = EnvelopeKind::close;
    item.links = {peer.link};
    item.reason = reason.toStdString();
    queue(peer.origin, std::move(item));
    // Gone once the frame that closed it has been handled, as a socket would be.
    const std::string origin = peer.origin;
    const std::uint64_t link = peer.link;
    // The timer keeps the pair of ids and not the peer, which may be dropped earlier by a leave or
    // a lost connection; dropFar then finds nothing and returns. Dropping it right here would
    // destroy the peer while its own close is still running.
    QTimer::singleShot(0, this, [this, origin, link] { dropFar(origin, link); });
}

void RelayCluster::dropFar(const std::string& origin, std::uint64_t link) {
    const auto it = far_.find({origin, link});
    if (it == far_.end()) return;
    // Moved out of the map before the services hear of it, so a nested dropFar for the same link
    // finds nothing. The peer itself lives until the end of this method, after peerGone is done
    // with it.
    std::unique_ptr<LinkPeer> peer = std::move(it->second);
    far_.erase(it);
    claiming_.erase(peer.get());
    server_.peerGone(*peer);
}

}  // namespace quillon::relay

#include "moc_relay_cluster.cpp"
