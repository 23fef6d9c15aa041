/*
 * Writes a character's level and lesson entry to its JSON map, compares it and hashes it through
 * one key table.
 */
#include "app/backend/schema/structs/zi_struct.h"

#include "app/backend/schema/util/struct_fields.h"

namespace quillon {

namespace {

using namespace schema;

// Level and lesson are texts, so "1" and "01" are different values when two entries are compared.
constexpr auto kZiFields =
    std::make_tuple(field<TextKind>("zi", &ZiStruct::Fields::zi), field<TextKind>("level", &ZiStruct::Fields::level),
                    field<TextKind>("lesson", &ZiStruct::Fields::lesson));

}  // namespace

nlohmann::ordered_json ZiStruct::toMap() const { return fieldsToMap(*d_, kZiFields); }

bool ZiStruct::operator==(const ZiStruct& other) const { return fieldsEqual(*d_, *other.d_, kZiFields); }

std::size_t ZiStruct::hash() const { return fieldsHash(*d_, kZiFields); }

}  // namespace quillon
