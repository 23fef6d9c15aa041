/*
 * Writes a video exam question to its JSON map, compares it and hashes it, with one key table
 * behind all three operations.
 */
#include "app/backend/schema/structs/video_question_struct.h"

#include "app/backend/schema/util/struct_fields.h"

namespace quillon {

namespace {

using namespace schema;

// These keys are capitalised and JSON keys are case-sensitive: "Score" here and "score" in the
// VideoQuestionFeedbackStruct map are different keys, so the two maps are not interchangeable.
constexpr auto kVideoQuestionFields =
    std::make_tuple(field<TextKind>("Question", &VideoQuestionStruct::Fields::question),
                    field<TextKind>("Answer", &VideoQuestionStruct::Fields::answer),
                    field<IntegerKind>("Score", &VideoQuestionStruct::Fields::score),
                    field<TextKind>("Feedback", &VideoQuestionStruct::Fields::feedback));

}  // namespace

nlohmann::ordered_json VideoQuestionStruct::toMap() const { return fieldsToMap(*d_, kVideoQuestionFields); }

bool VideoQuestionStruct::operator==(const VideoQuestionStruct& other) const {
    return fieldsEqual(*d_, *other.d_, kVideoQuestionFields);
}

std::size_t VideoQuestionStruct::hash() const { return fieldsHash(*d_, kVideoQuestionFields); }

}  // namespace quillon
