// Room frames as a room game's round controller and the lesson sync read
// them: reading a game event, its round index and a lesson map never
// throws, and a lead's and a pupil's controller take any frame, as an event
// or as the room's shared game state, without failing.

#include "app/backend/timers/manual_timer_source.h"
#include "app/custom_code/games/room/lesson_map.h"
#include "app/custom_code/games/room/room_frame_reader.h"
#include "app/custom_code/games/room/round_controller.h"
#include "app/custom_code/games/room/round_events.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/room/scripted_room_session.h"

#include <QString>

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes = fuzz::text(data, size);
    const auto frame = decodeRoomFrame(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
    if (!frame) return 0;
    if (const auto game = readRoomGameFrame(*frame)) {
        FUZZ_CHECK(game->data.is_object());
        if (const auto index = readRoundIndex(game->data)) FUZZ_CHECK(*index >= 0);
        const LessonMap map = readLessonMap(game->data);
        for (const auto* value : {&map.bookName, &map.lesson, &map.level, &map.syllabus})
            if (*value) FUZZ_CHECK(!(*value)->isEmpty());
    }

    static ManualTimerSource timers;
    test::ScriptedRoomSession session;
    RoundController lead(true, QStringLiteral("Ms Chen"), session, 3, timers);
    RoundController pupil(false, QStringLiteral("Ann"), session, 3, timers);
    lead.setRoundEndRule(RoundEndRule::allReported(true, std::chrono::milliseconds(1000)));
    lead.onGenerateRound = [&lead](qint64 index) { lead.pushRound(index, nlohmann::ordered_json::object()); };
    session.deliver(*frame);
    ClassroomState state = test::ScriptedRoomSession::roomOf({QStringLiteral("Ann")});
    state.currentGame.state = nlohmann::ordered_json{{"last_round", *frame}};
    session.setState(state);
    pupil.onCountdownDone();
    lead.reportRoundComplete(true);
    session.deliver(*frame);
    timers.advance(std::chrono::milliseconds(4000));
    return 0;
}
