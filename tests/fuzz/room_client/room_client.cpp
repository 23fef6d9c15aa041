// Frames as the app's room client reads them from the relay. A frame that
// decodes is an object within the room's nesting cap; reading it as a room
// state or a game start never throws, and a state that reads gives the same
// state when read again.

#include "app/custom_code/games/room/room_frame_reader.h"
#include "tests/fuzz/fuzz_check.h"

#include <QString>

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes = fuzz::text(data, size);
    const auto frame = decodeRoomFrame(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
    if (!frame) return 0;
    FUZZ_CHECK(frame->is_object());
    (void)readGameStartEvent(*frame);
    const auto state = readClassroomState(*frame, QStringLiteral("123456"));
    if (!state) return 0;
    const auto again = readClassroomState(*frame, QStringLiteral("123456"));
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->classroomCode == state->classroomCode);
    FUZZ_CHECK(again->students.size() == state->students.size());
    return 0;
}
