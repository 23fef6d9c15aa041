/*
 * Keeps question sets as JSON text in the preferences store, under a key made from the address
 * hash, the level and the mode. Load and save build the key the same way and ask for the store
 * anew on each call. Load turns a store that will not open, or a damaged text, into a miss; save
 * hands the reason back to its caller.
 */
#include "app/custom_code/actions/video/video_question_cache_service.h"

#include "common/json/json_nesting.h"

#include "app/custom_code/actions/video/system_video_question_clock.h"
#include "app/loomwork/prefs/preferences.h"

#include <QDebug>
#include <QUrl>

#include <exception>

namespace quillon {

using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

// QUrl gives scheme and host in lower case, so addresses that differ only there share a key; path
// and query keep their case. An empty query adds nothing, so a trailing bare question mark makes
// no difference.
QString normalizedVideoAddress(const QString& address) {
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid()) return address;
    QString text = url.scheme() + u"://"_s + url.host(QUrl::FullyEncoded) + url.path(QUrl::FullyEncoded);
    const QString query = url.query(QUrl::FullyEncoded);
    if (!query.isEmpty()) text += u'?' + query;
    return text;
}

// The arithmetic relies on unsigned 32-bit wrap-around. Stored keys contain the outcome, so after
// a change to any step the existing entries would no longer be found.
quint32 videoQuestionTextHash(const QString& text) {
    quint32 h = 0;
    for (const QChar c : text) {
        h += c.unicode();
        h += h << 10;
        h ^= h >> 6;
    }
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    // Clears the top two bits: the text "a" arrives here as 0xca2e9442 and leaves as 0x0a2e9442.
    h &= (quint32(1) << 30) - 1;
    // An empty text stays 0 through all the steps and is returned as 1.
    return h == 0 ? 1 : h;
}

quint32 videoQuestionAddressHash(const QString& address) {
    return videoQuestionTextHash(normalizedVideoAddress(address));
}

// A hash of 35 is "z" in base 36, so level 3 in rich mode gives "vq_cache_z_3_rich".
QString buildVideoQuestionCacheKey(const QString& address, int levelIndex, bool rich) {
    return u"vq_cache_%1_%2_%3"_s.arg(QString::number(videoQuestionAddressHash(address), 36))
        .arg(levelIndex)
        .arg(rich ? u"rich"_s : u"basic"_s);
}

VideoQuestionCacheService::VideoQuestionCacheService(StoreSource store, const VideoQuestionClock& clock)
    : store_(std::move(store)), clock_(clock) {}

VideoQuestionCacheService& VideoQuestionCacheService::instance() {
    // Made before the cache that refers to it, and so destroyed after it at program end.
    static SystemVideoQuestionClock clock;
    static VideoQuestionCacheService cache([] { return Preferences::openDefault(); }, clock);
    return cache;
}

QCoro::Task<std::optional<VideoQuestionCacheEntry>> VideoQuestionCacheService::loadVideoQuestionCache(QString address,
                                                                                                      int levelIndex,
                                                                                                      bool rich) {
    const QString key = buildVideoQuestionCacheKey(address, levelIndex, rich);
    std::shared_ptr<Preferences> store;
    try {
        store = store_();
    } catch (const std::exception& e) {
        qDebug().noquote() << "[VideoQuestionCache] the store could not be opened:" << e.what();
        co_return std::nullopt;
    }
    if (!store) co_return std::nullopt;
    const std::optional<QString> stored = store->getString(key);
    if (!stored || stored->isEmpty()) co_return std::nullopt;
    try {
        const Json json = parseJsonCapped<Json>(stored->toStdString());
        if (!json.is_object()) co_return std::nullopt;
        VideoQuestionCacheEntry entry = VideoQuestionCacheEntry::fromJson(json, clock_.nowMillis());
        // A hit therefore has at least one question, and callers need not check for an empty set.
        if (entry.questions.isEmpty()) co_return std::nullopt;
        co_return entry;
    } catch (const std::exception&) {
        // A damaged entry is a miss; it stays until a new set replaces it.
        co_return std::nullopt;
    }
}

QCoro::Task<VideoQuestionCacheWrite> VideoQuestionCacheService::saveVideoQuestionCache(QString address, int levelIndex,
                                                                                       VideoQuestionCacheEntry entry,
                                                                                       bool rich) {
    // Starts as not stored; ok is set only after the write has succeeded, so each early return
    // carries false and a reason.
    VideoQuestionCacheWrite write;
    const QString key = buildVideoQuestionCacheKey(address, levelIndex, rich);
    std::shared_ptr<Preferences> store;
    try {
        store = store_();
    } catch (const std::exception& e) {
        write.error = u"the preferences store could not be opened: "_s + QString::fromLocal8Bit(e.what());
        co_return write;
    }
    if (!store) {
        write.error = u"there is no preferences store"_s;
        co_return write;
    }
    if (!store->setString(key, QString::fromStdString(entry.toJson().dump()))) {
        write.error = u"the preferences file could not be written"_s;
        co_return write;
    }
    write.ok = true;
    co_return write;
}

}  // namespace quillon
