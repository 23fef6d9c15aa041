#pragma once
// One row of a room game's final scoreboard, as the calling game gives it.

#include <QString>

namespace quillon {

struct MultiplayerScore {
    QString nickname;
    int score = 0;
    int hits = 0;   // 0 when the game does not count hits
    int combo = 0;  // 0 when the game does not count combos
    bool operator==(const MultiplayerScore&) const = default;
};

}  // namespace quillon
