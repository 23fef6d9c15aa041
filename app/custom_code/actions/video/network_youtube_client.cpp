#include "app/custom_code/actions/video/network_youtube_client.h"

#include "app/custom_code/actions/video/youtube_address.h"
#include "app/custom_code/actions/video/youtube_player_response.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace quillon {

using namespace Qt::StringLiterals;

namespace {

YouTubeReply notAnswered(YouTubeReply::Status status, const QString& error) {
    YouTubeReply reply;
    reply.status = status;
    reply.error = error;
    return reply;
}

// The body as text by the declared charset; UTF-8 when none or an unknown one.
QString decodeText(const QByteArray& body, const QByteArray& contentType) {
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

NetworkYouTubeClient& NetworkYouTubeClient::instance() {
    static NetworkYouTubeClient client;
    return client;
}

QUrl NetworkYouTubeClient::hostAddress(const QString& path, const QList<std::pair<QString, QString>>& query) const {
    const QString base = service_.serviceAddress(QLatin1String(kHostKey), path);
    if (base.isEmpty()) return {};
    QByteArray encoded;
    for (const auto& [key, value] : query) {
        if (!encoded.isEmpty()) encoded += '&';
        encoded += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    QUrl url(base, QUrl::StrictMode);
    if (!encoded.isEmpty()) url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    return url;
}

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
    default:
        co_return notAnswered(YouTubeReply::Status::Unreachable, u"YouTube could not be reached: "_s + reply.error);
    }
    YouTubeReply answered;
    answered.status = YouTubeReply::Status::Answered;
    answered.statusCode = reply.statusCode;
    answered.text = decodeText(reply.body, reply.contentType);
    co_return answered;
}

QCoro::Task<YouTubeReply> NetworkYouTubeClient::getOnHost(QString videoId, QString path,
                                                          QList<std::pair<QString, QString>> query) {
    if (!isValidYouTubeVideoId(videoId))
        co_return notAnswered(YouTubeReply::Status::Refused, u"not a YouTube video id"_s);
    QUrl url = hostAddress(path, query);
    if (!url.isValid()) co_return notAnswered(YouTubeReply::Status::NotConfigured, u"YouTube is not configured"_s);
    co_return co_await get(std::move(url));
}

QCoro::Task<YouTubeReply> NetworkYouTubeClient::fetchOEmbed(QString videoId) {
    QList<std::pair<QString, QString>> query{{u"url"_s, youtubeWatchAddress(videoId)}, {u"format"_s, u"json"_s}};
    co_return co_await getOnHost(videoId, u"/oembed"_s, std::move(query));
}

QCoro::Task<YouTubeReply> NetworkYouTubeClient::fetchWatchPage(QString videoId, QString interfaceLanguage) {
    QList<std::pair<QString, QString>> query{{u"v"_s, videoId}};
    if (!interfaceLanguage.isEmpty()) query.append({u"hl"_s, interfaceLanguage});
    co_return co_await getOnHost(videoId, u"/watch"_s, std::move(query));
}

QCoro::Task<YouTubeReply> NetworkYouTubeClient::fetchTimedText(QString videoId, QString language, bool automatic) {
    QList<std::pair<QString, QString>> query{{u"v"_s, videoId}, {u"lang"_s, language}};
    if (automatic) query.append({u"kind"_s, u"asr"_s});
    co_return co_await getOnHost(videoId, u"/api/timedtext"_s, std::move(query));
}

QCoro::Task<YouTubeReply> NetworkYouTubeClient::fetchCaptionTrack(QString baseUrl) {
    QUrl url(baseUrl.trimmed(), QUrl::StrictMode);
    if (!isWebAddress(url))
        co_return notAnswered(YouTubeReply::Status::Refused, u"the caption track is not an http(s) address"_s);
    co_return co_await get(std::move(url));
}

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
    const qint64 start = sink->pos();
    HttpRequest request;
    request.method = QByteArrayLiteral("GET");
    request.url = stream.url;
    request.timeoutMs = service_.timeoutOr(kStreamTimeoutMs);
    request.maxReplyBytes = maxBytes;
    request.followRedirects = true;
    request.sink = sink;
    const HttpReply reply = co_await service_.manager().send(std::move(request));
    download.bytes = sink->pos() - start;
    switch (reply.outcome) {
    case HttpReply::Outcome::Replied:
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

// The search requests are not sent yet: each says so.
QCoro::Task<YouTubeSearchPage> NetworkYouTubeClient::search(QString) {
    YouTubeSearchPage page;
    page.error = u"YouTube search is not available in this version"_s;
    co_return page;
}

QCoro::Task<YouTubeSearchPage> NetworkYouTubeClient::nextSearchPage(QString) {
    YouTubeSearchPage page;
    page.error = u"YouTube search is not available in this version"_s;
    co_return page;
}

QCoro::Task<YouTubeVideoPage> NetworkYouTubeClient::playlistVideos(QString, QString) {
    YouTubeVideoPage page;
    page.error = u"YouTube search is not available in this version"_s;
    co_return page;
}

QCoro::Task<YouTubeVideoPage> NetworkYouTubeClient::channelUploads(QString, QString) {
    YouTubeVideoPage page;
    page.error = u"YouTube search is not available in this version"_s;
    co_return page;
}

}  // namespace quillon
