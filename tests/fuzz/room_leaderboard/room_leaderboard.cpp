// A "game_ended" frame's leaderboard as the room game page and a pupil's
// completion screens read it: rows in the relay's order with their
// fallbacks, and a pupil's place, score and reward from it.

#include "app/custom_code/games/stand_in/room_result_rules.h"
#include "common/json/json_nesting.h"
#include "tests/fuzz/fuzz_check.h"

#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto frame = quillon::parseJsonCapped<nlohmann::ordered_json>(text);
        const nlohmann::ordered_json board =
            frame.is_object() && frame.contains("leaderboard") ? frame["leaderboard"] : nlohmann::ordered_json();
        const QList<quillon::LeaderboardRow> rows = quillon::readLeaderboardRows(board);
        FUZZ_CHECK(!board.is_array() ? rows.isEmpty() : rows.size() <= qsizetype(board.size()));
        const QString name = rows.isEmpty() ? QStringLiteral("Ann") : rows.front().nickname;
        const quillon::WhackRoomResult r = quillon::whackRoomResult(board, name, 25);
        FUZZ_CHECK(r.playerCount == rows.size());
        FUZZ_CHECK(r.place >= 0 && r.place <= r.playerCount);
        FUZZ_CHECK(r.xp >= 0 && r.coins >= 0);
        FUZZ_CHECK(!r.winner || r.playerCount >= 2);
    } catch (const std::exception&) {
        // Not JSON, or nested too deep: the page shows no scores.
    }
    return 0;
}
