#pragma once
// The relay's network side: a few socket threads, each running an event
// loop of its own (Asio over epoll, so a wake-up costs what its ready
// sockets cost, however many it holds) with the WebSocket sessions
// (Boost.Beast) it was given. The first thread also accepts on the relay's
// one listening socket and deals the new connections out in turn.
//
// Until a connection is a WebSocket it is bounded: its request line and
// headers by a few KiB, its body by nothing (the port serves none), and the
// whole of it (the TLS handshake included) by the handshake time-out. The
// status path is answered there; everything else that is no upgrade is 404.
//
// Rooms stay in the main thread. What a socket receives is queued to it in
// order and handed over in batches; what the rooms send is queued here as
// one encoded text that every member's socket writes as it stands. A socket
// whose frames the main thread has not handled yet pauses reading once they
// pass a bound, so a flood waits in the sender's kernel buffers, not here.
//
// Sockets are named by number between the threads. A socket is only ever
// touched in its thread, and is forgotten there after everything queued for
// it before; once it has been handed to the main thread, only the main
// thread's destroy() lets it go.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <QHostAddress>
#include <QObject>
#include <QString>

namespace boost::asio {
class io_context;
namespace ssl {
class context;
}
}  // namespace boost::asio

namespace quillon::relay {

class ConnectionGate;
class SocketAcceptor;
class SocketConnection;
class SocketWorker;
struct SocketWorkerLoop;

using SocketId = std::uint64_t;
// One text as every socket writes it: encoded once, shared by a fan-out.
using EncodedText = std::shared_ptr<const std::string>;

// What a socket thread tells the main thread, in the order it happened.
struct SocketEvent {
    enum class Kind : std::uint8_t {
        accepted,    // a WebSocket is open; text holds the peer's address
        text,        // a text frame, UTF-8
        binary,      // a binary frame (its bytes are not kept)
        ponged,      // a pong
        gone,        // closed, by either side or by a fault; the last event of the socket
        overflowed,  // its unsent frames passed the send-buffer bound: it was cut off
    };
    Kind kind;
    SocketId socket;
    std::string text;
    // For a frame: its session, told through handled() once the frame is
    // handled, and the frame's size. The session lives until the main thread
    // destroys the socket, which it does only after the socket's last event.
    SocketConnection* session = nullptr;
    std::int64_t bytes = 0;
};

// Wakes the workers once per pass of the main thread's event loop, however
// many frames a pass queued for them: a fan-out to thirty sockets costs one
// wake-up per worker, not thirty. Lives in the main thread, where all sending
// happens, and encodes what is sent: a text given to many sockets in a row
// (a fan-out hands each member the same QString) is encoded once.
class SocketWakeBatch : public QObject {
    Q_OBJECT
public:
    void schedule(SocketWorker* worker);
    EncodedText encoded(const QString& text);

private:
    void wakeAll();
    std::vector<SocketWorker*> pending_;
    bool scheduled_ = false;
    // The last text encoded and its encoding. Holding the text keeps its
    // buffer alive and unchanged, so a text at the same address is the same text.
    QString lastText_;
    EncodedText lastEncoded_;
};

struct SocketSetup {
    std::shared_ptr<boost::asio::ssl::context> tls;  // set: wss and https only
    std::int64_t maxFrameBytes = 64 * 1024;
    std::int64_t maxSendBufferBytes = 1024 * 1024;
    std::int64_t handshakeTimeoutMs = 5000;
    std::size_t maxRequestHeaderBytes = 8 * 1024;
};

class SocketWorker {
public:
    // NOTIFY is called from the worker's thread when events wait and none did before.
    SocketWorker(const SocketSetup& setup, ConnectionGate& gate, SocketWakeBatch& wakes, std::function<void()> notify);
    ~SocketWorker();
    SocketWorker(const SocketWorker&) = delete;
    SocketWorker& operator=(const SocketWorker&) = delete;

    // Starts the thread; with a listening descriptor, this worker also accepts
    // and deals the connections out over WORKERS (itself among them).
    void start(const std::string& name);
    void acceptOn(int listeningDescriptor, std::vector<SocketWorker*> workers);
    // Cuts every socket, ends the thread.
    void stop();

    // From the main thread; done in order in the worker's thread.
    void send(SocketId socket, EncodedText text);
    void close(SocketId socket, const QString& reason);
    void destroy(SocketId socket);
    void allowFrames(SocketId socket, std::int64_t bytes);
    // The main thread has handled a text frame of the session.
    void handled(const SocketEvent& event);
    // Sockets went: the queues let go of the room a busy spell grew them to,
    // once what is queued before has been done.
    void giveBackRoom();

    // From the main thread: the events queued since the last call, in order
    // (OUT's own are dropped; its room is kept for the worker's next ones).
    void takeEvents(std::vector<SocketEvent>& out);

    // The worker's side.
    boost::asio::io_context& context();
    const SocketSetup& setup() const { return setup_; }
    ConnectionGate& gate() { return gate_; }
    void emitEvent(SocketEvent event);
    // A new TCP connection, on this worker's loop, counted by the gate.
    void adopt(std::shared_ptr<SocketConnection> connection);
    // A session that never became a WebSocket, or a destroyed one, is let go.
    void forget(SocketId socket);
    // The session queued frames: it writes them once this pass's jobs are done.
    void flushLater(SocketConnection& session);

private:
    enum class Kind : std::uint8_t { send, close, destroy, allowFrames, resume, giveBackRoom };
    struct Job {
        Kind kind;
        SocketId socket;
        EncodedText text;
        std::string reason;
        std::int64_t bytes = 0;
    };
    friend class SocketWakeBatch;
    void post(Job job);
    void wake();
    void drain();
    void releaseQueues();

    SocketSetup setup_;
    ConnectionGate& gate_;
    SocketWakeBatch& wakes_;
    std::function<void()> notify_;
    std::unique_ptr<SocketWorkerLoop> loop_;
    std::thread thread_;
    std::unique_ptr<SocketAcceptor> acceptor_;
    std::unordered_map<SocketId, std::shared_ptr<SocketConnection>> sessions_;
    std::vector<std::shared_ptr<SocketConnection>> toFlush_;

    std::mutex jobsMutex_;
    std::vector<Job> jobs_;
    std::vector<Job> running_;
    bool wakePending_ = false;

    std::mutex eventsMutex_;
    std::vector<SocketEvent> events_;
    bool notified_ = false;
};

// A listening TCP socket for ADDRESS:PORT, bound once for all the workers
// (no other process can bind the port beside it); port 0 picks a free one,
// *boundPort tells which. -1 and a reason on failure ("address in use" when
// another program holds the port).
int openListener(const QHostAddress& address, quint16 port, quint16* boundPort, QString* error);

}  // namespace quillon::relay
