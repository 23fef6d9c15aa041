/*
 * Answers generateContent requests by checking them in a fixed order: address, key, body, and only
 * then the prepared answer. Requests to another address or method fall to the base's 404, and
 * refused requests leave the queued texts untouched.
 */
#include "tests/support/fakes/fake_gemini_server.h"

namespace quillon::test {

FakeReply FakeGeminiServer::respond(const RecordedRequest& request) {
    const QString path = QStringLiteral("/v1beta/models/%1:generateContent").arg(model_);
    if (request.method != "POST" || request.path != path) return FakeHttpPeer::respond(request);
    if (!expectedKey_.isEmpty() && request.header("x-goog-api-key") != expectedKey_.toUtf8())
        return FakeReply::json(
            R"({"error":{"code":400,"message":"API key not valid. Please pass a valid API key.","status":"INVALID_ARGUMENT"}})",
            400);
    // Exceptions are off, so broken JSON yields a discarded value instead of throwing inside the
    // server's callback. A valid body that is no object fails contains() and gets the same 400.
    const auto body = nlohmann::json::parse(request.body.toStdString(), nullptr, false);
    if (body.is_discarded() || !body.contains("contents"))
        return FakeReply::json(R"({"error":{"code":400,"message":"Invalid JSON payload","status":"INVALID_ARGUMENT"}})",
                               400);
    nlohmann::json reply;
    // The answer is fixed before takeFirst() shortens the queue. With two texts queued and Blocked
    // set, two requests get text and the third is blocked.
    const Answer answer = queued_.isEmpty() ? answer_ : Answer::Text;
    const QString text = queued_.isEmpty() ? text_ : queued_.takeFirst();
    switch (answer) {
    case Answer::Text:
        reply = {{"candidates",
                  {{{"content", {{"role", "model"}, {"parts", {{{"text", text.toStdString()}}}}}},
                    {"finishReason", "STOP"},
                    {"index", 0}}}},
                 {"modelVersion", model_.toStdString()}};
        break;
    case Answer::Blocked: reply = {{"promptFeedback", {{"blockReason", "SAFETY"}}}}; break;
    case Answer::NoCandidate: reply = nlohmann::json::object(); break;
    }
    return FakeReply::json(QByteArray::fromStdString(reply.dump()));
}

nlohmann::json FakeGeminiServer::lastBody() const {
    if (requests().isEmpty()) return nullptr;
    auto body = nlohmann::json::parse(lastRequest().body.toStdString(), nullptr, false);
    return body.is_discarded() ? nlohmann::json() : body;
}

}  // namespace quillon::test
