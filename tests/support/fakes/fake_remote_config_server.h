#pragma once
// A fake of the backend's remote-configuration fetch endpoint on 127.0.0.1:
//   POST /v1/projects/<project>/namespaces/firebase:fetch
// It answers with the configured entries, with a body that is not JSON, with
// another status, or never (for time-outs), and records what it was sent.

#include <QByteArray>
#include <QHttpServer>
#include <QHttpServerResponder>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <vector>

namespace quillon::test {

class FakeRemoteConfigServer : public QObject {
public:
    enum class Mode { entries, garbage, status, silent };

    FakeRemoteConfigServer();
    ~FakeRemoteConfigServer() override;

    bool listen();
    QUrl url() const;

    void setMode(Mode mode) { mode_ = mode; }
    void setEntries(const QJsonObject& entries) { entries_ = entries; }
    void setStatus(int status) { status_ = status; }

    int requestCount() const { return requests_; }
    QString lastProject() const { return lastProject_; }
    QByteArray lastApiKey() const { return lastApiKey_; }
    QByteArray lastBody() const { return lastBody_; }
    QString lastQuery() const { return lastQuery_; }

private:
    QHttpServer server_;
    quint16 port_ = 0;
    Mode mode_ = Mode::entries;
    QJsonObject entries_;
    int status_ = 500;
    int requests_ = 0;
    QString lastProject_;
    QByteArray lastApiKey_;
    QByteArray lastBody_;
    QString lastQuery_;
    std::vector<std::unique_ptr<QHttpServerResponder>> held_;  // silent mode: answered never
};

}  // namespace quillon::test
