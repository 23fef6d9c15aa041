// A bubble pop round as a device reads it from the relay: its "targetCi" (at
// most 8 words) and "bubbles" (at most 16), every text of the wrong kind or
// too long read as empty; then a board played on it, every pair of bubbles
// tapped, and another player's find of every word.

#include "app/custom_code/games/bubble_pop/bubble_pop_rules.h"
#include "app/custom_code/games/data/word_game_words.h"
#include "app/loomwork/util/random_source.h"
#include "common/json/json_nesting.h"
#include "tests/fuzz/fuzz_check.h"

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
    using quillon::BubblePop;
    quillon::SeededRandomSource random(1);
    quillon::BubblePopRules rules(random);
    auto [targets, bubbles] = rules.readRound(round, {});
    FUZZ_CHECK(targets.size() <= BubblePop::kMostTargets);
    FUZZ_CHECK(bubbles.size() <= BubblePop::kMostBubbles);
    for (const quillon::CiData& t : targets) FUZZ_CHECK(t.ci.size() <= quillon::kMostRoundTextUnits);
    for (const quillon::Bubble& b : bubbles) FUZZ_CHECK(b.character.size() <= quillon::kMostRoundTextUnits);
    rules.start(targets, bubbles);
    for (int i = 0; i < bubbles.size(); ++i)
        for (int j = 0; j < bubbles.size(); ++j) {
            rules.tap(i, false, false);
            const quillon::BubblePopRules::TapResult r = rules.tap(j, false, false);
            if (r.kind == quillon::BubblePopRules::Tap::matched) rules.finishPop(r.first, r.second);
        }
    for (const quillon::CiData& t : targets) rules.takeFoundByOther(t.ci);
    FUZZ_CHECK(rules.score() >= 0);
    FUZZ_CHECK(rules.found().size() <= targets.size());
    return 0;
}
