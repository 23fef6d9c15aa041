/*
 * Writes and compares the three text fields through one key table; no reading from a map is
 * defined here.
 */
#include "app/backend/schema/structs/completion_stat_struct.h"

#include "app/backend/schema/util/struct_fields.h"

namespace quillon {

namespace {

using namespace schema;

// Both functions below take this table, so a new member of Fields must be listed here to be
// written and compared.
constexpr auto kCompletionStatFields =
    std::make_tuple(field<TextKind>("iconName", &CompletionStatStruct::Fields::iconName),
                    field<TextKind>("label", &CompletionStatStruct::Fields::label),
                    field<TextKind>("value", &CompletionStatStruct::Fields::value));

}  // namespace

nlohmann::ordered_json CompletionStatStruct::toMap() const { return fieldsToMap(*d_, kCompletionStatFields); }

bool CompletionStatStruct::operator==(const CompletionStatStruct& other) const {
    return fieldsEqual(*d_, *other.d_, kCompletionStatFields);
}

}  // namespace quillon
