// The progress service's storage: opening the store, load and its merge of
// today's block, the saves, and the days of the clock.

#include "app/custom_code/games/progress/game_progress_service.h"

#include "app/custom_code/games/progress/progress_keys.h"
#include "app/custom_code/games/registry/game_catalog.h"
#include "app/custom_code/games/progress/system_progress_clock.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/prefs/preferences_batch.h"

#include <QDebug>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace quillon {

namespace keys = progress_keys;

namespace {

// Moves the pupil's progress between the fields in memory and the preferences store, and dates it
// by the injected clock. readStore() fills the fields, drops entries it cannot parse, checks the
// streak and merges today's block; only then does it set loaded_, without which the block saves
// refuse to write. Each save builds a batch from the fields and passes it to commitTo(), which
// records the outcome. Awards go through saveMainOrUndo(), which puts both the fields and the
// store's copy back when the write fails.
constexpr int kStartingCoins = 50;

// A stored count: absent, of the wrong type or negative reads as 0; one
// beyond what the service counts in stops at the largest.
int readCount(const Preferences& p, QLatin1String key) {
    const qint64 v = p.getInt(key).value_or(0);
    // The clamp runs in qint64 before the cast, so a stored 3000000000 reads as 2147483647 instead
    // of wrapping.
    return int(std::clamp<qint64>(v, 0, std::numeric_limits<int>::max()));
}

// The first of each repeated string stays in its place, so ids keep the order in which they were
// stored.
QStringList uniqueList(const QStringList& list) {
    QStringList out;
    for (const QString& s : list)
        if (!out.contains(s)) out << s;
    return out;
}

// Replaces the value of a key already in the list without moving it, else appends. Pairs a:1, b:2,
// a:3 put in turn leave a:3, b:2.
template <class V>
void putInOrder(QList<std::pair<QString, V>>& map, const QString& key, V value) {
    for (auto& entry : map)
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    map.append({key, std::move(value)});
}

// A batch that puts back what the store holds now under every key of batch
// (a key it does not hold is removed; one of a type it cannot tell is left).
PreferencesBatch undoOf(const Preferences& p, const PreferencesBatch& batch) {
    PreferencesBatch undo;
    QStringList seen;
    for (const QString& key : batch.keys()) {
        // One undo entry per key is enough: nothing is written here, so a repeated key would read
        // the same stored value again.
        if (seen.contains(key)) continue;
        seen << key;
        const std::optional<Preferences::ValueType> type = p.typeOf(key);
        if (!p.containsKey(key)) {
            undo.remove(key);
            continue;
        }
        if (!type) continue;
        switch (*type) {
        case Preferences::ValueType::Bool: undo.setBool(key, *p.getBool(key)); break;
        case Preferences::ValueType::Int: undo.setInt(key, *p.getInt(key)); break;
        case Preferences::ValueType::Double: undo.setDouble(key, *p.getDouble(key)); break;
        case Preferences::ValueType::String: undo.setString(key, *p.getString(key)); break;
        case Preferences::ValueType::StringList: undo.setStringList(key, *p.getStringList(key)); break;
        }
    }
    return undo;
}

}  // namespace

// Opens nothing yet; store() asks the source at the first need. The clock is held by reference.
GameProgressService::GameProgressService(StoreSource store, const ProgressClock& clock)
    : storeSource_(std::move(store)), clock_(clock) {}

GameProgressService::~GameProgressService() = default;

GameProgressService& GameProgressService::instance() {
    // Declared before the service, so it is built first and destroyed last, as the reference the
    // service holds to it requires.
    static const SystemProgressClock clock;
    static GameProgressService service([] { return Preferences::openDefault(); }, clock);
    return service;
}

std::shared_ptr<Preferences> GameProgressService::store() {
    if (store_) return store_;
    // A PreferencesError leaves store_ null, so the next call asks the source again; once opened,
    // the same handle is reused.
    try {
        store_ = storeSource_();
    } catch (const PreferencesError& e) {
        qWarning().noquote() << "GameProgressService: the preferences store cannot be opened:" << e.what();
    }
    return store_;
}

