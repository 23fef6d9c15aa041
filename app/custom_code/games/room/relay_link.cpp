/*
 * Keeps at most one current WebSocket to a relay and tracks requests until they are answered, time
 * out or are failed. Frames written before the connection is up wait in outbox_, tagged with their
 * wait's id, and go out in onConnected. Incoming frames go to the owner's frame handler; waits are
 * matched when settleWaits is given the frame. Handlers may call back into the link, so
 * socketSerial_ shows whether the socket has changed meanwhile, and waits are found again by id
 * instead of being held across a call.
 */
#include "app/custom_code/games/room/relay_link.h"

#include "app/backend/timers/timer_source.h"
#include "app/custom_code/games/room/room_frame_reader.h"
#include "app/custom_code/games/room/room_requests.h"

#include <QWebSocket>

#include <algorithm>

namespace quillon {

const QString RelayLink::kNotSetUp = QStringLiteral("The classroom relay is not set up");
const QString RelayLink::kTimedOut = QStringLiteral("The classroom relay did not answer in time");
const QString RelayLink::kUnreachable = QStringLiteral("The classroom relay could not be reached");

// One request waiting for its reply. Settled exactly once.
struct RelayLink::Wait {
    quint64 id = 0;
    WaitRole role = WaitRole::request;
    // Decides what a lost connection means for the wait: an unsent request can still go out on
    // another socket.
    bool sent = false;
    Matcher match;
    Done done;
    std::unique_ptr<QObject> timer;
};

RelayLink::RelayLink(TimerSource& timers, const config::DeploymentSettings& deployment, RelayLinkSettings settings,
                     QObject* parent)
    : QObject(parent), timers_(timers), relays_(deployment), settings_(std::move(settings)) {}

RelayLink::~RelayLink() {
    // Cleared first so that teardown cannot call the owner. Waits still open are destroyed without
    // their done functions being called.
    handlers_ = {};
    forgetSocket();
}

void RelayLink::log(const QString& line) const {
    if (handlers_.log) handlers_.log(line);
}

// ---- the socket ----------------------------------------------------------------

bool RelayLink::hasSocket() const { return !socket_.isNull(); }

bool RelayLink::isConnected() const { return socket_ && socket_->state() == QAbstractSocket::ConnectedState; }

bool RelayLink::open() {
    if (socket_) return true;  // open or opening: what is written waits for it
    const auto url = relays_.current();
    if (!url) return false;
    if (handlers_.opening) handlers_.opening();
    log(QStringLiteral("connecting to ") + url->toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // Both limits are needed, as one message may be split over several frames that are each within
    // the frame limit.
    socket->setMaxAllowedIncomingMessageSize(quint64(settings_.maxIncomingFrameBytes));
    socket->setMaxAllowedIncomingFrameSize(quint64(settings_.maxIncomingFrameBytes));
    socket_ = socket;
    ++socketSerial_;
    socketReachedRelay_ = false;
    // Each connection captures its own socket, so a signal from one that has been replaced fails
    // the comparison with socket_ and is ignored.
    connect(socket, &QWebSocket::connected, this, [this, socket] { onConnected(socket); });
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket](const QString& text) { onText(socket, text); });
    connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            [this, socket](QAbstractSocket::SocketError) {
                // A failure may be reported both as an error and as a disconnection. The first
                // report clears socket_, so the loss is handled once.
                if (socket != socket_) return;
                log(QStringLiteral("WS error: ") + socket->errorString());
                onSocketLost(socket);
            });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        if (socket != socket_) return;
        log(QStringLiteral("WS closed"));
        onSocketLost(socket);
    });
    socket->open(*url);
    return true;
}

void RelayLink::onConnected(QWebSocket* socket) {
    if (socket != socket_) return;
    socketReachedRelay_ = true;
    unreachedInARow_ = 0;
    startPing();
    const quint64 serial = socketSerial_;
    // A frame written may settle a wait, and its handler may let the socket go.
    std::vector<Outgoing> waiting = std::move(outbox_);
    outbox_.clear();
    for (const Outgoing& out : waiting) {
        // The state alone is not enough: a handler may have put another socket in place, which the
        // serial shows. write uses socket_ unchecked, so this test has to come before it.
        if (socketSerial_ != serial || !isConnected()) return;
        // The id 0 marks a frame from queue(), which has no wait to look up.
        if (out.waitId) {
            const auto it =
                std::find_if(waits_.begin(), waits_.end(), [&](const auto& w) { return w->id == out.waitId; });
            if (it == waits_.end()) continue;  // settled meanwhile: it is nobody's now
            (*it)->sent = true;
        }
        write(out.frame);
    }
    if (socketSerial_ == serial && handlers_.connected) handlers_.connected();
}

