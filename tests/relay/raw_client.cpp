/*
 * Speaks just enough HTTP and WebSocket on a plain TCP socket to show tests the bytes a relay
 * sends. Each readyRead runs read(), which collects bytes in head_ until the upgrade and
 * afterwards cuts them into frames_ and the close code. The waiting methods spin Qt's event loop,
 * without which read() would not run, and then look at what it has stored.
 */
#include "tests/relay/raw_client.h"

#include <QTest>

#include "tests/relay/stalled_client.h"

namespace quillon::relay::test {

bool RawClient::connect(quint16 port, const QHostAddress& local, int timeoutMs) {
    QObject::connect(&socket_, &QTcpSocket::readyRead, &socket_, [this] { read(); });
    if (!local.isNull() && !socket_.bind(local, 0)) return false;
    socket_.connectToHost(QHostAddress::LocalHost, port);
    return socket_.waitForConnected(timeoutMs);
}

bool RawClient::open(quint16 port, const QHostAddress& local, int timeoutMs) {
    if (!connect(port, local, timeoutMs)) return false;
    // Set before the request goes out, because until then read() treats whatever arrives as plain
    // HTTP and looks for no frames.
    upgrading_ = true;
    write("GET / HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
          "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
          "Sec-WebSocket-Version: 13\r\n\r\n");
    // A lost connection ends the wait early, so upgraded_ is checked again to tell success from
    // refusal.
    return QTest::qWaitFor([this] { return upgraded_ || socket_.state() != QAbstractSocket::ConnectedState; },
                           timeoutMs) &&
           upgraded_;
}

void RawClient::write(const QByteArray& bytes) {
    socket_.write(bytes);
    socket_.flush();
}

void RawClient::sendText(const std::string& text, bool masked) {
    if (masked) return write(maskedTextFrame(text));
    QByteArray frame;
    // 0x81 marks a final text frame. Lengths up to 125 fit into the second byte; 300 is written as
    // 126, 1, 44. With two length bytes, texts must stay below 65,536 bytes.
    frame.append(char(0x81));
    if (text.size() < 126) {
        frame.append(char(text.size()));
    } else {
        frame.append(char(126));
        frame.append(char(text.size() >> 8));
        frame.append(char(text.size() & 0xFF));
    }
    frame.append(text.data(), qsizetype(text.size()));
    write(frame);
}

void RawClient::read() {
    buffer_ += socket_.readAll();
    if (!upgraded_) {
        const qsizetype end = buffer_.indexOf("\r\n\r\n");
        if (end < 0 || !upgrading_) {
            head_ += buffer_;
            buffer_.clear();
            return;
        }
        head_ += buffer_.left(end + 4);
        buffer_.remove(0, end + 4);
        if (!head_.startsWith("HTTP/1.1 101")) return;
        // Frames that came in the same read as the HTTP answer are still in buffer_ and are parsed
        // right below.
        upgraded_ = true;
    }
    // The relay's frames are unmasked and small enough here for a 16-bit length.
    for (;;) {
        if (buffer_.size() < 2) return;
        const int opcode = quint8(buffer_[0]) & 0x0F;
        qsizetype length = quint8(buffer_[1]) & 0x7F;
        qsizetype header = 2;
        if (length == 126) {
            if (buffer_.size() < 4) return;
            length = (qsizetype(quint8(buffer_[2])) << 8) | quint8(buffer_[3]);
            header = 4;
        }
        // An incomplete frame stays in the buffer untouched until more bytes come. A 300-byte
        // payload needs 304 bytes here.
        if (buffer_.size() < header + length) return;
        const QByteArray payload = buffer_.mid(header, length);
        buffer_.remove(0, header + length);
        if (opcode == 0x1) {
            auto decoded = decodeFrame(std::string_view(payload.constData(), std::size_t(payload.size())));
            frames_.push_back(decoded.object.value_or(Json{{"type", "<not an object>"}}));
        } else if (opcode == 0x8 && payload.size() >= 2) {
            // The code comes high byte first: 3 and 232 make 1000. A close frame without a payload
            // leaves the code empty.
            closeCode_ = (quint8(payload[0]) << 8) | quint8(payload[1]);
        }
    }
}

std::optional<Json> RawClient::waitFor(const std::string& type, int timeoutMs) {
    std::optional<Json> found;
    (void)QTest::qWaitFor(
        [&] {
            // Frames of other types are passed over for good, so waits must be made in the order
            // in which the frames arrive.
            for (; cursor_ < frames_.size(); ++cursor_) {
                if (frames_[cursor_].value("type", "") == type) {
                    found = frames_[cursor_++];
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

bool RawClient::waitClosed(int timeoutMs) {
    return QTest::qWaitFor([this] { return socket_.state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
}

}  // namespace quillon::relay::test
