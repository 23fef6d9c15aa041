/*
 * Builds a JSON request from a prompt and optional inline bytes, posts it through the
 * environment's manager and turns the decoded reply into text or an error. generateContent drives
 * the exchange: it settles the address and the key first and sends nothing when either is missing.
 * readReply then works in layers, the call status first, then block notices, then the text parts.
 * A reply with neither text nor error is a possible outcome, so callers must handle it.
 */
#include "app/backend/gemini/gemini_request.h"

#include "app/backend/api_requests/secret_redaction.h"

#include <QSet>

namespace quillon::gemini {

using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

namespace {

// A non-object, a missing key and a value that is not a string all read as an empty text, so
// callers can pass unchecked JSON.
QString jsonText(const Json& object, const char* key) {
    if (!object.is_object()) return {};
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

}  // namespace

QString generateContentPath() {
    return u"/%1/models/%2:generateContent"_s.arg(QLatin1String(kApiVersion), QLatin1String(kModel));
}

QByteArray requestBody(const QString& prompt, const std::optional<GeminiInlineData>& data) {
    Json parts = Json::array();
    parts.push_back({{"text", prompt.toStdString()}});
    if (data) {
        // Base64 makes the data a third larger: 3 MiB of video become 4 MiB of body text.
        parts.push_back(
            {{"inlineData",
              {{"mimeType", data->mimeType.toStdString()}, {"data", data->bytes.toBase64().toStdString()}}}});
    }
    // Braces around key and value pairs become an object in this library, so the one-element list
    // of turns needs an explicit Json::array.
    const Json body = {{"contents", Json::array({{{"role", "user"}, {"parts", std::move(parts)}}})}};
    return QByteArray::fromStdString(body.dump());
}

GeminiReply readReply(const ApiCallResponse& response, const QString& key) {
    GeminiReply reply;
    const Json& body = response.jsonBody;
    switch (response.status) {
    case ApiCallStatus::Success: break;
    case ApiCallStatus::HttpError: {
        QString message = body.is_object() && body.contains("error") ? jsonText(body["error"], "message") : QString();
        reply.error = u"Gemini request failed (HTTP %1)"_s.arg(response.statusCode);
        // The service's message is outside text that could repeat the key, so it is redacted
        // before it joins the error.
        if (!message.isEmpty()) reply.error += u": "_s + redactSecret(message, key);
        return reply;
    }
    case ApiCallStatus::ParseError: reply.error = u"Gemini reply is not JSON"_s; return reply;
    default: reply.error = u"Gemini request failed: "_s + response.error; return reply;
    }

    if (!body.is_object()) {
        reply.error = u"Gemini reply is not an object"_s;
        return reply;
    }
    const auto candidates = body.find("candidates");
    if (candidates == body.end() || !candidates->is_array() || candidates->empty()) {
        // A blocked prompt brings no candidates, only this notice. Without the notice the reply is
        // returned with neither text nor error.
        const auto feedback = body.find("promptFeedback");
        if (feedback != body.end() && feedback->is_object() && feedback->contains("blockReason")) {
            const QString reason = jsonText(*feedback, "blockReason");
            reply.error = u"Response was blocked due to %1"_s.arg(reason.isEmpty() ? u"an unknown reason"_s : reason);
        }
        return reply;
    }

    const Json& first = candidates->front();
    static const QSet<QString> blockedFinishes{u"SAFETY"_s, u"RECITATION"_s, u"BLOCKLIST"_s, u"PROHIBITED_CONTENT"_s,
                                               u"SPII"_s};
    // The first candidate has not been checked to be an object yet; jsonText returns an empty text
    // if it is not, and the check further down ends the read.
    const QString finish = jsonText(first, "finishReason");
    // Tested before the text is read, so a candidate stopped for one of these reasons is an error
    // even if it carries partial text. Other reasons, such as MAX_TOKENS, pass and keep their
    // text.
    if (blockedFinishes.contains(finish)) {
        reply.error = u"Candidate was blocked due to %1"_s.arg(finish);
        return reply;
    }

    if (!first.is_object() || !first.contains("content") || !first["content"].is_object()) return reply;
    const Json& content = first["content"];
    if (!content.contains("parts") || !content["parts"].is_array()) return reply;
    QString text;
    // Tells a text part holding "" from no text part at all: the first sets reply.text to an empty
    // string, the second leaves it unset.
    bool any = false;
    // Texts are joined with no separator, so "Hel" and "lo" give "Hello"; parts without a text are
    // skipped.
    for (const Json& part : content["parts"]) {
        if (part.is_object() && part.contains("text") && part["text"].is_string()) {
            text += QString::fromStdString(part["text"].get<std::string>());
            any = true;
        }
    }
    if (any) reply.text = text;
    return reply;
}

// The parameters are taken by value because they live in the coroutine frame; references could
// dangle once the caller moves on during the send.
QCoro::Task<GeminiReply> generateContent(QString prompt, std::optional<GeminiInlineData> data, GeminiEnvironment env) {
    GeminiReply reply;
    const QString address = env.service.serviceAddress(QLatin1String(kHostKey), generateContentPath());
    if (address.isEmpty()) {
        reply.error = u"The Gemini service is not configured"_s;
        co_return reply;
    }
    const QString key = geminiApiKey(env);
    if (key.isEmpty()) {
        reply.error = u"The Gemini service key is not configured"_s;
        co_return reply;
    }

    HttpRequest request;
    request.method = QByteArrayLiteral("POST");
    request.url = QUrl(address.startsWith(QLatin1String("http")) ? address : u"https://"_s + address, QUrl::StrictMode);
    request.headers = {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")},
                       {QByteArrayLiteral("x-goog-api-key"), key.toUtf8()}};
    try {
        request.body = requestBody(prompt, data);
    } catch (const std::exception&) {
        reply.error = u"Gemini request could not be built"_s;
        co_return reply;
    }
    data.reset();  // the inline bytes are in the body now
    request.timeoutMs = env.service.timeoutOr(kTimeoutMs);

    const HttpReply http = co_await env.service.manager().send(std::move(request));
    co_return readReply(ApiManager::decodeReply(http), key);
}

}  // namespace quillon::gemini
