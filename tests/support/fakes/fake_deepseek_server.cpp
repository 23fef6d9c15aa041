/*
 * Answers each accepted chat completion request with the same configured text, whatever the prompt
 * says, and reads the prompt back from the request record.
 */
#include "tests/support/fakes/fake_deepseek_server.h"

namespace quillon::test {

nlohmann::json FakeDeepseekServer::chatReply(const QString& content) {
    return {{"id", "chatcmpl-fake"},
            {"object", "chat.completion"},
            {"model", "deepseek-chat"},
            {"choices",
             {{{"index", 0},
               {"message", {{"role", "assistant"}, {"content", content.toStdString()}}},
               {"finish_reason", "stop"}}}}};
}

FakeReply FakeDeepseekServer::respond(const RecordedRequest& request) {
    if (request.method != "POST" || request.path != QLatin1String("/v1/chat/completions"))
        return FakeHttpPeer::respond(request);
    // An empty expected key turns this check off.
    if (!expectedKey_.isEmpty() && request.header("Authorization") != "Bearer " + expectedKey_.toUtf8())
        return FakeReply::json(
            R"({"error":{"message":"Authentication Fails","type":"authentication_error","code":"invalid_request_error"}})",
            401);
    return FakeReply::json(QByteArray::fromStdString(chatReply(content_).dump()));
}

QString FakeDeepseekServer::lastPrompt() const {
    if (requests().isEmpty()) return {};
    const auto body = nlohmann::json::parse(lastRequest().body.toStdString(), nullptr, false);
    if (body.is_discarded()) return {};
    // Takes the first message of the conversation. The body must have one with text content, since
    // at() and get() throw otherwise.
    return QString::fromStdString(body.at("messages").at(0).at("content").get<std::string>());
}

}  // namespace quillon::test
