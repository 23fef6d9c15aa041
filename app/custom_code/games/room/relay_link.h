#pragma once
// One WebSocket connection to the classroom relays, with what every relay
// client needs around it; the room client and the quiz client each own one
// and keep only their frames, their state and what they announce.
//
// The socket. open() connects to the current relay of the client's list
// unless a socket is open or opening. While it is up a ping goes out every
// pingPeriod, so a quiet device stays within the relay's ping time-out.
// A socket lost before it ever opened moves the list on to the next relay.
// A lost socket is reported once (an error and the close that follows it
// are one loss), after which nothing of that socket reaches the client.
//
// Waits. A request that expects a reply registers a wait: its frames, a
// matcher that tells its reply (or the relay's refusal of it) among the
// incoming frames, its time limit and what to do with the outcome, which
// comes exactly once. The frames go out at once when the socket is up,
// otherwise as soon as it opens; a wait that times out with its frames
// never sent fails "could not be reached", since no relay saw it.
//
// Requests never sent. A caller's request whose socket was cut before it
// opened (as a relay's handshake time-out cuts a device too busy to answer)
// was never seen by any relay, so it may go out on the next socket: at once
// on the next relay of the list while some relay is still untried in a row,
// otherwise once the client has heard of the loss and asks for a retry
// (retryStep later). One that went out on a socket lost before its reply
// may have been acted on; the client fails it.
//
// Reconnecting. The client's back-off rule gives the delay before each
// attempt (counted from 1) or none when no more attempts are made; the
// count starts over when the client says an attempt succeeded. Relays that
// answered an announcement "no such room" are remembered, so the list is
// tried in turn before the client gives up.
//
// All timers come from the TimerSource given. The link never logs a frame's
// content: the send hook sees each frame, the client logs what it may.

#include "app/custom_code/games/room/relay_addresses.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWebSocket;

namespace quillon::config {
class DeploymentSettings;
}

namespace quillon {

class TimerSource;

// How one wait ended.
struct RelayReply {
    enum class Kind { replied, refused, timedOut, failed };
    Kind kind = Kind::failed;
    nlohmann::ordered_json frame;  // the reply (replied, refused)
    QString error;                 // why not (refused, timedOut, failed)
    bool ok() const { return kind == Kind::replied; }
};

// The delay before reconnect attempt `attempt` (from 1); none when that attempt is not made.
using RelayBackOff = std::function<std::optional<std::chrono::milliseconds>(int attempt)>;

struct RelayLinkSettings {
    qint64 maxIncomingFrameBytes = 1024 * 1024;
    std::chrono::milliseconds pingPeriod{25000};
    std::chrono::milliseconds retryStep{1500};
    RelayBackOff backOff;
};

class RelayLink : public QObject {
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;

    // What a wait is to the link.
    enum class WaitRole {
        request,       // a caller's: may go out on a later socket while never sent
        reply,         // a caller's that belongs to a seat: fails with its socket
        announcement,  // the client's own after a reconnect: fails with its socket
    };
    // The reply among the incoming frames: the outcome, or none when the frame is not for this wait.
    using Matcher = std::function<std::optional<RelayReply>(const Json& frame)>;
    using Done = std::function<void(const RelayReply&)>;

    struct Handlers {
        std::function<void()> opening;                // a new socket is about to open
        std::function<void()> connected;              // the socket is up, waiting frames sent
        std::function<void(const Json&)> frame;       // each frame that decodes to a JSON object
        std::function<void(bool reachedRelay)> lost;  // the socket is gone (not told when retried at once)
        std::function<void(const QString&)> log;      // socket errors and closes, connections
        std::function<void(const Json&)> sending;     // each frame just before it is written
    };

    static const QString kNotSetUp;
    static const QString kTimedOut;
    static const QString kUnreachable;

    // The timers and the settings must outlive the link.
    RelayLink(TimerSource& timers, const config::DeploymentSettings& deployment, RelayLinkSettings settings,
              QObject* parent = nullptr);
    ~RelayLink() override;

