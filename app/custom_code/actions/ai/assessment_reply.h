#pragma once
// The one reader of the AI chat model's answers to the assessment prompts,
// used by every screen that scores or corrects an answer (the oral and
// composition screens, their generated pages and the batch), so that each
// accepts and refuses exactly the same replies.
//
// A scoring reply is an assessment only when the call succeeded (a status
// from 200 to 299), its message content holds a JSON object that decodes,
// and that object carries the three scores the prompt asks for
// ("score-content", "score-expression", "score-overall"); a missing fluency
// reads as 0 and missing remarks as "". Anything else is a failed
// evaluation: never a result without scores that a screen would store and
// report as complete.

#include "app/backend/api_requests/api_call_response.h"
#include "app/backend/schema/structs/student_result_struct.h"
#include "app/custom_code/actions/ai/ai_action_result.h"

#include <QString>

#include <optional>

namespace quillon {

// The result of one scored answer: its file name (left unset when none is
// given) and text, the scores and
// the remarks; or why the reply is no assessment.
AiActionResult<StudentResultStruct> readAssessmentReply(const ApiCallResponse& response,
                                                        const std::optional<QString>& fileName, const QString& answer);

// The corrected text of a correction reply ("" when the reply has none); or
// why there is none (the call failed, or the reply cannot be read).
AiActionResult<QString> readCorrectionReply(const ApiCallResponse& response);

}  // namespace quillon
