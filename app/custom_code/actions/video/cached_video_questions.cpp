/*
 * Answers a request for a video's questions from the cache, or else from the generator, whose
 * non-empty results are then saved. The caller's wish is asked again after the lookup and after
 * the generation, the two long waits before a result is settled, but not after the save.
 */
#include "app/custom_code/actions/video/cached_video_questions.h"

#include "app/custom_code/actions/video/video_question_cache_service.h"
#include "app/custom_code/actions/video/video_question_clock.h"
#include "app/custom_code/actions/video/video_question_generation_service.h"

#include <QDebug>

namespace quillon {

QCoro::Task<CachedVideoQuestions::Outcome> CachedVideoQuestions::questionsFor(NoticeCallback notice, bool rich,
                                                                              int levelIndex, QString videoUrl,
                                                                              std::function<bool()> stillWanted) {
    Outcome outcome;
    // An empty callback never counts as stale. The reference stays valid across the waits because
    // the parameter lives in the coroutine's frame.
    auto stale = [&stillWanted] { return stillWanted && !stillWanted(); };

    const auto cached = co_await cache_.loadVideoQuestionCache(videoUrl, levelIndex, rich);
    if (stale()) {
        outcome.stale = true;
        co_return outcome;
    }
    if (cached) {
        outcome.result = cached->toResult();
        outcome.fromCache = true;
        co_return outcome;
    }

    auto result = co_await generator_.generateVideoQuestionsFromVideoUrl(notice, rich, levelIndex, videoUrl);
    if (stale()) {
        outcome.stale = true;
        co_return outcome;
    }
    // An empty set is not saved, so the next request for it generates again. It is still handed to
    // the caller as it came.
    if (result && !result->questions.isEmpty()) {
        const auto entry = VideoQuestionCacheEntry::fromResult(*result, cache_.clock().nowMillis());
        const VideoQuestionCacheWrite write = co_await cache_.saveVideoQuestionCache(videoUrl, levelIndex, entry, rich);
        if (!write.ok) qDebug().noquote() << "[VideoQuestionCache] the questions were not stored:" << write.error;
    }
    // Moved only now, since the cache entry above is built from the same result.
    outcome.result = std::move(result);
    co_return outcome;
}

}  // namespace quillon
