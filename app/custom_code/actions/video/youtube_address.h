#pragma once
// How the app reads YouTube addresses: whether an address is YouTube's, the
// video id it names, and the standard watch address of an id. Pure functions.
//
// An address is YouTube's when its host contains the main domain or the
// short-link domain (so the mobile and music sites count). Only ids of the
// form YouTube gives (eleven letters, digits, "_" or "-") are ever used in a
// request or a file name.

#include <QString>
#include <QUrl>

#include <optional>

namespace quillon {

// The host test, on an address parsed leniently; false when it cannot be parsed.
bool isYouTubeUrl(const QString& address);

// The id of a YouTube address: a short link's first path segment; else the
// query value "v" when not empty; else the segment after "shorts"; else, when
// embedForms, the segment after "embed". None for any other address. The id
// is not validated here.
std::optional<QString> extractYouTubeVideoId(const QString& address, bool embedForms = true);

// True for eleven characters of A-Z, a-z, 0-9, "_" and "-".
bool isValidYouTubeVideoId(const QString& id);

// "https://www.youtube.com/watch?v=" followed by the id: the address a video
// is known by (in prompts and in the oEmbed query), whatever host serves the
// requests.
QString youtubeWatchAddress(const QString& id);
// The watch address of a video played from a playlist: the one above with
// "list" = the playlist id (percent-encoded).
QString youtubeWatchAddress(const QString& id, const QString& playlistId);

// A video's default thumbnail on YouTube's image host:
// "https://i.ytimg.com/vi/" + id + "/mqdefault.jpg".
QString youtubeDefaultThumbnail(const QString& id);
// The image host's name, which the default thumbnail and search results use.
inline constexpr auto kYouTubeImageHost = "i.ytimg.com";

// The playlist a text names: the trimmed text as an address with a non-empty
// "list" query value; else the first "[?&]list=" run of id characters in the
// text; else the trimmed text itself when it is a bare "PL" id of at least ten
// characters. None for empty text and anything else. The id is not validated
// here.
std::optional<QString> extractYouTubePlaylistId(const QString& text);

// An absolute http or https address with a host: the only kind of address
// taken from YouTube's own data (caption tracks, streams) that is fetched.
bool isWebAddress(const QUrl& url);

}  // namespace quillon
