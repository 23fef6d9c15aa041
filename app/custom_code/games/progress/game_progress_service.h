#pragma once
// The one store of the pupil's reward economy: XP (and the level it gives),
// coins, the daily-challenge streak, games played, perfect games,
// achievements, owned items, the equipped legacy avatar items, the avatar
// configuration, the nickname, each game's best score, the characters the
// pupil keeps getting wrong, today's activity block and the music switch.
//
// Everything but the developer's level override and the music-stop callback
// is kept in the preferences store under "gp_" keys. Each save writes its
// whole block (the main state, the daily block, the wrong characters or the
// music switch) in one commit of the store, so a crash leaves the block
// either as it was or as it became, never half of each. A stored value of the
// wrong type, or a negative count, reads as the field's initial value.
//
// Days are the local calendar dates of the injected clock; yesterday is the
// calendar day before today, whatever the length of the day in between. A
// date one day after today (the clock was set back over midnight) counts as
// today, so neither the streak nor the day's block is lost to it.
//
// Operations work on the fields in memory and write them back themselves;
// the first one that changes anything reads the store first when no load has
// run yet, so that it never writes initial values over stored progress. The
// asynchronous operations complete without suspending: the store commits
// synchronously. Qt Core only; listeners hear the changes the operations'
// documentation names. One instance() for the program's wiring; everything
// else takes its service through its constructor.

#include "app/custom_code/games/progress/game_reward.h"
#include "app/custom_code/games/progress/level_tier.h"
#include "app/custom_code/games/progress/progress_clock.h"
#include "app/custom_code/widgets/avatar_config/avatar_config.h"
#include "app/loomwork/notify/watchable.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace quillon {

class Preferences;
class PreferencesBatch;

class GameProgressService : public Watchable {
public:
    // Gives the preferences store; asked when the service first needs it, and
    // again after a failure to open it (PreferencesError).
    using StoreSource = std::function<std::shared_ptr<Preferences>()>;
    // Slot to item id, in the order they were stored.
    using SlotMap = QList<std::pair<QString, QString>>;

    // The clock must outlive the service.
    GameProgressService(StoreSource store, const ProgressClock& clock);
    ~GameProgressService() override;

    // The program's service: the app's preferences store and the system clock.
    static GameProgressService& instance();
    // The calendar the pupil's days are dated by.
    const ProgressClock& clock() const { return clock_; }

    // Reads every stored field (a fresh store first gets its 50 starting
    // coins), keeps today's progress already in memory, checks the streak and
    // notifies the listeners right after it completes.
    QCoro::Task<void> load();

    int coins() const { return coins_; }
    int totalXP() const { return totalXP_; }
    int streak() const { return streak_; }
    int gamesPlayed() const { return gamesPlayed_; }
    int perfectGames() const { return perfectGames_; }
    int doubleCoinGames() const { return doubleCoinGames_; }
    QString nickname() const { return nickname_; }
    QString avatarPresetId() const { return avatarPresetId_; }
    const AvatarConfig& avatarConfig() const { return avatarConfig_; }
    bool bgmEnabled() const { return bgmEnabled_; }
    QString lastDailyDate() const { return lastDailyDate_; }
    QString lastActiveDate() const { return lastActiveDate_; }
    // Ids as stored, in the order they were earned or bought (ids this
    // version does not know are kept).
    QStringList achievements() const { return achievements_; }
    QStringList purchasedItems() const { return purchasedItems_; }
    std::optional<int> highScore(const QString& gameKey) const;
    // False when the last write of the store failed. A game's award or a
    // purchase that was not written is undone; other values stay in memory
    // and go with the next write that succeeds.
    bool lastSaveSucceeded() const { return lastSaveSucceeded_; }
    // How many awards since the service was made could not be written (the
    // hub compares it around a game to say that progress was not saved).
    int awardsNotStored() const { return awardsNotStored_; }
    // False when the last load could not read the store (the values in memory stay as they were).
    bool lastLoadSucceeded() const { return lastLoadSucceeded_; }

    // Set by a game while its background music plays: stops that music.
    std::function<void()> onStopBgm;

    // Levels: the override, while set, stands for the level everywhere except
    // in xpInCurrentLevel.
    int level() const;
    int xpForNextLevel() const;
    int xpInCurrentLevel() const;
    const LevelTier& currentTier() const;
    std::optional<int> devLevelOverride() const { return devLevelOverride_; }
    // Sets (with no value clears) the override and notifies; a level below 1 is refused.
    void setDevLevelOverride(std::optional<int> level);

    // Stores a finished game: XP, coins, the game counts, the best score and
    // the achievements it earns. Negative stars or bonus count as 0. A round
    // that scored nothing (a score of 0 or less) earns nothing and counts as
    // no game (reward.scored false). An award that cannot be written is
    // undone, in memory and in the store's copy, and says so (reward.stored
    // false): what was stored before stands.
    QCoro::Task<GameReward> awardGameCompletion(const QString& gameKey, int score, int stars, int bonusXP = 0);

