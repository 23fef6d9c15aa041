/*
 * Converts the whole-exam assessment to and from its JSON map. One table of keys serves both
 * directions, so fromMap() looks for the same keys that toMap() writes, and the per-question
 * feedback is nested as a list of VideoQuestionFeedbackStruct maps.
 */
#include "app/backend/schema/structs/video_assessment_result_struct.h"

#include "app/backend/schema/util/struct_fields.h"

namespace quillon {

namespace {

using namespace schema;

// A real overall score loses its fraction on reading: 87.9 is stored as 87 and -0.5 as 0. toMap()
// then writes the whole number, so such a map does not come back unchanged.
constexpr auto kVideoAssessmentResultFields =
    std::make_tuple(field<TruncatedIntegerKind>("overallScore", &VideoAssessmentResultStruct::Fields::overallScore),
                    field<TextKind>("summary", &VideoAssessmentResultStruct::Fields::summary),
                    field<TextKind>("summaryChinese", &VideoAssessmentResultStruct::Fields::summaryChinese),
                    field<TextKind>("strengths", &VideoAssessmentResultStruct::Fields::strengths),
                    field<TextKind>("strengthsChinese", &VideoAssessmentResultStruct::Fields::strengthsChinese),
                    field<TextKind>("improvements", &VideoAssessmentResultStruct::Fields::improvements),
                    field<TextKind>("improvementsChinese", &VideoAssessmentResultStruct::Fields::improvementsChinese),
                    field<StrictStructListKind<VideoQuestionFeedbackStruct>>(
                        "questionFeedbacks", &VideoAssessmentResultStruct::Fields::questionFeedbacks));

}  // namespace

VideoAssessmentResultStruct VideoAssessmentResultStruct::fromMap(const nlohmann::ordered_json& map) {
    // The fields are read before the struct is built around them, so the result does not share its
    // fields with an existing struct.
    return VideoAssessmentResultStruct(
        fieldsFromMap<Fields>(map, kVideoAssessmentResultFields, "VideoAssessmentResultStruct"));
}

nlohmann::ordered_json VideoAssessmentResultStruct::toMap() const {
    return fieldsToMap(*d_, kVideoAssessmentResultFields);
}

}  // namespace quillon
