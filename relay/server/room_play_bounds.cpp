#include "relay/server/room_play_bounds.h"

#include <map>
#include <string>

namespace quillon::relay {

namespace {

// The room client cuts one score report to 100 frames of at most 100 points.
constexpr std::int64_t kOneReport = 100 * 100;

// Each game's most for one player in one round, from its scoring rules.
const std::map<std::string, std::int64_t, std::less<>> kRoundPoints = {
    // 20 prompts a game at most, 10 a correct tap.
    {"whack_bunny", 20 * 10},
    // Scored as a whole at the end of each round: bounded by what one report
    // carries (the maze chase's best, three targets and every ghost of four
    // power pellets, is about 7,700).
    {"pacman", kOneReport},
    {"snake", kOneReport},
    // Hit by hit: the lead's round holds at most 80 targets and, on the
    // harder levels, a mini-boss of 4 hits. A target gives at most 20 + 6 x
    // the combo before it, which the boss's kill may have raised by one; the
    // boss 3 hits of 16 and a kill of 150.
    {"space_shooter", 80 * 20 + 6 * (80 * 81 / 2) + 3 * 16 + 150},
    // Falling blocks, clear by clear: the longest round (300 s) at a piece a
    // second, every clear one of four rows (800 x the level after it, which
    // climbs by one every 4 rows up to 10: 30 such clears), and a word bonus
    // of 100 on each of the four blocks of every piece.
    {"tetris", 800 * ((2 + 9) * 8 / 2 + 22 * 10) + 300 * 4 * 100},
    // 30 pipes a round; a correct gate gives 10 + 5 x the streak before it
    // (2,475 for all 30), blasts 8 and bonus gates 15 in place of a gate.
    {"flappy_bird", 3000},
    // 15 characters; a right answer gives 100 + 25 x the streak before it.
    {"pinyin_rain", 15 * 100 + 25 * (14 * 15 / 2)},
    // 8 words; a match gives 100 + 50 x the combo before it.
    {"bubble_pop", 8 * 100 + 50 * (7 * 8 / 2)},
    // 8 hidden words of 150.
    {"character_finder", 8 * 150},
    // 3 questions, a point each.
    {"comprehension", 3},
    // 8 islands: 10 for the first two right answers in a row, 20 for each further one.
    {"treasure_island", 2 * 10 + 6 * 20},
    // 1000 / moves, for the share of the pairs the player matched.
    {"flip_game", 1000},
    // A point a character; the lead's round holds at most 200 (a lesson
    // with the earlier lessons of its level has hundreds).
    {"bird_nest", 200},
    // 8 eggs: 10 + 5 x (combo - 1) and a speed bonus of at most 8 each.
    {"egg_catch", 8 * (10 + 8) + 5 * (7 * 8 / 2)},
    // 4 words with one blank each, 100 a right pick.
    {"crossword", 4 * 100},
    // At most 8 sentences of 15.
    {"sentence_builder", 8 * 15},
    // At most 8 characters of 100.
    {"stroke_order", 8 * 100},
    // 15 questions, a point each.
    {"pinyin_builder", 15},
    // The live quiz counts its points itself, in the quiz.
    {"quiz", 0},
};

}  // namespace

std::int64_t roundPointsBound(std::string_view gameType) {
    const auto it = kRoundPoints.find(gameType);
    return it == kRoundPoints.end() ? kOneReport : it->second;
}

}  // namespace quillon::relay
