/*
 * Turns total XP into a level and a level into its named tier. levelForXp pays the level costs
 * from xpToPassLevel one by one; levelTierFor searches a table that is built on first use and
 * shared by reference.
 */
#include "app/custom_code/games/progress/level_tier.h"

#include <algorithm>
#include <limits>

namespace quillon {

const QList<LevelTier>& levelTiers() {
    static const QList<LevelTier> tiers{
        {QStringLiteral("小学员"), QStringLiteral("Learner"), QStringLiteral("📖"), 0xFF9E9E9E, 1, 2},
        {QStringLiteral("学徒"), QStringLiteral("Apprentice"), QStringLiteral("🌱"), 0xFF66BB6A, 3, 4},
        {QStringLiteral("勤学生"), QStringLiteral("Diligent"), QStringLiteral("\u270F\uFE0F"), 0xFF26A69A, 5, 7},
        {QStringLiteral("优等生"), QStringLiteral("Top Student"), QStringLiteral("⭐"), 0xFF42A5F5, 8, 11},
        {QStringLiteral("学士"), QStringLiteral("Bachelor"), QStringLiteral("🎓"), 0xFF5C6BC0, 12, 16},
        {QStringLiteral("进士"), QStringLiteral("Licentiate"), QStringLiteral("💎"), 0xFFAB47BC, 17, 22},
        {QStringLiteral("秀才"), QStringLiteral("Graduate"), QStringLiteral("🏆"), 0xFFFFCA28, 23, 29},
        {QStringLiteral("举人"), QStringLiteral("Academician"), QStringLiteral("🔥"), 0xFFFF7043, 30, 38},
        {QStringLiteral("贡士"), QStringLiteral("Scholar"), QStringLiteral("🐲"), 0xFFEF5350, 39, 49},
        {QStringLiteral("大师"), QStringLiteral("Grand Master"), QStringLiteral("👑"), 0xFFFFD700, 50,
         LevelTier::kOpenEnded},
    };
    return tiers;
}

const LevelTier& levelTierFor(int level) {
    const QList<LevelTier>& tiers = levelTiers();
    for (const LevelTier& tier : tiers)
        if (tier.contains(level)) return tier;
    // Reached only outside the table's ranges: 1000 is above the last tier's 999 and still gets
    // that tier, while 0 gets the first.
    return level > tiers.last().maxLevel ? tiers.last() : tiers.first();
}

int xpToPassLevel(int level) {
    level = std::max(level, 1);
    // Saturates far above any level a pupil can reach.
    const qint64 step = level <= 3 ? 30LL * level + 20 : 40LL * level - 10;
    return int(std::min<qint64>(step, std::numeric_limits<int>::max()));
}

LevelPosition levelForXp(qint64 totalXP) {
    LevelPosition at;
    qint64 x = std::max<qint64>(totalXP, 0);
    // An exact payment already moves up: 140 XP pays 50 and 80, leaving level 3 with 10 of its
    // 110.
    while (x >= xpToPassLevel(at.level)) {
        x -= xpToPassLevel(at.level);
        ++at.level;
    }
    at.xpIntoLevel = int(x);
    return at;
}

}  // namespace quillon
