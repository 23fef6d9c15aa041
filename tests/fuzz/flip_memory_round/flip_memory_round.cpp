// A flip memory round and match note as a device reads them from the relay:
// the cards under "cards" (at most 40 maps, stroke data over 64 KiB
// dropped) taken as a board, every card tapped once, and the payload read
// again as a match note applied to that board.

#include "app/custom_code/games/flip_memory/flip_game_rules.h"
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
    using quillon::FlipGameRules;
    using quillon::FlipMemory;
    const std::optional<QList<quillon::FlipCard>> cards = FlipGameRules::readRoundCards(round);
    quillon::SeededRandomSource random(1);
    quillon::FlipRotation rotation;
    FlipGameRules rules(random, rotation);
    if (cards) {
        FUZZ_CHECK(cards->size() <= FlipMemory::kMostRoundCards);
        for (const quillon::FlipCard& c : *cards)
            FUZZ_CHECK(c.ziData.strokes().toUtf8().size() + c.ziData.medians().toUtf8().size() <=
                       FlipMemory::kMostStrokeBytes);
        rules.takeBoard(*cards);
        FUZZ_CHECK(rules.pairCount() == int(cards->size() / 2));
        for (int i = 0; i < cards->size(); ++i) {
            if (rules.checking()) rules.turnBack();
            rules.tap(i);
        }
        FUZZ_CHECK(rules.matchedPairs() <= rules.pairCount() || rules.pairCount() == 0);
        FUZZ_CHECK(rotation.used.isEmpty());
    }
    if (const std::optional<quillon::FlipMatchNote> note = FlipGameRules::readMatchNote(round)) {
        rules.applyOthersMatch(note->pairId);
        FUZZ_CHECK(rules.matchedPairs() * 2 <= rules.cards().size());
    }
    return 0;
}
