/*
 * Works out what the completion screens show from plain numbers and rows, without touching a
 * widget or keeping any state. Sorting comes first on the scoreboard side, since podium positions
 * are indexes into the sorted rows. The placement texts and chips depend only on their arguments,
 * so a rebuild in another language can simply ask again.
 */
#include "app/custom_code/widgets/multiplayer_completion/completion_rules.h"

#include <algorithm>

namespace quillon {

QList<MultiplayerScore> sortedScores(const QList<MultiplayerScore>& rows) {
    QList<MultiplayerScore> sorted = rows;
    // The comparison must stay strict, as the sort requires. Scores 5, 9, 5 come out as rows 1, 0,
    // 2: the two fives keep their order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const MultiplayerScore& a, const MultiplayerScore& b) { return a.score > b.score; });
    return sorted;
}

std::array<std::optional<int>, 3> podiumSlots(int rowCount) {
    // Each index is set only when that row exists, so two rows give {1, 0, none} and no rows give
    // three empty places.
    std::array<std::optional<int>, 3> stand;
    if (rowCount >= 2) stand[0] = 1;
    if (rowCount >= 1) stand[1] = 0;
    if (rowCount >= 3) stand[2] = 2;
    return stand;
}

QString ordinalSuffix(int place) {
    // Brings a negative place into 0 to 99 too, as % keeps the sign in C++. The teens are tested
    // before the last digit: 112 gives 12 and "th", 122 gives 22 and "nd".
    const int hundred = ((place % 100) + 100) % 100;
    if (hundred >= 11 && hundred <= 13) return QStringLiteral("th");
    switch (hundred % 10) {
    case 1: return QStringLiteral("st");
    case 2: return QStringLiteral("nd");
    case 3: return QStringLiteral("rd");
    default: return QStringLiteral("th");
    }
}

QString placeMedal(int place) {
    switch (place) {
    case 1: return QStringLiteral("🥇");
    case 2: return QStringLiteral("🥈");
    case 3: return QStringLiteral("🥉");
    default: return QString::fromUtf16(u"\U0001F396\uFE0F");
    }
}

std::optional<QString> placementLine(int place, int playerCount, bool chinese) {
    if (place < 1) return std::nullopt;
    // The Chinese sentence names the player count first, so the arguments go in the opposite order
    // to the English ones.
    if (chinese) return QStringLiteral("你在 %1 人中排名第 %2").arg(playerCount).arg(place);
    return QStringLiteral("You placed %1%2 of %3").arg(place).arg(ordinalSuffix(place)).arg(playerCount);
}

QString encouragement(int place, int playerCount, bool chinese) {
    // In a room of three or fewer every place is in the top three: the last of three is not praised for it.
    if (place >= 1 && place <= 3 && playerCount > 3)
        return chinese ? QStringLiteral("太棒了！前三名！🌟") : QStringLiteral("Great job! Top 3! 🌟");
    // The first place is never the lower half, even in a room of one.
    if (place > 1 && place > playerCount / 2)
        return chinese ? QStringLiteral("加油！熟能生巧！📚") : QStringLiteral("Good try! Practice makes perfect! 📚");
    return chinese ? QStringLiteral("不错！继续加油！💪") : QStringLiteral("Nice effort! Keep it up! 💪");
}

namespace {

RewardChip xpChip(int xp) { return {QStringLiteral("⭐"), QStringLiteral("+%1 XP").arg(xp), QColor::fromRgba(kXpViolet)}; }
RewardChip coinChip(int coins) {
    return {QStringLiteral("🪙"), QStringLiteral("+%1").arg(coins), QColor::fromRgba(kCoinOrange)};
}

}  // namespace

QList<RewardChip> rewardChips(int xp, int coins) {
    QList<RewardChip> chips;
    if (xp > 0) chips.append(xpChip(xp));
    if (coins > 0) chips.append(coinChip(coins));
    return chips;
}

QList<RewardChip> winnerRewardChips(int xp, int coins, int winnerBonus) {
    // The bonus is added before the test for zero, so 0 coins with a bonus of 5 still give a "+5"
    // chip.
    return rewardChips(xp, coins + winnerBonus);
}

QColor placeColour(int place) {
    switch (place) {
    case 1: return QColor::fromRgba(kGold);
    case 2: return QColor::fromRgba(kSilver);
    default: return QColor::fromRgba(kBronze);
    }
}

}  // namespace quillon
