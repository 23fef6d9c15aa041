#pragma once
// The ten level tiers of the reward economy, lowest first.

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

}  // namespace quillon
