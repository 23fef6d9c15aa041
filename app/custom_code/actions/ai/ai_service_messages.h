#pragma once
// Shared pieces of the AI text actions: the remote-configuration key names,
// the service names in messages, and the results for the common failures.

#include "app/backend/api_requests/api_call_response.h"
#include "app/backend/config/online_service_text.h"
#include "app/custom_code/actions/ai/ai_action_result.h"

#include <QString>

namespace quillon::ai {

inline const QString kDeepSeekKey = QStringLiteral("DeepSeekAPIKEY");
inline const QString kVisionKey = QStringLiteral("GCVisionAPIKey");

inline const QString kDeepSeekName = QStringLiteral("DeepSeek");
inline const QString kVisionName = QStringLiteral("Google Cloud Vision");
inline const QString kGeminiName = QStringLiteral("Google Gemini");

// What each named service stands for on screen.
inline config::OnlineService onlineServiceOf(const QString& service) {
    if (service == kVisionName) return config::OnlineService::TextReading;
    if (service == kGeminiName) return config::OnlineService::Transcription;
    return config::OnlineService::AiScoring;
}

// Nothing was sent: the service is not set up on this computer, and the
// message says so (and what to do) in both languages, inviting no retry.
template <typename T>
AiActionResult<T> notConfigured(const QString& service) {
    const config::BilingualText text = config::notSetUpText(onlineServiceOf(service));
    return AiActionResult<T>::failed(AiActionFailure::NotConfigured, text.english, text.chinese);
}

// The failure a response without success stands for: not configured when
// nothing was sent for that reason, a service error otherwise.
template <typename T>
AiActionResult<T> failedCall(const QString& service, const ApiCallResponse& response) {
    if (response.status == ApiCallStatus::NotConfigured) return notConfigured<T>(service);
    const QString status = response.statusCode > 0 ? QStringLiteral(" (HTTP %1)").arg(response.statusCode) : QString();
    return AiActionResult<T>::failed(AiActionFailure::ServiceError,
                                     service + QStringLiteral(" did not answer") + status + QStringLiteral("."),
                                     service + QStringLiteral(" 服务没有回应") + status + QStringLiteral("。"));
}

template <typename T>
AiActionResult<T> unreadableReply(const QString& service) {
    return AiActionResult<T>::failed(AiActionFailure::UnreadableReply,
                                     QStringLiteral("The reply of ") + service + QStringLiteral(" could not be read."),
                                     service + QStringLiteral(" 的回复无法读取。"));
}

}  // namespace quillon::ai
