/*
 * Carries one connection through an optional TLS handshake, HTTP requests and, after an upgrade,
 * WebSocket frames. Session starts in begin(), goes through readRequest() and onRequest() to
 * onUpgraded(), and from there read() and onRead() report frames to the worker as events. Outgoing
 * text takes one of two paths: without TLS it waits in BatchingSocket for the worker's flush, with
 * TLS it waits in out_ and goes through Beast one message at a time. Reading pauses when the main
 * thread lags, by atomic counters in SocketConnection that both threads touch.
 */
#include "relay/server/socket_session.h"

#include <sys/uio.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <optional>

#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "relay/server/connection_gate.h"

namespace quillon::relay {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

namespace {

// Each socket's kernel send buffer is bounded, so frames a device does not
// read pile up where the relay can see them and drop that device.
constexpr int kKernelSendBufferBytes = 256 * 1024;
// A read buffer that grew for a large frame is given back after it.
constexpr std::size_t kKeptReadBufferBytes = 16 * 1024;
constexpr char kStatusPath[] = "/marnik-game/status";

}  // namespace

// A TCP socket whose writes wait in one ordered queue and leave together:
// the WebSocket's own bytes (its handshake answer, pongs, close frames,
// given here through the stream interface) and the relay's text frames,
// framed here around the fan-out's shared text without copying it. A flush
// writes the whole queue with one gathering write; what the kernel does not
// take waits for the socket to be writable again. So a socket that gets
// several frames in one pass of its worker pays one system call for them.
class BatchingSocket {
public:
    using executor_type = tcp::socket::executor_type;
    using next_layer_type = tcp::socket;
    using lowest_layer_type = tcp::socket;

    // flush() calls sendmsg on the descriptor directly, so it must be non-blocking: a full send
    // buffer then gives EAGAIN instead of stalling the worker's thread and the other sockets on
    // it.
    explicit BatchingSocket(tcp::socket socket) : socket_(std::move(socket)) {
        beast::error_code ignored;
        socket_.non_blocking(true, ignored);
    }

    executor_type get_executor() noexcept { return socket_.get_executor(); }
    // What keeps this socket alive while it waits to write: the session it belongs to.
    void setOwner(std::weak_ptr<void> owner) { owner_ = std::move(owner); }
    tcp::socket& next_layer() noexcept { return socket_; }
    tcp::socket& lowest_layer() noexcept { return socket_; }

    template <class Buffers, class Handler>
    auto async_read_some(const Buffers& buffers, Handler&& handler) {
        return socket_.async_read_some(buffers, std::forward<Handler>(handler));
    }

    // Queued whole and done at once; the bytes leave with the next flush, which starts now.
    template <class Buffers, class Handler>
    auto async_write_some(const Buffers& buffers, Handler&& handler) {
        return net::async_initiate<Handler, void(beast::error_code, std::size_t)>(
            [this](auto&& done, const Buffers& data) {
                // The bytes are copied because the write is reported done before they leave, and
                // Beast may reuse its buffer once it hears that. Such a piece has no head, as
                // Beast's bytes come complete.
                Piece piece;
                piece.owned.resize(net::buffer_size(data));
                net::buffer_copy(net::buffer(piece.owned), data);
                const std::size_t size = piece.owned.size();
                queued_ += size;
                pieces_.push_back(std::move(piece));
                flush();
                // Posted, not called, since an Asio handler must not run inside the call that
                // starts its operation. A failure in the flush above travels along in failed_; a
                // later one is told by the next write.
                net::post(socket_.get_executor(), beast::bind_front_handler(std::move(done), failed_, size));
            },
            handler, buffers);
    }

