/*
 * Sends one prompt as a chat completion and reads the answer's text back out of the decoded reply.
 * The address and the key are checked first, then the escaped prompt is placed in a fixed JSON
 * text and posted through the context's manager. Reading the reply is a separate step for the
 * caller, who passes the decoded body to evaluateResult.
 */
#include "app/backend/api_requests/deepseek_evaluate_audio_call.h"

#include "app/backend/api_requests/json_escape.h"
#include "app/backend/api_requests/reply_text_reader.h"

namespace quillon {

using namespace Qt::StringLiterals;

QString DeepseekEvaluateAudioCall::requestBody(const QString& prompt) {
    // The prompt must be escaped before it is inserted: Say "hi" goes in as Say \"hi\", where a
    // bare quote would end the string early.
    return u"{\n"
           u"  \"model\": \"deepseek-chat\",\n"
           u"  \"messages\": [\n"
           u"    {\n"
           u"      \"role\": \"user\",\n"
           u"      \"content\": \"%1\"\n"
           u"    }\n"
           u"  ]\n"
           u"}"_s.arg(escapeStringForJson(prompt));
}

QCoro::Task<ApiCallResponse> DeepseekEvaluateAudioCall::call(QString apiKey, QString prompt,
                                                             ServiceCallContext context) {
    const QString url = context.serviceAddress(QLatin1String(kHostKey), QLatin1String(kPath));
    if (url.isEmpty()) co_return notConfiguredResponse(u"The DeepSeek service"_s);
    if (apiKey.isEmpty()) co_return notConfiguredResponse(u"The DeepSeek service key"_s);

    QVariantMap headers{
        {u"Authorization"_s, QString(u"Bearer "_s + apiKey)},
        {u"Content-Type"_s, u"application/json"_s},
    };
    const QVariantMap noParams;
    co_return co_await context.manager().makeApiCall(url, requestBody(prompt), QLatin1String(kCallName),
                                                     std::move(headers), noParams, context.timeoutOr(kTimeoutMs));
}

// A reply with two choices that both hold content gives no text, because textAtListPath accepts a
// single match.
std::optional<QString> DeepseekEvaluateAudioCall::evaluateResult(const nlohmann::ordered_json& body) {
    return textAtListPath(body, "choices", {"message", "content"});
}

}  // namespace quillon
