/*
 * Turns the earned ids and the player's level into plain values that are ready to draw. Both badge
 * views start from displayBadges, which joins the display ids with the catalogue, so they hold the
 * same badges and differ just in sorting and splitting. The ladder and the pill texts build on
 * small helpers for the level range and the rank's name. No state is kept between calls.
 */
#include "app/custom_code/widgets/achievements/my_world_rules.h"

#include <algorithm>

namespace quillon {

namespace {

constexpr int kBadgesInFirstRow = 6;
const QString kNoBreakSpace = QString(QChar(0x00A0));

QList<Badge> displayBadges(const QStringList& earned) {
    QList<Badge> badges;
    // An id the catalogue does not know is skipped, so the result can be shorter than the id list.
    for (const QString& id : myWorldAchievementIds())
        if (const AchievementDef* def = findAchievement(id)) badges.append({*def, earned.contains(id)});
    return badges;
}

}  // namespace

QList<QList<Badge>> badgeRows(const QStringList& earned) {
    QList<Badge> badges = displayBadges(earned);
    std::stable_sort(badges.begin(), badges.end(), [](const Badge& a, const Badge& b) { return a.earned && !b.earned; });
    // Twelve badges give rows of six and six; six or fewer give a single row, never a second empty
    // one.
    if (badges.size() <= kBadgesInFirstRow) return {badges};
    return {badges.mid(0, kBadgesInFirstRow), badges.mid(kBadgesInFirstRow)};
}

QList<Badge> compactBadges(const QStringList& earned) { return displayBadges(earned); }

QString tierRangeText(const LevelTier& tier) {
    QString text = QStringLiteral("Lv") + kNoBreakSpace + QString::number(tier.minLevel);
    if (tier.maxLevel == LevelTier::kOpenEnded) return text + u'+';
    return text + QStringLiteral(" \u2013 ") + QString::number(tier.maxLevel);
}

QList<TierRow> tierLadder(int level, const LevelTier& current) {
    QList<TierRow> rows;
    for (const LevelTier& tier : levelTiers()) {
        TierState state = TierState::ahead;
        if (tier.maxLevel < level)
            state = TierState::passed;
        else if (tier.chineseName == current.chineseName && tier.minLevel == current.minLevel)
            state = TierState::current;
        rows.append({tier, state, tierRangeText(tier)});
    }
    return rows;
}

QString gradeLabel(std::optional<int> gradeIndex) {
    // Index 0 reads "P1" and index 5 "P6".
    return QStringLiteral("P") + QString::number(gradeIndex ? *gradeIndex + 1 : 3);
}

QString rankName(const LevelTier& tier, bool chinese) { return chinese ? tier.chineseName : tier.englishName; }

QString rankPillText(const LevelTier& tier, const QString& grade, int level, bool chinese) {
    return rankName(tier, chinese) + QStringLiteral("  ·  ") + grade + QStringLiteral("  ·  Lv") + kNoBreakSpace +
           QString::number(level);
}

QString compactRankPillText(const LevelTier& tier, const QString& grade, int level, bool chinese) {
    return tier.emoji + u' ' + rankName(tier, chinese) + QStringLiteral(" · ") + grade + QStringLiteral(" · Lv ") +
           QString::number(level);
}

MyWorldLayout myWorldLayoutFor(QSize screen) {
    // 1000 by 900 is portrait, as 1.2 times 900 is 1080; 1000 by 800 is landscape, as the limit is
    // 960.
    if (screen.width() <= 1.2 * screen.height()) return MyWorldLayout::portrait;
    if (screen.height() < 430 || screen.width() < 760) return MyWorldLayout::landscapeCompact;
    return MyWorldLayout::landscape;
}

}  // namespace quillon
