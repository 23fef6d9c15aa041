/*
 * Posts one Base64 image for document text detection and picks the recognised text out of the
 * decoded reply. The host and key are checked before the address is completed, and the image is
 * escaped into a fixed JSON body holding a single request.
 */
#include "app/backend/api_requests/google_image_to_text_call.h"

#include "app/backend/api_requests/json_escape.h"
#include "app/backend/api_requests/reply_text_reader.h"

#include <QUrl>

namespace quillon {

using namespace Qt::StringLiterals;

QString GoogleImageToTextCall::requestBody(const QString& imageBase64) {
    return u"{\n"
           u"  \"requests\": [\n"
           u"    {\n"
           u"      \"image\": {\n"
           u"        \"content\": \"%1\"\n"
           u"      },\n"
           u"      \"features\": [\n"
           u"        {\n"
           u"          \"type\": \"DOCUMENT_TEXT_DETECTION\",\n"
           u"          \"maxResults\": 1\n"
           u"        }\n"
           u"      ]\n"
           u"    }\n"
           u"  ]\n"
           u"}"_s.arg(escapeStringForJson(imageBase64));
}

QCoro::Task<ApiCallResponse> GoogleImageToTextCall::call(QString apiKey, std::optional<QString> imageBase64,
                                                         ServiceCallContext context) {
    const QString base = context.serviceAddress(QLatin1String(kHostKey), QLatin1String(kPath));
    // Tested before the query is added, since with "?key=" appended the address would no longer be
    // empty.
    if (base.isEmpty()) co_return notConfiguredResponse(u"The Cloud Vision service"_s);
    if (apiKey.isEmpty()) co_return notConfiguredResponse(u"The Cloud Vision service key"_s);

    // Encoding keeps the key's own characters from being read as query syntax: a+b travels as
    // a%2Bb.
    const QString url = base + u"?key="_s + QString::fromLatin1(QUrl::toPercentEncoding(apiKey));
    QVariantMap headers{{u"Content-Type"_s, u"application/json"_s}};
    const QVariantMap noParams;
    co_return co_await context.manager().makeApiCall(url, requestBody(imageBase64.value_or(QString())),
                                                     QLatin1String(kCallName), std::move(headers), noParams,
                                                     context.timeoutOr(kTimeoutMs));
}

// One image is sent, so one annotated response is expected; an element without fullTextAnnotation
// is skipped and leaves no text.
std::optional<QString> GoogleImageToTextCall::text(const nlohmann::ordered_json& body) {
    return textAtListPath(body, "responses", {"fullTextAnnotation", "text"});
}

}  // namespace quillon
