/*
 * Serves the fetch route on a local port and records each request before answering it. The reply
 * follows the mode set at the moment the request arrives, so a test can switch modes between
 * requests.
 */
#include "tests/support/fakes/fake_remote_config_server.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonDocument>

namespace quillon::test {

FakeRemoteConfigServer::FakeRemoteConfigServer() {
    // The <arg> segment of the path is handed to the handler as project.
    server_.route(
        QStringLiteral("/v1/projects/<arg>/namespaces/firebase:fetch"), QHttpServerRequest::Method::Post,
        [this](const QString& project, const QHttpServerRequest& request, QHttpServerResponder&& responder) {
            // Recorded ahead of the switch, so requests that get an error or no answer are counted
            // too.
            ++requests_;
            lastProject_ = project;
            lastApiKey_ = request.value("X-Goog-Api-Key");
            lastBody_ = request.body();
            lastQuery_ = request.url().query();
            switch (mode_) {
            case Mode::entries: {
                QJsonObject reply{{"entries", entries_}, {"state", "UPDATE"}, {"templateVersion", "7"}};
                responder.write(QJsonDocument(reply), QHttpServerResponder::StatusCode::Ok);
                break;
            }
            case Mode::garbage:
                responder.write("<html>not json</html>", "text/html", QHttpServerResponder::StatusCode::Ok);
                break;
            case Mode::status:
                responder.write(QJsonDocument(QJsonObject{{"error", "no"}}), QHttpServerResponder::StatusCode(status_));
                break;
            // Moved into held_ so that it outlives the handler; the request stays open and the
            // client has to run into its own time-out.
            case Mode::silent: held_.push_back(std::make_unique<QHttpServerResponder>(std::move(responder))); break;
            }
        });
}

FakeRemoteConfigServer::~FakeRemoteConfigServer() = default;

bool FakeRemoteConfigServer::listen() {
    // Port 0 lets the system choose a free one. listen() returns the chosen port, or 0 on failure,
    // and url() is useful only after it succeeded.
    port_ = server_.listen(QHostAddress::LocalHost, 0);
    return port_ != 0;
}

QUrl FakeRemoteConfigServer::url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port_)); }

}  // namespace quillon::test
