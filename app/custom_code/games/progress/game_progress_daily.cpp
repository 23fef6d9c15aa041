// The progress service's day: today's activity block, its three tasks and the
// daily challenge with its streak.

#include "app/custom_code/games/progress/game_progress_service.h"

#include "app/custom_code/games/progress/capped_count.h"

namespace quillon {

// The day changes lazily: the recorders and getters call this first, so yesterday's values are
// cleared when someone next asks. It changes memory only, and the recorders save afterwards. The
// streak and the date of the last challenge are not part of the reset.
void GameProgressService::ensureDailyReset() {
    if (isCurrentDay(dailyTrackingDate_)) return;
    dailyTrackingDate_ = todayString();
    dailyGamesPlayed_ = dailyCharsLearned_ = dailyCharsWritten_ = 0;
    dailyQuizCompleted_ = dailyFlipCardDone_ = dailyLearningTaskDone_ = dailyWritePadDone_ = false;
}

void GameProgressService::recordDailyGamePlayed() {
    ensureLoaded();
    // Runs after the load, so that the date it compares is the loaded one.
    ensureDailyReset();
    dailyGamesPlayed_ = addCapped(dailyGamesPlayed_, 1);
    saveDailyTracking();
}

void GameProgressService::recordDailyQuizCompleted() {
    ensureLoaded();
    ensureDailyReset();
    dailyQuizCompleted_ = true;
    saveDailyTracking();
}

void GameProgressService::recordDailyLearningTaskDone() { setTaskFlag(dailyLearningTaskDone_); }
void GameProgressService::recordDailyFlipCardDone() { setTaskFlag(dailyFlipCardDone_); }
void GameProgressService::recordDailyWritePadDone() { setTaskFlag(dailyWritePadDone_); }

void GameProgressService::setTaskFlag(bool& flag) {
    ensureLoaded();
    ensureDailyReset();
    // flag refers to the member itself, so the reset above can clear yesterday's value before it
    // is read here. Only a change from unset to set can pay the challenge; repeating a finished
    // task does not try again.
    const bool wasSet = flag;
    flag = true;
    // The day's three tasks are the daily challenge: whichever screen sets the
    // last of them pays it, before the listeners hear of the flag.
    if (!wasSet && dailyTasksCompletedCount() == 3) completeDaily(3);
    saveDailyTracking();
}

void GameProgressService::recordDailyCharWritten() {
    ensureLoaded();
    ensureDailyReset();
    dailyCharsWritten_ = addCapped(dailyCharsWritten_, 1);
    saveDailyTracking();
}

void GameProgressService::recordDailyCharLearned(int count) {
    // Dropped before the load, so a count of 0 or less neither changes nor saves anything.
    if (count < 1) return;
    ensureLoaded();
    ensureDailyReset();
    dailyCharsLearned_ = addCapped(dailyCharsLearned_, count);
    saveDailyTracking();
}

// Not const, because asking can itself begin a new day. The same holds for the getters below that
// call the reset.
bool GameProgressService::dailyQuizCompleted() {
    ensureDailyReset();
    return dailyQuizCompleted_;
}

bool GameProgressService::dailyFlipCardDone() {
    ensureDailyReset();
    return dailyFlipCardDone_;
}

bool GameProgressService::dailyLearningTaskDone() {
    ensureDailyReset();
    return dailyLearningTaskDone_;
}

bool GameProgressService::dailyWritePadDone() {
    ensureDailyReset();
    return dailyWritePadDone_;
}

int GameProgressService::charsWrittenToday() {
    ensureDailyReset();
    return dailyCharsWritten_;
}

int GameProgressService::dailyGamesPlayed() {
    ensureDailyReset();
    return dailyGamesPlayed_;
}

int GameProgressService::dailyCharsLearned() {
    ensureDailyReset();
    return dailyCharsLearned_;
}

int GameProgressService::dailyTasksCompletedCount() {
    ensureDailyReset();
    // Each flag adds 0 or 1. The quiz has its own flag but is not one of the three.
    return int(dailyFlipCardDone_) + int(dailyLearningTaskDone_) + int(dailyWritePadDone_);
}

bool GameProgressService::isWritingMissionDone() { return dailyWritePadDone(); }

bool GameProgressService::isDailyChallengeCompletedToday() const { return isCurrentDay(lastDailyDate_); }

QCoro::Task<GameReward> GameProgressService::completeDailyChallenge(int stars) { co_return completeDaily(stars); }

// Pays at most once a day: a later call on the same day returns a reward that carries only the
// current level.
GameReward GameProgressService::completeDaily(int stars) {
    ensureLoaded();
    GameReward reward;
    reward.level = level();
    if (isDailyChallengeCompletedToday()) return reward;

    stars = std::max(stars, 0);
    const int levelBefore = reward.level;
    // Copied before the first change, as this is the state a failed save goes back to.
    const MainState before = mainState();
    // Uses the streak as it stood before today. With 3 stars and a streak of 3, the reward is 15 +
    // 20 + 10 = 45 XP and 8 coins.
    const int bonus = streak_ >= 7 ? 15 : streak_ >= 3 ? 10 : 5;
    // Computed in 64 bits, so a huge star count reaches the cap instead of overflowing on the way.
    reward.xp = capped(5 * qint64(stars) + 20 + bonus);
    reward.coins = capped(qint64(stars) + 5);
    totalXP_ = addCapped(totalXP_, reward.xp);
    coins_ = addCapped(coins_, reward.coins);
    // The first challenge ever, or one following yesterday's, extends the streak. After a gap it
    // starts at 1 again.
    streak_ = lastDailyDate_.isEmpty() || lastDailyDate_ == yesterdayString() ? addCapped(streak_, 1) : 1;
    lastDailyDate_ = lastActiveDate_ = todayString();
    // Not kept: nothing was earned, and the challenge is still to do today.
    if (!saveMainOrUndo(before)) return notStoredReward();
    // Read again now that the XP has been added; the comparison with levelBefore shows whether
    // this reward raised it.
    reward.level = level();
    reward.leveledUp = reward.level > levelBefore;
    return reward;
}

}  // namespace quillon
