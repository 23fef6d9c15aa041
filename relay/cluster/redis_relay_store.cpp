/*
 * Keeps a relay's snapshots in Redis, with blocking calls at the start and the end and through the
 * asynchronous connection_ in between. put() and remove() change only memory: held_ has the latest
 * snapshots, pending_ the keys still to be sent. write(false) sends those keys, and send() chooses
 * between a put and a removal by whether held_ still has the key, returning it to pending_ when
 * the command fails. load() claims back the entries of an earlier run and opens connection_, so it
 * has to come before asynchronous writes can go out.
 */
#include "relay/cluster/redis_relay_store.h"

#include <hiredis/hiredis.h>

#include "relay/server/relay_log.h"
#include "relay/server/text_checks.h"

namespace quillon::relay {

namespace {

// KEYS: the code, its entry, this relay's set; ARGV: this relay, the store
// text, the keep time, the set's member. 0 when another relay holds the code.
constexpr const char* kPutScript = R"(local holder = redis.call('GET', KEYS[1])
local writer = redis.call('HGET', KEYS[2], 'relay')
if holder and holder ~= ARGV[1] then return 0 end
if not holder and writer and writer ~= ARGV[1] then return 0 end
redis.call('HSET', KEYS[2], 'relay', ARGV[1], 'snapshot', ARGV[2])
redis.call('PEXPIRE', KEYS[2], ARGV[3])
redis.call('SADD', KEYS[3], ARGV[4])
redis.call('PEXPIRE', KEYS[3], ARGV[3])
return 1)";

// KEYS: the entry, this relay's set; ARGV: this relay, the set's member.
// The entry goes only while it is this relay's.
constexpr const char* kRemoveScript = R"(if redis.call('HGET', KEYS[1], 'relay') == ARGV[1] then
redis.call('DEL', KEYS[1]) end
redis.call('SREM', KEYS[2], ARGV[2])
return 1)";

constexpr int kWaitMs = 2000;

// A blocking connection for the start and the end of the process, when the
// relay waits for Redis anyway: every command waits at most kWaitMs.
class WaitingRedis {
public:
    explicit WaitingRedis(const RedisEndpoint& endpoint) {
        // timeval takes seconds and microseconds: 2000 ms becomes 2 and 0, while 2500 would become
        // 2 and 500000.
        const timeval wait{kWaitMs / 1000, (kWaitMs % 1000) * 1000};
        context_ = redisConnectWithTimeout(endpoint.host.c_str(), endpoint.port, wait);
        if (!context_ || context_->err) {
            error_ = context_ ? context_->errstr : "no memory";
            return;
        }
        // The time given above covers only the connecting; this sets it for the reads and writes
        // that follow.
        redisSetTimeout(context_, wait);
        if (!endpoint.password.empty()) {
            const RedisReply auth = run({"AUTH", endpoint.password});
            if (auth.isError()) error_ = "Redis refused the password";  // never the password itself
        }
    }
    ~WaitingRedis() {
        if (context_) redisFree(context_);
    }
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // After a time-out or a broken socket hiredis leaves err set and the context cannot be used
    // again, so later calls return a `lost` reply at once: a hung Redis costs one wait, not one
    // for each room. An error reply is handed to the caller and does not by itself change ok().
    RedisReply run(const std::vector<std::string>& args) {
        if (!context_ || context_->err) return RedisReply();
        RedisArguments words(args);
        auto* reply = static_cast<redisReply*>(
            redisCommandArgv(context_, words.count(), words.argv.data(), words.lengths.data()));
        RedisReply out = copyReply(reply);
        if (reply) freeReplyObject(reply);
        if (!reply && error_.empty()) error_ = context_->errstr;
        return out;
    }

private:
    redisContext* context_ = nullptr;
    std::string error_;
};

// load() splits this at the first colon, so a kind must not contain one, while a code may.
std::string member(const std::string& kind, const std::string& code) { return kind + ":" + code; }

}  // namespace

