#pragma once
// The description of one REST call as ApiManager builds it before sending.
// Two descriptions are equal when all their properties are equal.

#include <QString>
#include <QVariantMap>

namespace quillon {

enum class ApiCallType { POST, PUT, PATCH, DELETE };
enum class BodyType { JSON };

// "ApiCallType.POST", "BodyType.JSON".
QString apiCallTypeText(ApiCallType type);
QString bodyTypeText(BodyType type);

struct ApiCallOptions {
    QString callName;
    ApiCallType callType = ApiCallType::POST;
    QString apiUrl;
    QVariantMap headers;
    QVariantMap params;
    BodyType bodyType = BodyType::JSON;
    QString body;
    bool returnBody = true;
    bool encodeBodyAsUtf8 = false;
    bool decodeReplyAsUtf8 = true;
    bool cacheReply = false;
    bool streamReply = false;
    bool alwaysSendBody = false;

    bool operator==(const ApiCallOptions&) const = default;
};

}  // namespace quillon
