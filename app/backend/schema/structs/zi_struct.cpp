#include "app/backend/schema/structs/zi_struct.h"

#include "app/backend/schema/util/struct_fields.h"

namespace quillon {

namespace {

using namespace schema;

constexpr auto kFields =
    std::make_tuple(field<TextKind>("zi", &ZiStruct::Fields::zi), field<TextKind>("level", &ZiStruct::Fields::level),
                    field<TextKind>("lesson", &ZiStruct::Fields::lesson));

}  // namespace

nlohmann::ordered_json ZiStruct::toMap() const { return fieldsToMap(*d_, kFields); }

bool ZiStruct::operator==(const ZiStruct& other) const { return fieldsEqual(*d_, *other.d_, kFields); }

std::size_t ZiStruct::hash() const { return fieldsHash(*d_, kFields); }

}  // namespace quillon