// After one successful read this does not touch the store again, so values changed in memory are
// not replaced by stored ones before an operation.
bool GameProgressService::ensureLoaded() { return loaded_ || readStore(); }

QCoro::Task<void> GameProgressService::load() {
    // Reads even when already loaded: the stored main fields then replace those in memory, while
    // today's block is merged by readDailyBlock().
    lastLoadSucceeded_ = readStore();
    co_return;
}

bool GameProgressService::readStore() {
    const std::shared_ptr<Preferences> handle = store();
    // Returns before any field is touched, so a store that cannot be opened leaves the values in
    // memory as they were.
    if (!handle) return false;
    Preferences& p = *handle;
    if (!p.containsKey(keys::kInitialized)) {
        // The mark and the starting coins go in one commit, so the mark is not stored without
        // them. A failed commit does not stop the load; it shows in lastSaveSucceeded_.
        PreferencesBatch first;
        first.setBool(keys::kInitialized, true);
        // A store that already holds coins (written before the mark existed) keeps them.
        if (!p.getInt(keys::kCoins)) first.setInt(keys::kCoins, kStartingCoins);
        commitTo(first);
    }

    totalXP_ = readCount(p, keys::kTotalXP);
    coins_ = readCount(p, keys::kCoins);
    streak_ = readCount(p, keys::kStreak);
    gamesPlayed_ = readCount(p, keys::kGamesPlayed);
    lastDailyDate_ = p.getString(keys::kLastDailyDate).value_or(QString());
    lastActiveDate_ = p.getString(keys::kLastActiveDate).value_or(QString());
    purchasedItems_ = uniqueList(p.getStringList(keys::kPurchasedItems).value_or(QStringList()));
    bgmEnabled_ = p.getBool(keys::kBgmEnabled).value_or(true);
    doubleCoinGames_ = readCount(p, keys::kDoubleCoinGames);
    perfectGames_ = readCount(p, keys::kPerfectGames);
    achievements_ = uniqueList(p.getStringList(keys::kAchievements).value_or(QStringList()));
    avatarPresetId_ = p.getString(keys::kAvatarPresetId).value_or(QStringLiteral("default"));
    nickname_ = p.getString(keys::kNickname).value_or(QString());

    equippedAvatar_.clear();
    // An entry such as hat:red gives slot hat and item red. One with no colon, with several or
    // with an empty half is skipped, and is gone from the store after the next main save.
    for (const QString& entry : p.getStringList(keys::kAvatarEquipped).value_or(QStringList())) {
        const QStringList parts = entry.split(QLatin1Char(':'));
        if (parts.size() == 2 && !parts[0].isEmpty() && !parts[1].isEmpty())
            putInOrder(equippedAvatar_, parts[0], parts[1]);
    }

    // Best scores of the games in the game list's order and of card and
    // writing practice, then any other key's that a save has written, so no
    // best is forgotten over a restart.
    highScores_.clear();
    // Only a best above 0 is kept, and it is cut to the largest int before the cast.
    auto readBest = [&](const QString& gameKey) {
        const std::optional<qint64> best = p.getInt(keys::kHighScorePrefix + gameKey);
        if (best && *best > 0)
            putInOrder(highScores_, gameKey, int(std::min<qint64>(*best, std::numeric_limits<int>::max())));
    };
    for (const GameDescriptor* game : GameCatalog::all())
        if (!game->rewardKey.isEmpty()) readBest(game->rewardKey);
    for (QLatin1String practiceKey : keys::kPracticeKeys) readBest(practiceKey);
    // Sorting makes the place of these keys independent of the order in which the store lists its
    // keys.
    QStringList otherKeys;
    for (const QString& key : p.getKeys())
        if (key.startsWith(keys::kHighScorePrefix)) otherKeys << key.mid(keys::kHighScorePrefix.size());
    otherKeys.sort();
    // The list also holds the keys read above; the test skips those.
    for (const QString& gameKey : otherKeys)
        if (!highScore(gameKey)) readBest(gameKey);

    wrongChars_.clear();
    for (const QString& entry : p.getStringList(keys::kWrongChars).value_or(QStringList())) {
        const QStringList parts = entry.split(QLatin1Char(':'));
        bool ok = false;
        // ok stays false unless there are exactly two parts, so x:3 is taken, while x, x:abc and,
        // by the test below, x:0 are dropped.
        const int count = parts.size() == 2 ? parts[1].toInt(&ok, 10) : 0;
        if (ok && count >= 1) putInOrder(wrongChars_, parts[0], count);
    }

    // Needs the streak and the last daily date read above. A streak set to 0 here is changed in
    // memory only and reaches the store with the next main save.
    validateStreak();
    readDailyBlock(p);

    // Reset first, so that an empty or unreadable text gives the default instead of the
    // configuration from an earlier load.
    avatarConfig_ = AvatarConfig();
    const QString configText = p.getString(keys::kAvatarConfig).value_or(QString());
    if (!configText.isEmpty()) {
        try {
            avatarConfig_ = AvatarConfig::fromJson(configText);
        } catch (const AvatarConfigError&) {
            // Not a configuration this version can read: the default avatar.
        }
    }

    loaded_ = true;
    // Queued rather than called, so listeners do not run in the middle of an operation that
    // triggered this read through ensureLoaded().
    queueNotification();
    return true;
}