void RelayLink::onText(QWebSocket* socket, const QString& text) {
    if (socket != socket_) return;
    const auto frame = decodeRoomFrame(text);
    if (!frame) return;  // not a JSON object, or nested too deep
    if (handlers_.frame) handlers_.frame(*frame);
}

void RelayLink::onSocketLost(QWebSocket* socket) {
    if (socket != socket_) return;
    const bool unreached = !socketReachedRelay_;
    // A relay that could not be reached at all is left for the next one of the list.
    if (unreached) relays_.moveOn();
    forgetSocket();
    // Only the frames of requests that may still go out outlive their socket.
    std::erase_if(outbox_, [this](const Outgoing& out) {
        // Frames from queue() carry the id 0, which matches no wait, so they are dropped here
        // along with those of replies and of settled waits.
        const auto it = std::find_if(waits_.begin(), waits_.end(), [&](const auto& w) { return w->id == out.waitId; });
        return it == waits_.end() || (*it)->role == WaitRole::reply;
    });
    const bool announcing =
        std::any_of(waits_.begin(), waits_.end(), [](const auto& w) { return !w->sent && w->role != WaitRole::reply; });
    // With three relays all down, the first two losses make the count 1 and 2 and open the next
    // relay; the third makes it 3, so the count is reset and the owner hears of the loss. By then
    // the rotation is back at the relay it started from.
    if (unreached && announcing && ++unreachedInARow_ < relays_.count()) {
        open();  // the next relay of the list, at once
        return;
    }
    unreachedInARow_ = 0;
    if (handlers_.lost) handlers_.lost(!unreached);
}

// Leaves outbox_ alone, because onSocketLost still has to sort out which frames survive. The
// signals are cut before abort, which could otherwise report a disconnection, and deletion is
// deferred because this may run inside one of the socket's own signals.
void RelayLink::forgetSocket() {
    pingTimer_.reset();
    if (!socket_) return;
    QWebSocket* socket = socket_;
    socket_ = nullptr;
    ++socketSerial_;
    QObject::disconnect(socket, nullptr, this, nullptr);  // nothing more of a socket let go
    socket->abort();
    socket->deleteLater();
}

void RelayLink::release() {
    forgetSocket();
    outbox_.clear();
}

// Unlike release(), this ends with a proper close frame. Neither settles the open waits, which
// stay until their timeout or a call that fails them.
void RelayLink::close() {
    pingTimer_.reset();
    outbox_.clear();
    if (!socket_) return;
    QWebSocket* socket = socket_;
    socket_ = nullptr;
    ++socketSerial_;
    QObject::disconnect(socket, nullptr, this, nullptr);
    socket->close();  // sends what is queued, then the close frame
    socket->deleteLater();
}

void RelayLink::startPing() {
    // A single shot that re-arms itself, also when the socket was not connected and no ping went
    // out.
    pingTimer_ = timers_.startSingleShot(settings_.pingPeriod, [this] {
        if (isConnected()) write(room_requests::ping());
        startPing();
    });
}

void RelayLink::write(const Json& frame) {
    if (handlers_.sending) handlers_.sending(frame);
    // Text that is not valid UTF-8 gets replacement characters; the default error handler would
    // throw instead.
    socket_->sendTextMessage(QString::fromStdString(frame.dump(-1, ' ', false, Json::error_handler_t::replace)));
}

// Does not open a socket or keep the frame, in contrast to queue(), where true can also mean that
// the frame is still held and may be lost with its socket.
bool RelayLink::transmit(const Json& frame) {
    if (!isConnected()) return false;
    write(frame);
    return true;
}

bool RelayLink::queue(const Json& frame) {
    if (!open()) return false;
    if (isConnected()) {
        write(frame);
    } else {
        outbox_.push_back({frame, 0});
    }
    return true;
}

// ---- waits -----------------------------------------------------------------------

quint64 RelayLink::await(WaitRole role, std::vector<Json> frames, std::chrono::milliseconds timeout, Matcher match,
                         Done done) {
    auto wait = std::make_unique<Wait>();
    wait->id = nextWaitId_++;
    wait->role = role;
    wait->match = std::move(match);
    wait->done = std::move(done);
    const quint64 id = wait->id;
    // Captures the id and not the wait, which may have been settled and destroyed by the time this
    // runs.
    wait->timer = timers_.startSingleShot(timeout, [this, id] {
        const auto it = std::find_if(waits_.begin(), waits_.end(), [id](const auto& w) { return w->id == id; });
        if (it == waits_.end()) return;
        (*it)->timer.reset();
        RelayReply reply;
        reply.kind = RelayReply::Kind::timedOut;
        reply.error = kTimedOut;
        if (!(*it)->sent) {
            // It met no relay to answer it, and must not go out late on a socket that opens now.
            reply.error = kUnreachable;
            std::erase_if(outbox_, [id](const Outgoing& out) { return out.waitId == id; });
        }
        settle(id, reply);
        if (!hasUnsentRequests()) retryTimer_.reset();
    });
    waits_.push_back(std::move(wait));
    if (isConnected()) {
        // Marked before writing, while back() is surely this wait: a sending handler may add or
        // settle others.
        waits_.back()->sent = true;
        for (const Json& f : frames) write(f);
        return id;
    }
    // With no relay set up, done is called before the id is returned, so it must not count on the
    // caller knowing the id yet.
    if (!open()) {
        RelayReply reply;
        reply.error = kNotSetUp;
        settle(id, reply);
        return id;
    }
    // Every frame carries the wait's id, so a timeout removes all of the request's frames
    // together.
    for (Json& f : frames) outbox_.push_back({std::move(f), id});
    return id;
}

