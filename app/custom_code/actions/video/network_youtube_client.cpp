/*
 * Talks to YouTube over HTTP for oEmbed data, watch pages, captions, streams, thumbnails, search
 * and listings. Page requests pass through getOnHost, which checks the video id and builds the
 * address, and then get; search and listing requests pass through post, whose reply body goes to a
 * reader for that kind of page. Host addresses come from the service's configuration, so an unset
 * host ends a request before anything is sent. Failures come back as values in the reply types, in
 * an error text or, for thumbnails, as empty bytes.
 */
#include "app/custom_code/actions/video/network_youtube_client.h"

#include "app/custom_code/actions/video/youtube_address.h"
#include "app/custom_code/actions/video/youtube_failure_text.h"
#include "app/custom_code/actions/video/youtube_player_response.h"
#include "app/custom_code/actions/video/youtube_search_reply.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace quillon {

using namespace Qt::StringLiterals;

namespace {

// Builds a reply for a request that brought no usable HTTP answer; statusCode and text keep their
// defaults.
YouTubeReply notAnswered(YouTubeReply::Status status, const QString& error) {
    YouTubeReply reply;
    reply.status = status;
    reply.error = error;
    return reply;
}

// The body as text by the declared charset; UTF-8 when none or an unknown one.
QString decodeText(const QByteArray& body, const QByteArray& contentType) {
    // Takes the name with or without quotes: both charset=utf-8 and charset="utf-8" capture utf-8.
    // The match ends at a quote, a semicolon or white space.
    static const QRegularExpression charset(u"charset\\s*=\\s*\"?([^\";\\s]+)"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    const auto m = charset.match(QString::fromLatin1(contentType));
    if (m.hasMatch()) {
        QStringDecoder decoder(m.captured(1).toLatin1().constData());
        if (decoder.isValid()) return decoder.decode(body);
    }
    return QString::fromUtf8(body);
}

}  // namespace

// Created at the first call and shared by all later callers until the program ends.
NetworkYouTubeClient& NetworkYouTubeClient::instance() {
    static NetworkYouTubeClient client;
    return client;
}

// Gives an empty, invalid QUrl when the host is not configured; callers test isValid() and report
// that case themselves.
QUrl NetworkYouTubeClient::hostAddress(const QString& path, const QList<std::pair<QString, QString>>& query) const {
    const QString base = service_.serviceAddress(QLatin1String(kHostKey), path);
    if (base.isEmpty()) return {};
    QByteArray encoded;
    // Keys and values are encoded one by one before joining, so separators inside a value stay
    // part of it: a&b=c becomes a%26b%3Dc. This matters for oEmbed, whose url value is itself an
    // address.
    for (const auto& [key, value] : query) {
        if (!encoded.isEmpty()) encoded += '&';
        encoded += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    QUrl url(base, QUrl::StrictMode);
    if (!encoded.isEmpty()) url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    return url;
}

// Maps a thumbnail address to the one to fetch, or to an invalid QUrl when it belongs to no known
// image host. YouTube image hosts are replaced by the configured image host; addresses already on
// a configured host pass unchanged.
QUrl NetworkYouTubeClient::thumbnailSource(const QString& address) const {
    const QUrl url(address, QUrl::StrictMode);
    if (!isWebAddress(url)) return {};
    const QString host = url.host().toLower();
    // The leading dot in the suffix demands a real subdomain: i.ytimg.com matches, notytimg.com
    // does not.
    if (host == QLatin1String(kYouTubeImageHost) || host.endsWith(u".ytimg.com"_s)) {
        QString base = service_.deployment().value(QLatin1String(kImageHostKey));
        while (base.endsWith(u'/')) base.chop(1);
        if (base.isEmpty()) return {};
        // The path brings its own leading slash, which is why trailing slashes were cut from the
        // base: a base ending in /img/ and the path /vi/x/0.jpg join as /img/vi/x/0.jpg. Path and
        // query are taken fully encoded so that strict parsing accepts them and escapes stay as
        // they were.
        QUrl mapped(base + url.path(QUrl::FullyEncoded), QUrl::StrictMode);
        if (url.hasQuery()) mapped.setQuery(url.query(QUrl::FullyEncoded), QUrl::StrictMode);
        return isWebAddress(mapped) ? mapped : QUrl();
    }
    // Addresses the configured hosts name themselves (a stand-in's own thumbnails).
    for (const char* key : {kImageHostKey, kHostKey}) {
        QString base = service_.deployment().value(QLatin1String(key));
        while (base.endsWith(u'/')) base.chop(1);
        // The added slash makes the match end at a boundary, so a longer host name or port that
        // merely begins like the configured one does not match. An empty base is skipped, since a
        // lone slash is no host.
        if (!base.isEmpty() && address.startsWith(base + u'/')) return url;
    }
    return {};
}

// An unmapped address, a transport failure and any status other than 200 all give empty bytes, so
// a caller cannot tell them apart.
QCoro::Task<QByteArray> NetworkYouTubeClient::fetchThumbnail(QString address) {
    QUrl url = thumbnailSource(address);
    if (!url.isValid()) co_return QByteArray();
    HttpRequest request;
    request.method = QByteArrayLiteral("GET");
    request.url = std::move(url);
    request.timeoutMs = service_.timeoutOr(kPageTimeoutMs);
    request.maxReplyBytes = kThumbnailLimitBytes;
    const HttpReply reply = co_await service_.manager().send(std::move(request));
    if (reply.outcome != HttpReply::Outcome::Replied || reply.statusCode != 200) co_return QByteArray();
    co_return reply.body;
}

// Fetches a page and sorts the transport's outcome into a reply status. Answered means only that
// an HTTP reply came: a 404 is Answered with statusCode 404, so callers must check the code before
// they use the text.
QCoro::Task<YouTubeReply> NetworkYouTubeClient::get(QUrl url) {
    HttpRequest request;
    request.method = QByteArrayLiteral("GET");
    request.url = std::move(url);
    request.timeoutMs = service_.timeoutOr(kPageTimeoutMs);
    request.maxReplyBytes = kPageLimitBytes;
    request.followRedirects = true;
    const HttpReply reply = co_await service_.manager().send(std::move(request));
    switch (reply.outcome) {
    case HttpReply::Outcome::Replied: break;
    case HttpReply::Outcome::TooLarge: co_return notAnswered(YouTubeReply::Status::TooLarge, reply.error);
    case HttpReply::Outcome::InvalidRequest: co_return notAnswered(YouTubeReply::Status::Refused, reply.error);
    // Timeouts land here too, together with the remaining transport failures.
    default:
        co_return notAnswered(YouTubeReply::Status::Unreachable, u"YouTube could not be reached: "_s + reply.error);
    }
    YouTubeReply answered;
    answered.status = YouTubeReply::Status::Answered;
    answered.statusCode = reply.statusCode;
    answered.text = decodeText(reply.body, reply.contentType);
    co_return answered;
}

// The id is checked before the configuration, so a bad id is Refused even when no host is set.
// Neither case sends a request.
QCoro::Task<YouTubeReply> NetworkYouTubeClient::getOnHost(QString videoId, QString path,
                                                          QList<std::pair<QString, QString>> query) {
    if (!isValidYouTubeVideoId(videoId))
        co_return notAnswered(YouTubeReply::Status::Refused, u"not a YouTube video id"_s);
    QUrl url = hostAddress(path, query);
    if (!url.isValid()) co_return notAnswered(YouTubeReply::Status::NotConfigured, kYouTubeNotConfigured);
    co_return co_await get(std::move(url));
}

QCoro::Task<YouTubeReply> NetworkYouTubeClient::fetchOEmbed(QString videoId) {
    QList<std::pair<QString, QString>> query{{u"url"_s, youtubeWatchAddress(videoId)}, {u"format"_s, u"json"_s}};
    co_return co_await getOnHost(videoId, u"/oembed"_s, std::move(query));
}

QCoro::Task<YouTubeReply> NetworkYouTubeClient::fetchWatchPage(QString videoId, QString interfaceLanguage) {
    QList<std::pair<QString, QString>> query{{u"v"_s, videoId}};
    // The language is left out rather than sent empty when the caller names none.
    if (!interfaceLanguage.isEmpty()) query.append({u"hl"_s, interfaceLanguage});
    co_return co_await getOnHost(videoId, u"/watch"_s, std::move(query));
}

// Manual captions are asked for without a kind; kind=asr selects the automatically recognised
// ones.
QCoro::Task<YouTubeReply> NetworkYouTubeClient::fetchTimedText(QString videoId, QString language, bool automatic) {
    QList<std::pair<QString, QString>> query{{u"v"_s, videoId}, {u"lang"_s, language}};
    if (automatic) query.append({u"kind"_s, u"asr"_s});
    co_return co_await getOnHost(videoId, u"/api/timedtext"_s, std::move(query));
}

// Uses the given address as it stands instead of going through hostAddress, so this request needs
// no configured host. It is trimmed first because strict parsing does not tolerate surrounding
// spaces.
QCoro::Task<YouTubeReply> NetworkYouTubeClient::fetchCaptionTrack(QString baseUrl) {
    QUrl url(baseUrl.trimmed(), QUrl::StrictMode);
    if (!isWebAddress(url))
        co_return notAnswered(YouTubeReply::Status::Refused, u"the caption track is not an http(s) address"_s);
    co_return co_await get(std::move(url));
}

// The manifest is read from the text of the watch page. A request without an answer and an answer
// other than 200 are kept apart, so that the error names the HTTP code where there is one.
QCoro::Task<YouTubeStreamManifest> NetworkYouTubeClient::streamManifest(QString videoId) {
    const YouTubeReply page = co_await fetchWatchPage(videoId);
    YouTubeStreamManifest manifest;
    if (!page.answered()) {
        manifest.error = page.error;
        co_return manifest;
    }
    if (page.statusCode != 200) {
        manifest.error = u"the watch page answered HTTP %1"_s.arg(page.statusCode);
        co_return manifest;
    }
    co_return readStreamManifest(page.text);
}

// Writes the stream into the sink as it is received. The sink is not owned and must stay alive and
// open until the task has finished.
QCoro::Task<YouTubeDownload> NetworkYouTubeClient::downloadStream(YouTubeMuxedStream stream, QIODevice* sink,
                                                                  qint64 maxBytes) {
    YouTubeDownload download;
    if (!isWebAddress(stream.url)) {
        download.error = u"the stream is not an http(s) address"_s;
        co_return download;
    }
    if (!sink || !sink->isWritable()) {
        download.error = u"nothing to write the stream to"_s;
        co_return download;
    }
    // Remembered because the sink may already hold data: starting at 100 and ending at 1100 counts
    // as 1000 bytes.
    const qint64 start = sink->pos();
    HttpRequest request;
    request.method = QByteArrayLiteral("GET");
    request.url = stream.url;
    request.timeoutMs = service_.timeoutOr(kStreamTimeoutMs);
    request.maxReplyBytes = maxBytes;
    request.followRedirects = true;
    request.sink = sink;
    const HttpReply reply = co_await service_.manager().send(std::move(request));
    // Set before the outcome is looked at, so a failed or oversized download also tells how much
    // was written.
    download.bytes = sink->pos() - start;
    switch (reply.outcome) {
    case HttpReply::Outcome::Replied:
        // Any 2xx code counts as complete, unlike the page requests, which ask for exactly 200.
        // For other codes only the error is set and the outcome keeps its default.
        if (reply.statusCode >= 200 && reply.statusCode < 300) {
            download.outcome = YouTubeDownload::Outcome::Complete;
        } else {
            download.error = u"the stream answered HTTP %1"_s.arg(reply.statusCode);
        }
        break;
    case HttpReply::Outcome::TooLarge:
        download.outcome = YouTubeDownload::Outcome::TooLarge;
        download.error = u"the stream is larger than %1 bytes"_s.arg(maxBytes);
        break;
    default: download.error = u"the stream could not be read: "_s + reply.error; break;
    }
    co_return download;
}

// Posts a JSON body to an endpoint under /youtubei/v1/. An empty error is the sign of success:
// callers test that and not the body, so each failing branch must set a text.
QCoro::Task<NetworkYouTubeClient::Posted> NetworkYouTubeClient::post(QString endpoint, QByteArray body) {
    Posted posted;
    QUrl url = hostAddress(u"/youtubei/v1/"_s + endpoint, {{u"prettyPrint"_s, u"false"_s}});
    if (!url.isValid()) {
        posted.error = kYouTubeNotConfigured;
        co_return posted;
    }
    HttpRequest request;
    request.method = QByteArrayLiteral("POST");
    request.url = std::move(url);
    request.headers = {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}};
    request.body = std::move(body);
    request.timeoutMs = service_.timeoutOr(kPageTimeoutMs);
    request.maxReplyBytes = kPageLimitBytes;
    const HttpReply reply = co_await service_.manager().send(std::move(request));
    // Fixed texts: the transport's own messages may name the address.
    switch (reply.outcome) {
    case HttpReply::Outcome::Replied:
        if (reply.statusCode == 200)
            posted.body = reply.body;
        else
            posted.error = u"YouTube answered HTTP %1"_s.arg(reply.statusCode);
        break;
    case HttpReply::Outcome::TooLarge: posted.error = u"YouTube's reply was too large"_s; break;
    case HttpReply::Outcome::TimedOut: posted.error = u"YouTube did not answer in time"_s; break;
    default: posted.error = u"YouTube could not be reached"_s; break;
    }
    co_return posted;
}

// Transport and HTTP errors are carried over into an empty page, so callers meet one result type
// whether the request or the reading failed.
QCoro::Task<YouTubeSearchPage> NetworkYouTubeClient::searchPage(QByteArray body) {
    const Posted posted = co_await post(u"search"_s, std::move(body));
    if (!posted.error.isEmpty()) {
        YouTubeSearchPage page;
        page.error = posted.error;
        co_return page;
    }
    co_return readYouTubeSearchPage(posted.body);
}

// The counterpart of searchPage for playlists and channels: the same steps with another endpoint
// and reader.
QCoro::Task<YouTubeVideoPage> NetworkYouTubeClient::browsePage(QByteArray body) {
    const Posted posted = co_await post(u"browse"_s, std::move(body));
    if (!posted.error.isEmpty()) {
        YouTubeVideoPage page;
        page.error = posted.error;
        co_return page;
    }
    co_return readYouTubeVideoPage(posted.body);
}

QCoro::Task<YouTubeSearchPage> NetworkYouTubeClient::search(QString query) {
    co_return co_await searchPage(youtubeSearchRequest(query));
}

QCoro::Task<YouTubeSearchPage> NetworkYouTubeClient::nextSearchPage(QString continuation) {
    // No continuation means there is no further page: the answer is a default page without an
    // error, and nothing is sent.
    if (continuation.isEmpty()) co_return YouTubeSearchPage{};
    co_return co_await searchPage(youtubeContinuationRequest(continuation));
}

// An empty continuation asks for the first page, any other for the page it stands for. The
// continuation alone identifies that page, so the playlist id is then neither checked nor sent.
QCoro::Task<YouTubeVideoPage> NetworkYouTubeClient::playlistVideos(QString playlistId, QString continuation) {
    if (!continuation.isEmpty()) co_return co_await browsePage(youtubeContinuationRequest(continuation));
    if (!isValidYouTubeListId(playlistId)) {
        YouTubeVideoPage page;
        page.error = u"not a YouTube playlist id"_s;
        co_return page;
    }
    // A playlist is browsed under its id with VL in front: PL123 is requested as VLPL123. The
    // check above applies to the id without the prefix.
    co_return co_await browsePage(youtubeBrowseRequest(u"VL"_s + playlistId));
}

// Pages work as in playlistVideos, with the channel id needed only for the first one.
QCoro::Task<YouTubeVideoPage> NetworkYouTubeClient::channelUploads(QString channelId, QString continuation) {
    if (!continuation.isEmpty()) co_return co_await browsePage(youtubeContinuationRequest(continuation));
    if (!isValidYouTubeListId(channelId)) {
        YouTubeVideoPage page;
        page.error = u"not a YouTube channel id"_s;
        co_return page;
    }
    // The channel id is sent without a prefix; the extra parameter picks the uploads among the
    // channel's content.
    co_return co_await browsePage(youtubeBrowseRequest(channelId, QLatin1String(kYouTubeUploadsParams)));
}

}  // namespace quillon
