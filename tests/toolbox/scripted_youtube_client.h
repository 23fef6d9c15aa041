/*
 * Answers the search flows' YouTube calls from maps in memory, so tests need no network. Each of
 * the four paged calls records its request, waits in held if hold is set, and only then looks up
 * its page; a page changed during the wait is therefore the one served. A key without a page gives
 * a page with an error. The remaining calls return empty values and record nothing. Set hold
 * before the call is made, since it is read once per request.
 */
#pragma once
// A YouTube client for the generator's search tests: result pages, playlist
// and channel pages given by the test, every request recorded, and replies
// held back until the test opens the gate. Clients made from one script share
// it; the script counts the clients still alive.

#include "app/custom_code/actions/speech/coroutine_event.h"
#include "app/custom_code/actions/video/youtube_client.h"

#include <QMap>
#include <QStringList>

#include <memory>

namespace quillon::test {

struct YouTubeScript {
    // Search pages by query, following pages by token.
    QMap<QString, YouTubeSearchPage> searches;
    QMap<QString, YouTubeSearchPage> nextPages;
    // Playlist and channel pages by "<id>|<continuation>".
    QMap<QString, YouTubeVideoPage> playlists;
    QMap<QString, YouTubeVideoPage> channels;
    // Every request: "search:<q>", "next:<token>", "playlist:<id>|<token>", "channel:<id>|<token>".
    QStringList requests;
    // Goes up and down with the clients' constructors and destructors, so a test can see whether a
    // client was let go.
    int alive = 0;
    // Set: every reply waits for the gate.
    bool hold = false;
    std::shared_ptr<speech::CoroutineEvent> gate = std::make_shared<speech::CoroutineEvent>();

    // A playlist or channel of `count` videos "<prefix>0".., served `perPage` at a time.
    static void addVideoPages(QMap<QString, YouTubeVideoPage>& pages, const QString& id, const QString& prefix,
                              int count, int perPage, const QString& channelId = QStringLiteral("UCchan")) {
        // The page == 0 part stores a first page even for a count of 0. With count 12 and perPage
        // 5, "id|" holds 0 to 4 and points to p1, "id|p1" holds 5 to 9 and points to p2, and
        // "id|p2" holds 10 and 11 with no continuation. With a positive count, perPage must be
        // above 0 or the loop does not end.
        for (int start = 0, page = 0; start < count || page == 0; start += perPage, ++page) {
            YouTubeVideoPage p;
            for (int i = start; i < std::min(count, start + perPage); ++i)
                p.videos.append({prefix + QString::number(i), QStringLiteral("Video %1").arg(i),
                                 QStringLiteral("Teacher Lim"), channelId, qint64(60 * i + 7)});
            if (start + perPage < count) p.continuation = QStringLiteral("p%1").arg(page + 1);
            pages.insert(id + QLatin1Char('|') + (page == 0 ? QString() : QStringLiteral("p%1").arg(page)), p);
        }
    }
    static YouTubeSearchItem video(const QString& id, const QString& title, const QString& channelId = {},
                                   QList<QString> thumbnails = {}) {
        YouTubeSearchItem item;
        item.kind = YouTubeSearchItem::Kind::Video;
        item.id = id;
        item.title = title;
        // Derived from the id, so a test can tell from a row's author which video it shows.
        item.author = QStringLiteral("Channel of ") + id;
        item.channelId = channelId;
        item.durationText = QStringLiteral("4:13");
        item.thumbnails = std::move(thumbnails);
        return item;
    }
    static YouTubeSearchItem playlist(const QString& id, const QString& title, int count,
                                      QList<QString> thumbnails = {}) {
        YouTubeSearchItem item;
        item.kind = YouTubeSearchItem::Kind::Playlist;
        item.id = id;
        item.title = title;
        item.videoCount = count;
        item.thumbnails = std::move(thumbnails);
        return item;
    }
};

class ScriptedYouTubeClient : public YouTubeClient {
public:
    explicit ScriptedYouTubeClient(std::shared_ptr<YouTubeScript> script) : script_(std::move(script)) {
        ++script_->alive;
    }
    ~ScriptedYouTubeClient() override { --script_->alive; }

    QCoro::Task<YouTubeReply> fetchOEmbed(QString) override { co_return YouTubeReply{}; }
    QCoro::Task<YouTubeReply> fetchWatchPage(QString, QString) override { co_return YouTubeReply{}; }
    QCoro::Task<YouTubeReply> fetchTimedText(QString, QString, bool) override { co_return YouTubeReply{}; }
    QCoro::Task<YouTubeReply> fetchCaptionTrack(QString) override { co_return YouTubeReply{}; }
    QCoro::Task<YouTubeStreamManifest> streamManifest(QString) override { co_return YouTubeStreamManifest{}; }
    QCoro::Task<YouTubeDownload> downloadStream(YouTubeMuxedStream, QIODevice*, qint64) override {
        co_return YouTubeDownload{};
    }

    QCoro::Task<YouTubeSearchPage> search(QString query) override {
        // The local copy keeps the script alive in the coroutine while the reply is held. After
        // the wait nothing is read through the client, so the client may be destroyed in the
        // meantime.
        const auto script = script_;
        script->requests.append(QStringLiteral("search:") + query);
        co_await held(script);
        co_return pageOr(script->searches, query);
    }
    QCoro::Task<YouTubeSearchPage> nextSearchPage(QString token) override {
        const auto script = script_;
        script->requests.append(QStringLiteral("next:") + token);
        co_await held(script);
        co_return pageOr(script->nextPages, token);
    }
    QCoro::Task<YouTubeVideoPage> playlistVideos(QString id, QString continuation) override {
        const auto script = script_;
        const QString key = id + QLatin1Char('|') + continuation;
        script->requests.append(QStringLiteral("playlist:") + key);
        co_await held(script);
        co_return pageOr(script->playlists, key);
    }
    QCoro::Task<YouTubeVideoPage> channelUploads(QString id, QString continuation) override {
        const auto script = script_;
        const QString key = id + QLatin1Char('|') + continuation;
        script->requests.append(QStringLiteral("channel:") + key);
        co_await held(script);
        co_return pageOr(script->channels, key);
    }

private:
    static QCoro::Task<void> held(std::shared_ptr<YouTubeScript> script) {
        if (script->hold) {
            // Once a reply is waiting, clearing hold does not release it; the gate has to be
            // notified. The copy keeps the event alive until then.
            const auto gate = script->gate;
            co_await gate->wait();
        }
    }
    template <typename Page>
    static Page pageOr(const QMap<QString, Page>& pages, const QString& key) {
        // Looking the key up first tells a page scripted without videos, which is returned as it
        // is, from a key the test never filled in.
        if (pages.contains(key)) return pages.value(key);
        Page missing;
        missing.error = QStringLiteral("HTTP 404 from https://yt.test/x?key=secret");
        return missing;
    }

    std::shared_ptr<YouTubeScript> script_;
};

}  // namespace quillon::test
