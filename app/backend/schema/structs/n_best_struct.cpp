/*
 * Translates one recognition alternative between the service's keys and the struct's optional
 * fields. Reading, writing, comparing and hashing go through a single table, so a field is added
 * to all four in one place.
 */
#include "app/backend/schema/structs/n_best_struct.h"

#include "app/backend/schema/util/struct_fields.h"

namespace quillon {

namespace {

using namespace schema;

// Keys are case-sensitive and differ from the member names: itn belongs to ITN and pronScore to
// PronScore. The kind must suit the member, RealKind for optional doubles and TextKind for
// optional QStrings.
constexpr auto kNBestFields = std::make_tuple(
    field<RealKind>("Confidence", &NBestStruct::Fields::confidence),
    field<TextKind>("Lexical", &NBestStruct::Fields::lexical), field<TextKind>("ITN", &NBestStruct::Fields::itn),
    field<TextKind>("MaskedITN", &NBestStruct::Fields::maskedITN),
    field<TextKind>("Display", &NBestStruct::Fields::display),
    field<RealKind>("AccuracyScore", &NBestStruct::Fields::accuracyScore),
    field<RealKind>("FluencyScore", &NBestStruct::Fields::fluencyScore),
    field<RealKind>("ProsodyScore", &NBestStruct::Fields::prosodyScore),
    field<RealKind>("CompletenessScore", &NBestStruct::Fields::completenessScore),
    field<RealKind>("PronScore", &NBestStruct::Fields::pronScore));

}  // namespace

NBestStruct NBestStruct::fromMap(const nlohmann::ordered_json& map) {
    return NBestStruct(fieldsFromMap<Fields>(map, kNBestFields, "NBestStruct"));
}

nlohmann::ordered_json NBestStruct::toMap() const { return fieldsToMap(*d_, kNBestFields); }

bool NBestStruct::operator==(const NBestStruct& other) const { return fieldsEqual(*d_, *other.d_, kNBestFields); }

std::size_t NBestStruct::hash() const { return fieldsHash(*d_, kNBestFields); }

}  // namespace quillon
