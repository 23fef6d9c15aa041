#pragma once
// The JSON the YouTube client sends to the search and browse endpoints and
// how it reads their replies. Pure functions.
//
// Requests are small JSON objects: the client context plus the query, the
// browse id (with the tab's params for a channel's uploads) or a
// continuation token. A reply is read by walking it for the renderers it
// holds, wherever YouTube nests them: "videoRenderer", "gridVideoRenderer"
// and "playlistVideoRenderer" (videos), "playlistRenderer" (playlists),
// "channelRenderer", "radioRenderer" and "shelfRenderer" (other kinds), and
// the first "continuationCommand" token. Nesting is capped before decoding.
//
// Reading is defensive: an item without a valid id is skipped, a missing
// text is empty, a thumbnail that is not an http(s) address is dropped, and
// at most kYouTubeItemsPerPage items of a page are kept. Texts are kept as
// they stand (markup in a title stays literal text). A reply that is not
// JSON, or not an object, is an error.

#include "app/custom_code/actions/video/youtube_client.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillon {

inline constexpr int kYouTubeItemsPerPage = 500;

// The tab of a channel that lists its uploads.
inline constexpr auto kYouTubeUploadsParams = "EgZ2aWRlb3PyBgQKAjoA";

QByteArray youtubeSearchRequest(const QString& query);
QByteArray youtubeBrowseRequest(const QString& browseId, const QString& params = {});
QByteArray youtubeContinuationRequest(const QString& token);

YouTubeSearchPage readYouTubeSearchPage(const QByteArray& json);
// The videos of a playlist's or a channel's page. A video that names no
// channel of its own takes the page's channel (a channel's uploads list the
// owner once, in the page's metadata).
YouTubeVideoPage readYouTubeVideoPage(const QByteArray& json);

// "4:13", "1:02:03" or "59" as seconds; none for anything else.
std::optional<qint64> secondsOfDurationText(const QString& text);

// True for the ids YouTube gives playlists and channels: letters, digits,
// "_" and "-", 2 to 64 of them.
bool isValidYouTubeListId(const QString& id);

}  // namespace quillon
