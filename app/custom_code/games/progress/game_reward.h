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
    // False when the round scored nothing: it earns nothing and counts as no game.
    bool scored = true;
    // False when the award could not be written: nothing of it was kept, and
    // the progress stored before stands as it was.
    bool stored = true;
};

}  // namespace quillon
