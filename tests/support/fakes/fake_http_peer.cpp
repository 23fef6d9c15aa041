/*
 * Listens on a local port, records each request and picks its reply from the test's handler, then
 * a fixed route, then the virtual respond(). Normal replies go through Qt's responder, while the
 * misbehaving ones are written to the socket by hand, because they must break the framing a
 * responder would keep. Sockets left open on purpose are tracked in held_ for the destructor, and
 * those with no answer at all also in hung_ for answerHung().
 */
#include "tests/support/fakes/fake_http_peer.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QTimer>

namespace quillon::test {

FakeHttpPeer::FakeHttpPeer() {
    // Port 0 lets the system pick a free port, so several peers can run side by side; the address
    // is built only once that port is known.
    port_ = listen(QHostAddress::LocalHost, 0);
    baseUrl_ = QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

FakeHttpPeer::~FakeHttpPeer() {
    // The pointers turn null when a socket is deleted, so connections already gone are skipped.
    for (const auto& socket : held_)
        if (socket) socket->abort();
}

void FakeHttpPeer::answerHung(int status, const QByteArray& body) {
    // The list is emptied first, so a hung request is answered at most once and one that hangs
    // later waits for the next call.
    const QList<QPointer<QTcpSocket>> hung = std::exchange(hung_, {});
    for (const auto& socket : hung) {
        if (!socket) continue;
        held_.removeAll(socket);
        socket->write("HTTP/1.1 " + QByteArray::number(status) +
                      " Late\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->flush();
        socket->disconnectFromHost();
    }
}

FakeReply FakeHttpPeer::respond(const RecordedRequest&) {
    return FakeReply::json(QByteArrayLiteral(R"({"error":"not found"})"), 404);
}

bool FakeHttpPeer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    RecordedRequest r;
    r.method = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(request.method()));
    // The enum's keys are spelled like "Post"; upper-casing gives the "POST" that the subclasses
    // compare with.
    r.method = r.method.toUpper();
    r.path = request.url().path();
    r.query = request.query();
    r.rawQuery = request.url().query(QUrl::FullyEncoded).toUtf8();
    // Lower-cased names make RecordedRequest::header() independent of case. When a name repeats,
    // the last value stays.
    for (const auto& [name, value] : request.headers()) r.headers.insert(name.toLower(), value);
    r.body = request.body();
    // Recorded before the observer and the handler run, so both can already find the request
    // through lastRequest().
    requests_.append(r);
    if (observer_) observer_(r);

    FakeReply reply;
    if (handler_)
        reply = handler_(r);
    else if (routes_.contains(r.path))
        reply = routes_.value(r.path);
    else
        reply = respond(r);
    writeReply(request, socket, reply);
    return true;
}

void FakeHttpPeer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    writeReply(request, socket, FakeHttpPeer::respond({}));
}

void FakeHttpPeer::writeReply(const QHttpServerRequest& request, QTcpSocket* socket, const FakeReply& reply) {
    switch (reply.mode) {
    case FakeReply::Mode::Hang:
        // In both lists: hung_ lets answerHung() reply later, held_ lets the destructor abort the
        // connection if nobody does.
        held_.append(socket);
        hung_.append(socket);
        return;
    case FakeReply::Mode::Truncate: {
        const QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) +
                                " OK\r\nContent-Type: " + reply.contentType +
                                "\r\nContent-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
        // The head announces the full size, but integer division sends the smaller half: of 7
        // bytes, 3 go out.
        socket->write(head + reply.body.left(reply.body.size() / 2));
        socket->flush();
        socket->disconnectFromHost();
        return;
    }
    case FakeReply::Mode::Stall:
    case FakeReply::Mode::Pieces: {
        socket->write("HTTP/1.1 " + QByteArray::number(reply.status) + " OK\r\nContent-Type: " + reply.contentType +
                      "\r\nContent-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n");
        if (reply.mode == FakeReply::Mode::Stall) {
            socket->write(reply.body.left(reply.sentBeforeStall));
            // Not added to hung_, because the head is already out and a late answer would land
            // inside the body.
            held_.append(socket);
            return;
        }
        // Rounded up, so the last part may be shorter: 10 bytes in 3 pieces go as 4, 4 and 2.
        // Small bodies can take fewer writes than asked: 5 bytes in 4 pieces go as 2, 2 and 1. A
        // count below 1 is taken as 1.
        const qint64 piece = (reply.body.size() + qMax(1, reply.pieces) - 1) / qMax(1, reply.pieces);
        QPointer<QTcpSocket> target(socket);
        for (qint64 at = 0, n = 0; at < reply.body.size(); at += piece, ++n) {
            const QByteArray part = reply.body.mid(at, piece);
            // Part n is due after 5 * n ms. With the socket as context, the timers still pending
            // are dropped when it is deleted.
            QTimer::singleShot(int(5 * n), socket, [target, part] {
                if (target) target->write(part);
            });
        }
        return;
    }
    case FakeReply::Mode::Unannounced: {
        const QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) +
                                " OK\r\nContent-Type: " + reply.contentType + "\r\nConnection: close\r\n\r\n";
        socket->write(head + reply.body);
        // Closing waits for the pending bytes to be written, so the client gets the whole body
        // before the end that marks its length.
        socket->disconnectFromHost();
        return;
    }
    case FakeReply::Mode::Normal: break;
    }
    if (request.method() == QHttpServerRequest::Method::Head) {
        // A HEAD reply announces the body but carries none.
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " OK\r\nContent-Type: " + reply.contentType +
                          "\r\nContent-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
        socket->write(head + "\r\n");
        return;
    }
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
    responder.writeHeader("Content-Type", reply.contentType);
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    for (const auto& [name, value] : reply.headers) responder.writeHeader(name, value);
    responder.writeBody(reply.body);
}

}  // namespace quillon::test