// Picks one of three outcomes: today's block in memory is merged with a stored one of the same
// date, else a stored block of today is taken whole, else the day starts empty. At the first load
// the date in memory is empty, which is not a current day, so the stored block decides.
void GameProgressService::readDailyBlock(const Preferences& p) {
    const QString storedDate = p.getString(keys::kDailyTrackingDate).value_or(QString());
    const int games = readCount(p, keys::kDailyGamesPlayed);
    const int learned = readCount(p, keys::kDailyCharsLearned);
    const int written = readCount(p, keys::kDailyCharsWritten);
    const bool quiz = p.getBool(keys::kDailyQuizCompleted).value_or(false);
    const bool flip = p.getBool(keys::kDailyFlipCardDone).value_or(false);
    const bool task = p.getBool(keys::kDailyLearningTaskDone).value_or(false);
    const bool write = p.getBool(keys::kDailyWritePadDone).value_or(false);

    if (isCurrentDay(dailyTrackingDate_)) {
        // Today's block in memory stays; a stored block of the same day can
        // only add to it. A stored block of another day is not today's.
        if (storedDate != dailyTrackingDate_) return;
        // The larger count wins instead of the sum, since both blocks may count the same activity:
        // 3 in memory and 2 stored give 3, not 5. A flag set on either side stays set.
        dailyGamesPlayed_ = std::max(dailyGamesPlayed_, games);
        dailyCharsLearned_ = std::max(dailyCharsLearned_, learned);
        dailyCharsWritten_ = std::max(dailyCharsWritten_, written);
        dailyQuizCompleted_ = dailyQuizCompleted_ || quiz;
        dailyFlipCardDone_ = dailyFlipCardDone_ || flip;
        dailyLearningTaskDone_ = dailyLearningTaskDone_ || task;
        dailyWritePadDone_ = dailyWritePadDone_ || write;
        return;
    }
    if (isCurrentDay(storedDate)) {
        // The stored date is kept as it stands, even when it is tomorrow's after the clock was set
        // back, so later comparisons still match the stored block.
        dailyTrackingDate_ = storedDate;
        dailyGamesPlayed_ = games;
        dailyCharsLearned_ = learned;
        dailyCharsWritten_ = written;
        dailyQuizCompleted_ = quiz;
        dailyFlipCardDone_ = flip;
        dailyLearningTaskDone_ = task;
        dailyWritePadDone_ = write;
        return;
    }
    // Clears the fields only; the old block stays in the store until saveDailyTracking()
    // overwrites it.
    dailyTrackingDate_.clear();
    dailyGamesPlayed_ = dailyCharsLearned_ = dailyCharsWritten_ = 0;
    dailyQuizCompleted_ = dailyFlipCardDone_ = dailyLearningTaskDone_ = dailyWritePadDone_ = false;
}

// The streak stands when the last daily date is yesterday, today or tomorrow. With today the 10th,
// the 9th, 10th and 11th keep it and the 8th or 12th ends it. Unreadable text also ends it, as no
// day count differs from -1; an empty date leaves the streak alone.
void GameProgressService::validateStreak() {
    if (!lastDailyDate_.isEmpty() && !isCurrentDay(lastDailyDate_) && daysFromToday(lastDailyDate_) != -1) streak_ = 0;
}