    void setHandlers(Handlers handlers) { handlers_ = std::move(handlers); }

    // ---- the socket ----
    // Opens a socket unless one is open or opening; false when no relay is set up.
    bool open();
    bool hasSocket() const;
    bool isConnected() const;
    // Writes the frame now; false (and nothing written) when the socket is not up.
    bool transmit(const Json& frame);
    // Writes the frame now, or once the socket opens (opening it); false when no relay is set up.
    bool queue(const Json& frame);
    // Lets the socket go at once; nothing of it is reported.
    void release();
    // Sends what is written, then the close frame, and lets the socket go; nothing is reported.
    void close();
    // Changes whenever a socket is opened or let go: a handler that sees it change knows its frame is stale.
    quint64 socketSerial() const { return socketSerial_; }
    // The relay the link uses now (or would use for its next socket).
    std::optional<QUrl> currentRelay() const { return relays_.current(); }
    int relayCount() const { return relays_.count(); }
    void moveToNextRelay() { relays_.moveOn(); }

    // ---- waits ----
    // Registers a wait and sends its frames (now or when the socket opens).
    // With no relay set up it fails at once "not set up". The id names it to settle().
    quint64 await(WaitRole role, std::vector<Json> frames, std::chrono::milliseconds timeout, Matcher match, Done done);
    // Gives the frame to every wait: those it answers are settled. Whether any was.
    bool settleWaits(const Json& frame);
    bool hasWait(quint64 id) const;
    bool hasWaits() const { return !waits_.empty(); }
    // Fails every wait (and the retry of requests never sent) with the error.
    void failWaits(const QString& error);
    // Fails every wait except caller's requests whose frames have not gone out.
    void failWaitsExceptUnsentRequests(const QString& error);
    // A caller's request whose frames have not gone out yet.
    bool hasUnsentRequests() const;
    // Opens a socket again retryStep from now for the requests never sent; false when there are none.
    bool retryUnsentRequests();

    // ---- reconnecting ----
    // Runs `attempt` after the back-off's delay for the next attempt, replacing
    // one scheduled; the delay, or none (and nothing scheduled) when the rule
    // makes no more attempts.
    std::optional<std::chrono::milliseconds> scheduleReconnect(std::function<void()> attempt);
    void cancelReconnect();
    bool isReconnectScheduled() const { return reconnectTimer_ != nullptr; }
    int reconnectAttempts() const { return attempts_; }
    void resetReconnectAttempts() { attempts_ = 0; }
    // The relay in use does not hold the client's room: moves on to the next
    // relay unless every relay of the list has said so. Whether it moved.
    bool leaveRelayWithoutRoom();
    void forgetRelaysWithoutRoom() { relaysWithoutRoom_.clear(); }

private:
    struct Wait;
    struct Outgoing {
        Json frame;
        quint64 waitId = 0;  // 0: no wait's
    };

    void onConnected(QWebSocket* socket);
    void onText(QWebSocket* socket, const QString& text);
    void onSocketLost(QWebSocket* socket);
    void forgetSocket();
    void startPing();
    void write(const Json& frame);
    void settle(quint64 id, const RelayReply& reply);
    void failWhere(const QString& error, const std::function<bool(const Wait&)>& which);
    void log(const QString& line) const;

    TimerSource& timers_;
    RelayRotation relays_;
    RelayLinkSettings settings_;
    Handlers handlers_;
    QPointer<QWebSocket> socket_;
    quint64 socketSerial_ = 0;
    bool socketReachedRelay_ = false;  // the open socket was up at least once
    int unreachedInARow_ = 0;          // relays tried in a row that could not be reached
    std::vector<Outgoing> outbox_;     // written before the socket was up
    std::vector<std::unique_ptr<Wait>> waits_;
    quint64 nextWaitId_ = 1;
    std::unique_ptr<QObject> pingTimer_;
    std::unique_ptr<QObject> retryTimer_;
    std::unique_ptr<QObject> reconnectTimer_;
    int attempts_ = 0;
    QSet<QString> relaysWithoutRoom_;
};

}  // namespace quillon
