#pragma once
// Scores one answer text with the AI chat model (DeepSeek) against the rubric
// of the pupil's level, in one call without retry.
//
// The reply is read by readAssessmentReply: one that cannot be read as an
// assessment, or that lacks its scores, is a failed evaluation and gives no
// result.

#include "app/backend/schema/structs/student_result_struct.h"
#include "app/custom_code/actions/ai/ai_action_result.h"
#include "app/custom_code/actions/ai/ai_actions_environment.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace quillon {

// The result holds the file name and the answer text, the four scores (0 for
// one the reply lacks) and the remarks ("" for one it lacks). No result when
// the answer is absent (nothing is sent), the key or host is not configured,
// the status is outside 200 to 299, or the reply cannot be read.
QCoro::Task<AiActionResult<StudentResultStruct>> evaluateAnswer(std::optional<bool> oral, std::optional<QString> title,
                                                                std::optional<QString> keyContent,
                                                                std::optional<QString> fileName,
                                                                std::optional<QString> answer,
                                                                AiActionsEnvironment env = {});

// evaluateAnswer's value.
QCoro::Task<std::optional<StudentResultStruct>> evaluateAction(std::optional<bool> oral, std::optional<QString> title,
                                                               std::optional<QString> keyContent,
                                                               std::optional<QString> fileName,
                                                               std::optional<QString> answer,
                                                               AiActionsEnvironment env = {});

}  // namespace quillon
