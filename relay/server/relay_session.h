#pragma once
// One connection to the relay, over plain TCP or TLS: it reads one HTTP
// request, and either upgrades to a WebSocket (one JSON object per text
// frame) or answers the status path and closes.
//
// Guarantees: incoming messages over the frame bound fail the connection
// with close code 1009; outgoing frames wait in a queue of their own, and a
// peer whose queue passes the send-buffer bound is dropped without holding
// up anyone else; a close is sent only after the frames queued before it.

#include <chrono>
#include <deque>
#include <memory>
#include <string>

#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "relay/server/session_host.h"

namespace quillon::relay {

namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
namespace asio = boost::asio;

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

// The answer of the HTTP side: the status path, or 404.
http::response<http::string_body> statusResponse(const http::request<http::string_body>& request);
// The peer's address as a text; an IPv4 peer on a dual-stack socket by its IPv4 form.
std::string peerAddressText(const asio::ip::tcp::socket& socket);

template <class Stream>
class RelaySession : public RelayPeer, public std::enable_shared_from_this<RelaySession<Stream>> {
public:
    RelaySession(std::uint64_t id, Stream&& stream, SessionHost& host)
        : RelayPeer(id), ws_(std::move(stream)), host_(host), closeTimer_(ws_.get_executor()) {
        address_ = peerAddressText(beast::get_lowest_layer(ws_).socket());
    }

    void run() {
        beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(10));
        if constexpr (std::is_same_v<Stream, TlsStream>) {
            ws_.next_layer().async_handshake(asio::ssl::stream_base::server,
                                             [self = this->shared_from_this()](beast::error_code ec) {
                                                 if (!ec) self->readRequest();
                                             });
        } else {
            readRequest();
        }
    }

    void send(const SharedText& text) override {
        if (closing_ || gone_ || !upgraded_) return;
        queuedBytes_ += text->size();
        queue_.push_back(text);
        if (std::int64_t(queuedBytes_) > host_.settings().maxSendBufferBytes) {
            closing_ = true;
            // Told and cut from the event loop: this send may be one of a room's fan-out.
            asio::post(ws_.get_executor(), [self = this->shared_from_this()] {
                self->host_.sessionOverflowed(*self);
                beast::error_code ignored;
                beast::get_lowest_layer(self->ws_).socket().close(ignored);
            });
            return;
        }
        if (!writing_) writeNext();
    }

    void close(const std::string& reason) override {
        if (closing_ || gone_) return;
        closing_ = true;
        closeReason_ = reason;
        asio::post(ws_.get_executor(), [self = this->shared_from_this()] {
            if (!self->writing_) self->sendClose();
        });
        // A peer that does not answer the closing handshake is cut off.
        closeTimer_.expires_after(std::chrono::seconds(5));
        closeTimer_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
            if (ec) return;
            beast::error_code ignored;
            beast::get_lowest_layer(self->ws_).socket().close(ignored);
        });
    }

    bool closing() const override { return closing_; }
    const std::string& address() const override { return address_; }

private:
    void readRequest() {
        http::async_read(ws_.next_layer(), buffer_, request_,
                         [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                             if (!ec) self->onRequest();
                         });
    }

    void onRequest() {
        if (!websocket::is_upgrade(request_)) return answerHttp();
        beast::get_lowest_layer(ws_).expires_never();
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_.read_message_max(std::size_t(host_.settings().maxFrameBytes));
        ws_.auto_fragment(false);
        ws_.control_callback([this](websocket::frame_type, beast::string_view) { lastSeenMs = host_.nowMs(); });
        ws_.async_accept(request_, [self = this->shared_from_this()](beast::error_code ec) {
            if (ec) return;
            self->upgraded_ = true;
            self->lastSeenMs = self->host_.nowMs();
            self->host_.sessionOpened(self);
            self->readMessage();
        });
    }

    void answerHttp() {
        auto response = std::make_shared<http::response<http::string_body>>(statusResponse(request_));
        http::async_write(ws_.next_layer(), *response,
                          [self = this->shared_from_this(), response](beast::error_code, std::size_t) {
                              beast::error_code ignored;
                              beast::get_lowest_layer(self->ws_).socket().shutdown(asio::ip::tcp::socket::shutdown_send,
                                                                                    ignored);
                          });
    }

    void readMessage() {
        ws_.async_read(buffer_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return self->finish();
            if (self->ws_.got_text()) {
                std::string text = beast::buffers_to_string(self->buffer_.data());
                self->buffer_.consume(self->buffer_.size());
                self->host_.sessionText(*self, std::move(text));
            } else {
                self->buffer_.consume(self->buffer_.size());
                self->host_.sessionBinary(*self);
            }
            self->readMessage();
        });
    }

    void writeNext() {
        writing_ = true;
        ws_.text(true);
        ws_.async_write(asio::buffer(*queue_.front()),
                        [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                            self->queuedBytes_ -= self->queue_.front()->size();
                            self->queue_.pop_front();
                            self->writing_ = false;
                            if (ec) return;
                            if (!self->queue_.empty() && !self->gone_) {
                                self->writeNext();
                            } else if (self->closing_ && !self->closeSent_) {
                                self->sendClose();
                            }
                        });
    }

    void sendClose() {
        if (closeSent_ || gone_) return;
        closeSent_ = true;
        ws_.async_close(websocket::close_reason(websocket::close_code::normal, closeReason_),
                        [self = this->shared_from_this()](beast::error_code) {});
    }

    void finish() {
        if (gone_) return;
        gone_ = true;
        closing_ = true;
        closeTimer_.cancel();
        host_.sessionGone(*this);
    }

    websocket::stream<Stream> ws_;
    SessionHost& host_;
    asio::steady_timer closeTimer_;
    beast::flat_buffer buffer_;
    http::request<http::string_body> request_;
    std::deque<SharedText> queue_;
    std::size_t queuedBytes_ = 0;
    std::string address_;
    std::string closeReason_;
    bool upgraded_ = false;
    bool writing_ = false;
    bool closing_ = false;
    bool closeSent_ = false;
    bool gone_ = false;
};

}  // namespace quillon::relay
