// Quiz state frames as the app's quiz client reads them from the relay. A
// frame that decodes is an object within the nesting cap; reading it never
// throws, and a state that reads gives the same state when read again.

#include "app/custom_code/actions/classroom_game/classroom_game_records.h"
#include "app/custom_code/games/room/room_frame_reader.h"
#include "tests/fuzz/fuzz_check.h"

#include <QString>

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes = fuzz::text(data, size);
    const auto frame = decodeRoomFrame(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
    if (!frame) return 0;
    FUZZ_CHECK(frame->is_object());
    if (const auto q = frame->find("question"); q != frame->end()) (void)ClassroomQuestion::fromJson(*q);
    const auto state = ClassroomSessionState::fromJson(*frame, QStringLiteral("123456"));
    if (!state) return 0;
    FUZZ_CHECK(state->sessionCode == QStringLiteral("123456"));
    const auto again = ClassroomSessionState::fromJson(*frame, QStringLiteral("123456"));
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->status == state->status);
    FUZZ_CHECK(again->leaderboard.size() == state->leaderboard.size());
    FUZZ_CHECK(again->answerDistribution == state->answerDistribution);
    FUZZ_CHECK(again->question.has_value() == state->question.has_value());
    return 0;
}
