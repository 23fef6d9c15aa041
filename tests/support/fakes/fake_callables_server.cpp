/*
 * Keeps one prepared reply per callable name and serves it to matching POST requests, while the
 * base class's request record lets a test read back what was sent. A reply stays in place after
 * use, so repeated calls get the same answer until it is set again.
 */
#include "tests/support/fakes/fake_callables_server.h"

namespace quillon::test {

void FakeCallablesServer::setResult(const QString& name, const nlohmann::json& result) {
    replies_.insert(name, FakeReply::json(QByteArray::fromStdString(nlohmann::json{{"result", result}}.dump())));
}

void FakeCallablesServer::setError(const QString& name, const QString& status, const QString& message, int httpStatus) {
    const nlohmann::json error = {{"error", {{"status", status.toStdString()}, {"message", message.toStdString()}}}};
    // Results and errors share one map, so the later setting for a name replaces the earlier one.
    replies_.insert(name, FakeReply::json(QByteArray::fromStdString(error.dump()), httpStatus));
}

FakeReply FakeCallablesServer::respond(const RecordedRequest& request) {
    const QString prefix = QLatin1Char('/') + region_ + QLatin1Char('/');
    if (request.method != "POST" || !request.path.startsWith(prefix)) return FakeHttpPeer::respond(request);
    const QString name = request.path.mid(prefix.size());
    // With exceptions turned off, malformed JSON parses to a discarded value and gets the 400
    // reply below.
    const auto body = nlohmann::json::parse(request.body.toStdString(), nullptr, false);
    if (body.is_discarded() || !body.is_object() || !body.contains("data"))
        return FakeReply::json(R"({"error":{"status":"INVALID_ARGUMENT","message":"Bad Request"}})", 400);
    if (!replies_.contains(name))
        return FakeReply::json(R"({"error":{"status":"NOT_FOUND","message":"Function not found"}})", 404);
    return replies_.value(name);
}

nlohmann::json FakeCallablesServer::lastData(const QString& name) const {
    const QString path = QLatin1Char('/') + region_ + QLatin1Char('/') + name;
    // Searches from the newest request back and stops at the first match, even if its body is
    // unreadable.
    for (auto it = requests().crbegin(); it != requests().crend(); ++it) {
        if (it->path != path) continue;
        const auto body = nlohmann::json::parse(it->body.toStdString(), nullptr, false);
        if (body.is_discarded() || !body.is_object()) return nullptr;
        return body.value("data", nlohmann::json());
    }
    return nullptr;
}

}  // namespace quillon::test
