#pragma once
// What the game completion dialog shows, as a value: the texts, stars,
// earned amounts and statistic rows the caller passes, whether a second
// button is shown, and the hero (the pupil's legacy emoji avatar or the
// trophy). The dialog shows these and grants nothing.

#include "app/backend/schema/structs/completion_stat_struct.h"

#include <QList>
#include <QPair>
#include <QString>

#include <array>
#include <optional>
#include <utility>

namespace quillon {

struct CompletionContent {
    QString title;
    QString subtitle;
    QList<CompletionStatStruct> stats;
    QString buttonText;
    int stars = 3;
    int xpEarned = 0;
    int coinsEarned = 0;
    // A line shown in place of the reward chips ("Progress not saved"); empty: none.
    QString notice;
    bool hasSecondAction = false;
    QString secondButtonText;  // already resolved ("Continue" / "继续" when the caller gave none)
    // The buttons' icons (icon names): play again, and the second action.
    QString buttonIcon = QStringLiteral("replay");
    QString secondButtonIcon = QStringLiteral("arrow_forward");
    // Head, outfit and accessory emoji; none shows the trophy.
    std::optional<std::array<QString, 3>> avatar;

    // Stars shown filled: 0 to 3.
    int filledStars() const { return stars < 0 ? 0 : (stars > 3 ? 3 : stars); }
};

// The icon of a statistic tile for its icon name (matched in any case):
// "timer", "check_circle", "star", "emoji_events", "workspace_premium",
// and "info" for anything else.
QString completionIconName(const QString& iconName);

// The emoji avatar of the equipped legacy items (slot to item id), or none
// when every equipped id is empty or a default item.
std::optional<std::array<QString, 3>> avatarHeroEmoji(const QList<std::pair<QString, QString>>& equipped);

}  // namespace quillon
