#pragma once
// The rules of the room game completion screens, apart from any window:
// the order of the scoreboard, who stands on the podium, the placement line
// and its encouragement, the medal and the reward chips. The screens only
// lay these out.

#include "app/custom_code/widgets/multiplayer_completion/multiplayer_score.h"

#include <QColor>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace quillon {

// The rows by score, highest first; equal scores keep the order given.
QList<MultiplayerScore> sortedScores(const QList<MultiplayerScore>& rows);

// The podium's three positions left to right (second, first, third place):
// the index into the sorted rows standing there, none for an empty place.
std::array<std::optional<int>, 3> podiumSlots(int rowCount);

// "st", "nd", "rd" or "th" for an English ordinal.
QString ordinalSuffix(int place);
// The medal for a place: gold, silver, bronze for 1 to 3, the military
// medal for every other place (also a place below 1, which a game passes
// when its leaderboard is empty).
QString placeMedal(int place);
// "You placed 2nd of 8" / "你在 8 人中排名第 2"; none for a place below 1.
std::optional<QString> placementLine(int place, int playerCount, bool chinese);
// The line under the placement: the top three of a room of more than three,
// the lower half (never the first place), or the rest.
QString encouragement(int place, int playerCount, bool chinese);

struct RewardChip {
    QString emoji;
    QString text;
    QColor colour;
    bool operator==(const RewardChip&) const = default;
};

// The pupil screen's chips: XP when above 0, then coins when above 0.
QList<RewardChip> rewardChips(int xp, int coins);
// The winner screen's chips: the coins chip counts the winner bonus given.
QList<RewardChip> winnerRewardChips(int xp, int coins, int winnerBonus);

inline constexpr QRgb kGold = 0xFFFFD700;
inline constexpr QRgb kSilver = 0xFFC0C0C0;
inline constexpr QRgb kBronze = 0xFFCD7F32;
inline constexpr QRgb kXpViolet = 0xFF7C4DFF;
inline constexpr QRgb kCoinOrange = 0xFFFF8F00;
// The colour of a podium place (1 to 3).
QColor placeColour(int place);

}  // namespace quillon
