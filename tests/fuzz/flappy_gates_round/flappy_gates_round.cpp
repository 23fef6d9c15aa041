// A flappy gates round as a device reads it from the relay, then flown: a
// payload of the wrong shape is refused whole and leaves the rules as they
// were; an accepted one gives at most 64 pipes with labels of at most 16
// characters, finite positions and a round of 1 to 600 s; then steps run
// with flaps, blasts and another player's height made of the same text.

#include "app/custom_code/games/flappy_bird/flappy_gates_rules.h"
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
    namespace F = quillon::Flappy;
    quillon::FlappyGatesRules rules;
    rules.setRoom(true, false, false);
    const bool accepted = rules.applyRoundPayload(round);
    FUZZ_CHECK(accepted == quillon::FlappyGatesRules::checkPayload(round).isEmpty());
    if (!accepted) {
        FUZZ_CHECK(rules.pipes().empty() && rules.score() == 0);
        return 0;
    }
    rules.setPhase(quillon::FlappyPhase::playing);
    FUZZ_CHECK(!rules.pipes().empty() && rules.pipes().size() <= size_t(F::kMaxPipes));
    FUZZ_CHECK(rules.remainingSeconds() >= F::kMinRoundSeconds && rules.remainingSeconds() <= F::kMaxRoundSeconds);
    FUZZ_CHECK(rules.blastCharges() >= 0 && rules.blastCharges() <= F::kMaxBlastCharges);
    FUZZ_CHECK(std::isfinite(rules.birdY()));
    for (const quillon::FlappyPipe& p : rules.pipes()) {
        FUZZ_CHECK(p.label.toUcs4().size() <= F::kMaxLabelChars);
        FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.gapY));
    }
    quillon::GameEvent peer{QString::fromLatin1(F::kPositionEvent), round, QStringLiteral("Ann"), false};
    rules.takePeerPosition(peer, QStringLiteral("Bo"), 0);
    for (const double y : rules.peers()) FUZZ_CHECK(y >= F::kPeerMinY && y <= F::kPeerMaxY);
    for (int i = 0; i < 400 && !rules.finished(); ++i) {
        if (i % 9 == 0) rules.flap();
        if (i % 31 == 0) rules.blast();
        rules.step(i * 16);
    }
    FUZZ_CHECK(rules.score() >= 0);
    return 0;
}
