/*
 * Turns a chat model response into either a usable result or a stated failure. Both readers check
 * the call's status first, then decode the message content through parsedContent(). They differ in
 * what they demand of the decoded object: scoring needs three scores, correction needs only that
 * it decodes.
 */
#include "app/custom_code/actions/ai/assessment_reply.h"

#include "app/backend/api_requests/deepseek_evaluate_audio_call.h"
#include "app/custom_code/actions/ai/ai_service_messages.h"
#include "app/loomwork/custom_functions/parsers/gpt_reply_parser.h"
#include "app/loomwork/custom_functions/parsers/reply_json_cleaner.h"

#include <QDebug>

#include <optional>

namespace quillon {

namespace {

// The model's text sits inside the service's own JSON, so it is taken out first, stripped of JSON
// marks, and then parsed as JSON itself. Missing content goes down the same path as an empty text.
std::optional<GptEvaluateResultStruct> parsedContent(const ApiCallResponse& response) {
    const QString content = DeepseekEvaluateAudioCall::evaluateResult(response.jsonBody).value_or(QString());
    return parseGPTReply(clearJsonMarkString(content));
}

}  // namespace

AiActionResult<StudentResultStruct> readAssessmentReply(const ApiCallResponse& response,
                                                        const std::optional<QString>& fileName, const QString& answer) {
    // Checked before parsing, so that an error status is reported as a service failure and not as
    // an unreadable reply.
    if (!response.succeeded()) return ai::failedCall<StudentResultStruct>(ai::kDeepSeekName, response);
    const std::optional<GptEvaluateResultStruct> reply = parsedContent(response);
    // One missing score refuses the whole reply: content and expression without overall gives
    // UnreadableReply. Fluency is not tested, so its absence does not refuse a reply.
    if (!reply || !reply->hasScoreContent() || !reply->hasScoreExpression() || !reply->hasScoreOverall()) {
        qDebug().noquote() << QStringLiteral("[AI] the scoring reply is no assessment (unreadable or without scores)");
        return ai::unreadableReply<StudentResultStruct>(ai::kDeepSeekName);
    }
    StudentResultStruct result;
    if (fileName) result.setFileName(*fileName);
    // The text is the answer the caller passed in, not anything the model sent back.
    result.setInputText(answer);
    result.setScoreContent(reply->scoreContent());
    result.setScoreExpression(reply->scoreExpression());
    result.setScoreFluency(reply->scoreFluency());
    result.setScoreOverall(reply->scoreOverall());
    result.setRemarks(reply->remarks());
    result.setRemarksChinese(reply->remarksChinese());
    return AiActionResult<StudentResultStruct>::success(result);
}

AiActionResult<QString> readCorrectionReply(const ApiCallResponse& response) {
    if (!response.succeeded()) return ai::failedCall<QString>(ai::kDeepSeekName, response);
    const std::optional<GptEvaluateResultStruct> reply = parsedContent(response);
    if (!reply) {
        qDebug().noquote() << QStringLiteral("[AI] the correction reply could not be read");
        return ai::unreadableReply<QString>(ai::kDeepSeekName);
    }
    return AiActionResult<QString>::success(reply->correctedText());
}

}  // namespace quillon
