/*
 * Runs sockets on worker threads, each with its own event loop, and carries work between them and
 * the main thread. A call such as send() becomes a job in jobs_; SocketWakeBatch gathers the
 * wakes, and drain() then runs the jobs on the worker's thread and flushes the sockets they wrote
 * to. Events go back through emitEvent() and takeEvents(). Two mutexes guard jobs_ and events_
 * with their flags, while sessions_ has no lock and belongs to the worker's thread. SocketAcceptor
 * feeds connections in, on the descriptor that openListener() makes.
 */
#include "relay/server/socket_worker.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <QMetaObject>

#include "relay/server/connection_gate.h"
#include "relay/server/relay_log.h"
#include "relay/server/socket_session.h"

namespace quillon::relay {

namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {
// A queue that grew for a burst (a main thread that fell behind) gives its
// room back once drained, so the relay's size follows its load down again.
constexpr std::size_t kKeptQueueItems = 4096;

template <class T>
void clearQueue(std::vector<T>& queue) {
    if (queue.capacity() > kKeptQueueItems) {
        std::vector<T>().swap(queue);
    } else {
        queue.clear();
    }
}
}  // namespace

// pending_ and scheduled_ have no lock, so callers must be on this object's thread. Wakes asked
// for before the queued call runs share it, and a worker is listed once, since post() asks for a
// wake only with the first waiting job.
void SocketWakeBatch::schedule(SocketWorker* worker) {
    pending_.push_back(worker);
    if (scheduled_) return;
    scheduled_ = true;
    QMetaObject::invokeMethod(this, [this] { wakeAll(); }, Qt::QueuedConnection);
}

void SocketWakeBatch::wakeAll() {
    scheduled_ = false;
    for (SocketWorker* worker : pending_) worker->wake();
    pending_.clear();
}

EncodedText SocketWakeBatch::encoded(const QString& text) {
    // Comparing pointers is enough: lastText_ shares the buffer of the last text, so that buffer
    // can be neither freed nor changed in place while it is remembered, and the same address and
    // size mean the same characters. Sending one QString to 50 peers converts it once.
    if (!lastEncoded_ || text.constData() != lastText_.constData() || text.size() != lastText_.size()) {
        lastText_ = text;
        lastEncoded_ = std::make_shared<const std::string>(text.toStdString());
    }
    return lastEncoded_;
}

// Accepts on the relay's listening socket in the first worker's loop and
// deals each connection to the next worker in turn, once the gate counted
// it. When the process runs out of descriptors it stops accepting for a
// moment (the connections it has go on), instead of failing on the same
// waiting connection again and again.
class SocketAcceptor {
public:
    SocketAcceptor(SocketWorker& home, int descriptor, std::vector<SocketWorker*> workers)
        : home_(home), acceptor_(home.context()), pause_(home.context()), workers_(std::move(workers)) {
        sockaddr_storage bound{};
        socklen_t length = sizeof bound;
        ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&bound), &length);
        // assign() needs the protocol, which getsockname() found, and takes over the descriptor:
        // from here the acceptor closes it.
        acceptor_.assign(bound.ss_family == AF_INET6 ? tcp::v6() : tcp::v4(), descriptor);
    }

    void start() { accept(); }
    void stop() {
        boost::system::error_code ignored;
        pause_.cancel();
        acceptor_.close(ignored);
    }

private:
    void accept() {
        // The turn is taken before the connection comes, because the new socket is created on the
        // target's loop. With three workers the targets go 0, 1, 2, 0; a refused connection uses
        // up its turn too.
        SocketWorker& target = *workers_[next_++ % workers_.size()];
        acceptor_.async_accept(target.context(), [this, &target](boost::system::error_code ec, tcp::socket socket) {
            onAccepted(target, ec, std::move(socket));
        });
    }

    void onAccepted(SocketWorker& target, boost::system::error_code ec, tcp::socket socket) {
        if (ec == net::error::operation_aborted || !acceptor_.is_open()) return;
        if (ec) {
            if (ec == net::error::no_descriptors || ec.value() == ENFILE || ec == net::error::no_buffer_space ||
                ec == net::error::no_memory) {
                if (!outOfDescriptorsLogged_) {
                    outOfDescriptorsLogged_ = true;
                    logRelayEvent("cannot accept: " + ec.message() + "; new connections wait while the ones open go on");
                }
                pause_.expires_after(std::chrono::milliseconds(100));
                pause_.async_wait([this](boost::system::error_code e) {
                    if (!e) accept();
                });
                return;
            }
            accept();
            return;
        }
        outOfDescriptorsLogged_ = false;
        boost::system::error_code peerError;
        const tcp::endpoint peer = socket.remote_endpoint(peerError);
        if (peerError) {
            accept();
            return;
        }
        // An IPv4 peer on a dual-stack listener shows as ::ffff:a.b.c.d; count it by its IPv4 address.
        net::ip::address address = peer.address();
        if (address.is_v6() && address.to_v6().is_v4_mapped()) {
            address = net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6());
        }
        std::string text = address.to_string();
        if (!home_.gate().admit(text)) {
            boost::system::error_code ignored;
            socket.close(ignored);
            accept();
            return;
        }
        // Given out here for the workers together, so an id names one socket across them.
        const SocketId id = nextId_++;
        // sessions_ belongs to the target's thread, so the session is built and stored there; this
        // handler runs on the home worker's.
        net::post(target.context(), [&target, id, text = std::move(text), socket = std::move(socket)]() mutable {
            target.adopt(makeSocketSession(target, id, std::move(text), std::move(socket)));
        });
        accept();
    }

    SocketWorker& home_;
    tcp::acceptor acceptor_;
    net::steady_timer pause_;
    std::vector<SocketWorker*> workers_;
    std::size_t next_ = 0;
    SocketId nextId_ = 1;
    bool outOfDescriptorsLogged_ = false;
};

