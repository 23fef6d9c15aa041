#pragma once
// The video question cache: each generated set is kept as JSON text in the
// preferences store under "vq_cache_" + the address hash in base 36 + "_" +
// the level index + "_" + "rich" or "basic", so the same video, grade and
// mode give the stored set at once. Entries never expire and are never
// removed; a later store under the same key replaces one. The two modes
// never share an entry.
//
// A stored text that is not JSON, not an object, has a list member of the
// wrong type or no usable question is a miss, left in place. Saving reports
// a store error to its caller instead of hiding it.

#include "app/custom_code/actions/video/video_question_cache_entry.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quillon {

class Preferences;
class VideoQuestionClock;

// Jenkins's one-at-a-time hash of a text over its UTF-16 code units, kept to
// 30 bits, never 0.
quint32 videoQuestionTextHash(const QString& text);
// The hash of the normalised address (scheme, "://", host, path and a
// non-empty query; no port, user or fragment).
quint32 videoQuestionAddressHash(const QString& address);
// The address as it is hashed; an address that cannot be parsed stands as it is.
QString normalizedVideoAddress(const QString& address);
QString buildVideoQuestionCacheKey(const QString& address, int levelIndex, bool rich);

struct VideoQuestionCacheWrite {
    bool ok = false;
    // Why the entry was not stored; empty when it was.
    QString error;
};

class VideoQuestionCacheService {
public:
    // Gives the preferences store; asked at every load and save, so a store
    // that failed to open is tried again next time (PreferencesError).
    using StoreSource = std::function<std::shared_ptr<Preferences>()>;

    // The clock must outlive the service.
    VideoQuestionCacheService(StoreSource store, const VideoQuestionClock& clock);

    // The program's cache: the app's preferences store and the system clock.
    static VideoQuestionCacheService& instance();

    QCoro::Task<std::optional<VideoQuestionCacheEntry>> loadVideoQuestionCache(QString address, int levelIndex,
                                                                               bool rich);
    QCoro::Task<VideoQuestionCacheWrite> saveVideoQuestionCache(QString address, int levelIndex,
                                                                VideoQuestionCacheEntry entry, bool rich);

    const VideoQuestionClock& clock() const { return clock_; }

private:
    StoreSource store_;
    const VideoQuestionClock& clock_;
};

}  // namespace quillon
