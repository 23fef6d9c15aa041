#pragma once
// One cached question set for a video address, a pupil level and a mode, and
// its stored JSON form (members in a fixed order: questions, contextText,
// descriptionText, hints, usedTranscript, source, updatedAtMillis).

#include "app/custom_code/actions/video/video_question_generation_result.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

namespace quillon {

struct VideoQuestionCacheEntry {
    QStringList questions;
    QString contextText;
    QString descriptionText;
    QStringList hints;
    bool usedTranscript = false;
    QString source;
    // When the entry was made, in milliseconds since the epoch.
    qint64 updatedAtMillis = 0;

    nlohmann::ordered_json toJson() const;
    // Reads a decoded object: missing lists are empty, blank items dropped
    // (kept ones untrimmed), texts as they stand, "usedTranscript" true only
    // for the JSON true, and a missing or non-integer "updatedAtMillis" is
    // nowMillis. Throws std::invalid_argument when "questions" or "hints" is
    // present but not a list.
    static VideoQuestionCacheEntry fromJson(const nlohmann::ordered_json& json, qint64 nowMillis);

    static VideoQuestionCacheEntry fromResult(const VideoQuestionGenerationResult& result, qint64 updatedAtMillis);
    VideoQuestionGenerationResult toResult() const;

    bool operator==(const VideoQuestionCacheEntry&) const = default;
};

}  // namespace quillon