    // A text frame around TEXT, sent with the next flush.
    void queueText(EncodedText text) {
        Piece piece;
        const std::size_t n = text->size();
        piece.head[0] = char(0x81);  // final frame, text; a server's frames are not masked
        // The length decides the head's size. A text of 300 bytes gets 126, then 1 and 44 (300 = 1
        // * 256 + 44), so headLength is 4 and queued_ grows by 304.
        if (n < 126) {
            piece.head[1] = char(n);
            piece.headLength = 2;
        } else if (n < 65536) {
            piece.head[1] = char(126);
            piece.head[2] = char(n >> 8);
            piece.head[3] = char(n & 0xFF);
            piece.headLength = 4;
        } else {
            piece.head[1] = char(127);
            for (int i = 0; i < 8; ++i) piece.head[std::size_t(2 + i)] = char((std::uint64_t(n) >> (56 - 8 * i)) & 0xFF);
            piece.headLength = 10;
        }
        queued_ += piece.headLength + n;
        piece.shared = std::move(text);
        pieces_.push_back(std::move(piece));
    }

    // Bytes queued and not yet taken by the kernel.
    std::int64_t queued() const { return std::int64_t(queued_); }

    // Writes what is queued, as far as the kernel takes it now.
    void flush() {
        // While a wait is pending, pieces just gather; its handler flushes them together.
        if (waiting_ || failed_ || pieces_.empty()) return;
        for (;;) {
            std::array<iovec, 128> parts;
            std::size_t count = 0;
            for (auto it = pieces_.begin(); it != pieces_.end() && count + 2 <= parts.size(); ++it) {
                // sent counts over head and body together. With a 4-byte head, 10 bytes sent leave
                // skip = 6, so the rest of the body starts at its byte 6.
                std::size_t skip = it->sent;
                if (skip < it->headLength) {
                    parts[count++] = {it->head.data() + skip, it->headLength - skip};
                    skip = 0;
                } else {
                    skip -= it->headLength;
                }
                const std::string& body = it->shared ? *it->shared : it->owned;
                if (skip < body.size()) parts[count++] = {const_cast<char*>(body.data()) + skip, body.size() - skip};
            }
            if (count == 0) return;
            msghdr message{};
            message.msg_iov = parts.data();
            message.msg_iovlen = count;
            // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error; without it
            // SIGPIPE would end the process by default.
            const ssize_t written = ::sendmsg(socket_.native_handle(), &message, MSG_NOSIGNAL);
            if (written < 0) {
                if (errno == EINTR) continue;
                if (errno == EAGAIN || errno == EWOULDBLOCK) return waitWritable();
                failed_ = beast::error_code(errno, boost::system::system_category());
                pieces_.clear();
                queued_ = 0;
                return;
            }
            // A call with room for more entries covered the whole queue, so a remainder means a
            // full kernel buffer and a wait. With 127 or more entries, pieces may have been left
            // out, so the loop tries again.
            consume(std::size_t(written));
            if (pieces_.empty()) return;
            // The kernel took less than the whole queue: it is full for now.
            if (count < parts.size() - 1) return waitWritable();
        }
    }

