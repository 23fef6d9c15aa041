#pragma once
// A fake HTTP peer on 127.0.0.1 for tests: it records every request it gets
// and answers each with a reply chosen by the test (or by the subclass that
// speaks one service's protocol). Besides well-formed replies it can keep a
// request waiting for ever (for time-outs), cut a reply short, go quiet in
// the middle of a body, or send a body in pieces.

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QTcpSocket>
#include <QUrlQuery>

#include <functional>
#include <utility>

namespace quillon::test {

struct RecordedRequest {
    QByteArray method;
    QString path;
    QUrlQuery query;
    QByteArray rawQuery;
    QMap<QByteArray, QByteArray> headers;  // names lower-cased
    QByteArray body;

    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
};

struct FakeReply {
    enum class Mode { Normal, Hang, Truncate, Stall, Pieces, Unannounced };

    int status = 200;
    QByteArray body;
    QByteArray contentType = QByteArrayLiteral("application/json");
    Mode mode = Mode::Normal;
    // Further headers of a normal reply ("Location" of a redirect).
    QList<std::pair<QByteArray, QByteArray>> headers;
    qint64 sentBeforeStall = 0;  // Stall: body bytes sent before the peer goes quiet
    int pieces = 1;              // Pieces: the body in this many writes, a few ms apart

    static FakeReply make(int status, const QByteArray& body, const QByteArray& contentType, Mode mode = Mode::Normal) {
        FakeReply r;
        r.status = status;
        r.body = body;
        r.contentType = contentType;
        r.mode = mode;
        return r;
    }
    static FakeReply json(const QByteArray& body, int status = 200) {
        return make(status, body, QByteArrayLiteral("application/json"));
    }
    static FakeReply text(const QByteArray& body, int status = 200) {
        return make(status, body, QByteArrayLiteral("text/plain"));
    }
    static FakeReply bytes(const QByteArray& body, int status = 200) {
        return make(status, body, QByteArrayLiteral("application/octet-stream"));
    }
    // Never answered: the connection stays open until the client gives up.
    static FakeReply hang() { return make(200, {}, {}, Mode::Hang); }
    // Announces the whole body but sends only its first half, then closes.
    static FakeReply truncated(const QByteArray& body) {
        return make(200, body, QByteArrayLiteral("application/json"), Mode::Truncate);
    }
    // Announces the whole body, sends its first bytes and then nothing, with the connection open.
    static FakeReply stalled(const QByteArray& body, qint64 sentBeforeStall) {
        FakeReply r = make(200, body, QByteArrayLiteral("application/octet-stream"), Mode::Stall);
        r.sentBeforeStall = sentBeforeStall;
        return r;
    }
    // The whole body, written in `pieces` parts a few milliseconds apart.
    static FakeReply inPieces(const QByteArray& body, int pieces) {
        FakeReply r = make(200, body, QByteArrayLiteral("application/octet-stream"), Mode::Pieces);
        r.pieces = pieces;
        return r;
    }
    // Sends the whole body without announcing its length, then closes (the
    // end of the connection ends the body).
    static FakeReply unannounced(const QByteArray& body, const QByteArray& contentType) {
        return make(200, body, contentType, Mode::Unannounced);
    }
};

class FakeHttpPeer : public QAbstractHttpServer {
public:
    using Handler = std::function<FakeReply(const RecordedRequest&)>;

    FakeHttpPeer();
    ~FakeHttpPeer() override;

    // "http://127.0.0.1:<port>".
    QString baseUrl() const { return baseUrl_; }
    quint16 port() const { return port_; }

    // The test's own answer to every request, in place of the peer's protocol.
    void setHandler(Handler handler) { handler_ = std::move(handler); }
    void clearHandler() { handler_ = nullptr; }
    // Called with every request as it arrives, before it is answered: a test
    // looks at its own side while the client is still waiting for the reply.
    void setObserver(std::function<void(const RecordedRequest&)> observer) { observer_ = std::move(observer); }
    // A fixed reply for one path (any method), tried before the protocol.
    void serve(const QString& path, FakeReply reply) { routes_.insert(path, std::move(reply)); }

    // Answers every request kept waiting by a hang() reply, late, with this
    // status and JSON body: the client's wait ends when the test says so.
    void answerHung(int status, const QByteArray& body);

    const QList<RecordedRequest>& requests() const { return requests_; }
    int requestCount() const { return int(requests_.size()); }
    const RecordedRequest& lastRequest() const { return requests_.back(); }
    void clearRequests() { requests_.clear(); }

protected:
    // The peer's protocol; the base answers 404.
    virtual FakeReply respond(const RecordedRequest& request);

    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    void writeReply(const QHttpServerRequest& request, QTcpSocket* socket, const FakeReply& reply);

    QString baseUrl_;
    quint16 port_ = 0;
    Handler handler_;
    std::function<void(const RecordedRequest&)> observer_;
    QMap<QString, FakeReply> routes_;
    QList<RecordedRequest> requests_;
    QList<QPointer<QTcpSocket>> held_;
    QList<QPointer<QTcpSocket>> hung_;
};

}  // namespace quillon::test