// keys_ and connection_ are built from the member settings_, as the parameter has been moved from
// by then; settings_ must therefore stay declared before them.
RedisRelayStore::RedisRelayStore(ClusterSettings settings, std::int64_t keepMs, QObject* parent)
    : QObject(parent),
      settings_(std::move(settings)),
      keys_{settings_.prefix},
      keepMs_(keepMs),
      connection_(settings_.redis, "store", settings_.retryMs, settings_.replyTimeoutMs) {
    // Back after a loss: whatever was written meanwhile may not have arrived.
    connect(&connection_, &RedisConnection::becameReady, this, [this] {
        // Adds to pending_ instead of replacing it, so removals that waited out the loss are still
        // sent.
        for (const auto& [key, snapshot] : held_) pending_.insert(key);
        write(false);
    });
    sinceKept_.start();
}

// Returns only entries that this relay wrote last, could claim and could decode. They are not put
// into held_: until the caller passes one to put(), nothing here renews its entry.
std::vector<StoredItem> RedisRelayStore::load() {
    const std::string where = settings_.redis.host + ":" + std::to_string(settings_.redis.port);
    logRelayEvent("store: keeping rooms and quizzes in Redis at " + where);
    std::vector<StoredItem> out;
    WaitingRedis redis(settings_.redis);
    const std::string& me = settings_.instanceId;
    const std::string expiry = std::to_string(settings_.expiryMs);
    // Alive from now on, under this process's id: no other relay takes these rooms over, and
    // the relays linked to the one that ran before know its links are gone.
    if (redis.ok()) redis.run({"SET", keys_.heartbeat(me), settings_.bootId, "PX", expiry});
    const RedisReply members = redis.ok() ? redis.run({"SMEMBERS", keys_.storedBy(me)}) : RedisReply();
    if (!redis.ok() || members.kind != RedisReply::Kind::array) {
        logRelayEvent("store: cannot read the rooms kept in Redis at " + where + " (" +
                      (redis.ok() ? std::string("unexpected reply") : redis.error()) +
                      "); starting without them, which stay there until they expire");
        // Opened on this path too, so that later writes get through once Redis can be reached.
        connection_.open();
        return out;
    }
    for (const RedisReply& entry : members.elements) {
        // "room:AB" has its colon at 4, which gives the kind "room" and the code "AB". A member
        // without a colon is skipped and stays in the set.
        const std::size_t colon = entry.text.find(':');
        if (!entry.isText() || colon == std::string::npos) continue;
        const std::string kind = entry.text.substr(0, colon), code = entry.text.substr(colon + 1);
        const RedisReply fields = redis.run({"HMGET", keys_.stored(kind, code), "relay", "snapshot"});
        // An entry that has expired gives two nils: it is not ours, nothing is logged, and its
        // left-over member is taken out of the set below.
        const bool mine = fields.kind == RedisReply::Kind::array && fields.elements.size() == 2 &&
                          fields.elements[0].isText() && fields.elements[0].text == me && fields.elements[1].isText();
        if (mine) {
            // The entry tells who wrote it last, the code's key who holds it now. The script
            // answers 1 if that key names this relay, or if it had expired and is claimed again.
            const RedisReply claimed = redis.run({"EVAL", kRefreshScript, "1", keys_.code(kind, code), me, expiry});
            if (claimed.kind == RedisReply::Kind::integer && claimed.integer == 1) {
                std::string why;
                const auto text = decodeStoreText(fields.elements[1].text, &why);
                if (text && text->items.size() == 1 && text->items[0].kind == kind && text->items[0].code == code) {
                    out.push_back(text->items[0]);
                } else {
                    logRelayEvent("store: the stored " + kind + " " + code + " cannot be read back" +
                                  (why.empty() ? std::string() : ": " + why) + "; it stays in Redis until it expires");
                }
                // Claimed entries skip the SREM below, even those that cannot be decoded, so a
                // later start finds them again while they last.
                continue;
            }
            logRelayEvent("store: another relay holds " + kind + " " + code + " now; it is left to it");
        } else if (fields.kind == RedisReply::Kind::array && !fields.elements.empty() && fields.elements[0].isText()) {
            logRelayEvent("store: " + kind + " " + code + " was taken over by relay " +
                          inQuotes(fields.elements[0].text) + "; it is left to it");
        }
        redis.run({"SREM", keys_.storedBy(me), entry.text});
    }
    connection_.open();
    return out;
}

// No entry is touched: keepAll() renews only what is in held_, so the rest runs out by itself.
void RedisRelayStore::setAside() {
    logRelayEvent("store: what could not be restored stays in Redis until it expires");
}

