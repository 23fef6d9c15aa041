/*
 * Sorts screen sizes into layouts and counts a zone's scored games as stars.
 */
#include "app/pages/card/game/game_hub/game_hub_rules.h"

#include "app/custom_code/games/frame/game_keys.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/pages/card/game/game_hub/game_zone.h"

#include <algorithm>

namespace quillon {

HubLayout hubLayoutFor(QSize screen) {
    // Tested first because a tablet can also be wide: 1024 by 768 stays a tablet, while 844 by 390
    // goes on and is landscape (844 > 468).
    if (std::min(screen.width(), screen.height()) >= 600) return HubLayout::tablet;
    if (screen.width() > 1.2 * screen.height()) return HubLayout::landscapePhone;
    return HubLayout::portraitPhone;
}

int zoneStars(const GameZone& zone, const GameProgressService& progress) {
    int stars = 0;
    for (const QString& hubKey : zone.gameKeys) {
        const QString rewardKey = GameKeys::rewardKey(hubKey);
        if (rewardKey.isEmpty()) continue;
        if (progress.highScore(rewardKey).value_or(0) > 0) ++stars;
    }
    return std::clamp(stars, 0, 3);
}

}  // namespace quillon
