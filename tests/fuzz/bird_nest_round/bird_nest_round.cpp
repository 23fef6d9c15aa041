// A bird nest round and its notes as a device reads them from the relay: at
// most 200 characters, nests that are three distinct syllables with the
// right one among them or none at all, and a whole game played on the round
// (every note a reader accepts, every character given three nests with its
// own syllable on the right one).

#include "app/custom_code/games/bird_nest/bird_game_rules.h"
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
    using namespace quillon;
    const BirdRound read = readBirdRound(round);
    FUZZ_CHECK(read.characters.size() <= BirdNest::kMostRoundCharacters);
    FUZZ_CHECK(read.nestOptions.size() == read.characters.size());
    FUZZ_CHECK(read.correctIndexes.size() == read.characters.size());
    for (qsizetype i = 0; i < read.nestOptions.size(); ++i)
        FUZZ_CHECK(read.nestOptions.at(i).isEmpty() || validNestOptions(read.nestOptions.at(i), read.correctIndexes.at(i)));
    if (read.kind == BirdRound::Kind::refused) FUZZ_CHECK(read.characters.isEmpty());
    (void)readCorrectNest(round);

    SeededRandomSource random(1);
    BirdGameRules rules(std::nullopt, true, QStringLiteral("Bo"), random, nullptr, nullptr);
    rules._onRoundStartFromEngine(RoundStartEvent{round});
    rules._onProgressFromOther(ProgressEvent{QStringLiteral("correct_nest"), round, QStringLiteral("Ann")});
    for (int i = 0; i <= BirdNest::kMostRoundCharacters && rules.currentZi() && !rules.gameCompleted(); ++i) {
        FUZZ_CHECK(rules.nestOptions().size() == BirdNest::kNests);
        FUZZ_CHECK(rules.nestOptions().value(rules.correctNestIndex()) == rules.currentZi()->pinyin());
        rules._loadNextCharacter();
    }
    BirdGameRules::usedCharacters().clear();
    return 0;
}
