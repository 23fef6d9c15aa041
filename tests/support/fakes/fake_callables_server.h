#pragma once
// A fake of the backend's cloud callables on 127.0.0.1, speaking the callable
// protocol: POST /<region>/<name> with {"data": ...}, answered by
// {"result": ...} or by {"error": {"status", "message"}} with an HTTP error.

#include "tests/support/fakes/fake_http_peer.h"

#include <nlohmann/json.hpp>

#include <QMap>

namespace quillon::test {

class FakeCallablesServer : public FakeHttpPeer {
public:
    void setRegion(const QString& region) { region_ = region; }
    // What the callable returns on success.
    void setResult(const QString& name, const nlohmann::json& result);
    // Makes the callable fail with the callable error.
    void setError(const QString& name, const QString& status, const QString& message, int httpStatus = 400);

    // The "data" of the last request to the callable, or null.
    nlohmann::json lastData(const QString& name) const;

protected:
    FakeReply respond(const RecordedRequest& request) override;

private:
    QString region_ = QStringLiteral("asia-southeast1");
    QMap<QString, FakeReply> replies_;
};

}  // namespace quillon::test
