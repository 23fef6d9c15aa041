/*
 * Ties the four optional fields of the struct to their map keys in one table, then reads, writes,
 * compares and hashes through that table.
 */
#include "app/backend/schema/structs/cloud_signed_struct.h"

#include "app/backend/schema/util/struct_fields.h"

namespace quillon {

namespace {

using namespace schema;

// Each entry pairs a key with a member of Fields. A member added to Fields but not listed here is
// left out of reading, writing, comparing and hashing.
constexpr auto kCloudSignedFields = std::make_tuple(field<TextKind>("signedUrl", &CloudSignedStruct::Fields::signedUrl),
                                                    field<FlagKind>("success", &CloudSignedStruct::Fields::success),
                                                    field<TextKind>("error", &CloudSignedStruct::Fields::error),
                                                    field<TextKind>("appKey", &CloudSignedStruct::Fields::appKey));

}  // namespace

CloudSignedStruct CloudSignedStruct::fromMap(const nlohmann::ordered_json& map) {
    return CloudSignedStruct(fieldsFromMap<Fields>(map, kCloudSignedFields, "CloudSignedStruct"));
}

std::optional<CloudSignedStruct> CloudSignedStruct::maybeFromMap(const nlohmann::ordered_json& value) {
    // An array or a string stops here, while an empty object {} goes on to fromMap.
    if (!value.is_object()) return std::nullopt;
    return fromMap(value);
}

nlohmann::ordered_json CloudSignedStruct::toMap() const { return fieldsToMap(*d_, kCloudSignedFields); }

bool CloudSignedStruct::operator==(const CloudSignedStruct& other) const {
    return fieldsEqual(*d_, *other.d_, kCloudSignedFields);
}

std::size_t CloudSignedStruct::hash() const { return fieldsHash(*d_, kCloudSignedFields); }

}  // namespace quillon
