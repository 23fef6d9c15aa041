#pragma once
// Reading a playlist's videos or a channel's uploads a page at a time until
// enough are kept, and the duration text the screens show for such a video.
// Both search screens read through here.

#include "app/custom_code/actions/video/youtube_client.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace quillon {

enum class YouTubeVideoSource { playlist, channelUploads };

struct YouTubeVideoReading {
    // The videos kept, in YouTube's order: all that were read before an error.
    QList<YouTubeVideo> videos;
    // Why the reading stopped early; empty when it ended normally.
    QString error;

    bool ok() const { return error.isEmpty(); }
};

// Reads pages of the playlist's or channel's videos until `limit` videos are
// kept, the pages end, or a page fails (the error, with the videos read so
// far). A video whose id is `leaveOut` is skipped and not counted. An empty
// page, a continuation token seen before or a hundred pages end the reading,
// so a source that pages without end cannot hold the reader. When given,
// `stillWanted` is asked before every page after the first: false ends the
// reading there (the asker, and perhaps the client, has gone).
QCoro::Task<YouTubeVideoReading> readYouTubeVideos(YouTubeClient& client, YouTubeVideoSource source, QString id,
                                                   int limit, QString leaveOut = {},
                                                   std::function<bool()> stillWanted = {});

// Hours (no leading zero), minutes and seconds joined by ":": "0:04:13",
// "1:02:03"; empty when there is no duration.
QString youtubeDurationText(std::optional<qint64> seconds);

}  // namespace quillon
