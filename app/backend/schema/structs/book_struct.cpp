/*
 * Reads, writes, compares and hashes a textbook record from one field table, nested lessons
 * included.
 */
#include "app/backend/schema/structs/book_struct.h"

#include "app/backend/schema/util/struct_fields.h"

namespace quillon {

namespace {

using namespace schema;

// "hasWord" is itself a stored flag; whether it was set is told by hasHasWord().
constexpr auto kBookFields = std::make_tuple(field<TextKind>("book", &BookStruct::Fields::book),
                                             field<FlagKind>("hasWord", &BookStruct::Fields::hasWord),
                                             field<StructListKind<LessonStruct>>("data", &BookStruct::Fields::data),
                                             field<TextListKind>("titles", &BookStruct::Fields::titles));

}  // namespace

// This type has no maybeFromMap, so the caller decides what a value that is not a map means.
BookStruct BookStruct::fromMap(const nlohmann::ordered_json& map) {
    return BookStruct(fieldsFromMap<Fields>(map, kBookFields, "BookStruct"));
}

nlohmann::ordered_json BookStruct::toMap() const { return fieldsToMap(*d_, kBookFields); }

bool BookStruct::operator==(const BookStruct& other) const { return fieldsEqual(*d_, *other.d_, kBookFields); }

std::size_t BookStruct::hash() const { return fieldsHash(*d_, kBookFields); }

}  // namespace quillon
