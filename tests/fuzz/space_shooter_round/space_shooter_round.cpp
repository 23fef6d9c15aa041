// A space shooter round as a device reads it from the relay, then played:
// every value of the wrong kind takes its default, numbers are finite and in
// their ranges, at most 120 targets and 16 power-ups, labels and cues cut;
// then frames run with shots, pads and a ship report from another player.

#include "app/custom_code/games/space_shooter/space_shooter_rules.h"
#include "app/loomwork/util/random_source.h"
#include "common/json/json_nesting.h"
#include "tests/fuzz/fuzz_check.h"

#include <cmath>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    nlohmann::ordered_json round;
    try {
        round = quillon::parseJsonCapped<nlohmann::ordered_json>(text);
    } catch (const std::exception&) {
        return 0;  // not JSON, or nested too deep: no round
    }
    namespace S = quillon::SpaceShooter;
    quillon::SeededRandomSource random(1);
    quillon::SpaceShooterRules rules(random);
    rules.setRoom(true, false);
    rules.applyRoundPayload(round);
    rules.setPhase(quillon::ShooterPhase::playing);
    FUZZ_CHECK(rules.targets().size() <= size_t(S::kMaxTargets));
    FUZZ_CHECK(rules.bonuses().size() <= size_t(S::kMaxBonuses));
    FUZZ_CHECK(rules.lives() >= S::kMinLives && rules.lives() <= S::kMaxLivesLimit);
    FUZZ_CHECK(!rules.adjustMode());
    const double rs = rules.tuning().roundSeconds;
    FUZZ_CHECK(rs >= S::kMinRoundSeconds && rs <= S::kMaxRoundSeconds);
    for (const quillon::TargetOrb& t : rules.targets()) {
        FUZZ_CHECK(t.label.size() <= S::kMaxLabelChars && t.hintMain.size() <= S::kMaxCueChars);
        FUZZ_CHECK(t.x >= 0 && t.x <= 1 && t.y >= -1 && t.y <= 1.2 && t.spawnAt >= 0 && t.spawnAt <= rs);
        FUZZ_CHECK(std::isfinite(t.speed));
    }
    quillon::GameEvent ship{QString::fromLatin1(S::kShipEvent), round, QStringLiteral("Ann"), false};
    rules.takeShipReport(ship, QStringLiteral("Bo"), 0);
    for (int i = 0; i < 400 && !rules.ended(); ++i) {
        if (i % 7 == 0) rules.fire();
        if (i == 3) rules.movePadDown(1, QPointF(90, 20), S::kMovePadSize);
        rules.step();
    }
    FUZZ_CHECK(rules.score() >= 0 && rules.lives() >= 0);
    return 0;
}