    // Sends what is queued while the kernel takes it at once, then ends the connection.
    void shutDown() {
        flush();
        beast::error_code ignored;
        socket_.shutdown(tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
        pieces_.clear();
        queued_ = 0;
    }

private:
    // One stretch of outgoing bytes: a text frame with head and shared, or Beast's own bytes in
    // owned with an empty head. The shared text is held, not copied, so sockets given the same
    // text share its bytes.
    struct Piece {
        std::array<char, 10> head{};
        std::size_t headLength = 0;
        EncodedText shared;
        std::string owned;
        std::size_t sent = 0;
        std::size_t size() const { return headLength + (shared ? shared->size() : owned.size()); }
    };

    // Takes what the kernel accepted off the front. With pieces of 104 and 54 bytes and 120
    // accepted, the first is popped, the second gets sent = 16, and queued_ falls from 158 to 38.
    void consume(std::size_t bytes) {
        queued_ -= bytes;
        while (bytes > 0 && !pieces_.empty()) {
            Piece& front = pieces_.front();
            const std::size_t left = front.size() - front.sent;
            if (bytes < left) {
                front.sent += bytes;
                return;
            }
            bytes -= left;
            pieces_.pop_front();
        }
    }

    void waitWritable() {
        waiting_ = true;
        // The handler uses the bare this, so it also holds the owning session, which contains this
        // socket, until the wait ends.
        socket_.async_wait(tcp::socket::wait_write, [this, owner = owner_.lock()](beast::error_code ec) {
            waiting_ = false;
            if (ec) return;
            flush();
        });
    }

    tcp::socket socket_;
    // Weak, since the session contains this socket: a strong pointer would keep the session alive
    // through itself.
    std::weak_ptr<void> owner_;
    std::deque<Piece> pieces_;
    // The sum of size() - sent over pieces_; whatever changes one must change the other.
    std::size_t queued_ = 0;
    bool waiting_ = false;
    beast::error_code failed_;
};

// How Beast ends the connection under a WebSocket on a batching socket.
void teardown(beast::role_type, BatchingSocket& socket, beast::error_code& ec) {
    socket.shutDown();
    ec = {};
}

template <class Handler>
void async_teardown(beast::role_type, BatchingSocket& socket, Handler&& handler) {
    socket.shutDown();
    // The connection is closed by now; the handler is posted so that it does not run inside this
    // call.
    net::post(socket.get_executor(), beast::bind_front_handler(std::forward<Handler>(handler), beast::error_code()));
}

SocketConnection::SocketConnection(SocketWorker& worker, SocketId id, std::string address)
    : worker_(worker), id_(id), address_(std::move(address)) {}

// Pairs with the admit() that counted this connection, whatever way the session ended.
SocketConnection::~SocketConnection() { worker_.gate().release(address_); }

bool SocketConnection::pausesAfter(std::int64_t bytes) {
    const std::int64_t bound = unhandledBound_.load();
    // fetch_add gives the old total, hence the + bytes. With a bound of 200 and 150 unhandled, a
    // frame of 100 makes 250 and reading pauses.
    if (unhandled_.fetch_add(bytes) + bytes <= bound) return false;
    paused_.store(true);
    // The main thread may have caught up between the count and the flag.
    if (unhandled_.load() > bound) return true;
    // Whoever turns the flag from true to false resumes the reading. If it is still set here, the
    // main thread missed it and this thread reads on; if it is clear, handled() took it and a
    // resume job is coming, so this must report a pause.
    return !paused_.exchange(false);
}

bool SocketConnection::handled(std::int64_t bytes) {
    // The frame's event goes out before pausesAfter() counts it, so this may subtract first and
    // the total dip below zero; it must stay signed.
    const std::int64_t left = unhandled_.fetch_sub(bytes) - bytes;
    // Above the bound the flag stays set, so that a later call can still find it and resume the
    // socket.
    return left <= unhandledBound_.load() && paused_.exchange(false);
}

namespace {

// Stream is BatchingSocket for plain connections, or an ssl_stream over TCP for TLS; kBatching and
// kSecure pick the differing code at compile time.
template <class Stream>
class Session final : public SocketConnection {
public:
    template <class... StreamArgs>
    Session(SocketWorker& worker, SocketId id, std::string address, StreamArgs&&... streamArgs)
        : SocketConnection(worker, id, std::move(address)),
          ws_(std::forward<StreamArgs>(streamArgs)...),
          deadline_(worker.context()),
          request_(worker.setup().maxRequestHeaderBytes + 1024) {}

    void begin() override {
        const SocketSetup& setup = worker_.setup();
        tcp::socket& socket = lowest();
        beast::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        socket.set_option(net::socket_base::send_buffer_size(kKernelSendBufferBytes), ignored);
        // Done here because weak_from_this() is still empty in the constructor.
        if constexpr (kBatching) ws_.next_layer().setOwner(weak_from_this());
        deadline_.expires_after(std::chrono::milliseconds(setup.handshakeTimeoutMs));
        // One deadline covers the TLS handshake, the request and the upgrade together, so a slow
        // client cannot stretch it step by step. onUpgraded() cancels it, and an answer that keeps
        // the connection starts a new one.
        deadline_.async_wait([self = self()](beast::error_code ec) {
            if (!ec && self->state_ == State::handshake) self->end();
        });
        if constexpr (kSecure) {
            ws_.next_layer().async_handshake(net::ssl::stream_base::server, [self = self()](beast::error_code ec) {
                if (self->state_ != State::handshake) return;
                if (ec) return self->end();
                self->readRequest();
            });
        } else {
            readRequest();
        }
    }

