/*
 * Keeps evaluation results in a hash table that is read and written through the same derived key,
 * so a result is found again only for the identical text and level.
 */
#include "app/custom_code/assessment/comp_control_flows/comp_result_cache.h"

#include <QCryptographicHash>

namespace quillon {

QString CompResultCache::cacheKey(const QString& text, StudentLevel level) {
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QString::fromLatin1(digest) + QLatin1Char('_') + enumText(level);
}

std::optional<StudentResultStruct> CompResultCache::find(const QString& text, StudentLevel level) const {
    const auto it = entries_.constFind(cacheKey(text, level));
    if (it == entries_.cend()) return std::nullopt;
    return *it;
}

void CompResultCache::store(const QString& text, StudentLevel level, const StudentResultStruct& result) {
    // QHash::insert replaces the value under an existing key, so the latest result for a pair
    // wins.
    entries_.insert(cacheKey(text, level), result);
}

}  // namespace quillon
