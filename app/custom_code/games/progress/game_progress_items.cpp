// The progress service's remaining operations: weak characters, items and
// their avatar achievements, and the profile setters.

#include "app/custom_code/games/progress/game_progress_service.h"

#include "app/custom_code/games/progress/capped_count.h"
#include "app/custom_code/games/progress/progress_keys.h"
#include "app/loomwork/prefs/preferences_batch.h"

#include <algorithm>

namespace quillon {

namespace keys = progress_keys;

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
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    QStringList out;
    for (const auto& entry : sorted) out << entry.first;
    return out;
}

QCoro::Task<bool> GameProgressService::purchaseItem(const QString& itemId, int cost) {
    co_return purchase(itemId, cost);
}

bool GameProgressService::purchase(const QString& itemId, int cost) {
    const bool sold = std::any_of(keys::kItemPrefixes.begin(), keys::kItemPrefixes.end(), [&](QLatin1String prefix) {
        return itemId.size() > prefix.size() && itemId.startsWith(prefix);
    });
    if (!sold || cost < 0) return false;
    ensureLoaded();
    if (hasItem(itemId) || coins_ < cost) return false;
    coins_ -= cost;
    purchasedItems_ << itemId;
    // The avatar achievements go into the same save as the purchase.
    if (itemId.startsWith(keys::kLegacyAvatarPrefix)) checkAvatarAchievements();
    saveMain();
    return true;
}

void GameProgressService::checkAvatarAchievements() {
    auto customised = [](const QString& item) {
        return !item.isEmpty() && !item.startsWith(keys::kDefaultAvatarPrefix);
    };
    auto slotCustomised = [&](const char* slot) {
        return std::any_of(equippedAvatar_.begin(), equippedAvatar_.end(),
                           [&](const auto& e) { return e.first == QLatin1String(slot) && customised(e.second); });
    };
    const qsizetype owned = std::count_if(purchasedItems_.begin(), purchasedItems_.end(), [](const QString& item) {
        return item.startsWith(keys::kLegacyAvatarPrefix);
    });
    const bool anyCustomised = std::any_of(equippedAvatar_.begin(), equippedAvatar_.end(),
                                           [&](const auto& e) { return customised(e.second); });
    const std::pair<const char*, bool> checks[] = {
        {"avatar_first", anyCustomised},
        {"avatar_5", owned >= 5},
        {"avatar_10", owned >= 10},
        {"avatar_full", slotCustomised("head") && slotCustomised("outfit") && slotCustomised("accessory")},
    };
    for (const auto& [id, holds] : checks) {
        const QString achievement = QString::fromLatin1(id);
        if (holds && !achievements_.contains(achievement)) achievements_ << achievement;
    }
}

QCoro::Task<void> GameProgressService::setNickname(const QString& nickname) {
    ensureLoaded();
    nickname_ = nickname.trimmed();
    announceChange();
    saveMain();
    co_return;
}

QCoro::Task<void> GameProgressService::setAvatarConfig(const AvatarConfig& config) {
    ensureLoaded();
    avatarConfig_ = config;
    saveMain();
    co_return;
}

QCoro::Task<void> GameProgressService::setBgmEnabled(bool on) {
    bgmEnabled_ = on;
    if (!on && onStopBgm) onStopBgm();
    commitTo(PreferencesBatch().setBool(keys::kBgmEnabled, on));
    co_return;
}

}  // namespace quillon
