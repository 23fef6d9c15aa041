#pragma once
// Every achievement the reward economy knows, with its emoji and its names
// and descriptions in English and Chinese, in catalogue order. The progress
// service decides which are earned; My World and the completion dialog look
// the ids up here. Some entries are never awarded: they stay locked.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace quillon {

struct AchievementDef {
    QString id;
    QString emoji;
    QString title;
    QString titleZh;
    QString description;
    QString descriptionZh;
};

// The twenty-nine entries, in catalogue order.
const QList<AchievementDef>& achievementCatalog();
// The entry with that id; null when the catalogue has none.
const AchievementDef* findAchievement(QStringView id);

// The twelve ids My World shows, in display order.
const QStringList& myWorldAchievementIds();

}  // namespace quillon
