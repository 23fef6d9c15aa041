/*
 * Connects the four text fields of a lesson to their map keys through one table, which reading,
 * writing, comparing and hashing share.
 */
#include "app/backend/schema/structs/lesson_struct.h"

#include "app/backend/schema/util/struct_fields.h"

namespace quillon {

namespace {

using namespace schema;

// The key strings are the map format: renaming one changes both what toMap writes and what fromMap
// looks for.
constexpr auto kLessonFields = std::make_tuple(
    field<TextKind>("lesson", &LessonStruct::Fields::lesson), field<TextKind>("data1", &LessonStruct::Fields::data1),
    field<TextKind>("data2", &LessonStruct::Fields::data2), field<TextKind>("text", &LessonStruct::Fields::text));

}  // namespace

LessonStruct LessonStruct::fromMap(const nlohmann::ordered_json& map) {
    return LessonStruct(fieldsFromMap<Fields>(map, kLessonFields, "LessonStruct"));
}

nlohmann::ordered_json LessonStruct::toMap() const { return fieldsToMap(*d_, kLessonFields); }

bool LessonStruct::operator==(const LessonStruct& other) const { return fieldsEqual(*d_, *other.d_, kLessonFields); }

std::size_t LessonStruct::hash() const { return fieldsHash(*d_, kLessonFields); }

}  // namespace quillon
