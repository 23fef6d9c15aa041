/*
 * Turns a student result into its JSON map, compares it and hashes it, all driven by one table
 * that pairs each key with a member of Fields. The methods pass the fields behind d_ and that
 * table to the shared helpers and hold no per-field logic.
 */
#include "app/backend/schema/structs/student_result_struct.h"

#include "app/backend/schema/util/struct_fields.h"

namespace quillon {

namespace {

using namespace schema;

// Keys can differ from member names, as with statementRemark under "statement-remark", so renaming
// a member must not change its key. A member added to Fields needs an entry here too, or toMap(),
// operator== and hash() will not take it into account.
constexpr auto kStudentResultFields =
    std::make_tuple(field<TextKind>("FileName", &StudentResultStruct::Fields::fileName),
                    field<TextKind>("InputText", &StudentResultStruct::Fields::inputText),
                    field<TextKind>("statement-remark", &StudentResultStruct::Fields::statementRemark),
                    field<RealKind>("score-content", &StudentResultStruct::Fields::scoreContent),
                    field<RealKind>("score-expression", &StudentResultStruct::Fields::scoreExpression),
                    field<RealKind>("score-fluency", &StudentResultStruct::Fields::scoreFluency),
                    field<RealKind>("score-overall", &StudentResultStruct::Fields::scoreOverall),
                    field<TextKind>("remarks", &StudentResultStruct::Fields::remarks),
                    field<TextKind>("remarks-Chinese", &StudentResultStruct::Fields::remarksChinese),
                    field<TextKind>("statement-score", &StudentResultStruct::Fields::statementScore));

}  // namespace

nlohmann::ordered_json StudentResultStruct::toMap() const { return fieldsToMap(*d_, kStudentResultFields); }

bool StudentResultStruct::operator==(const StudentResultStruct& other) const {
    return fieldsEqual(*d_, *other.d_, kStudentResultFields);
}

// Uses the same table as operator==, so both look at the same set of fields.
std::size_t StudentResultStruct::hash() const { return fieldsHash(*d_, kStudentResultFields); }

}  // namespace quillon
