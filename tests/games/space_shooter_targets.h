#pragma once
// A space shooter target made where a test needs it, at rest.

#include "app/custom_code/games/space_shooter/space_shooter_rules.h"

#include <algorithm>

namespace quillon::test {

inline TargetOrb orb(double x, double y, const QString& label, bool wrong, bool spawned = false, bool miniBoss = false,
                     int hp = 1) {
    TargetOrb t;
    t.x = x;
    t.y = y;
    t.label = label;
    t.isWrong = wrong;
    t.spawned = spawned;
    t.isMiniBoss = miniBoss;
    t.hp = hp;
    t.maxHp = std::max(hp, 4);
    return t;
}

}  // namespace quillon::test
