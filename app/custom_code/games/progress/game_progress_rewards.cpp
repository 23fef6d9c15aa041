// The progress service's reward rules: levels, the game award and the game
// achievements.

#include "app/custom_code/games/progress/game_progress_service.h"

#include "app/custom_code/games/progress/capped_count.h"
#include "app/custom_code/games/progress/progress_keys.h"

#include <algorithm>
#include <array>

namespace quillon {

// Turns a finished game into XP, coins, a best score and achievements, and derives the level from
// the XP total unless an override is set. award() takes a snapshot of the main state, changes the
// fields in memory, judges the achievements on the changed counters and hands the snapshot to
// saveMainOrUndo(). The earned reward is given out only when that save succeeds; otherwise the
// fields go back and the caller gets a reward marked as not stored.
int GameProgressService::level() const { return devLevelOverride_ ? *devLevelOverride_ : levelForXp(totalXP_).level; }

int GameProgressService::xpForNextLevel() const { return xpToPassLevel(level()); }

int GameProgressService::xpInCurrentLevel() const { return levelForXp(totalXP_).xpIntoLevel; }

const LevelTier& GameProgressService::currentTier() const { return levelTierFor(level()); }

void GameProgressService::setDevLevelOverride(std::optional<int> level) {
    // A refused level leaves the former override standing and notifies nobody; an empty value
    // passes and clears it.
    if (level && *level < 1) return;
    devLevelOverride_ = level;
    announceChange();
}

QCoro::Task<GameReward> GameProgressService::awardGameCompletion(const QString& gameKey, int score, int stars,
                                                                 int bonusXP) {
    co_return award(gameKey, score, stars, bonusXP);
}

GameReward GameProgressService::award(const QString& gameKey, int score, int stars, int bonusXP) {
    // No store to write to: nothing is earned, as with a failed write.
    if (!ensureLoaded()) return notStoredReward();
    GameReward reward;
    // A game's round without points earns nothing and counts as no game; the
    // practice screens keep their own rules for a run (the write pad pays
    // for a character written at any accuracy).
    const auto& practice = progress_keys::kPracticeKeys;
    const bool practising = std::find(practice.begin(), practice.end(), gameKey) != practice.end();
    // Leaves before any field changes, so a round without points does not use up a double-coin
    // game either.
    if (score <= 0 && !practising) {
        reward.scored = false;
        reward.level = level();
        return reward;
    }
    stars = std::max(stars, 0);
    bonusXP = std::max(bonusXP, 0);
    const int levelBefore = level();
    // Taken before the double-coin count drops, so an undone award gives that game back as well.
    const MainState before = mainState();

    reward.coins = capped(qint64(stars) + 2);
    const bool doubled = doubleCoinGames_ > 0;
    if (doubled) {
        reward.coins = capped(2 * qint64(reward.coins));
        --doubleCoinGames_;
    }
    // Three stars with a bonus of 5 give 15 + 10 + 5 = 30 XP; the qint64 operand widens the sum
    // before it is capped.
    reward.xp = capped(5 * qint64(stars) + 10 + bonusXP);
    totalXP_ = addCapped(totalXP_, reward.xp);
    coins_ = addCapped(coins_, reward.coins);
    gamesPlayed_ = addCapped(gamesPlayed_, 1);
    lastActiveDate_ = todayString();
    if (stars == 3) perfectGames_ = addCapped(perfectGames_, 1);

    if (score > highScore(gameKey).value_or(0)) {
        bool replaced = false;
        for (auto& [key, best] : highScores_)
            if (key == gameKey) best = score, replaced = true;
        if (!replaced) highScores_.append({gameKey, score});
        reward.newHighScore = true;
    }

    // Comes after the counters, so the first game already earns first_win, and before the save, so
    // new ids go into the same commit.
    reward.newAchievements = checkAchievements(stars);
    if (!saveMainOrUndo(before)) return notStoredReward();
    // The day's count follows only a game that was kept.
    if (!practising) recordDailyGamePlayed();
    reward.level = level();
    // With an override set both levels are the same, so no level-up is reported.
    reward.leveledUp = reward.level > levelBefore;
    return reward;
}

QStringList GameProgressService::checkAchievements(int stars) {
    const int lvl = level();
    // The coin ids look at the balance held now, not at all coins ever earned: 95 coins plus an
    // award of 5 reach coin_100.
    const std::array<std::pair<const char*, bool>, 16> checks{{
        {"first_win", gamesPlayed_ >= 1},
        {"games_10", gamesPlayed_ >= 10},
        {"games_50", gamesPlayed_ >= 50},
        {"games_100", gamesPlayed_ >= 100},
        {"perfect_star", stars == 3},
        {"perfect_5", perfectGames_ >= 5},
        {"perfect_20", perfectGames_ >= 20},
        {"streak_3", streak_ >= 3},
        {"streak_7", streak_ >= 7},
        {"streak_14", streak_ >= 14},
        {"streak_30", streak_ >= 30},
        {"level_5", lvl >= 5},
        {"level_10", lvl >= 10},
        {"level_20", lvl >= 20},
        {"coin_100", coins_ >= 100},
        {"coin_500", coins_ >= 500},
    }};
    QStringList added;
    for (const auto& [id, holds] : checks) {
        const QString achievement = QString::fromLatin1(id);
        if (holds && !achievements_.contains(achievement)) {
            achievements_ << achievement;
            added << achievement;
        }
    }
    return added;
}

}  // namespace quillon
