/*
 * Runs one prompt through DeepSeek, asking again while the call fails, and turns the successful
 * reply into corrected text. improveText builds the prompt once, loops over the attempts while
 * keeping the latest response, and hands that response either to the failure builder or to
 * readCorrectionReply. improveTextAction wraps it and passes on the value alone.
 */
#include "app/custom_code/actions/ai/improve_text_action.h"

#include "app/backend/api_requests/deepseek_evaluate_audio_call.h"
#include "app/custom_code/actions/ai/ai_service_messages.h"
#include "app/custom_code/actions/ai/assessment_reply.h"
#include "app/loomwork/custom_functions/prompts/assessment_prompts.h"

#include <QDebug>

namespace quillon {

QCoro::Task<AiActionResult<QString>> improveText(std::optional<bool> speech, QString text, AiActionsEnvironment env) {
    const QString prompt = buildSTTTextPrompt(text, speech);

    // Serves only as the sign that a call succeeded; the text handed back is read from the last
    // response after the loop.
    std::optional<QString> content;
    ApiCallResponse last;
    for (int attempt = 0; attempt < kImproveTextAttempts && !content; ++attempt) {
        // Read anew for every attempt, like every service key.
        const QString key = env.configValue(ai::kDeepSeekKey);
        if (key.isEmpty()) {
            qDebug().noquote() << QStringLiteral("[AI] improveTextAction: DeepSeek is not configured");
            co_return ai::notConfigured<QString>(ai::kDeepSeekName);
        }
        last = co_await DeepseekEvaluateAudioCall::call(key, prompt, env.service);
        if (last.status == ApiCallStatus::NotConfigured) co_return ai::notConfigured<QString>(ai::kDeepSeekName);
        if (last.succeeded()) {
            // A successful reply without content becomes an empty string, so it still counts as an
            // answer and is not reported as a failed call.
            content = DeepseekEvaluateAudioCall::evaluateResult(last.jsonBody).value_or(QString());
            break;
        }
        const QString error = last.statusCode > 0 ? QStringLiteral("HTTP %1").arg(last.statusCode) : last.error;
        qDebug().noquote() << QStringLiteral("DeepSeek improve_text attempt ") + QString::number(attempt) +
                                  QStringLiteral(" failed: ") + error;
        // No pause follows the last attempt, so three failures cost two pauses, 2 seconds in all.
        if (attempt + 1 < kImproveTextAttempts) co_await env.retryTimer().pause(kImproveTextPause);
    }
    if (!content) co_return ai::failedCall<QString>(ai::kDeepSeekName, last);
    co_return readCorrectionReply(last);
}

QCoro::Task<std::optional<QString>> improveTextAction(std::optional<bool> speech, QString text,
                                                      AiActionsEnvironment env) {
    const AiActionResult<QString> result = co_await improveText(speech, std::move(text), std::move(env));
    co_return result.value;
}

}  // namespace quillon