    void send(EncodedText text) override {
        if (state_ != State::open || closeQueued_) return;
        if constexpr (kBatching) {
            // While Beast writes a close frame, nothing is framed around it.
            if (writing_) return;
            ws_.next_layer().queueText(std::move(text));
            if (ws_.next_layer().queued() > worker_.setup().maxSendBufferBytes) return overflow();
            worker_.flushLater(*this);
            return;
        }
        queued_ += std::int64_t(text->size());
        if (queued_ > worker_.setup().maxSendBufferBytes) return overflow();
        // The text stays counted in queued_ until its write completes, so the message in flight is
        // part of the bound.
        out_.push_back({std::move(text), {}, false});
        if (!writing_) writeNext();
    }

    void flush() override {
        if constexpr (kBatching) {
            if (state_ == State::open) ws_.next_layer().flush();
        }
    }

    void close(const std::string& reason) override {
        if (state_ != State::open || closeQueued_) return;
        // No text is taken after this. Texts queued earlier go first: with TLS they stand before
        // the close in out_, and without it they are already in the batching socket, where Beast's
        // close frame joins behind them.
        closeQueued_ = true;
        out_.push_back({nullptr, reason, true});
        if (!writing_) writeNext();
    }

    void allowFrames(std::int64_t bytes) override {
        if (state_ != State::open) return;
        ws_.read_message_max(std::size_t(bytes));
        // Two frames of the largest size fit the bound. With 1000 bytes allowed the bound is 2000:
        // two waiting frames of 900 let reading go on, a third makes 2700 and pauses it.
        setUnhandledBound(2 * bytes);
    }

    void resume() override { read(); }

    void drop() override {
        // A read that finished before this may still have its handler waiting; silent_ keeps that
        // handler from telling the main thread about a socket it let go. With state_ at ended,
        // finish() returns at once.
        silent_ = true;
        closeSocket();
        state_ = State::ended;
    }

private:
    static constexpr bool kBatching = std::is_same_v<Stream, BatchingSocket>;
    static constexpr bool kSecure = !kBatching;
    // Moves forward only: handshake to open to ended, or straight from handshake to ended.
    enum class State : std::uint8_t { handshake, open, ended };
    struct Outgoing {
        EncodedText text;
        std::string reason;
        bool close = false;
    };

    std::shared_ptr<Session> self() { return std::static_pointer_cast<Session>(shared_from_this()); }

    void tell(SocketEvent::Kind kind, std::string text = {}, std::int64_t bytes = 0) {
        if (silent_) return;
        // Frames carry bytes above 0 and so the session, which SocketWorker::handled() needs to
        // count them off; other events carry none.
        SocketEvent event{kind, id_, std::move(text), bytes > 0 ? this : nullptr, bytes};
        worker_.emitEvent(std::move(event));
    }

    // Before the upgrade: one HTTP request, bounded in its header and with no body.
    void readRequest() {
        // A parser serves one message, so a kept connection needs a new one. request_ stays, as it
        // may already hold the start of the next request.
        parser_.emplace();
        parser_->header_limit(std::uint32_t(worker_.setup().maxRequestHeaderBytes));
        parser_->body_limit(0);
        http::async_read(ws_.next_layer(), request_, *parser_,
                         [self = self()](beast::error_code ec, std::size_t) { self->onRequest(ec); });
    }

