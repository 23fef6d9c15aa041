#pragma once
// The YouTube client of the running app: plain GET requests to the host named
// by the deployment setting "youtubeHost" (empty: YouTube is not configured,
// nothing is sent), and to the caption and stream addresses that YouTube's
// own pages name, when those are http(s) addresses. Searches and the pages
// of playlists and channels are POSTs of a small JSON body to the host's
// "/youtubei/v1/search" and "/youtubei/v1/browse" (youtube_search_reply.h);
// their errors are fixed texts that name no address.
//
// Every query value is percent-encoded; every request has a transfer
// time-out and a size limit (pages 16 MiB, streams the caller's limit);
// redirects are followed, never from https to http.

#include "app/backend/api_requests/service_call_context.h"
#include "app/custom_code/actions/video/youtube_client.h"

#include <QList>
#include <QUrl>

#include <utility>

namespace quillon {

class NetworkYouTubeClient : public YouTubeClient {
public:
    static constexpr auto kHostKey = "youtubeHost";
    // The host thumbnails on YouTube's image host are fetched from.
    static constexpr auto kImageHostKey = "youtubeImageHost";
    static constexpr qint64 kThumbnailLimitBytes = 2 * 1024 * 1024;
    static constexpr int kPageTimeoutMs = 30000;
    static constexpr int kStreamTimeoutMs = 60000;
    static constexpr qint64 kPageLimitBytes = 16 * 1024 * 1024;

    explicit NetworkYouTubeClient(ServiceCallContext service = {}) : service_(service) {}

    // The program's client: the app's manager and deployment settings.
    static NetworkYouTubeClient& instance();
    // Whether the deployment names the host YouTube is reached through.
    bool isConfigured() const { return hostAddress(QStringLiteral("/"), {}).isValid(); }

    QCoro::Task<YouTubeReply> fetchOEmbed(QString videoId) override;
    QCoro::Task<YouTubeReply> fetchWatchPage(QString videoId, QString interfaceLanguage = {}) override;
    QCoro::Task<YouTubeReply> fetchTimedText(QString videoId, QString language, bool automatic) override;
    QCoro::Task<YouTubeReply> fetchCaptionTrack(QString baseUrl) override;
    QCoro::Task<YouTubeStreamManifest> streamManifest(QString videoId) override;
    QCoro::Task<YouTubeDownload> downloadStream(YouTubeMuxedStream stream, QIODevice* sink, qint64 maxBytes) override;
    QCoro::Task<YouTubeSearchPage> search(QString query) override;
    QCoro::Task<YouTubeSearchPage> nextSearchPage(QString continuation) override;
    QCoro::Task<YouTubeVideoPage> playlistVideos(QString playlistId, QString continuation = {}) override;
    QCoro::Task<YouTubeVideoPage> channelUploads(QString channelId, QString continuation = {}) override;

    // A thumbnail's bytes; empty when it could not be had. Only addresses on
    // YouTube's image host (fetched from the "youtubeImageHost" setting's
    // host, same path) or under a configured host are fetched.
    QCoro::Task<QByteArray> fetchThumbnail(QString address);
    // Where a thumbnail is fetched from; an invalid address when it is not fetched.
    QUrl thumbnailSource(const QString& address) const;

    // The host's address of a path with a query of (key, value) pairs, each
    // value percent-encoded; an invalid address when the host is not configured.
    QUrl hostAddress(const QString& path, const QList<std::pair<QString, QString>>& query) const;

private:
    struct Posted {
        QByteArray body;
        QString error;
    };
    QCoro::Task<Posted> post(QString endpoint, QByteArray body);
    QCoro::Task<YouTubeSearchPage> searchPage(QByteArray body);
    QCoro::Task<YouTubeVideoPage> browsePage(QByteArray body);
    QCoro::Task<YouTubeReply> get(QUrl url);
    QCoro::Task<YouTubeReply> getOnHost(QString videoId, QString path, QList<std::pair<QString, QString>> query);

    ServiceCallContext service_;
};

}  // namespace quillon