// A store that cannot be opened counts as a failed save. The warning names the keys, not their
// values.
bool GameProgressService::commitTo(const PreferencesBatch& batch) {
    const std::shared_ptr<Preferences> handle = store();
    lastSaveSucceeded_ = handle && handle->commit(batch);
    if (!lastSaveSucceeded_)
        qWarning().noquote() << "GameProgressService: progress not saved:" << batch.keys().join(QLatin1Char(' '));
    return lastSaveSucceeded_;
}

// Must hold every field that mainBatch() writes: one missing here would keep its new value after
// an undone award and be stored by the next save. The daily block, the wrong characters and the
// music switch are left out because the main save does not write them.
struct GameProgressService::MainState {
    int totalXP, coins, streak, gamesPlayed;
    QString lastDailyDate, lastActiveDate;
    QStringList purchasedItems;
    int doubleCoinGames, perfectGames;
    QStringList achievements;
    QString avatarPresetId, nickname;
    SlotMap equippedAvatar;
    QList<std::pair<QString, int>> highScores;
    AvatarConfig avatarConfig;
};

GameProgressService::MainState GameProgressService::mainState() const {
    // The values are matched to MainState by position, so the order must follow the struct; two
    // swapped counts would still compile.
    return {totalXP_,        coins_,        streak_,         gamesPlayed_,   lastDailyDate_,  lastActiveDate_,
            purchasedItems_, doubleCoinGames_, perfectGames_, achievements_, avatarPresetId_, nickname_,
            equippedAvatar_, highScores_,   avatarConfig_};
}

void GameProgressService::restoreMainState(const MainState& m) {
    totalXP_ = m.totalXP;
    coins_ = m.coins;
    streak_ = m.streak;
    gamesPlayed_ = m.gamesPlayed;
    lastDailyDate_ = m.lastDailyDate;
    lastActiveDate_ = m.lastActiveDate;
    purchasedItems_ = m.purchasedItems;
    doubleCoinGames_ = m.doubleCoinGames;
    perfectGames_ = m.perfectGames;
    achievements_ = m.achievements;
    avatarPresetId_ = m.avatarPresetId;
    nickname_ = m.nickname;
    equippedAvatar_ = m.equippedAvatar;
    highScores_ = m.highScores;
    avatarConfig_ = m.avatarConfig;
}

PreferencesBatch GameProgressService::mainBatch() const {
    QStringList equipped;
    // The slot:item form is what readStore() splits again.
    for (const auto& [slot, item] : equippedAvatar_) equipped << slot + QLatin1Char(':') + item;
    PreferencesBatch b;
    b.setInt(keys::kTotalXP, totalXP_)
        .setInt(keys::kCoins, coins_)
        .setInt(keys::kStreak, streak_)
        .setInt(keys::kGamesPlayed, gamesPlayed_)
        .setString(keys::kLastDailyDate, lastDailyDate_)
        .setString(keys::kLastActiveDate, lastActiveDate_)
        .setStringList(keys::kPurchasedItems, purchasedItems_)
        .setInt(keys::kDoubleCoinGames, doubleCoinGames_)
        .setInt(keys::kPerfectGames, perfectGames_)
        .setStringList(keys::kAchievements, achievements_)
        .setString(keys::kAvatarPresetId, avatarPresetId_)
        .setString(keys::kNickname, nickname_)
        .setStringList(keys::kAvatarEquipped, equipped);
    // Each best has its own key, and no key is removed here. A game's first best is absent from
    // the store before the save, so undoOf() turns it into a removal.
    for (const auto& [gameKey, best] : highScores_) b.setInt(keys::kHighScorePrefix + gameKey, best);
    b.setString(keys::kAvatarConfig, avatarConfig_.toJson());
    return b;
}

bool GameProgressService::saveMain() {
    // Never write the fields' initial values over progress that was not read.
    if (!loaded_) return lastSaveSucceeded_ = false;
    return commitTo(mainBatch());
}

