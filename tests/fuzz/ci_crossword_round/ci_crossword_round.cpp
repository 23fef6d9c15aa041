// A word crossword round as a device reads it from the relay: at most 8
// puzzles (each blank inside its word, each answer one character) and 16
// pool tiles; then every tile picked for every puzzle, and a fill note of
// every pool character for every puzzle, the board ending when full.

#include "app/custom_code/games/ci_crossword/ci_crossword_rules.h"
#include "app/loomwork/custom_functions/text_helpers/code_points.h"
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
    using quillon::CiCrossword;
    quillon::SeededRandomSource random(1);
    quillon::CiCrosswordRules rules(random);
    rules.applyRound(round);
    FUZZ_CHECK(rules.puzzles().size() <= CiCrossword::kMostPuzzles);
    FUZZ_CHECK(rules.pool().size() <= CiCrossword::kMostPool);
    for (const quillon::CiPuzzle& p : rules.puzzles()) {
        FUZZ_CHECK(p.blankIndex >= 0 && p.blankIndex < p.word.chars.size());
        FUZZ_CHECK(quillon::codePointCount(p.answer) == 1);
    }
    for (int i = 0; i < rules.puzzles().size(); ++i) {
        rules.select(i);
        for (const QString& c : rules.pool()) rules.pick(c);
    }
    for (int i = 0; i < rules.puzzles().size(); ++i)
        for (const QString& c : rules.pool())
            rules.takeFill(QStringLiteral("crossword_fill"), quillon::CiCrosswordRules::fillNote(i, c));
    FUZZ_CHECK(rules.score() >= 0);
    FUZZ_CHECK(rules.rightPicks() <= rules.puzzles().size());
    return 0;
}
