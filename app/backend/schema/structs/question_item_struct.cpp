/*
 * Reads, writes, compares and hashes a question with its answer through one table of two text
 * fields. The reader is named fromSerializableMap here, so code that expects a fromMap can't use
 * this struct unchanged.
 */
#include "app/backend/schema/structs/question_item_struct.h"

#include "app/backend/schema/util/struct_fields.h"

namespace quillon {

namespace {

using namespace schema;

// The keys start with a capital letter and the members do not; a map with the key "question" does
// not match "Question".
constexpr auto kQuestionItemFields = std::make_tuple(field<TextKind>("Question", &QuestionItemStruct::Fields::question),
                                                     field<TextKind>("Answer", &QuestionItemStruct::Fields::answer));

}  // namespace

QuestionItemStruct QuestionItemStruct::fromSerializableMap(const nlohmann::ordered_json& map) {
    return QuestionItemStruct(fieldsFromMap<Fields>(map, kQuestionItemFields, "QuestionItemStruct"));
}

nlohmann::ordered_json QuestionItemStruct::toMap() const { return fieldsToMap(*d_, kQuestionItemFields); }

bool QuestionItemStruct::operator==(const QuestionItemStruct& other) const {
    return fieldsEqual(*d_, *other.d_, kQuestionItemFields);
}

std::size_t QuestionItemStruct::hash() const { return fieldsHash(*d_, kQuestionItemFields); }

}  // namespace quillon