GameReward GameProgressService::notStoredReward() {
    GameReward lost;
    lost.stored = false;
    // Callers reach this with the fields unchanged or already restored, so the level is the one
    // from before the award.
    lost.level = level();
    ++awardsNotStored_;
    return lost;
}

// The caller takes the snapshot before its first change. With 50 coins and an award of 5, the
// batch holds 55 and the undo 50; after a failed commit both coins_ and the store's copy are back
// at 50.
bool GameProgressService::saveMainOrUndo(const MainState& before) {
    // A null handle stands for both a service not yet loaded and a store that cannot be opened;
    // either way nothing is written and the fields go back.
    const std::shared_ptr<Preferences> handle = loaded_ ? store() : nullptr;
    const PreferencesBatch batch = mainBatch();
    // What the store holds now under the batch's keys: the store keeps a
    // failed write's values in its copy, and a later read or write of the
    // store would otherwise bring them back.
    const PreferencesBatch undo = handle ? undoOf(*handle, batch) : PreferencesBatch();
    if (handle && commitTo(batch)) return true;
    restoreMainState(before);
    // Commits directly instead of through commitTo(), so the outcome of the undo is neither logged
    // nor taken for that of the save.
    if (handle && !undo.isEmpty()) handle->commit(undo);
    // Also needed for the null handle, where commitTo() was not called.
    lastSaveSucceeded_ = false;
    return false;
}

bool GameProgressService::saveDailyTracking() {
    // Comes before the load test and the write, so listeners hear of the change even when it
    // cannot be saved; the fields are not undone.
    announceChange();
    if (!loaded_) return lastSaveSucceeded_ = false;
    PreferencesBatch b;
    b.setString(keys::kDailyTrackingDate, dailyTrackingDate_)
        .setInt(keys::kDailyGamesPlayed, dailyGamesPlayed_)
        .setInt(keys::kDailyCharsLearned, dailyCharsLearned_)
        .setInt(keys::kDailyCharsWritten, dailyCharsWritten_)
        .setBool(keys::kDailyQuizCompleted, dailyQuizCompleted_)
        .setBool(keys::kDailyFlipCardDone, dailyFlipCardDone_)
        .setBool(keys::kDailyLearningTaskDone, dailyLearningTaskDone_)
        .setBool(keys::kDailyWritePadDone, dailyWritePadDone_);
    return commitTo(b);
}

bool GameProgressService::saveWrongChars() {
    if (!loaded_) return lastSaveSucceeded_ = false;
    QStringList entries;
    // The whole list is rewritten each time, so a character taken out of wrongChars_ disappears
    // from the store too.
    for (const auto& [character, count] : wrongChars_) entries << character + QLatin1Char(':') + QString::number(count);
    return commitTo(PreferencesBatch().setStringList(keys::kWrongChars, entries));
}

void GameProgressService::queueNotification() {
    // A zero timer fires from the event loop, after the running code has returned to it.
    QTimer::singleShot(0, &notifyContext_, [this] { announceChange(); });
}

// Asks the clock at each call, so a change of day is noticed without a reload.
QDate GameProgressService::today() const { return clock_.now().date(); }
QString GameProgressService::todayString() const { return today().toString(Qt::ISODate); }
QString GameProgressService::yesterdayString() const { return today().addDays(-1).toString(Qt::ISODate); }

// Negative for past dates: with today the 10th, the 9th gives -1 and the 11th gives 1.
std::optional<qint64> GameProgressService::daysFromToday(const QString& date) const {
    const QDate d = QDate::fromString(date, Qt::ISODate);
    if (!d.isValid()) return std::nullopt;
    return today().daysTo(d);
}

bool GameProgressService::isCurrentDay(const QString& date) const {
    const std::optional<qint64> days = daysFromToday(date);
    // An empty optional equals neither number, so an empty or unreadable date is not a current
    // day.
    return days == 0 || days == 1;
}

// An empty result means no best is held; a held best is at least 1, as loading and awarding both
// skip lower scores.
std::optional<int> GameProgressService::highScore(const QString& gameKey) const {
    for (const auto& [key, best] : highScores_)
        if (key == gameKey) return best;
    return std::nullopt;
}

}  // namespace quillon
