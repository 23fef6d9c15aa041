#pragma once
// The games' progress service: the one store of the pupil's reward economy.
// So far it holds the developer's test-level override, which stands in for
// the pupil's level while it is set; it is never stored, so a restart clears
// it. Listeners hear every change of the override.

#include "app/custom_code/games/progress/level_tier.h"
#include "app/loomwork/notify/change_notifier.h"

#include <optional>

namespace quillon {

class GameProgressService : public ChangeNotifier {
public:
    static GameProgressService& instance();

    std::optional<int> devLevelOverride() const { return devLevelOverride_; }
    // Sets (or with no value clears) the override and notifies the listeners.
    void setDevLevelOverride(std::optional<int> level);

private:
    GameProgressService() = default;
    std::optional<int> devLevelOverride_;
};

}  // namespace quillon
