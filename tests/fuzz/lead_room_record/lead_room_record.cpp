// The kept room of a lead, as a program started again reads it from its
// data folder: anything but a code and a token, both texts and not blank,
// is no record, and a record read back writes and reads the same.

#include "app/custom_code/games/room/lead_room_store.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<quillon::LeadRoomRecord> record = quillon::readLeadRoomRecord(text);
    if (!record) return 0;
    FUZZ_CHECK(!record->classroomCode.isEmpty() && !record->hostToken.isEmpty());
    FUZZ_CHECK(record->classroomCode == record->classroomCode.trimmed());
    const std::optional<quillon::LeadRoomRecord> again = quillon::readLeadRoomRecord(quillon::writeLeadRoomRecord(*record));
    FUZZ_CHECK(again && *again == *record);
    return 0;
}
