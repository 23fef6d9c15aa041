#pragma once
// The outcome of one AI question generation for a video: a plain record,
// made once and not changed afterwards.

#include <QString>
#include <QStringList>

namespace quillon {

struct VideoQuestionGenerationResult {
    // The question texts in the AI's order; never empty in a returned result.
    QStringList questions;
    // Preparation details of rich mode; empty in basic mode or when the AI gave none.
    QString context;
    QString description;
    QStringList hints;
    // True only when the questions came from the transcript.
    bool usedTranscript = false;
    // "youtube-downloaded-video", "youtube-transcript", "youtube-metadata" or "direct-video".
    QString source;

    bool operator==(const VideoQuestionGenerationResult&) const = default;
};

namespace video_source {
inline constexpr auto kDownloadedVideo = "youtube-downloaded-video";
inline constexpr auto kTranscript = "youtube-transcript";
inline constexpr auto kMetadata = "youtube-metadata";
inline constexpr auto kDirectVideo = "direct-video";
}  // namespace video_source

}  // namespace quillon
