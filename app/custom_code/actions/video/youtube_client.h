#pragma once
// The app's one way to YouTube: the requests the video features make of it.
// Question generation uses oEmbed, the watch page, the timed-text endpoint,
// caption tracks and a video's muxed streams; the exam screen's fallback
// player uses the streams; the keyword search of the exam screen and the
// toolbox asks for result pages, the videos of a playlist and the uploads of
// a channel.
//
// No operation raises. A reply says whether the request was answered (with
// any HTTP status), or why it was not: YouTube is not configured, the host
// could not be reached, the address was refused (only http and https
// addresses named by YouTube's own data are fetched; ids must be valid), or
// the reply was too large.

#include <QByteArray>
#include <QCoroTask>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace quillon {

struct YouTubeReply {
    enum class Status { Answered, NotConfigured, Unreachable, Refused, TooLarge };

    Status status = Status::Unreachable;
    int statusCode = -1;
    // The body decoded by the charset the reply declares (UTF-8 when it
    // declares none or one that is not known).
    QString text;
    // Why the request was not answered; empty when it was.
    QString error;

    bool answered() const { return status == Status::Answered; }
    bool ok() const { return answered() && statusCode == 200; }
};

// One stream that carries picture and sound together.
struct YouTubeMuxedStream {
    QUrl url;
    qint64 bitrate = 0;
    // The container's name from the stream's MIME type ("mp4", "webm"):
    // lower-case letters and digits only.
    QString container;
    // The announced size in bytes; -1 when unknown.
    qint64 contentLength = -1;
};

struct YouTubeStreamManifest {
    QList<YouTubeMuxedStream> muxed;
    // Why there is no manifest; empty when there is one (it may list no stream).
    QString error;

    bool ok() const { return error.isEmpty(); }
};

struct YouTubeDownload {
    enum class Outcome { Complete, TooLarge, Failed };

    Outcome outcome = Outcome::Failed;
    // Bytes written to the sink.
    qint64 bytes = 0;
    QString error;

    bool complete() const { return outcome == Outcome::Complete; }
};

// One entry of a search result page.
struct YouTubeSearchItem {
    enum class Kind { Video, Playlist, Other };

    Kind kind = Kind::Other;
    // The video id or the playlist id.
    QString id;
    QString title;
    // The channel's display name (videos), or the playlist owner's when known.
    QString author;
    // May be empty.
    QString channelId;
    // YouTube's own duration text ("4:13"); may be empty. Videos only.
    QString durationText;
    // The count YouTube states. Playlists only.
    int videoCount = 0;
    // Thumbnail addresses in the order the result lists them.
    QList<QString> thumbnails;
};

// One page of search results. `continuation` is the token for the following
// page; empty when there is none.
struct YouTubeSearchPage {
    QList<YouTubeSearchItem> items;
    QString continuation;
    // Why there is no page; empty when there is one (it may hold no item).
    QString error;

    bool ok() const { return error.isEmpty(); }
};

// One video read from a playlist or a channel's uploads.
struct YouTubeVideo {
    QString id;
    QString title;
    QString author;
    QString channelId;
    // The video's length in seconds; none when YouTube gives none.
    std::optional<qint64> durationSeconds;
};

// One page of a playlist's or a channel's videos, as a search page.
struct YouTubeVideoPage {
    QList<YouTubeVideo> videos;
    QString continuation;
    QString error;

    bool ok() const { return error.isEmpty(); }
};

class YouTubeClient {
public:
    virtual ~YouTubeClient() = default;

    // GET "/oembed" with "url" = the video's watch address and "format" = "json".
    virtual QCoro::Task<YouTubeReply> fetchOEmbed(QString videoId) = 0;
    // GET "/watch" with "v" = the id and, when given, "hl" = the interface language.
    virtual QCoro::Task<YouTubeReply> fetchWatchPage(QString videoId, QString interfaceLanguage = {}) = 0;
    // GET "/api/timedtext" with "v" and "lang", and "kind" = "asr" for automatic captions.
    virtual QCoro::Task<YouTubeReply> fetchTimedText(QString videoId, QString language, bool automatic) = 0;
    // GET of a caption track's base address as the watch page gives it.
    virtual QCoro::Task<YouTubeReply> fetchCaptionTrack(QString baseUrl) = 0;

    // The video's streams as its watch page lists them.
    virtual QCoro::Task<YouTubeStreamManifest> streamManifest(QString videoId) = 0;
    // Copies a stream's bytes into the sink as they arrive. When the stream
    // holds more than maxBytes, reading stops once maxBytes + 1 bytes are
    // written (TooLarge); a stream announced as larger is not read at all.
    virtual QCoro::Task<YouTubeDownload> downloadStream(YouTubeMuxedStream stream, QIODevice* sink,
                                                        qint64 maxBytes) = 0;

    // The first page of results for a query.
    virtual QCoro::Task<YouTubeSearchPage> search(QString query) = 0;
    // The page after the one a continuation token came with.
    virtual QCoro::Task<YouTubeSearchPage> nextSearchPage(QString continuation) = 0;
    // The videos of a playlist, a page at a time: with an empty continuation
    // the first page, else the page after the one the token came with. A
    // reader stops asking once it has what it needs.
    virtual QCoro::Task<YouTubeVideoPage> playlistVideos(QString playlistId, QString continuation = {}) = 0;
    // The uploads of a channel, newest first, a page at a time as above.
    virtual QCoro::Task<YouTubeVideoPage> channelUploads(QString channelId, QString continuation = {}) = 0;
};

}  // namespace quillon
