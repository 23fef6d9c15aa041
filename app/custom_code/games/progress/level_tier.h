#pragma once
// The ten level tiers of the reward economy, lowest first, and the walk from
// total XP to the level it reaches.

#include <QList>
#include <QtGlobal>
#include <QString>

namespace quillon {

struct LevelTier {
    QString chineseName;
    QString englishName;
    QString emoji;
    quint32 color;  // ARGB
    int minLevel;
    int maxLevel;  // 999: no upper limit

    static constexpr int kOpenEnded = 999;
    bool contains(int level) const { return level >= minLevel && level <= maxLevel; }
};

const QList<LevelTier>& levelTiers();
// The tier holding the level (the lowest tier for levels below 1).
const LevelTier& levelTierFor(int level);

// The XP it takes to pass a level (levels below 1 count as level 1).
int xpToPassLevel(int level);

// Where a total of XP stands: the level it reaches (from 1) and the XP it
// holds beyond that level's start.
struct LevelPosition {
    int level = 1;
    int xpIntoLevel = 0;
};
LevelPosition levelForXp(qint64 totalXP);

}  // namespace quillon
