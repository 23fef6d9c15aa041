/*
 * Scores one answer by building a prompt, sending it to DeepSeek and reading the reply as an
 * assessment. evaluateAnswer() does the work and stops at the first obstacle: no answer, no key, a
 * failed call or an unusable reply. Each of these gives a result with its own reason.
 * evaluateAction() runs the same steps and keeps only the value.
 */
#include "app/custom_code/actions/ai/evaluate_action.h"

#include "app/backend/api_requests/deepseek_evaluate_audio_call.h"
#include "app/custom_code/actions/ai/ai_service_messages.h"
#include "app/custom_code/actions/ai/assessment_reply.h"
#include "app/custom_code/actions/ai/moe_standard.h"
#include "app/loomwork/custom_functions/prompts/assessment_prompts.h"

#include <QDebug>

namespace quillon {

namespace {

// Primary3, for a pupil whose level is unset.
constexpr int kDefaultLevelIndex = 2;

}  // namespace

// The arguments are taken by value so that the coroutine owns them while it waits for the service;
// references could dangle once the caller moves on.
QCoro::Task<AiActionResult<StudentResultStruct>> evaluateAnswer(std::optional<bool> oral, std::optional<QString> title,
                                                                std::optional<QString> keyContent,
                                                                std::optional<QString> fileName,
                                                                std::optional<QString> answer,
                                                                AiActionsEnvironment env) {
    using Result = AiActionResult<StudentResultStruct>;
    // Only an absent answer stops here; an empty string is a value and goes on to be scored. The
    // check must come before the dereferences of answer below.
    if (!answer.has_value())
        co_return Result::failed(AiActionFailure::MissingInput, QStringLiteral("There is no answer to evaluate."),
                                 QStringLiteral("没有可评估的答案。"));

    // Read once, so that the rubric and the prompt are based on the same level.
    const std::optional<int> level = env.levelIndex();
    // The rubric lookup gets the level as it is, possibly unset, while the prompt below gets index
    // 2 in that case. A missing rubric becomes an empty text.
    const QString rubric = moeStandardFor(oral, level).value_or(QString());
    const QString prompt =
        buildEvaluationPrompt(*answer, oral, title.value_or(QString()), keyContent.value_or(QString()), rubric,
                              level.value_or(kDefaultLevelIndex));

    const QString key = env.configValue(ai::kDeepSeekKey);
    // configValue() trims, so a key of blanks alone also ends here, before anything is sent.
    if (key.isEmpty()) {
        qDebug().noquote() << QStringLiteral("[AI] evaluateAction: DeepSeek is not configured");
        co_return ai::notConfigured<StudentResultStruct>(ai::kDeepSeekName);
    }
    const ApiCallResponse response = co_await DeepseekEvaluateAudioCall::call(key, prompt, env.service);
    // readAssessmentReply() makes the same check; doing it here first allows the response's error
    // text to be logged.
    if (!response.succeeded()) {
        qDebug().noquote() << QStringLiteral("[AI] evaluateAction failed: ") + response.error;
        co_return ai::failedCall<StudentResultStruct>(ai::kDeepSeekName, response);
    }

    co_return readAssessmentReply(response, fileName, *answer);
}

QCoro::Task<std::optional<StudentResultStruct>> evaluateAction(std::optional<bool> oral, std::optional<QString> title,
                                                               std::optional<QString> keyContent,
                                                               std::optional<QString> fileName,
                                                               std::optional<QString> answer,
                                                               AiActionsEnvironment env) {
    const AiActionResult<StudentResultStruct> result = co_await evaluateAnswer(
        oral, std::move(title), std::move(keyContent), std::move(fileName), std::move(answer), std::move(env));
    // Empty for every kind of failure; callers that need the reason use evaluateAnswer().
    co_return result.value;
}

}  // namespace quillon
