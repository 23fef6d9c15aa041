// A character finder round as a device reads it from the relay: a board only
// when "grid" is 6 rows of 6 one-character texts and every placed word (at
// most 8) lies on it; then every pair of neighbouring cells tapped and
// another player's find of every word.

#include "app/custom_code/games/character_finder/character_finder_rules.h"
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
    using quillon::CharacterFinder;
    const std::optional<quillon::FinderBoard> board = quillon::CharacterFinderRules::readRound(round);
    if (!board) return 0;
    FUZZ_CHECK(board->grid.size() == CharacterFinder::kSide);
    for (const QStringList& row : board->grid) {
        FUZZ_CHECK(row.size() == CharacterFinder::kSide);
        for (const QString& cell : row) FUZZ_CHECK(quillon::codePointCount(cell) == 1);
    }
    FUZZ_CHECK(board->placed.size() <= CharacterFinder::kMostWords);
    for (const quillon::PlacedWord& w : board->placed) {
        FUZZ_CHECK(w.startRow >= 0 && w.startRow < CharacterFinder::kSide);
        FUZZ_CHECK(w.startCol >= 0 && w.startCol < CharacterFinder::kSide);
    }
    quillon::SeededRandomSource random(1);
    quillon::CharacterFinderRules rules(random);
    rules.start(*board);
    for (int r = 0; r < CharacterFinder::kSide; ++r)
        for (int c = 0; c < CharacterFinder::kSide; ++c)
            for (const auto& [dr, dc] : {std::pair(0, 1), std::pair(1, 0)}) {
                rules.tap(r, c);
                rules.tap(r + dr, c + dc);
                bool other = false;
                rules.cellFound(r, c, &other);
            }
    for (const quillon::PlacedWord& w : board->placed) rules.takeFoundByOther(w.word.ci);
    FUZZ_CHECK(rules.found().size() <= board->placed.size());
    FUZZ_CHECK(rules.stars() >= 1 && rules.stars() <= 3);
    return 0;
}
