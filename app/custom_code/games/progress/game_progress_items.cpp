// The progress service's remaining operations: weak characters, items and
// their avatar achievements, and the profile setters.

#include "app/custom_code/games/progress/game_progress_service.h"

#include "app/custom_code/games/progress/capped_count.h"
#include "app/custom_code/games/progress/progress_keys.h"
#include "app/loomwork/prefs/preferences_batch.h"

#include <algorithm>

namespace quillon {

namespace keys = progress_keys;

// Keeps one entry per character with its count of misses. A new character goes to the end with a
// count of 1, so the list stays in the order of first misses.
QCoro::Task<void> GameProgressService::recordWrongChar(const QString& character) {
    if (character.isEmpty()) co_return;
    ensureLoaded();
    auto it = std::find_if(wrongChars_.begin(), wrongChars_.end(), [&](const auto& e) { return e.first == character; });
    if (it != wrongChars_.end())
        it->second = addCapped(it->second, 1);
    else
        wrongChars_.append({character, 1});
    saveWrongChars();
}

// Each right answer takes back one miss, so a character missed three times needs three right
// answers to leave the list. One that is not listed changes nothing and causes no save.
QCoro::Task<void> GameProgressService::recordCorrectChar(const QString& character) {
    if (character.isEmpty()) co_return;
    ensureLoaded();
    auto it = std::find_if(wrongChars_.begin(), wrongChars_.end(), [&](const auto& e) { return e.first == character; });
    if (it == wrongChars_.end()) co_return;
    if (--it->second < 1) wrongChars_.erase(it);
    saveWrongChars();
}

QStringList GameProgressService::weakCharacters() const {
    QList<std::pair<QString, int>> sorted = wrongChars_;
    // Sorts a copy, most misses first, and leaves the stored list as it is. The stable sort keeps
    // ties in stored order: counts of 1, 3 and 1 come out as second, first, third.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    QStringList out;
    for (const auto& entry : sorted) out << entry.first;
    return out;
}

// Turns the outcome into yes or no. Callers that must tell a refusal from a failed save use
// buyItem().
QCoro::Task<bool> GameProgressService::purchaseItem(const QString& itemId, int cost) {
    co_return purchase(itemId, cost) == PurchaseOutcome::bought;
}

QCoro::Task<GameProgressService::PurchaseOutcome> GameProgressService::buyItem(const QString& itemId, int cost) {
    co_return purchase(itemId, cost);
}

GameProgressService::PurchaseOutcome GameProgressService::purchase(const QString& itemId, int cost) {
    // An id needs a known prefix and at least one character after it, so a bare prefix is refused.
    const bool sold = std::any_of(keys::kItemPrefixes.begin(), keys::kItemPrefixes.end(), [&](QLatin1String prefix) {
        return itemId.size() > prefix.size() && itemId.startsWith(prefix);
    });
    // A negative cost would add coins in the subtraction below.
    if (!sold || cost < 0) return PurchaseOutcome::refused;
    if (!ensureLoaded()) return PurchaseOutcome::notSaved;
    // An item can be owned only once. A balance equal to the cost is enough, and a cost of 0
    // passes.
    if (hasItem(itemId) || coins_ < cost) return PurchaseOutcome::refused;
    // Must be copied before the coins change, because a failed save is undone to this state.
    const MainState before = mainState();
    coins_ -= cost;
    purchasedItems_ << itemId;
    // The avatar achievements go into the same save as the purchase.
    if (itemId.startsWith(keys::kLegacyAvatarPrefix)) checkAvatarAchievements();
    // A purchase that was not written is undone: the coins and the item as before.
    if (!saveMainOrUndo(before)) return PurchaseOutcome::notSaved;
    // The world map and the other views of the coins show the new balance.
    announceChange();
    return PurchaseOutcome::bought;
}

// Judges the equipped slots and the built avatar side by side, and either can earn an achievement.
// It only adds to the list in memory, so the caller has to save afterwards. Achievements once
// earned stay, even when the avatar is changed back.
void GameProgressService::checkAvatarAchievements() {
    // An empty slot or a default item does not count as customised.
    auto customised = [](const QString& item) {
        return !item.isEmpty() && !item.startsWith(keys::kDefaultAvatarPrefix);
    };
    auto slotCustomised = [&](const char* slot) {
        return std::any_of(equippedAvatar_.begin(), equippedAvatar_.end(),
                           [&](const auto& e) { return e.first == QLatin1String(slot) && customised(e.second); });
    };
    const qsizetype legacyOwned = std::count_if(purchasedItems_.begin(), purchasedItems_.end(), [](const QString& item) {
        return item.startsWith(keys::kLegacyAvatarPrefix);
    });
    const bool anyCustomised = std::any_of(equippedAvatar_.begin(), equippedAvatar_.end(),
                                           [&](const auto& e) { return customised(e.second); });
    // The builder's items judge the same four: what the saved avatar wears,
    // and every avatar item owned (legacy, costumes, characters, accessories).
    const qsizetype avatarOwned = std::count_if(purchasedItems_.begin(), purchasedItems_.end(), [](const QString& item) {
        return std::any_of(keys::kAvatarItemPrefixes.begin(), keys::kAvatarItemPrefixes.end(),
                           [&](QLatin1String prefix) { return item.startsWith(prefix); });
    });
    const AvatarConfig& worn = avatarConfig_;
    const bool dressed = worn.costumeId() || worn.characterId();
    const bool hat = worn.accessory(QStringLiteral("hat")).has_value();
    const bool otherAccessory = std::any_of(worn.accessories().begin(), worn.accessories().end(), [](const auto& e) {
        return e.first != QLatin1String("hat") && !e.second.isEmpty();
    });
    const bool wearsItem = dressed || !worn.accessories().isEmpty();
    // The two owned counts are tested separately and not added together, since an item could match
    // both and would then count twice. For avatar_full, either three customised slots or a dressed
    // avatar with a hat and one more accessory will do.
    const std::pair<const char*, bool> checks[] = {
        {"avatar_first", anyCustomised || wearsItem},
        {"avatar_5", legacyOwned >= 5 || avatarOwned >= 5},
        {"avatar_10", legacyOwned >= 10 || avatarOwned >= 10},
        {"avatar_full", (slotCustomised("head") && slotCustomised("outfit") && slotCustomised("accessory")) ||
                            (dressed && hat && otherAccessory)},
    };
    for (const auto& [id, holds] : checks) {
        const QString achievement = QString::fromLatin1(id);
        // The test for an existing entry keeps the list free of duplicates, as this runs at every
        // avatar save and legacy avatar purchase.
        if (holds && !achievements_.contains(achievement)) achievements_ << achievement;
    }
}

QCoro::Task<void> GameProgressService::setNickname(const QString& nickname) {
    ensureLoaded();
    // A name made only of spaces becomes empty and is stored that way.
    nickname_ = nickname.trimmed();
    // Announced before the save, so listeners are told of the new name without waiting for the
    // write.
    announceChange();
    saveMain();
    co_return;
}

QCoro::Task<void> GameProgressService::setAvatarConfig(const AvatarConfig& config) {
    ensureLoaded();
    // Has to be set before the check below, which reads the avatar from this member.
    avatarConfig_ = config;
    // The builder's Save lands here: what the avatar now wears and owns may
    // earn the avatar achievements, saved with it.
    checkAvatarAchievements();
    saveMain();
    announceChange();
    co_return;
}

QCoro::Task<void> GameProgressService::setBgmEnabled(bool on) {
    bgmEnabled_ = on;
    // The callback is optional and runs only when music is switched off; switching it on starts
    // nothing here. The flag is already false by the time it runs.
    if (!on && onStopBgm) onStopBgm();
    // Writes just this one preference, apart from the main save used by the setters above.
    commitTo(PreferencesBatch().setBool(keys::kBgmEnabled, on));
    co_return;
}

}  // namespace quillon
