#include "tests/support/fakes/fake_azure_speech_server.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>

namespace quillon::test {

FakeAzureSpeechServer::FakeAzureSpeechServer() {
    port_ = listen(QHostAddress::LocalHost, 0);
    body_ = R"({"RecognitionStatus":"Success","Offset":0,"Duration":15000000,"DisplayText":"你好。",)"
            R"("NBest":[{"Confidence":0.98,"Lexical":"你好","ITN":"你好","MaskedITN":"你好","Display":"你好。",)"
            R"("AccuracyScore":95.0,"FluencyScore":90.0,"ProsodyScore":85.5,"CompletenessScore":100.0,"PronScore":91.2}]})";
}

void FakeAzureSpeechServer::setReply(int status, const QByteArray& body, const QByteArray& contentType) {
    status_ = status;
    body_ = body;
    contentType_ = contentType;
}

bool FakeAzureSpeechServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    Request seen;
    switch (request.method()) {
    case QHttpServerRequest::Method::Post: seen.method = "POST"; break;
    case QHttpServerRequest::Method::Get: seen.method = "GET"; break;
    default: seen.method = "OTHER"; break;
    }
    seen.path = request.url().path();
    seen.query = request.query();
    for (const auto& [name, value] : request.headers()) seen.headers.insert(name.toLower(), value);
    seen.body = request.body();
    requests_.append(seen);

    QHttpServerResponder responder = makeResponder(request, socket);
    if (seen.method != "POST" || seen.path != QLatin1String(kPath)) {
        responder.write(QHttpServerResponder::StatusCode::NotFound);
        return true;
    }
    if (!key_.isEmpty() && seen.header("Ocp-Apim-Subscription-Key") != key_) {
        responder.write(QHttpServerResponder::StatusCode::Unauthorized);
        return true;
    }
    responder.write(body_, contentType_, QHttpServerResponder::StatusCode(status_));
    return true;
}

void FakeAzureSpeechServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

}  // namespace quillon::test
