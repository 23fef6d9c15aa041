/*
 * Converts a character record to and from its JSON map, and compares and hashes it. All four
 * operations share one key table, which keeps the sending and the rebuilding side of the map form
 * in agreement.
 */
#include "app/backend/schema/structs/zi_data_struct.h"

#include "app/backend/schema/util/struct_fields.h"

namespace quillon {

namespace {

using namespace schema;

// Renaming a key or moving an entry here alters the map form that devices exchange. A new member
// needs an entry as well, or it is lost between toMap() and fromMap().
constexpr auto kZiDataFields = std::make_tuple(
    field<TextKind>("zi", &ZiDataStruct::Fields::zi), field<TextKind>("strokes", &ZiDataStruct::Fields::strokes),
    field<TextKind>("radical", &ZiDataStruct::Fields::radical),
    field<TextKind>("medians", &ZiDataStruct::Fields::medians),
    field<TextKind>("pinyin", &ZiDataStruct::Fields::pinyin),
    field<TextKind>("translation", &ZiDataStruct::Fields::translation),
    field<TextKind>("radicalStrokes", &ZiDataStruct::Fields::radicalStrokes),
    field<FlagKind>("isAnimationEnabled", &ZiDataStruct::Fields::isAnimationEnabled),
    field<TextKind>("ci", &ZiDataStruct::Fields::ci), field<TextKind>("ciPinyin", &ZiDataStruct::Fields::ciPinyin),
    field<TextKind>("strokeNames", &ZiDataStruct::Fields::strokeNames),
    field<TextKind>("contextSegment", &ZiDataStruct::Fields::contextSegment),
    field<TextKind>("contextCiyu", &ZiDataStruct::Fields::contextCiyu));

}  // namespace

ZiDataStruct ZiDataStruct::fromMap(const nlohmann::ordered_json& map) {
    return ZiDataStruct(fieldsFromMap<Fields>(map, kZiDataFields, "ZiDataStruct"));
}

nlohmann::ordered_json ZiDataStruct::toMap() const { return fieldsToMap(*d_, kZiDataFields); }

// The animation flag is in the table too, so two records that agree on all their texts differ when
// one has the flag true and the other false.
bool ZiDataStruct::operator==(const ZiDataStruct& other) const { return fieldsEqual(*d_, *other.d_, kZiDataFields); }

std::size_t ZiDataStruct::hash() const { return fieldsHash(*d_, kZiDataFields); }

}  // namespace quillon
