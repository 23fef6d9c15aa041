// A treasure island round and progress note as a device reads them from the
// relay: at most 8 questions of at most 6 choices with their texts cut, each
// kept only when a tap can answer it and played through the answer rules
// (its right answer, then a wrong one), and the same text read as another
// player's "island_cleared" note, which names a whole island 0 to 7 or none.

#include "app/custom_code/games/treasure_island/treasure_island_questions.h"
#include "app/custom_code/games/treasure_island/treasure_island_rules.h"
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
    const QList<std::optional<IslandQuestion>> questions = TreasureIslandQuestions::readRound(round);
    FUZZ_CHECK(questions.size() <= TreasureIsland::kMostQuestionsRead);
    TreasureIslandRules rules;
    rules.roundStarted();
    for (const std::optional<IslandQuestion>& q : questions) {
        if (!q) continue;
        FUZZ_CHECK(TreasureIslandQuestions::answerable(*q));
        FUZZ_CHECK(q->choices.size() <= TreasureIsland::kMostChoicesRead);
        FUZZ_CHECK(int(q->type) >= 0 && int(q->type) <= 3);
        FUZZ_CHECK(q->prompt.size() <= TreasureIsland::kMostPromptUnits);
        FUZZ_CHECK(q->promptZh.size() <= TreasureIsland::kMostInstructionUnits);
        for (const QString& c : q->choices) FUZZ_CHECK(c.size() <= TreasureIsland::kMostChoiceUnits);
        // What the map form writes reads back the same.
        FUZZ_CHECK(TreasureIslandQuestions::fromMap(TreasureIslandQuestions::toMap(*q)) == *q);
        const TreasureIslandRules::Answer right = rules.answer(q->choices.contains(q->correctAnswer));
        FUZZ_CHECK(right.right);
        rules.sailToNext();
        rules.finishSail();
        rules.answer(false);
    }
    FUZZ_CHECK(rules.currentIsland() >= 0 && rules.currentIsland() <= TreasureIsland::kLastIsland);
    FUZZ_CHECK(rules.lives() >= 0 && rules.lives() <= 3);
    if (const std::optional<int> island = TreasureIslandQuestions::readClearedIsland(round)) {
        FUZZ_CHECK(*island >= 0 && *island <= TreasureIsland::kLastIsland);
        rules.othersCleared(*island);
        FUZZ_CHECK(rules.currentIsland() >= 0 && rules.currentIsland() <= TreasureIsland::kLastIsland);
    }
    if (const auto it = round.find("payload"); round.is_object() && it != round.end())
        (void)TreasureIslandQuestions::readClearedIsland(*it);
    return 0;
}
