#pragma once
// What My World shows, as plain values: the badge rows and the compact grid
// from the earned set, the rank ladder's rows from the player's level, the
// grade label and the rank pill's texts, and the layout a window's shape
// asks for. The page only draws these.

#include "app/custom_code/games/progress/level_tier.h"
#include "app/custom_code/widgets/achievements/achievement_catalog.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillon {

struct Badge {
    AchievementDef def;
    bool earned = false;
};

// The display list's badges, earned first (the display order kept within
// each group), in rows: the first six, then the rest.
QList<QList<Badge>> badgeRows(const QStringList& earned);
// The display list in display order, whatever is earned.
QList<Badge> compactBadges(const QStringList& earned);

enum class TierState { passed, current, ahead };

struct TierRow {
    LevelTier tier;
    TierState state = TierState::ahead;
    // "Lv 3 – 4", "Lv 50+" (a no-break space after "Lv").
    QString rangeText;
};

// The ten tiers, lowest first: current is the progress service's current
// tier, passed a tier whose highest level is below the player's level.
QList<TierRow> tierLadder(int level, const LevelTier& current);
QString tierRangeText(const LevelTier& tier);

// "P1" to "P6" by the grade's position; "P3" with no grade.
QString gradeLabel(std::optional<int> gradeIndex);
// Portrait: "学徒  ·  P2  ·  Lv 4"; landscape: "🌱 学徒 · P2 · Lv 4". The
// tier's name is its Chinese one in the Chinese UI and its English one
// ("Apprentice  ·  P2  ·  Lv 4") otherwise.
QString rankName(const LevelTier& tier, bool chinese);
QString rankPillText(const LevelTier& tier, const QString& grade, int level, bool chinese);
QString compactRankPillText(const LevelTier& tier, const QString& grade, int level, bool chinese);

enum class MyWorldLayout { portrait, landscape, landscapeCompact };
// Landscape when wider than 1.2 times the height; compact when it is also
// lower than 430 or narrower than 760.
MyWorldLayout myWorldLayoutFor(QSize screen);

}  // namespace quillon
