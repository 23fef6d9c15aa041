/*
 * Writes a flash card to its JSON map, compares it and hashes it through one key table.
 */
#include "app/backend/schema/structs/zi_card_struct.h"

#include "app/backend/schema/util/struct_fields.h"

namespace quillon {

namespace {

using namespace schema;

// The characters are nested structs with their own map form, equality and hash, so a change to
// ZiDataStruct's table also affects cards.
constexpr auto kZiCardFields =
    std::make_tuple(field<TextKind>("word", &ZiCardStruct::Fields::word),
                    field<StructListKind<ZiDataStruct>>("ziData", &ZiCardStruct::Fields::ziData));

}  // namespace

nlohmann::ordered_json ZiCardStruct::toMap() const { return fieldsToMap(*d_, kZiCardFields); }

bool ZiCardStruct::operator==(const ZiCardStruct& other) const { return fieldsEqual(*d_, *other.d_, kZiCardFields); }

std::size_t ZiCardStruct::hash() const { return fieldsHash(*d_, kZiCardFields); }

}  // namespace quillon
