#pragma once
// A fake of the Azure Speech short-audio recognition endpoint with
// pronunciation assessment, on 127.0.0.1 over plain HTTP. It records every
// request (method, path, query, headers, body) and answers the assessment
// POST: without the expected subscription key 401 with an empty body, as the
// service does; with it the reply set by the test (by default one NBest
// alternative with the five scores).

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrlQuery>

namespace quillon::test {

class FakeAzureSpeechServer : public QAbstractHttpServer {
public:
    struct Request {
        QByteArray method;
        QString path;
        QUrlQuery query;
        QMap<QByteArray, QByteArray> headers;  // names lower-cased
        QByteArray body;
        QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    };

    static constexpr const char* kPath = "/speech/recognition/conversation/cognitiveservices/v1";

    FakeAzureSpeechServer();

    // The value for the "azureSpeechHost" setting.
    QString host() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

    void setExpectedKey(const QByteArray& key) { key_ = key; }
    void setReply(int status, const QByteArray& body, const QByteArray& contentType = "application/json");

    const QList<Request>& requests() const { return requests_; }
    int requestCount() const { return int(requests_.size()); }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    quint16 port_ = 0;
    QByteArray key_;
    int status_ = 200;
    QByteArray body_;
    QByteArray contentType_ = "application/json";
    QList<Request> requests_;
};

}  // namespace quillon::test
