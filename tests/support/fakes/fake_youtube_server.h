#pragma once
// A fake YouTube on 127.0.0.1, speaking the public pages and endpoints the
// app uses: GET /watch?v=<id>[&hl=..] (an HTML page with the description
// meta tag and the player data: caption tracks and stream formats),
// /oembed?url=<watch address>&format=json, /api/timedtext?v=&lang=[&kind=asr]
// (an empty 200 reply when there is no such caption, as YouTube answers),
// and the caption-track and stream addresses its pages name (/caption,
// /videoplayback). Unknown videos get 404.

#include "tests/support/fakes/fake_http_peer.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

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

class FakeYouTubeServer : public FakeHttpPeer {
public:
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
    QMap<QString, FakeYouTubeVideo> videos_;
};

}  // namespace quillon::test
