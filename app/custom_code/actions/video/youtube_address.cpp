/*
 * Reads video and playlist ids out of addresses and builds the standard addresses from ids.
 * Parsing, host matching and path splitting are done by small helpers, and an address that cannot
 * be parsed ends as false or none. Extraction does not check an id's form, so a caller passes the
 * result through isValidYouTubeVideoId before relying on it. The address builders insert a video
 * id as given.
 */
#include "app/custom_code/actions/video/youtube_address.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace quillon {

using namespace Qt::StringLiterals;

namespace {

constexpr auto kMainDomain = "youtube.com";
constexpr auto kShortDomain = "youtu.be";

std::optional<QUrl> parsed(const QString& address) {
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid()) return std::nullopt;
    return url;
}

// The path's segments; "/a/b" gives a and b, an empty path none.
QStringList pathSegments(const QUrl& url) {
    // The leading slash is dropped first, otherwise the split would start with an empty segment
    // and a short link's id would no longer be the first one. A trailing slash still gives an
    // empty last segment.
    QString path = url.path();
    if (path.startsWith(u'/')) path.remove(0, 1);
    if (path.isEmpty()) return {};
    return path.split(u'/');
}

std::optional<QString> segmentAfter(const QStringList& segments, const QString& name) {
    const qsizetype i = segments.indexOf(name);
    // None both when the name is absent and when it is the last segment, so "/shorts" names no
    // video.
    if (i < 0 || i + 1 >= segments.size()) return std::nullopt;
    return segments[i + 1];
}

}  // namespace

bool isYouTubeUrl(const QString& address) {
    const auto url = parsed(address);
    if (!url) return false;
    const QString host = url->host().toLower();
    return host.contains(QLatin1String(kMainDomain)) || host.contains(QLatin1String(kShortDomain));
}

std::optional<QString> extractYouTubeVideoId(const QString& address, bool embedForms) {
    const auto url = parsed(address);
    if (!url) return std::nullopt;
    const QString host = url->host().toLower();
    const QStringList segments = pathSegments(*url);
    if (host.contains(QLatin1String(kShortDomain))) {
        if (segments.isEmpty()) return std::nullopt;
        return segments.first();
    }
    if (!host.contains(QLatin1String(kMainDomain))) return std::nullopt;
    // The query wins over the path, so "/shorts/A?v=B" gives "B".
    const QString v = QUrlQuery(*url).queryItemValue(u"v"_s, QUrl::FullyDecoded);
    if (!v.isEmpty()) return v;
    if (auto id = segmentAfter(segments, u"shorts"_s)) return id;
    if (embedForms) return segmentAfter(segments, u"embed"_s);
    return std::nullopt;
}

bool isValidYouTubeVideoId(const QString& id) {
    // Anchored at the very end: "$" would let a trailing line feed through.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(u"[A-Za-z0-9_-]{11}"_s));
    return pattern.match(id).hasMatch();
}

QString youtubeWatchAddress(const QString& id) { return u"https://www.youtube.com/watch?v="_s + id; }

QString youtubeWatchAddress(const QString& id, const QString& playlistId) {
    // Encoding keeps a character such as "&" or "#" in the playlist id from ending the value:
    // "a&b" is sent as "a%26b".
    return youtubeWatchAddress(id) + u"&list="_s + QString::fromLatin1(QUrl::toPercentEncoding(playlistId));
}

QString youtubeDefaultThumbnail(const QString& id) {
    return u"https://"_s + QLatin1String(kYouTubeImageHost) + u"/vi/"_s + id + u"/mqdefault.jpg"_s;
}

std::optional<QString> extractYouTubePlaylistId(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    const QUrl url(trimmed);
    if (url.isValid()) {
        const QString list = QUrlQuery(url).queryItemValue(u"list"_s, QUrl::FullyDecoded);
        if (!list.isEmpty()) return list;
    }
    static const QRegularExpression inQuery(uR"([?&]list=([A-Za-z0-9_-]+))"_s);
    const QRegularExpressionMatch m = inQuery.match(trimmed);
    if (m.hasMatch() && !m.captured(1).isEmpty()) return m.captured(1);
    // "PL" plus at least eight more characters; the anchors keep a longer sentence that merely
    // contains such an id from matching.
    static const QRegularExpression bare(uR"(^PL[A-Za-z0-9_-]{8,}$)"_s);
    if (bare.match(trimmed).hasMatch()) return trimmed;
    return std::nullopt;
}

bool isWebAddress(const QUrl& url) {
    // A relative address has an empty scheme and so fails here, as does one with another scheme
    // such as "file".
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"http"_s || scheme == u"https"_s);
}

}  // namespace quillon