// Several puts of one key before a write cost one command, which carries the last snapshot.
void RedisRelayStore::put(const std::string& kind, const std::string& code, std::string snapshot) {
    const Key key{kind, code};
    held_[key] = std::move(snapshot);
    pending_.insert(key);
}

// The key goes into pending_ although held_ has lost it, which send() reads as a removal. A put()
// before the next write turns it into a write again.
void RedisRelayStore::remove(const std::string& kind, const std::string& code) {
    const Key key{kind, code};
    held_.erase(key);
    pending_.insert(key);
}

// The "3" tells EVAL that the next three words are KEYS and the rest ARGV, so the order must match
// kPutScript. The snapshot is wrapped as a store text with this one item, since load() takes only
// a text with exactly one.
std::vector<std::string> RedisRelayStore::putCommand(const Key& key, const std::string& snapshot) const {
    StoreSnapshots one;
    one[key] = snapshot;
    return {"EVAL",
            kPutScript,
            "3",
            keys_.code(key.first, key.second),
            keys_.stored(key.first, key.second),
            keys_.storedBy(settings_.instanceId),
            settings_.instanceId,
            encodeStoreText(settings_.instanceId, one),
            std::to_string(keepMs_),
            member(key.first, key.second)};
}

// The code's own key is not among the two KEYS, so removing an entry does not release the code in
// the registry.
std::vector<std::string> RedisRelayStore::removeCommand(const Key& key) const {
    return {"EVAL",
            kRemoveScript,
            "2",
            keys_.stored(key.first, key.second),
            keys_.storedBy(settings_.instanceId),
            settings_.instanceId,
            member(key.first, key.second)};
}

void RedisRelayStore::send(const Key& key) {
    const auto held = held_.find(key);
    const bool putting = held != held_.end();
    const auto command = putting ? putCommand(key, held->second) : removeCommand(key);
    // The handler uses held_ and pending_, which are destroyed before connection_; this works
    // because RedisConnection runs no handlers once it is closing.
    const bool sent = connection_.command(command, [this, key, putting](const RedisReply& reply) {
        if (reply.kind == RedisReply::Kind::integer) {
            // A put answers 0 when another relay holds the code, or when nobody does and another
            // relay wrote the entry. Dropping the key from held_ keeps keepAll() and later writes
            // away from it.
            if (putting && reply.integer == 0 && held_.erase(key)) {
                logRelayEvent("store: another relay holds " + key.first + " " + key.second +
                              " now; it is no longer written here");
            }
            return;
        }
        // Lost or refused: written again at the next write, as it is then.
        pending_.insert(key);
    });
    // An unsent command never runs its handler, so the key is put back here.
    if (!sent) pending_.insert(key);
}

// Renews entries that have not changed and so get no put. The replies are not looked at; PEXPIRE
// on a key that is gone does nothing.
void RedisRelayStore::keepAll() {
    sinceKept_.restart();
    const std::string keep = std::to_string(keepMs_);
    for (const auto& [key, snapshot] : held_) {
        connection_.command({"PEXPIRE", keys_.stored(key.first, key.second), keep});
    }
    connection_.command({"PEXPIRE", keys_.storedBy(settings_.instanceId), keep});
}

void RedisRelayStore::write(bool wait) {
    if (wait) {
        // At the end of the process: everything, and waited for.
        WaitingRedis redis(settings_.redis);
        for (const Key& key : pending_) {
            if (!held_.count(key)) redis.run(removeCommand(key));
        }
        // All of held_ is written, not just pending_, because a put handed to connection_ has left
        // pending_ although its reply may not have come yet.
        for (const auto& [key, snapshot] : held_) redis.run(putCommand(key, snapshot));
        if (!redis.ok()) logRelayEvent("store: cannot write the rooms to Redis before stopping: " + redis.error());
        pending_.clear();
        return;
    }
    if (!connection_.ready()) return;  // they wait, and all are written again once it is back
    // With a keep time of 40000 ms, the first write after 10000 ms renews the entries, while they
    // have about three quarters of their time left. No timer does this, so it depends on write()
    // being called often enough.
    if (sinceKept_.elapsed() >= keepMs_ / 4) keepAll();
    // Taken out first, because send() puts a key back into pending_ when it fails. The clear() is
    // needed since a moved-from set has no guaranteed content.
    const std::set<Key> now = std::move(pending_);
    pending_.clear();
    for (const Key& key : now) send(key);
}

}  // namespace quillon::relay
