// A room event frame as the pupil's room screen reads it: a frame of the
// wrong shape is dropped whole, a kept one carries its texts and at most the
// rows its leaderboard has.

#include "app/custom_code/games/room/pupil_room_event.h"
#include "common/json/json_nesting.h"
#include "tests/fuzz/fuzz_check.h"

#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto frame = quillon::parseJsonCapped<nlohmann::ordered_json>(text);
        const std::optional<quillon::PupilRoomEvent> event = quillon::readPupilRoomEvent(frame);
        if (!frame.is_object()) FUZZ_CHECK(!event);
        if (!event) return 0;
        using Kind = quillon::PupilRoomEvent::Kind;
        if (event->kind == Kind::gameStarted) FUZZ_CHECK(frame.contains("game_type") || event->gameType == QStringLiteral("whack_bunny"));
        if (event->kind == Kind::classroomClosed) FUZZ_CHECK(!event->reason.isEmpty());
        if (event->leaderboard) FUZZ_CHECK(event->leaderboard->size() == qsizetype(frame["leaderboard"].size()));
        FUZZ_CHECK(event->data.is_object());
        (void)quillon::normalisedGameType(event->gameType);
    } catch (const std::exception&) {
        // Not JSON, or nested too deep: the room client never hands such a frame on.
    }
    return 0;
}
