/*
 * Moves the eight sub-scores between a map and the struct's optional fields, and compares and
 * hashes them, all through one key table. maybeFromMap checks the JSON type first and then relies
 * on fromMap for the actual reading.
 */
#include "app/backend/schema/structs/scores_struct.h"

#include "app/backend/schema/util/struct_fields.h"

namespace quillon {

namespace {

using namespace schema;

// "fluency" and "pronunciation_fluency" are separate entries with separate members, so swapping
// them would compile and silently exchange two scores.
constexpr auto kScoresFields =
    std::make_tuple(field<RealKind>("content_organization", &ScoresStruct::Fields::contentOrganization),
                    field<RealKind>("grammar_accuracy", &ScoresStruct::Fields::grammarAccuracy),
                    field<RealKind>("fluency", &ScoresStruct::Fields::fluency),
                    field<RealKind>("pronunciation_accuracy", &ScoresStruct::Fields::pronunciationAccuracy),
                    field<RealKind>("pronunciation_completeness", &ScoresStruct::Fields::pronunciationCompleteness),
                    field<RealKind>("pronunciation_fluency", &ScoresStruct::Fields::pronunciationFluency),
                    field<RealKind>("pronunciation_prosody", &ScoresStruct::Fields::pronunciationProsody),
                    field<RealKind>("pronunciation_overall", &ScoresStruct::Fields::pronunciationOverall));

}  // namespace

ScoresStruct ScoresStruct::fromMap(const nlohmann::ordered_json& map) {
    return ScoresStruct(fieldsFromMap<Fields>(map, kScoresFields, "ScoresStruct"));
}

std::optional<ScoresStruct> ScoresStruct::maybeFromMap(const nlohmann::ordered_json& value) {
    // Only the outer type is tested: an object with unrelated keys still reaches fromMap, while a
    // number or an array gives std::nullopt.
    if (!value.is_object()) return std::nullopt;
    return fromMap(value);
}

nlohmann::ordered_json ScoresStruct::toMap() const { return fieldsToMap(*d_, kScoresFields); }

bool ScoresStruct::operator==(const ScoresStruct& other) const { return fieldsEqual(*d_, *other.d_, kScoresFields); }

// Takes the table operator== takes; a field compared but hashed differently could break hashed
// containers.
std::size_t ScoresStruct::hash() const { return fieldsHash(*d_, kScoresFields); }

}  // namespace quillon
