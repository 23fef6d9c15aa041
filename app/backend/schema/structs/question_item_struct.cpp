#include "app/backend/schema/structs/question_item_struct.h"

#include "app/backend/schema/util/struct_fields.h"

namespace quillon {

namespace {

using namespace schema;

constexpr auto kFields = std::make_tuple(field<TextKind>("Question", &QuestionItemStruct::Fields::question),
                                         field<TextKind>("Answer", &QuestionItemStruct::Fields::answer));

}  // namespace

QuestionItemStruct QuestionItemStruct::fromSerializableMap(const nlohmann::ordered_json& map) {
    return QuestionItemStruct(fieldsFromMap<Fields>(map, kFields, "QuestionItemStruct"));
}

nlohmann::ordered_json QuestionItemStruct::toMap() const { return fieldsToMap(*d_, kFields); }

bool QuestionItemStruct::operator==(const QuestionItemStruct& other) const {
    return fieldsEqual(*d_, *other.d_, kFields);
}

std::size_t QuestionItemStruct::hash() const { return fieldsHash(*d_, kFields); }

}  // namespace quillon