    void onRequest(beast::error_code ec) {
        if (state_ != State::handshake) return;
        if (ec) {
            if (ec == http::error::header_limit || ec == http::error::buffer_overflow) {
                return answer(http::status::request_header_fields_too_large, false);
            }
            if (ec == http::error::body_limit || ec == http::error::unexpected_body) {
                return answer(http::status::payload_too_large, false);
            }
            // Other HTTP errors mean a malformed request and are answered; a client that hung up
            // or a failed socket gets no answer.
            if (ec.category() == http::make_error_code(http::error::end_of_stream).category() &&
                ec != http::error::end_of_stream && ec != http::error::partial_message) {
                return answer(http::status::bad_request, false);
            }
            return end();
        }
        const auto& request = parser_->get();
        if (websocket::is_upgrade(request)) {
            // A client sends its first frame only after the relay's answer.
            if (request_.size() > 0) return end();
            websocket::stream_base::timeout timeouts{};
            timeouts.handshake_timeout = std::chrono::milliseconds(worker_.setup().handshakeTimeoutMs);
            // Beast's idle timeout is off, so silence alone does not end an open connection here.
            // The handshake timeout also limits Beast's closing handshake.
            timeouts.idle_timeout = websocket::stream_base::none();
            timeouts.keep_alive_pings = false;
            ws_.set_option(timeouts);
            ws_.read_message_max(std::size_t(worker_.setup().maxFrameBytes));
            setUnhandledBound(2 * worker_.setup().maxFrameBytes);
            ws_.auto_fragment(false);
            ws_.text(true);
            // The callback takes a bare this because ws_ is a member and keeps it: a shared
            // pointer would hold the session through itself.
            ws_.control_callback([this](websocket::frame_type kind, beast::string_view) {
                if (kind == websocket::frame_type::pong) tell(SocketEvent::Kind::ponged);
            });
            ws_.async_accept(request, [self = self()](beast::error_code ec) { self->onUpgraded(ec); });
            return;
        }
        const beast::string_view target = request.target();
        const beast::string_view path = target.substr(0, target.find('?'));
        if (request.method() == http::verb::get && path == kStatusPath) {
            return answer(http::status::ok, request.keep_alive(), R"({"active":true})");
        }
        answer(http::status::not_found, request.keep_alive());
    }

    // Answers the request; keeps the connection for the next one when asked to.
    void answer(http::status status, bool keepAlive, std::string_view json = {}) {
        const unsigned version = parser_ && parser_->is_header_done() ? parser_->get().version() : 11;
        // Kept in a member because async_write uses it until its handler runs, which then resets
        // it.
        response_.emplace(status, version);
        response_->set(http::field::server, "quillon-relay");
        if (!json.empty()) {
            response_->set(http::field::content_type, "application/json");
            response_->body() = std::string(json);
        }
        response_->keep_alive(keepAlive);
        response_->prepare_payload();
        http::async_write(ws_.next_layer(), *response_,
                          [self = self(), keepAlive](beast::error_code ec, std::size_t) {
                              if (self->state_ != State::handshake) return;
                              self->response_.reset();
                              if (ec || !keepAlive) return self->end();
                              // expires_after() cancels the wait set before, so the next request
                              // gets a full timeout of its own.
                              self->deadline_.expires_after(
                                  std::chrono::milliseconds(self->worker_.setup().handshakeTimeoutMs));
                              self->deadline_.async_wait([weak = std::weak_ptr<Session>(self)](beast::error_code e) {
                                  auto s = weak.lock();
                                  if (s && !e && s->state_ == State::handshake) s->end();
                              });
                              self->readRequest();
                          });
    }

    void onUpgraded(beast::error_code ec) {
        if (state_ != State::handshake) return;
        if (ec) return end();
        // Set before read(), which does nothing unless the state is open. The accepted event goes
        // out before the first read, so the main thread gets it ahead of this socket's frames.
        state_ = State::open;
        deadline_.cancel();
        parser_.reset();
        request_ = beast::flat_buffer();
        tell(SocketEvent::Kind::accepted, address_);
        read();
    }

    void read() {
        if (reading_ || state_ != State::open) return;
        reading_ = true;
        ws_.async_read(in_, [self = self()](beast::error_code ec, std::size_t bytes) { self->onRead(ec, bytes); });
    }

    void onRead(beast::error_code ec, std::size_t bytes) {
        reading_ = false;
        if (ec) return finish();
        if (ws_.got_text()) {
            // An empty frame counts as 1, or its event would carry no session. The same number
            // goes to pausesAfter() below; if the two differed, unhandled_ would drift.
            tell(SocketEvent::Kind::text, beast::buffers_to_string(in_.data()), std::int64_t(std::max<std::size_t>(bytes, 1)));
        } else {
            tell(SocketEvent::Kind::binary, {}, std::int64_t(std::max<std::size_t>(bytes, 1)));
        }
        in_.consume(in_.size());
        if (in_.capacity() > kKeptReadBufferBytes) in_.shrink_to_fit();
        if (silent_ || pausesAfter(std::int64_t(std::max<std::size_t>(bytes, 1)))) return;
        read();
    }

