#pragma once
// What one finished game (or the daily challenge) earned, as the progress
// service reports it to the game's completion dialog.

#include <QStringList>

namespace quillon {

struct GameReward {
    int xp = 0;
    int coins = 0;
    bool leveledUp = false;  // the level after the award is above the level before
    int level = 1;           // the level after the award
    bool newHighScore = false;
    QStringList newAchievements;  // in the order they were checked
};

}  // namespace quillon
