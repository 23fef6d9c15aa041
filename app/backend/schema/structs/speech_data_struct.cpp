/*
 * Writes, compares and hashes the nine fields of a speech record through one key table. No
 * function here builds the struct from a map, so toMap is a one-way step in this code.
 */
#include "app/backend/schema/structs/speech_data_struct.h"

#include "app/backend/schema/util/struct_fields.h"

namespace quillon {

namespace {

using namespace schema;

// The raw bytes in audioBinaryData and the text in base64EncodedFile are separate entries; neither
// is derived from the other here, so changing one leaves the other as it was.
constexpr auto kSpeechDataFields =
    std::make_tuple(field<TextKind>("audioFilePath", &SpeechDataStruct::Fields::audioFilePath),
                    field<RealKind>("totalDurationSeconds", &SpeechDataStruct::Fields::totalDurationSeconds),
                    field<ByteListKind>("audioBinaryData", &SpeechDataStruct::Fields::audioBinaryData),
                    field<TextKind>("base64EncodedFile", &SpeechDataStruct::Fields::base64EncodedFile),
                    field<TextKind>("textInput", &SpeechDataStruct::Fields::textInput),
                    field<TextKind>("listeningText", &SpeechDataStruct::Fields::listeningText),
                    field<TextKind>("title", &SpeechDataStruct::Fields::title),
                    field<TextKind>("keyContent", &SpeechDataStruct::Fields::keyContent),
                    field<FlagKind>("isAudio", &SpeechDataStruct::Fields::isAudio));

}  // namespace

nlohmann::ordered_json SpeechDataStruct::toMap() const { return fieldsToMap(*d_, kSpeechDataFields); }

bool SpeechDataStruct::operator==(const SpeechDataStruct& other) const {
    return fieldsEqual(*d_, *other.d_, kSpeechDataFields);
}

// Shares its table with operator==, so a field added there takes part in both.
std::size_t SpeechDataStruct::hash() const { return fieldsHash(*d_, kSpeechDataFields); }

}  // namespace quillon
