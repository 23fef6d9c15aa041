/*
 * Moves a speech token record to and from JSON through one table that ties each key to its member.
 * Reading, writing, comparing and hashing all walk that table.
 */
#include "app/backend/schema/structs/ali_cloud_token_struct.h"

#include "app/backend/schema/util/struct_fields.h"

namespace quillon {

namespace {

using namespace schema;

// A member added to Fields needs an entry here too; without one it would be left out of reading,
// writing, equality and hash alike.
constexpr auto kAliCloudTokenFields =
    std::make_tuple(field<TextKind>("token", &AliCloudTokenStruct::Fields::token),
                    field<IntegerKind>("expires", &AliCloudTokenStruct::Fields::expires),
                    field<TextKind>("appKey", &AliCloudTokenStruct::Fields::appKey));

}  // namespace

AliCloudTokenStruct AliCloudTokenStruct::fromMap(const nlohmann::ordered_json& map) {
    return AliCloudTokenStruct(fieldsFromMap<Fields>(map, kAliCloudTokenFields, "AliCloudTokenStruct"));
}

std::optional<AliCloudTokenStruct> AliCloudTokenStruct::maybeFromMap(const nlohmann::ordered_json& value) {
    // An empty result means only "not a map"; a map with a value of the wrong kind still throws
    // from fromMap.
    if (!value.is_object()) return std::nullopt;
    return fromMap(value);
}

nlohmann::ordered_json AliCloudTokenStruct::toMap() const { return fieldsToMap(*d_, kAliCloudTokenFields); }

bool AliCloudTokenStruct::operator==(const AliCloudTokenStruct& other) const {
    return fieldsEqual(*d_, *other.d_, kAliCloudTokenFields);
}

std::size_t AliCloudTokenStruct::hash() const { return fieldsHash(*d_, kAliCloudTokenFields); }

}  // namespace quillon