    void writeNext() {
        if (out_.empty() || state_ != State::open) {
            writing_ = false;
            return;
        }
        writing_ = true;
        Outgoing& next = out_.front();
        if (next.close) {
            // A close reason is at most 123 bytes; cut on a character boundary.
            std::string reason = next.reason;
            if (reason.size() > 123) {
                // reason[123] is the first byte to go. If a three-byte character fills bytes 122
                // to 124, byte 123 is a continuation byte, so cut steps back to its lead byte and
                // 122 bytes remain.
                std::size_t cut = 123;
                while (cut > 0 && (static_cast<unsigned char>(reason[cut]) & 0xC0) == 0x80) --cut;
                reason.resize(cut);
            }
            ws_.async_close(websocket::close_reason(websocket::close_code::normal, reason),
                            [self = self()](beast::error_code) {
                                self->writing_ = false;
                                self->out_.clear();
                                self->queued_ = 0;
                            });
            return;
        }
        ws_.async_write(net::buffer(*next.text), [self = self()](beast::error_code ec, std::size_t) {
            self->writing_ = false;
            if (ec) return self->abort();
            // abort() and finish() empty out_ while a write is in flight; the entry this handler
            // would pop is gone then.
            if (self->out_.empty()) return;
            self->queued_ -= std::int64_t(self->out_.front().text->size());
            self->out_.pop_front();
            self->writeNext();
        });
    }

    // The socket let more than the bound pile up: cut off.
    void overflow() {
        // Told first, so the main thread gets overflowed before the gone that follows from closing
        // the socket.
        tell(SocketEvent::Kind::overflowed);
        abort();
    }

    // Ends the TCP connection; the read that is waiting ends with it and tells the main thread.
    void abort() {
        out_.clear();
        queued_ = 0;
        closeSocket();
    }

    tcp::socket& lowest() {
        if constexpr (kBatching) {
            return ws_.next_layer().next_layer();
        } else {
            return beast::get_lowest_layer(ws_);
        }
    }

    void closeSocket() {
        deadline_.cancel();
        tcp::socket& socket = lowest();
        // abort() and then finish() both come here; the second call finds the socket closed.
        if (!socket.is_open()) return;
        beast::error_code ignored;
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
    }

    // The WebSocket is gone.
    void finish() {
        if (state_ == State::ended) return;
        state_ = State::ended;
        out_.clear();
        queued_ = 0;
        closeSocket();
        tell(SocketEvent::Kind::gone);
    }

    // Never became a WebSocket: let go here, the main thread never heard of it.
    void end() {
        if (state_ != State::handshake) return;
        state_ = State::ended;
        closeSocket();
        // Erases the worker's pointer; the handler that called end() holds another, so the object
        // outlives this line.
        worker_.forget(id_);
    }

    websocket::stream<Stream> ws_;
    net::steady_timer deadline_;
    beast::flat_buffer request_;
    std::optional<http::request_parser<http::empty_body>> parser_;
    std::optional<http::response<http::string_body>> response_;
    beast::flat_buffer in_;
    std::deque<Outgoing> out_;
    std::int64_t queued_ = 0;
    State state_ = State::handshake;
    bool writing_ = false;
    bool reading_ = false;
    bool closeQueued_ = false;
    bool silent_ = false;
};

}  // namespace

// Starts nothing: SocketWorker::adopt() stores the session and then calls begin().
std::shared_ptr<SocketConnection> makeSocketSession(SocketWorker& worker, SocketId id, std::string address,
                                                    tcp::socket socket) {
    if (worker.setup().tls) {
        return std::make_shared<Session<beast::ssl_stream<tcp::socket>>>(worker, id, std::move(address),
                                                                         std::move(socket), *worker.setup().tls);
    }
    return std::make_shared<Session<BatchingSocket>>(worker, id, std::move(address), std::move(socket));
}

}  // namespace quillon::relay
