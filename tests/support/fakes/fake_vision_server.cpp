/*
 * Answers an annotate POST with the text the test set, after checking the key if one is expected,
 * and reads back from the request log the image a client sent.
 */
#include "tests/support/fakes/fake_vision_server.h"

#include <nlohmann/json.hpp>

namespace quillon::test {

FakeReply FakeVisionServer::respond(const RecordedRequest& request) {
    if (request.method != "POST" || request.path != QLatin1String("/v1/images:annotate"))
        return FakeHttpPeer::respond(request);
    // Compared fully decoded, so a key with percent-escaped characters still matches.
    if (!expectedKey_.isEmpty() &&
        request.query.queryItemValue(QStringLiteral("key"), QUrl::FullyDecoded) != expectedKey_)
        return FakeReply::json(
            R"({"error":{"code":400,"message":"API key not valid. Please pass a valid API key.","status":"INVALID_ARGUMENT"}})",
            400);
    const nlohmann::json reply = {{"responses", {{{"fullTextAnnotation", {{"text", text_.toStdString()}}}}}}};
    return FakeReply::json(QByteArray::fromStdString(reply.dump()));
}

QString FakeVisionServer::lastImageContent() const {
    if (requests().isEmpty()) return {};
    const auto body = nlohmann::json::parse(lastRequest().body.toStdString(), nullptr, false);
    if (body.is_discarded()) return {};
    // The string is returned as it stands in the JSON, with no base64 decoding; at() throws when a
    // level is absent.
    return QString::fromStdString(body.at("requests").at(0).at("image").at("content").get<std::string>());
}

}  // namespace quillon::test