// One thread's event loop, kept running while the worker lives.
struct SocketWorkerLoop {
    net::io_context context{1};
    // Without the guard run() would return as soon as the loop had no work.
    net::executor_work_guard<net::io_context::executor_type> guard = net::make_work_guard(context);
};

SocketWorker::SocketWorker(const SocketSetup& setup, ConnectionGate& gate, SocketWakeBatch& wakes,
                           std::function<void()> notify)
    : setup_(setup), gate_(gate), wakes_(wakes), notify_(std::move(notify)), loop_(std::make_unique<SocketWorkerLoop>()) {}

SocketWorker::~SocketWorker() { stop(); }

net::io_context& SocketWorker::context() { return loop_->context; }

void SocketWorker::start(const std::string& name) {
    thread_ = std::thread([this, name] {
        pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
        loop_->context.run();
    });
}

// workers must not be empty, since accept() divides by its size. The listed workers must outlast
// the acceptor, which uses their loops, so this worker has to stop before the others.
void SocketWorker::acceptOn(int listeningDescriptor, std::vector<SocketWorker*> workers) {
    acceptor_ = std::make_unique<SocketAcceptor>(*this, listeningDescriptor, std::move(workers));
    net::post(loop_->context, [this] { acceptor_->start(); });
}

// Must be called from a thread other than the worker's, which join() waits for. A second call
// finds the thread joined and returns.
void SocketWorker::stop() {
    if (!thread_.joinable()) return;
    // Sessions are dropped on their own thread. Jobs that no drain has taken by then are not run.
    net::post(loop_->context, [this] {
        if (acceptor_) acceptor_->stop();
        for (auto& [id, session] : sessions_) session->drop();
        sessions_.clear();
        loop_->guard.reset();
        loop_->context.stop();
    });
    thread_.join();
    // Handlers still queued are let go with the loop; the acceptor's socket goes before it.
    acceptor_.reset();
    loop_.reset();
}

void SocketWorker::send(SocketId socket, EncodedText text) { post({Kind::send, socket, std::move(text), {}, 0}); }

void SocketWorker::close(SocketId socket, const QString& reason) {
    post({Kind::close, socket, nullptr, reason.toStdString(), 0});
}

void SocketWorker::destroy(SocketId socket) { post({Kind::destroy, socket, nullptr, {}, 0}); }

void SocketWorker::allowFrames(SocketId socket, std::int64_t bytes) {
    post({Kind::allowFrames, socket, nullptr, {}, bytes});
}

void SocketWorker::handled(const SocketEvent& event) {
    if (event.session && event.session->handled(event.bytes)) post({Kind::resume, event.socket, nullptr, {}, 0});
}

void SocketWorker::giveBackRoom() { post({Kind::giveBackRoom, 0, nullptr, {}, 0}); }

void SocketWorker::post(Job job) {
    bool first = false;
    {
        std::lock_guard lock(jobsMutex_);
        jobs_.push_back(std::move(job));
        // The first job since the last drain asks for a wake and the others ride along; 20 sends
        // in a row cost one.
        first = !wakePending_;
        wakePending_ = true;
    }
    if (first) wakes_.schedule(this);
}

void SocketWorker::wake() {
    // A wake may arrive after stop(), which has reset loop_.
    if (loop_) net::post(loop_->context, [this] { drain(); });
}

