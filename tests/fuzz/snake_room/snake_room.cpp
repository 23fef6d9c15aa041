// The character snake's room payloads as a device reads them from the
// relay: the text read as a round, a shared board, a position and a
// leaderboard (cells on the board, at most 8 foods and 80 body cells, texts
// within their limit, a round's time within 10..300 s), then handed to a
// pupil's rules as the host's round, a relay frame, another player's
// position and board, with the snake stepping in between.

#include "app/custom_code/games/frame/manual_game_time.h"
#include "app/custom_code/games/room/room_game_session.h"
#include "app/custom_code/games/snake/snake_rules.h"
#include "common/json/json_nesting.h"
#include "tests/fuzz/fuzz_check.h"

#include <stdexcept>
#include <string_view>

namespace {

using Json = nlohmann::ordered_json;

class QuietRoom : public quillon::RoomGameSession {
public:
    bool sendGameEvent(const QString&, const Json&, const QString&) override { return true; }
    bool submitScoreDelta(qint64) override { return true; }
    bool pushGameState(const Json&) override { return true; }
    bool endGame() override { return true; }
    const std::optional<quillon::ClassroomState>& lastState() const override { return state_; }

private:
    std::optional<quillon::ClassroomState> state_;
};

void checkCells(const quillon::SnakeCells& cells) {
    for (const quillon::SnakeCell& c : cells) FUZZ_CHECK(c.x >= 0 && c.x < 8 && c.y >= 0 && c.y < 10);
}

void checkFoods(const quillon::SnakeFoods& foods) {
    FUZZ_CHECK(foods.size() <= quillon::SnakeRoom::kMostFoods);
    for (const quillon::SnakeFood& f : foods) {
        checkCells({f.cell});
        FUZZ_CHECK(f.food.display.size() <= 2 * quillon::SnakeRoom::kMostTextChars);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Json frame;
    try {
        frame = quillon::parseJsonCapped<Json>(text);
    } catch (const std::exception&) {
        return 0;  // not JSON, or nested too deep
    }
    using namespace quillon;
    const SnakeRound round = readSnakeRound(frame);
    checkFoods(round.foods);
    FUZZ_CHECK(round.timeSecs >= SnakeRoom::kFewestSeconds && round.timeSecs <= SnakeRoom::kMostSeconds);
    FUZZ_CHECK(round.targets.label.size() <= 2 * SnakeRoom::kMostTextChars);
    FUZZ_CHECK(readSnakeRound(writeSnakeRound(round)) == round);
    if (const std::optional<SnakeBoard> board = readSnakeBoard(frame)) checkFoods(board->foods);
    const SnakePos pos = readSnakePos(frame);
    FUZZ_CHECK(pos.body.size() <= SnakeRoom::kMostBodyCells);
    checkCells(pos.body);
    (void)readSnakeLeaderboard(frame);

    ManualGameTime time;
    SeededRandomSource random(3);
    QuietRoom room;
    SnakeSetup setup;
    setup.session = &room;
    setup.isLead = false;
    setup.nickname = QStringLiteral("Bo");
    setup.hasPlayer = true;
    setup.skipCountdown = true;
    SnakeRules pupil(setup, SnakeServices{&time.delays, &time.frames, &random, nullptr});
    pupil.onRelayFrame(frame);
    pupil.onRelayFrame(Json{{"type", "classroom_game_event"}, {"event", "snake_round"}, {"data", frame},
                            {"from", "Ms Chen"}, {"from_host", true}});
    pupil.onGameEvent(GameEvent{QStringLiteral("snake_pos"), frame.is_object() ? frame : Json::object(),
                                QStringLiteral("Ann"), false});
    pupil.onProgress(ProgressEvent{QStringLiteral("snake_board_sync"), frame.is_object() ? frame : Json::object(),
                                   QStringLiteral("Ann")});
    time.advance(5000);
    checkFoods(pupil.foods());
    for (const auto& ghost : pupil.otherSnakes()) {
        FUZZ_CHECK(ghost.second.cells.size() <= SnakeRoom::kMostBodyCells);
        checkCells(ghost.second.cells);
    }
    if (SnakeEngine* engine = pupil.engine()) checkCells(engine->body());
    return 0;
}
