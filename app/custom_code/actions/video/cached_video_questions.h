#pragma once
// What both question screens do for a video: ask the cache first, and on a
// miss run the generation service and store a set that holds questions. A
// store error is logged and the questions are still given: they cost an AI
// call and the screen can use them.
//
// The screen may say that it no longer wants the answer (another video was
// loaded meanwhile): checked after the cache lookup and after the
// generation, so a stale set is neither stored nor given.

#include "app/backend/gemini/gemini_calls.h"
#include "app/custom_code/actions/video/video_question_generation_result.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace quillon {

class VideoQuestionCacheService;
class VideoQuestionGenerationService;

class CachedVideoQuestions {
public:
    struct Outcome {
        // None on a stale request, or when no step gave a question.
        std::optional<VideoQuestionGenerationResult> result;
        bool fromCache = false;
        // The request went stale before it was done.
        bool stale = false;
    };

    // Both services must outlive this object.
    CachedVideoQuestions(VideoQuestionCacheService& cache, VideoQuestionGenerationService& generator)
        : cache_(cache), generator_(generator) {}

    // stillWanted may be empty (always wanted).
    QCoro::Task<Outcome> questionsFor(NoticeCallback notice, bool rich, int levelIndex, QString videoUrl,
                                      std::function<bool()> stillWanted = {});

private:
    VideoQuestionCacheService& cache_;
    VideoQuestionGenerationService& generator_;
};

}  // namespace quillon
