#pragma once
// How a room game's final leaderboard ("game_ended") reads for one pupil:
// the rows in the relay's order with their fallbacks, and the pupil's place,
// score and reward as whack-a-bunny shows them on its completion screens.
// The leaderboard comes from the relay: an entry that is not an object is
// skipped, a nickname is plain text (empty when missing), and a score that
// is not a finite number counts 0 (a fraction is cut to a whole number).

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillon {

struct LeaderboardRow {
    QString nickname;
    qint64 score = 0;
    bool isLead = false;
    bool operator==(const LeaderboardRow&) const = default;
};

// The object entries of a leaderboard (anything but a list gives none).
QList<LeaderboardRow> readLeaderboardRows(const nlohmann::ordered_json& leaderboard);

inline constexpr int kWhackWinnerBonus = 3;

struct WhackRoomResult {
    int score = 0;
    int place = 0;        // from 1; the player count when the pupil is not listed (0 for an empty board)
    int playerCount = 0;
    bool winner = false;  // at least two players and the pupil's score equals the first's
    int xp = 0;
    int coins = 0;
    bool operator==(const WhackRoomResult&) const = default;
};

// `ownPoints` is the score when the pupil is not on the board.
WhackRoomResult whackRoomResult(const nlohmann::ordered_json& leaderboard, const std::optional<QString>& nickname,
                                int ownPoints);

}  // namespace quillon
