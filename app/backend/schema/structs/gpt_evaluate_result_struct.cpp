/*
 * Converts an assessment between its JSON keys and the optional fields of the struct. One table
 * names the key, the kind and the member of each field, and fromMap, toMap, equality and hash all
 * hand that table to the shared helpers, so they work on the same set of fields.
 */
#include "app/backend/schema/structs/gpt_evaluate_result_struct.h"

#include "app/backend/schema/util/struct_fields.h"

namespace quillon {

namespace {

using namespace schema;

// Keys mix underscores, hyphens and a capital letter, as in corrected_text, score-content and
// remarks-Chinese, so they can't be derived from the member names. The scores entry nests a whole
// ScoresStruct, whereas the four entries starting with score- are plain numbers.
constexpr auto kGptEvaluateResultFields =
    std::make_tuple(field<TextKind>("corrected_text", &GptEvaluateResultStruct::Fields::correctedText),
                    field<NestedKind<ScoresStruct>>("scores", &GptEvaluateResultStruct::Fields::scores),
                    field<TextKind>("displayable_text", &GptEvaluateResultStruct::Fields::displayableText),
                    field<RealKind>("score-content", &GptEvaluateResultStruct::Fields::scoreContent),
                    field<RealKind>("score-expression", &GptEvaluateResultStruct::Fields::scoreExpression),
                    field<RealKind>("score-fluency", &GptEvaluateResultStruct::Fields::scoreFluency),
                    field<RealKind>("score-overall", &GptEvaluateResultStruct::Fields::scoreOverall),
                    field<TextKind>("remarks", &GptEvaluateResultStruct::Fields::remarks),
                    field<TextKind>("remarks-Chinese", &GptEvaluateResultStruct::Fields::remarksChinese));

}  // namespace

GptEvaluateResultStruct GptEvaluateResultStruct::fromMap(const nlohmann::ordered_json& map) {
    return GptEvaluateResultStruct(fieldsFromMap<Fields>(map, kGptEvaluateResultFields, "GptEvaluateResultStruct"));
}

nlohmann::ordered_json GptEvaluateResultStruct::toMap() const { return fieldsToMap(*d_, kGptEvaluateResultFields); }

bool GptEvaluateResultStruct::operator==(const GptEvaluateResultStruct& other) const {
    return fieldsEqual(*d_, *other.d_, kGptEvaluateResultFields);
}

std::size_t GptEvaluateResultStruct::hash() const { return fieldsHash(*d_, kGptEvaluateResultFields); }

}  // namespace quillon
