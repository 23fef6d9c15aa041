#include "app/custom_code/actions/video/youtube_video_reading.h"

#include <QSet>

namespace quillon {

using namespace Qt::StringLiterals;

namespace {
// Far more than any reader's limit needs at YouTube's page sizes.
constexpr int kMostPages = 100;
}  // namespace

QCoro::Task<YouTubeVideoReading> readYouTubeVideos(YouTubeClient& client, YouTubeVideoSource source, QString id,
                                                   int limit, QString leaveOut, std::function<bool()> stillWanted) {
    YouTubeVideoReading reading;
    QString continuation;
    QSet<QString> seenTokens;
    // A channel's later pages name no owner: its videos take the first page's.
    QString owner;
    for (int pages = 0; pages < kMostPages && reading.videos.size() < limit; ++pages) {
        // One await per statement: an await inside a conditional expression
        // is miscompiled by the compiler we build with.
        YouTubeVideoPage page;
        if (source == YouTubeVideoSource::playlist)
            page = co_await client.playlistVideos(id, continuation);
        else
            page = co_await client.channelUploads(id, continuation);
        if (!page.ok()) {
            reading.error = page.error;
            co_return reading;
        }
        for (const YouTubeVideo& video : page.videos) {
            if (reading.videos.size() >= limit) break;
            if (!leaveOut.isEmpty() && video.id == leaveOut) continue;
            YouTubeVideo kept = video;
            if (source == YouTubeVideoSource::channelUploads) {
                if (kept.channelId.isEmpty()) kept.channelId = id;
                if (kept.author.isEmpty()) kept.author = owner;
                if (owner.isEmpty()) owner = kept.author;
            }
            reading.videos << kept;
        }
        if (page.videos.isEmpty() || page.continuation.isEmpty() || seenTokens.contains(page.continuation)) break;
        seenTokens.insert(page.continuation);
        continuation = page.continuation;
        if (stillWanted && !stillWanted()) break;
    }
    co_return reading;
}

QString youtubeDurationText(std::optional<qint64> seconds) {
    if (!seconds || *seconds < 0) return {};
    const qint64 s = *seconds;
    return u"%1:%2:%3"_s.arg(s / 3600).arg((s / 60) % 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace quillon
