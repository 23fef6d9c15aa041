#pragma once
// Google Cloud Vision text detection on one Base64 image: the OCR of uploaded
// photos and PDF pages. The host is the deployment setting "visionHost"; the
// key travels in the query parameter "key", percent-encoded.

#include "app/backend/api_requests/api_call_response.h"
#include "app/backend/api_requests/service_call_context.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace quillon {

class GoogleImageToTextCall {
public:
    static constexpr const char* kCallName = "google image to text";
    static constexpr const char* kHostKey = "visionHost";
    static constexpr const char* kPath = "/v1/images:annotate";
    static constexpr int kTimeoutMs = 60000;

    // Sends the image (a null image is sent as an empty text) with the key
    // ("GCVisionAPIKey" of remote configuration, read by the caller). An
    // unconfigured host or an empty key sends nothing.
    static QCoro::Task<ApiCallResponse> call(QString apiKey, std::optional<QString> imageBase64,
                                             ServiceCallContext context = {});

    static QString requestBody(const QString& imageBase64);

    // The detected text at "$.responses[:].fullTextAnnotation.text", or none.
    static std::optional<QString> text(const nlohmann::ordered_json& body);
};

}  // namespace quillon
