/*
 * Keeps one asynchronous hiredis connection going inside the Qt event loop and turns its callbacks
 * into handler calls and signals. connectNow() builds a context and an adapter and queues an
 * optional AUTH and a PING; the answer to the PING sets ready_, which opens command() and
 * subscribe(). An ordinary command travels as a heap-allocated Pending, while waitingSinceMs_ and
 * replyCheck_ watch how long the oldest one has waited. A failed connect, a disconnect and a reply
 * time-out all end in ended(), which clears the state and starts the retry timer.
 */
#include "relay/cluster/redis_connection.h"

#include <hiredis/adapters/qt.h>
#include <hiredis/async.h>
#include <hiredis/hiredis.h>

#include "relay/server/relay_log.h"

namespace quillon::relay {

namespace {

// The Qt adapter keeps a pointer to its context and writes to it when it is
// deleted. A context is freed by hiredis right after it ends, so before an
// adapter is deleted it is pointed at this stand-in, which outlives them all.
redisAsyncContext& standIn() {
    static redisAsyncContext context{};
    return context;
}

// Travels through hiredis as the command's user data. Once hiredis has accepted the command,
// onReply() owns and deletes it, also when the context is freed before an answer came; if the
// command is refused, send() deletes it.
struct Pending {
    RedisConnection* connection;
    RedisHandler handler;
};

}  // namespace

RedisReply copyReply(const redisReply* reply) {
    RedisReply out;
    if (!reply) return out;
    switch (reply->type) {
    case REDIS_REPLY_NIL: out.kind = RedisReply::Kind::nil; break;
    case REDIS_REPLY_INTEGER:
        out.kind = RedisReply::Kind::integer;
        out.integer = reply->integer;
        break;
    case REDIS_REPLY_STRING: out.kind = RedisReply::Kind::text; break;
    case REDIS_REPLY_STATUS: out.kind = RedisReply::Kind::status; break;
    case REDIS_REPLY_ERROR: out.kind = RedisReply::Kind::error; break;
    case REDIS_REPLY_ARRAY:
        out.kind = RedisReply::Kind::array;
        for (std::size_t i = 0; i < reply->elements; ++i) out.elements.push_back(copyReply(reply->element[i]));
        break;
    // Types not listed above, such as the RESP3 ones, count as errors, so callers see them through
    // isError().
    default: out.kind = RedisReply::Kind::error; break;
    }
    if (reply->str && (out.kind == RedisReply::Kind::text || out.kind == RedisReply::Kind::status ||
                       out.kind == RedisReply::Kind::error)) {
        // Copied by length, so a value with zero bytes in it arrives whole.
        out.text.assign(reply->str, reply->len);
    }
    return out;
}

RedisConnection::RedisConnection(RedisEndpoint endpoint, std::string name, int retryMs, int replyTimeoutMs,
                                 QObject* parent)
    : QObject(parent), endpoint_(std::move(endpoint)), name_(std::move(name)), replyTimeoutMs_(replyTimeoutMs) {
    // Single shot, because each failed attempt arms it again.
    retry_.setSingleShot(true);
    retry_.setInterval(retryMs);
    connect(&retry_, &QTimer::timeout, this, [this] { connectNow(); });
    sinceStart_.start();
    replyCheck_.setSingleShot(true);
    connect(&replyCheck_, &QTimer::timeout, this, [this] { checkReplies(); });
}

RedisConnection::~RedisConnection() {
    closing_ = true;
    retry_.stop();
    replyCheck_.stop();
    if (context_) {
        redisAsyncContext* context = context_;
        context_ = nullptr;
        // Runs every pending callback with no reply; they see `closing_`.
        redisAsyncFree(context);
    }
    if (adapter_) {
        // setContext() refuses a context whose ev.data is set, and it is set while an earlier
        // retired adapter still awaits its deletion; hence the reset.
        standIn().ev.data = nullptr;
        adapter_->setContext(&standIn());
        delete adapter_;
        adapter_ = nullptr;
    }
}

void RedisConnection::open() {
    if (context_ || closing_) return;
    connectNow();
}

void RedisConnection::connectNow() {
    if (context_ || closing_) return;
    redisAsyncContext* context = redisAsyncConnect(endpoint_.host.c_str(), endpoint_.port);
    if (!context) {
        retry_.start();
        return;
    }
    // redisAsyncConnect() only starts the attempt, so this covers what fails at once; a later
    // failure comes through onConnected(). This path arms the retry itself and does not emit
    // lost().
    if (context->err) {
        logRelayEvent("registry: cannot reach Redis at " + endpoint_.host + ":" + std::to_string(endpoint_.port) +
                      " (" + name_ + "): " + context->errstr);
        redisAsyncFree(context);
        retry_.start();
        return;
    }
    context_ = context;
    context_->data = this;
    // The adapter has to be attached before the connect callback is set, because hiredis then asks
    // the event loop for a write event to notice that the socket is up.
    adapter_ = new RedisQtAdapter();
    adapter_->setContext(context_);
    redisAsyncSetConnectCallback(context_, &RedisConnection::onConnected);
    redisAsyncSetDisconnectCallback(context_, &RedisConnection::onDisconnected);
    // Commands queue until the socket is up; AUTH goes first, then a PING
    // whose answer says the connection is usable.
    if (!endpoint_.password.empty()) {
        // The handler only logs. Whether the connection goes on depends on the PING, which a Redis
        // that wants a password answers with an error after a failed AUTH.
        send({"AUTH", endpoint_.password}, &RedisConnection::onReply,
             new Pending{this, [this](const RedisReply& reply) {
                             if (reply.kind == RedisReply::Kind::error && !refusalLogged_) {
                                 // Once until it is accepted; the password itself is never logged.
                                 refusalLogged_ = true;
                                 logRelayEvent("registry: Redis refused the password (" + name_ +
                                               "); trying again");
                             }
                         }});
    }
    send({"PING"}, &RedisConnection::onReply, new Pending{this, [this](const RedisReply& reply) {
                                                   // Kind `status` is the PONG. An error reply closes
                                                   // the connection, which leads through
                                                   // onDisconnected() to a retry; with context_ already
                                                   // null, the loss is being handled elsewhere.
                                                   if (reply.kind != RedisReply::Kind::status || !context_) {
                                                       if (context_ && !closing_) redisAsyncDisconnect(context_);
                                                       return;
                                                   }
                                                   // Set before the signal, since a slot may call
                                                   // command() straight away.
                                                   ready_ = true;
                                                   refusalLogged_ = false;
                                                   hangLogged_ = false;
                                                   logRelayEvent("registry: connected to Redis (" + name_ + ")");
                                                   emit becameReady();
                                               }});
}

// A failed attempt never had its PING answered, so it passes false and no lost connection is
// logged. ended() clears context_ before hiredis gives the queued commands their null replies.
void RedisConnection::onConnected(const redisAsyncContext* context, int status) {
    if (status == REDIS_OK) return;
    auto* self = static_cast<RedisConnection*>(context->data);
    if (!self || self->closing_) return;
    // hiredis frees the context once this returns.
    self->ended(false);
}

void RedisConnection::onDisconnected(const redisAsyncContext* context, int) {
    auto* self = static_cast<RedisConnection*>(context->data);
    if (!self || self->closing_) return;
    self->ended(self->ready_);
}

// The state is reset before lost() is emitted, so slots find ready() false, and adapter_ is empty
// when connectNow() makes the next one. The subscription handler goes too: its owner has to
// subscribe again after becameReady().
void RedisConnection::ended(bool wasReady) {
    context_ = nullptr;
    ready_ = false;
    messages_ = {};
    waitingSinceMs_.clear();
    replyCheck_.stop();
    retire();
    if (wasReady) logRelayEvent("registry: lost the connection to Redis (" + name_ + ")");
    retry_.start();
    emit lost();
}

// With a time-out of 1000 ms, say one command is sent at 0 and answered, and another is sent at
// 600. The timer fires at 1000, finds that the second has waited 400 and starts again for the
// remaining 600. AUTH and PING are timed as well, so an attempt that stalls before it is ready is
// also given up.
void RedisConnection::checkReplies() {
    if (waitingSinceMs_.empty() || !context_) return;
    const std::int64_t waited = sinceStart_.elapsed() - waitingSinceMs_.front();
    if (waited < replyTimeoutMs_) {
        replyCheck_.start(int(replyTimeoutMs_ - waited));
        return;
    }
    if (!hangLogged_) {
        // Once until it answers again.
        hangLogged_ = true;
        logRelayEvent("registry: Redis did not answer within " + std::to_string(replyTimeoutMs_) + " ms (" + name_ +
                      "); connecting again");
    }
    abandon();
}

void RedisConnection::abandon() {
    redisAsyncContext* context = context_;
    const bool wasReady = ready_;
    // Not ready from here on, also for the handlers that the free below runs.
    context_ = nullptr;
    ready_ = false;
    waitingSinceMs_.clear();
    context->data = nullptr;  // its disconnect callback finds no owner
    redisAsyncFree(context);  // every waiting command gets its `lost` reply now
    // Called directly because the disconnect callback was cut off above; wasReady had to be saved,
    // as ready_ is already false.
    ended(wasReady);
}

// Uses deleteLater() because ended() can run within a hiredis callback that a slot of this very
// adapter set off, and that slot still has to return.
void RedisConnection::retire() {
    if (!adapter_) return;
    standIn().ev.data = nullptr;
    adapter_->setContext(&standIn());
    adapter_->deleteLater();
    adapter_ = nullptr;
}

// The callers make sure that context_ is set. DATA is a Pending only when CALLBACK is onReply; a
// subscription passes the connection itself, which must not be deleted here.
bool RedisConnection::send(const std::vector<std::string>& args, void (*callback)(redisAsyncContext*, void*, void*),
                           void* data) {
    RedisArguments words(args);
    if (redisAsyncCommandArgv(context_, callback, data, words.count(), words.argv.data(), words.lengths.data()) !=
        REDIS_OK) {
        if (callback == &RedisConnection::onReply) delete static_cast<Pending*>(data);
        return false;
    }
    // Subscriptions are not timed: a channel may be quiet for any length of time without Redis
    // being hung.
    if (callback == &RedisConnection::onReply) {
        waitingSinceMs_.push_back(sinceStart_.elapsed());
        if (!replyCheck_.isActive()) replyCheck_.start(replyTimeoutMs_);
    }
    return true;
}

// False means that the handler will not run, so the caller has to deal with the command itself.
bool RedisConnection::command(const std::vector<std::string>& args, RedisHandler handler) {
    if (!ready_ || !context_) return false;
    return send(args, &RedisConnection::onReply, new Pending{this, std::move(handler)});
}

// One handler is kept for the whole connection, so a second call replaces the first one's.
bool RedisConnection::subscribe(const std::string& channel, RedisHandler handler) {
    if (!ready_ || !context_) return false;
    messages_ = std::move(handler);
    return send({"SUBSCRIBE", channel}, &RedisConnection::onMessage, this);
}

void RedisConnection::onReply(redisAsyncContext*, void* reply, void* data) {
    auto* pending = static_cast<Pending*>(data);
    if (!pending) return;
    const RedisHandler handler = std::move(pending->handler);
    RedisConnection* self = pending->connection;
    const bool closing = self->closing_;
    delete pending;
    // A null reply comes from a context that is being freed, when ended() or abandon() clears the
    // whole queue; only a real reply takes off the front entry.
    if (!closing && reply && !self->waitingSinceMs_.empty()) self->waitingSinceMs_.pop_front();
    if (closing || !handler) return;
    handler(copyReply(static_cast<const redisReply*>(reply)));
}

void RedisConnection::onMessage(redisAsyncContext*, void* reply, void* data) {
    auto* self = static_cast<RedisConnection*>(data);
    if (!self || self->closing_ || !reply || !self->messages_) return;
    // A copy, because messages_ may be replaced or cleared while the handler runs.
    const RedisHandler handler = self->messages_;
    handler(copyReply(static_cast<const redisReply*>(reply)));
}

}  // namespace quillon::relay

#include "moc_redis_connection.cpp"