    // Today's block. Each record starts afresh on a new day, notifies the
    // listeners and writes the block. Setting the last of the three task
    // flags (flip cards, learning task, writing) completes the daily
    // challenge with 3 stars, once a day.
    void recordDailyGamePlayed();
    void recordDailyQuizCompleted();
    void recordDailyLearningTaskDone();
    void recordDailyFlipCardDone();
    void recordDailyWritePadDone();
    void recordDailyCharWritten();
    // A count below 1 is refused.
    void recordDailyCharLearned(int count = 1);
    bool dailyQuizCompleted();
    bool dailyFlipCardDone();
    bool dailyLearningTaskDone();
    bool dailyWritePadDone();
    int charsWrittenToday();
    int dailyGamesPlayed();
    int dailyCharsLearned();
    // How many of the three task flags are set (0 to 3).
    int dailyTasksCompletedCount();
    // The day's writing mission: done exactly when the writing practice has
    // been recorded today (dailyWritePadDone), whatever the number of
    // characters written. The missions panel, the dashboard and the write
    // pad's mission notice all judge it by this one rule.
    bool isWritingMissionDone();
    bool isDailyChallengeCompletedToday() const;
    // Pays the daily challenge and moves the streak, once a day; a second
    // completion the same day earns nothing. Does not notify.
    QCoro::Task<GameReward> completeDailyChallenge(int stars);

    // The characters the pupil gets wrong, and the ones asked again first.
    QCoro::Task<void> recordWrongChar(const QString& character);
    QCoro::Task<void> recordCorrectChar(const QString& character);
    // Most often wrong first; equal counts in the order first recorded.
    QStringList weakCharacters() const;

    // Buys an item: false when the id is not of a form that is sold, the cost
    // is negative, it is owned already or the coins do not reach. A purchase
    // notifies the listeners. One that cannot be written is undone (the coins
    // and the item as they were) and answers false.
    enum class PurchaseOutcome { bought, refused, notSaved };
    QCoro::Task<bool> purchaseItem(const QString& itemId, int cost);
    // The same purchase, telling a refusal from a purchase that was not saved.
    QCoro::Task<PurchaseOutcome> buyItem(const QString& itemId, int cost);
    bool hasItem(const QString& itemId) const { return purchasedItems_.contains(itemId); }
    SlotMap equippedAvatar() const { return equippedAvatar_; }

    // Stores the nickname without surrounding white space and notifies.
    QCoro::Task<void> setNickname(const QString& nickname);
    // Stores the avatar, judges the avatar achievements by what it wears and
    // what is owned, and notifies.
    QCoro::Task<void> setAvatarConfig(const AvatarConfig& config);
    // Turning the music off stops the playing game's music at once.
    QCoro::Task<void> setBgmEnabled(bool on);

private:
    std::shared_ptr<Preferences> store();
    bool ensureLoaded();
    bool readStore();
    void readDailyBlock(const Preferences& p);
    bool commitTo(const PreferencesBatch& batch);
    // The fields the main save writes, as they stand (to put back an award
    // or a purchase that could not be written).
    struct MainState;
    MainState mainState() const;
    void restoreMainState(const MainState& state);
    PreferencesBatch mainBatch() const;
    bool saveMain();
    // The main save; when it fails, the fields go back to before and so
    // does the store's own copy of what the failed write changed.
    bool saveMainOrUndo(const MainState& before);
    // What an award that could not be kept gives: nothing, said as not
    // stored, and counted.
    GameReward notStoredReward();
    bool saveDailyTracking();
    bool saveWrongChars();
    void queueNotification();

    QDate today() const;
    QString todayString() const;
    QString yesterdayString() const;
    // Days from today to a stored date; none for the empty or an unreadable text.
    std::optional<qint64> daysFromToday(const QString& date) const;
    bool isCurrentDay(const QString& date) const;

    void validateStreak();
    void ensureDailyReset();
    void setTaskFlag(bool& flag);
    GameReward award(const QString& gameKey, int score, int stars, int bonusXP);
    GameReward completeDaily(int stars);
    QStringList checkAchievements(int stars);
    void checkAvatarAchievements();
    PurchaseOutcome purchase(const QString& itemId, int cost);

    StoreSource storeSource_;
    const ProgressClock& clock_;
    std::shared_ptr<Preferences> store_;
    bool loaded_ = false;
    bool lastSaveSucceeded_ = true;
    bool lastLoadSucceeded_ = true;
    int awardsNotStored_ = 0;
    QObject notifyContext_;  // queued notifications die with the service

    int totalXP_ = 0;
    int coins_ = 0;
    int streak_ = 0;
    int gamesPlayed_ = 0;
    QString lastDailyDate_;
    QString lastActiveDate_;
    QStringList purchasedItems_;
    bool bgmEnabled_ = true;
    int doubleCoinGames_ = 0;
    QList<std::pair<QString, int>> highScores_;
    int perfectGames_ = 0;
    QStringList achievements_;
    SlotMap equippedAvatar_;
    QString avatarPresetId_ = QStringLiteral("default");
    AvatarConfig avatarConfig_;
    QList<std::pair<QString, int>> wrongChars_;
    QString nickname_;
    std::optional<int> devLevelOverride_;

    QString dailyTrackingDate_;
    int dailyGamesPlayed_ = 0;
    int dailyCharsLearned_ = 0;
    int dailyCharsWritten_ = 0;
    bool dailyQuizCompleted_ = false;
    bool dailyFlipCardDone_ = false;
    bool dailyLearningTaskDone_ = false;
    bool dailyWritePadDone_ = false;
};

}  // namespace quillon
