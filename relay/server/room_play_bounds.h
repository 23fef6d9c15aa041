#pragma once
// What room play can give one player, so that a pupil's score moves only as
// fast and as far as the game in the room lets it: the points one player can
// earn in one round of each room game, worked out from that game's own
// scoring, and the worth of one whack-a-bunny tap.

#include <cstdint>
#include <string_view>

namespace quillon::relay {

// The most one player can earn in one round of the game (a registry id, as
// "classroom_start_game" names it). A game this table does not know gets
// the most one score report of the room client can carry.
std::int64_t roundPointsBound(std::string_view gameType);

// What one correct tap on the lead's bunny is worth.
inline constexpr std::int64_t kBunnyTapPoints = 10;
// How long after the lead ends a game the players' last reports still count:
// a game that the room ends reports its round's score as it stops.
inline constexpr std::int64_t kLateScoreMs = 5000;

}  // namespace quillon::relay
