/*
 * Reads one question's feedback from a JSON map and writes it back, with a single key table for
 * both directions. The whole-exam assessment holds a list of these structs.
 */
#include "app/backend/schema/structs/video_question_feedback_struct.h"

#include "app/backend/schema/util/struct_fields.h"

namespace quillon {

namespace {

using namespace schema;

// Both integers drop a fraction instead of rounding: a score of 4.8 becomes 4, not 5. The two
// feedback texts are separate entries, one for each language.
constexpr auto kVideoQuestionFeedbackFields =
    std::make_tuple(field<TruncatedIntegerKind>("questionIndex", &VideoQuestionFeedbackStruct::Fields::questionIndex),
                    field<TruncatedIntegerKind>("score", &VideoQuestionFeedbackStruct::Fields::score),
                    field<TextKind>("feedback", &VideoQuestionFeedbackStruct::Fields::feedback),
                    field<TextKind>("feedbackChinese", &VideoQuestionFeedbackStruct::Fields::feedbackChinese));

}  // namespace

VideoQuestionFeedbackStruct VideoQuestionFeedbackStruct::fromMap(const nlohmann::ordered_json& map) {
    return VideoQuestionFeedbackStruct(
        fieldsFromMap<Fields>(map, kVideoQuestionFeedbackFields, "VideoQuestionFeedbackStruct"));
}

nlohmann::ordered_json VideoQuestionFeedbackStruct::toMap() const {
    return fieldsToMap(*d_, kVideoQuestionFeedbackFields);
}

}  // namespace quillon
