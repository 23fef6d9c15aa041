#pragma once
// A fake YouTube on 127.0.0.1, speaking the public pages and endpoints the
// app uses: GET /watch?v=<id>[&hl=..] (an HTML page with the description
// meta tag and the player data: caption tracks and stream formats),
// /oembed?url=<watch address>&format=json, /api/timedtext?v=&lang=[&kind=asr]
// (an empty 200 reply when there is no such caption, as YouTube answers),
// and the caption-track and stream addresses its pages name (/caption,
// /videoplayback). Unknown videos get 404.
//
// Search and browse as the client sends them: POST /youtubei/v1/search with
// {"query"} or {"continuation"}, POST /youtubei/v1/browse with {"browseId":
// "VL" + playlist id} or {"browseId": channel id, "params"} or
// {"continuation"}, answered with result pages shaped as YouTube's (items
// nested in section and item renderers, a continuation item at the end of
// every page but the last). A query nobody set up gets a page of no items;
// an unknown playlist or channel 404. Thumbnails are whatever the test
// serve()s at the addresses the results name.

#include "tests/support/fakes/fake_http_peer.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace quillon::test {

struct FakeYouTubeVideo {
    struct CaptionTrack {
        QString languageCode;
        FakeReply document;
        // Empty: the fake's own /caption address for the track.
        QString baseUrl;
    };
    struct Stream {
        qint64 bitrate = 500000;
        QString mimeType = QStringLiteral("video/mp4; codecs=\"avc1.42001E, mp4a.40.2\"");
        QByteArray bytes;
        // False: sent without a length, ended by closing the connection.
        bool announced = true;
        // Listed with a cipher instead of an address (needs the page's player code).
        bool ciphered = false;
        // Empty: the fake's own /videoplayback address for the stream.
        QString url;
    };

    QString title;
    QString author;
    // The meta tag's content as it stands in the page (entities included).
    QString description;
    int oembedStatus = 200;
    int watchStatus = 200;
    // Timed-text documents by "<lang>" or "<lang>:asr".
    QMap<QString, FakeReply> timedText;
    QList<CaptionTrack> captionTracks;
    // When set, stands after "captionTracks": in place of the generated list.
    QByteArray rawCaptionTracks;
    QList<Stream> streams;
};

// One search result, playlist video or channel upload.
struct FakeYouTubeResult {
    enum class Kind { video, playlist, channel };

    Kind kind = Kind::video;
    QString id;
    QString title;
    QString author;
    QString channelId;
    // Search results: YouTube's text ("4:13"); empty: none listed.
    QString duration;
    // Playlist videos and uploads: the length in seconds; negative: none listed.
    qint64 seconds = -1;
    // Playlists.
    int videoCount = 0;
    QStringList thumbnails;
};

// A search's results, a playlist's videos or a channel's uploads, served a page at a time.
struct FakeYouTubeListing {
    // The playlist's title or the channel's name.
    QString title;
    QList<FakeYouTubeResult> items;
    int pageSize = 20;
    // The page (from 1) answered with `failure` instead; 0: none fails.
    int failingPage = 0;
    FakeReply failure = FakeReply::text("Internal Server Error", 500);
};

class FakeYouTubeServer : public FakeHttpPeer {
public:
    void setSearch(const QString& query, FakeYouTubeListing listing) { searches_.insert(query, std::move(listing)); }
    void addPlaylist(const QString& id, FakeYouTubeListing listing) { playlists_.insert(id, std::move(listing)); }
    void addChannel(const QString& id, FakeYouTubeListing listing) { channels_.insert(id, std::move(listing)); }
    FakeYouTubeListing& search(const QString& query) { return searches_[query]; }

    // `count` videos with ids "<prefix>" + a number, padded to eleven
    // characters, titled "<title> <n>", by the author and channel given,
    // 253 seconds long ("4:13").
    static QList<FakeYouTubeResult> numberedVideos(int count, const QString& prefix, const QString& title,
                                                   const QString& author = {}, const QString& channelId = {});

    // What the search and browse requests asked for, in order: the query or
    // "continuation:<token>"; the browse id or "continuation:<token>".
    QStringList searchRequests() const;
    QStringList browseRequests() const;

    void addVideo(const QString& id, FakeYouTubeVideo video) { videos_.insert(id, std::move(video)); }
    FakeYouTubeVideo& video(const QString& id) { return videos_[id]; }

    // The recorded requests of one path, in order.
    QList<RecordedRequest> requestsTo(const QString& path) const;
    // "<lang>" or "<lang>:asr" of every timed-text request, in order.
    QStringList timedTextAttempts() const;

    // A timed-text document of the given <text> contents.
    static QByteArray captionDocument(const QStringList& texts);
    static FakeReply captionReply(const QStringList& texts);

    QByteArray watchPage(const QString& id, const FakeYouTubeVideo& video) const;

protected:
    FakeReply respond(const RecordedRequest& request) override;

private:
    FakeReply searchReply(const RecordedRequest& request);
    FakeReply browseReply(const RecordedRequest& request);

    QMap<QString, FakeYouTubeVideo> videos_;
    QMap<QString, FakeYouTubeListing> searches_;
    QMap<QString, FakeYouTubeListing> playlists_;
    QMap<QString, FakeYouTubeListing> channels_;
};

}  // namespace quillon::test
