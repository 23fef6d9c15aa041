#pragma once
// One connection to Redis, driven by the relay's own event loop through
// hiredis's Qt adapter. It connects (and authenticates, when a password is
// given), reports when it is ready and when it is lost, and tries again on a
// period while it is down. Every reply is copied into a RedisReply before the
// handler sees it, so no handler holds on to hiredis's memory; a command
// whose connection goes away gets an empty reply of kind `lost`.
//
// A Redis that keeps its connection open but stops answering (hung, or
// stopped with SIGSTOP) counts as lost once a command has waited for the
// reply time-out: the connection is given up, its waiting commands get
// `lost` replies at once, and it is made again on the retry period.
//
// A connection is used either for commands or for subscriptions, not both.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

struct redisAsyncContext;
struct redisReply;
class RedisQtAdapter;

namespace quillon::relay {

struct RedisEndpoint {
    std::string host = "127.0.0.1";
    int port = 6379;
    std::string password;  // empty: no AUTH
};

struct RedisReply {
    enum class Kind { lost, nil, integer, text, status, error, array };
    Kind kind = Kind::lost;
    std::int64_t integer = 0;
    std::string text;  // of a text, status or error reply
    std::vector<RedisReply> elements;

    bool isText() const { return kind == Kind::text; }
    bool isError() const { return kind == Kind::error || kind == Kind::lost; }
};

using RedisHandler = std::function<void(const RedisReply&)>;

class RedisConnection : public QObject {
    Q_OBJECT
public:
    RedisConnection(RedisEndpoint endpoint, std::string name, int retryMs, int replyTimeoutMs = 1000,
                    QObject* parent = nullptr);
    ~RedisConnection() override;

    // Starts connecting; from then on a lost connection is tried again every retry period.
    void open();
    bool ready() const { return ready_; }

    // Sends one command; the handler runs with its reply (or a `lost` one). False when not ready.
    bool command(const std::vector<std::string>& args, RedisHandler handler = {});
    // On a subscription connection: every message and (un)subscribe reply of
    // the channel reaches the handler, until the connection is lost.
    bool subscribe(const std::string& channel, RedisHandler handler);

signals:
    void becameReady();
    void lost();

private:
    static void onConnected(const redisAsyncContext* context, int status);
    static void onDisconnected(const redisAsyncContext* context, int status);
    static void onReply(redisAsyncContext* context, void* reply, void* data);
    static void onMessage(redisAsyncContext* context, void* reply, void* data);
    void connectNow();
    void ended(bool wasReady);
    // The oldest command has waited past the time-out: the connection is given up.
    void checkReplies();
    void abandon();
    void retire();
    bool send(const std::vector<std::string>& args, void (*callback)(redisAsyncContext*, void*, void*), void* data);

    RedisEndpoint endpoint_;
    std::string name_;
    redisAsyncContext* context_ = nullptr;
    RedisQtAdapter* adapter_ = nullptr;
    QTimer retry_;
    // When each command that waits for its reply was sent, oldest first
    // (Redis answers a connection's commands in order).
    std::deque<std::int64_t> waitingSinceMs_;
    QElapsedTimer sinceStart_;
    QTimer replyCheck_;
    int replyTimeoutMs_;
    bool hangLogged_ = false;
    RedisHandler messages_;
    bool ready_ = false;
    bool closing_ = false;
    bool refusalLogged_ = false;
};

// The reply as our own value; a missing reply is `lost`.
RedisReply copyReply(const redisReply* reply);

// A command's words as hiredis takes them (pointers into ARGS, which must outlive it).
struct RedisArguments {
    explicit RedisArguments(const std::vector<std::string>& args) {
        for (const auto& arg : args) {
            argv.push_back(arg.data());
            lengths.push_back(arg.size());
        }
    }
    int count() const { return int(argv.size()); }
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
};

}  // namespace quillon::relay
