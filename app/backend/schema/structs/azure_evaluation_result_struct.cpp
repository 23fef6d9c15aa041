/*
 * Converts a pronunciation reply to and from JSON by a single field table, which also decides what
 * equality and the hash take into account.
 */
#include "app/backend/schema/structs/azure_evaluation_result_struct.h"

#include "app/backend/schema/util/struct_fields.h"

namespace quillon {

namespace {

using namespace schema;

// The keys keep the service's capitals while the members do not, so a member can be renamed
// without changing the JSON.
constexpr auto kAzureEvaluationResultFields =
    std::make_tuple(field<StructListKind<NBestStruct>>("NBest", &AzureEvaluationResultStruct::Fields::nBest),
                    field<TextKind>("RecognitionStatus", &AzureEvaluationResultStruct::Fields::recognitionStatus),
                    field<IntegerKind>("Duration", &AzureEvaluationResultStruct::Fields::duration));

}  // namespace

AzureEvaluationResultStruct AzureEvaluationResultStruct::fromMap(const nlohmann::ordered_json& map) {
    return AzureEvaluationResultStruct(
        fieldsFromMap<Fields>(map, kAzureEvaluationResultFields, "AzureEvaluationResultStruct"));
}

std::optional<AzureEvaluationResultStruct> AzureEvaluationResultStruct::maybeFromMap(
    const nlohmann::ordered_json& value) {
    // An empty map passes and gives a struct with no field set, whereas null gives no struct.
    if (!value.is_object()) return std::nullopt;
    return fromMap(value);
}

nlohmann::ordered_json AzureEvaluationResultStruct::toMap() const {
    return fieldsToMap(*d_, kAzureEvaluationResultFields);
}

// A duration left unset equals one set to 0, although toMap writes only the second, so equal
// structs can differ in JSON.
bool AzureEvaluationResultStruct::operator==(const AzureEvaluationResultStruct& other) const {
    return fieldsEqual(*d_, *other.d_, kAzureEvaluationResultFields);
}

// Must use the same table as operator==, or equal structs could get different hashes.
std::size_t AzureEvaluationResultStruct::hash() const { return fieldsHash(*d_, kAzureEvaluationResultFields); }

}  // namespace quillon