bool RelayLink::hasWait(quint64 id) const {
    return std::any_of(waits_.begin(), waits_.end(), [id](const auto& w) { return w->id == id; });
}

bool RelayLink::settleWaits(const Json& frame) {
    // Answers are gathered before any is settled, because a done function may add or remove waits
    // and upset the loop. One frame may answer several waits.
    std::vector<std::pair<quint64, RelayReply>> answered;
    for (const auto& w : waits_) {
        if (auto reply = w->match(frame)) answered.emplace_back(w->id, std::move(*reply));
    }
    for (const auto& [id, reply] : answered) settle(id, reply);
    return !answered.empty();
}

void RelayLink::settle(quint64 id, const RelayReply& reply) {
    const auto it = std::find_if(waits_.begin(), waits_.end(), [id](const auto& w) { return w->id == id; });
    if (it == waits_.end()) return;  // settled already: a late reply changes nothing
    // Taken out of the list before done runs, so a nested settle for the same id finds nothing and
    // done may start new waits.
    std::unique_ptr<Wait> wait = std::move(*it);
    waits_.erase(it);
    wait->timer.reset();
    if (wait->done) wait->done(reply);
}

void RelayLink::failWhere(const QString& error, const std::function<bool(const Wait&)>& which) {
    // The ids are fixed beforehand, so a wait that a done function adds during the second loop is
    // not failed with the rest.
    std::vector<quint64> ids;
    for (const auto& w : waits_) {
        if (which(*w)) ids.push_back(w->id);
    }
    RelayReply reply;
    reply.error = error;
    for (quint64 id : ids) settle(id, reply);
}

void RelayLink::failWaits(const QString& error) {
    // Stopped before the waits are failed, so that a retry set up by one of their done functions
    // is kept.
    retryTimer_.reset();
    failWhere(error, [](const Wait&) { return true; });
}

void RelayLink::failWaitsExceptUnsentRequests(const QString& error) {
    // A sent request fails because its answer was due on the lost connection. An unsent one stays,
    // still bounded by its own timeout.
    failWhere(error, [](const Wait& w) { return w.sent || w.role != WaitRole::request; });
}

bool RelayLink::hasUnsentRequests() const {
    return std::any_of(waits_.begin(), waits_.end(),
                       [](const auto& w) { return !w->sent && w->role == WaitRole::request; });
}

bool RelayLink::retryUnsentRequests() {
    // False tells the caller there is nothing to retry. Each call arranges a single attempt,
    // replacing one already pending.
    if (!hasUnsentRequests()) return false;
    retryTimer_.reset();
    retryTimer_ = timers_.startSingleShot(settings_.retryStep, [this] {
        retryTimer_.reset();
        if (hasUnsentRequests()) open();
    });
    return true;
}

// ---- reconnecting ------------------------------------------------------------------

std::optional<std::chrono::milliseconds> RelayLink::scheduleReconnect(std::function<void()> attempt) {
    const std::optional<std::chrono::milliseconds> delay =
        settings_.backOff ? settings_.backOff(attempts_ + 1) : std::nullopt;
    // The next attempt's number is asked for first and counted only when a delay is given, so a
    // refusal leaves attempts_ as it was.
    if (!delay) return std::nullopt;
    ++attempts_;
    reconnectTimer_.reset();
    reconnectTimer_ = timers_.startSingleShot(*delay, [this, attempt = std::move(attempt)] {
        reconnectTimer_.reset();
        attempt();
    });
    return delay;
}

// Drops only the pending attempt; the count of attempts stays, so later delays carry on from it.
void RelayLink::cancelReconnect() { reconnectTimer_.reset(); }

bool RelayLink::leaveRelayWithoutRoom() {
    if (const auto url = relays_.current()) relaysWithoutRoom_.insert(url->toString());
    // With two relays, the first call records one, moves on and gives true; the second records the
    // other and gives false without moving. Being a set, it counts a relay asked twice once.
    if (relaysWithoutRoom_.size() >= relays_.count()) return false;
    // Another relay of the list may hold the room (or this one, once it is back from a restart).
    relays_.moveOn();
    return true;
}

}  // namespace quillon

#include "moc_relay_link.cpp"
