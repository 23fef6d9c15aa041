#pragma once
// Readers of the AI model's replies about video exams: the generated question
// list and the assessment of a finished exam. They never fail towards their
// caller: a failure is logged with its prefix ("Error parsing video questions
// reply: ", "Error parsing video assessment reply: ") and the error, and gives
// an empty list or null.

#include "app/backend/schema/structs/video_assessment_result_struct.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quillon {

// The question texts of a JSON list reply, optionally in a code fence: an
// object element gives its "question" text, a text element itself, anything
// else nothing; empty texts are dropped. Empty when the reply has no list.
QStringList parseVideoQuestionsReply(const QString& reply);

// The assessment object of the reply (cut out and repaired first), read as a
// VideoAssessmentResultStruct; null when absent, empty or unreadable.
std::optional<VideoAssessmentResultStruct> parseVideoAssessmentReply(const std::optional<QString>& reply);

}  // namespace quillon