void SocketWorker::drain() {
    {
        std::lock_guard lock(jobsMutex_);
        // Swapping keeps the lock short, and the flag is cleared under the same lock: a job added
        // after this swap sees it false and asks for a new wake, so none is left waiting.
        running_.swap(jobs_);
        wakePending_ = false;
    }
    bool giveBack = false;
    for (Job& job : running_) {
        if (job.kind == Kind::giveBackRoom) {
            // Put off to the end, since this job lies in running_ and freeing that vector here
            // would pull it from under the loop.
            giveBack = true;
            continue;
        }
        const auto it = sessions_.find(job.socket);
        if (it == sessions_.end()) continue;
        SocketConnection& session = *it->second;
        switch (job.kind) {
        case Kind::send:
            session.send(std::move(job.text));
            break;
        case Kind::close:
            session.close(job.reason);
            break;
        case Kind::allowFrames:
            session.allowFrames(job.bytes);
            break;
        case Kind::resume:
            session.resume();
            break;
        case Kind::destroy:
            session.drop();
            sessions_.erase(it);
            break;
        case Kind::giveBackRoom:
            break;
        }
    }
    clearQueue(running_);
    // toFlush_ holds shared pointers, so a session that a destroy job erased in this pass is still
    // alive here.
    for (const auto& session : toFlush_) {
        session->flushQueued = false;
        session->flush();
    }
    clearQueue(toFlush_);
    if (giveBack) releaseQueues();
}

void SocketWorker::releaseQueues() {
    std::vector<Job>().swap(running_);
    std::vector<std::shared_ptr<SocketConnection>>().swap(toFlush_);
    {
        std::lock_guard lock(jobsMutex_);
        // A queue that took new jobs in the meantime keeps its room; swapping it away would lose
        // them.
        if (jobs_.empty()) std::vector<Job>().swap(jobs_);
    }
    std::lock_guard lock(eventsMutex_);
    if (events_.empty()) std::vector<SocketEvent>().swap(events_);
}

void SocketWorker::flushLater(SocketConnection& session) {
    if (session.flushQueued) return;
    session.flushQueued = true;
    toFlush_.push_back(session.shared_from_this());
}

void SocketWorker::takeEvents(std::vector<SocketEvent>& out) {
    // The emptied vector goes in as the new events_, so two buffers trade places and keep their
    // room. It is cleared before locking, so emitEvent() does not wait for that.
    clearQueue(out);
    std::lock_guard lock(eventsMutex_);
    out.swap(events_);
    notified_ = false;
}

void SocketWorker::emitEvent(SocketEvent event) {
    bool first = false;
    {
        std::lock_guard lock(eventsMutex_);
        events_.push_back(std::move(event));
        first = !notified_;
        notified_ = true;
    }
    // Called on the worker's thread and outside the lock, so the receiver may call takeEvents()
    // from it without a deadlock.
    if (first) notify_();
}

void SocketWorker::adopt(std::shared_ptr<SocketConnection> connection) {
    SocketConnection& raw = *connection;
    // Stored before begin(), so that end() finds the entry to erase through forget(). raw is taken
    // first because the pointer is moved away.
    sessions_.emplace(raw.id(), std::move(connection));
    raw.begin();
}

void SocketWorker::forget(SocketId socket) { sessions_.erase(socket); }

// Returns a listening descriptor the caller owns, or -1 with the reason in *error if error is
// given; boundPort must not be null. Port 0 lets the kernel choose, which is why the port is read
// back.
int openListener(const QHostAddress& address, quint16 port, quint16* boundPort, QString* error) {
    sockaddr_storage storage{};
    socklen_t length = 0;
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4) {
        auto* in = reinterpret_cast<sockaddr_in*>(&storage);
        in->sin_family = AF_INET;
        in->sin_port = htons(port);
        in->sin_addr.s_addr = htonl(v4);
        length = sizeof(sockaddr_in);
    } else if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&in6->sin6_addr, &bytes, sizeof(bytes));
        length = sizeof(sockaddr_in6);
    } else {
        if (error) *error = QStringLiteral("%1 is not an IPv4 or IPv6 address").arg(address.toString());
        return -1;
    }
    const auto fail = [&](int fd, const char* step) -> int {
        // errno is read before close(), which could overwrite it.
        if (error) {
            *error = errno == EADDRINUSE ? QStringLiteral("address in use")
                                         : QStringLiteral("%1: %2").arg(QLatin1String(step),
                                                                        QString::fromLocal8Bit(std::strerror(errno)));
        }
        if (fd >= 0) ::close(fd);
        return -1;
    };
    const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return fail(fd, "socket");
    // SO_REUSEADDR lets a restarted relay bind while its old connections
    // linger in TIME_WAIT; it never lets a second listener share the port.
    const int on = 1;
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) return fail(fd, "SO_REUSEADDR");
    if (::bind(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0) return fail(fd, "bind");
    if (::listen(fd, 4096) != 0) return fail(fd, "listen");
    sockaddr_storage bound{};
    socklen_t boundLength = sizeof bound;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &boundLength) != 0) return fail(fd, "getsockname");
    *boundPort = ntohs(bound.ss_family == AF_INET ? reinterpret_cast<sockaddr_in*>(&bound)->sin_port
                                                  : reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port);
    return fd;
}

}  // namespace quillon::relay

#include "moc_socket_worker.cpp"
