// A maze chase round and its game events as a device reads them from the
// relay: the payload applied as a pupil's round (labels only on the round's
// own reachable pellet cells, each once; decoys and labels within their
// limits; a round length within 10..300 s), then the same text read as a
// ghost frame from the lead and as another player's position, with a few
// frames played in between.

#include "app/custom_code/games/pacman/maze_chase_rules.h"
#include "app/loomwork/controls/manual_delay_scheduler.h"
#include "common/json/json_nesting.h"
#include "tests/fuzz/fuzz_check.h"

#include <cmath>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    nlohmann::ordered_json frame;
    try {
        frame = quillon::parseJsonCapped<nlohmann::ordered_json>(text);
    } catch (const std::exception&) {
        return 0;  // not JSON, or nested too deep
    }
    using namespace quillon;
    const MazeRoundData read = readMazeRound(frame);
    FUZZ_CHECK(read.decoys.size() <= MazeRoom::kMostDecoys);
    FUZZ_CHECK(std::isfinite(read.timeSecs) && read.timeSecs >= MazeRoom::kShortestRound &&
               read.timeSecs <= MazeRoom::kLongestRound);

    SeededRandomSource random(3);
    ManualDelayScheduler delays;
    MazeChaseSetup setup;
    setup.inRoom = true;
    setup.isLead = false;
    setup.hasPlayer = true;
    setup.hostRunsCountdown = true;
    setup.nickname = QStringLiteral("Bo");
    MazeChaseRules rules(setup, random, &delays);
    rules.applyRound(frame);
    for (auto it = rules.pelletChars().begin(); it != rules.pelletChars().end(); ++it) {
        FUZZ_CHECK(rules.theme().code(it.key()) == MazeCode::pellet);
        FUZZ_CHECK(rules.cells().reachable.contains(it.key()));
        FUZZ_CHECK(it.value().size() <= 2 * MazeRoom::kMostLabelChars);
    }
    FUZZ_CHECK(rules.targetsTotal() <= rules.pelletChars().size() || rules.pelletChars().isEmpty());
    FUZZ_CHECK(rules.isWalkable(rules.pac()));
    for (int i = 0; i < 5; ++i) rules.frame(0.1);
    rules.applyHostGhosts(frame);
    rules.applyOtherPosition(QStringLiteral("Ann"), frame);
    for (const MazeGhost& g : rules.ghosts()) {
        FUZZ_CHECK(g.row >= 0 && g.row < rules.theme().rows() && g.col >= 0 && g.col < rules.theme().cols());
        FUZZ_CHECK(std::isfinite(g.frightLeft));
    }
    for (const auto& entry : rules.otherPlayers())
        FUZZ_CHECK(entry.second.row >= 0 && entry.second.row < rules.theme().rows());
    for (int i = 0; i < 5; ++i) rules.frame(0.1);
    return 0;
}
