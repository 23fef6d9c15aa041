// The network YouTube client against the fake YouTube: how each request is
// addressed and encoded, what it refuses to fetch, how replies are decoded,
// and where a stream download stops; the search and browse pages, how their
// replies are read, and the shared reading of playlists and channels.

#include "app/custom_code/actions/video/youtube_address.h"
#include "app/custom_code/actions/video/youtube_search_reply.h"
#include "app/custom_code/actions/video/youtube_video_reading.h"
#include "tests/video/video_test_fixture.h"

#include <QBuffer>
#include <QTcpServer>

using namespace Qt::StringLiterals;

namespace quillon::test {
namespace {

using Status = YouTubeReply::Status;

// Adds to the shared fixture a blocking way to run the client's coroutines and the byte limit that
// the download tests measure against.
class YouTubeClientTest : public VideoServicesTest {
protected:
    // Runs an event loop until the task has finished, then hands back its result. The task is
    // taken by value and moved on because a QCoro task cannot be copied.
    template <typename T>
    T wait(QCoro::Task<T> task) {
        return QCoro::waitFor(std::move(task));
    }
    // Taken from the generation service, so the download cases follow along when its limit
    // changes.
    static constexpr qint64 kLimit = VideoQuestionGenerationService::kLargestVideoBytes;
};

// The raw query is compared, not a parsed one, because parsing would hide how each value was
// encoded.
TEST_F(YouTubeClientTest, RequestsAreBuiltOnTheConfiguredHostWithEncodedValues) {
    addVideo();
    const YouTubeReply oembed = wait(client.fetchOEmbed(QLatin1String(kId)));
    ASSERT_TRUE(oembed.ok());
    EXPECT_TRUE(oembed.text.contains(u"保护眼睛"_s));
    EXPECT_EQ(youtube.lastRequest().path, u"/oembed"_s);
    // The watch address travels as a single value. Its own question mark and equals sign are
    // escaped, so its v does not become a member of the outer query.
    EXPECT_EQ(youtube.lastRequest().rawQuery,
              "url=https%3A%2F%2Fwww.youtube.com%2Fwatch%3Fv%3DdQw4w9WgXcQ&format=json");

    EXPECT_TRUE(wait(client.fetchWatchPage(QLatin1String(kId), u"en"_s)).ok());
    EXPECT_EQ(youtube.lastRequest().rawQuery, "v=dQw4w9WgXcQ&hl=en");
    wait(client.fetchWatchPage(QLatin1String(kId)));
    // Without a language the hl member is left out altogether, not sent empty.
    EXPECT_EQ(youtube.lastRequest().rawQuery, "v=dQw4w9WgXcQ");

    wait(client.fetchTimedText(QLatin1String(kId), u"zh-Hans"_s, true));
    EXPECT_EQ(youtube.lastRequest().path, u"/api/timedtext"_s);
    // The true flag adds kind=asr; the request below passes false and has no kind member of its
    // own.
    EXPECT_EQ(youtube.lastRequest().rawQuery, "v=dQw4w9WgXcQ&lang=zh-Hans&kind=asr");
    // A value cannot add query members of its own.
    wait(client.fetchTimedText(QLatin1String(kId), u"en&kind=x#y"_s, false));
    EXPECT_EQ(youtube.lastRequest().rawQuery, "v=dQw4w9WgXcQ&lang=en%26kind%3Dx%23y");
    // Decoding gives back the exact text that was passed in, which shows that the value was
    // encoded once and not twice.
    EXPECT_EQ(youtube.lastRequest().query.queryItemValue(u"lang"_s, QUrl::FullyDecoded), u"en&kind=x#y"_s);
}

// Each refusal is paired with a request count, since a status alone would not show that nothing
// had been sent.
TEST_F(YouTubeClientTest, RefusesBadIdsNonWebAddressesAndAnUnconfiguredHost) {
    addVideo();
    EXPECT_EQ(wait(client.fetchWatchPage(u"../../x?a=1"_s)).status, Status::Refused);
    EXPECT_EQ(wait(client.fetchOEmbed(u"short"_s)).status, Status::Refused);
    // These cover other schemes, a rooted path and a bare word without a scheme. A caption address
    // comes from page content, so it needs its own check apart from the id check.
    for (const QString& address :
         {u"file:///etc/passwd"_s, u"/etc/passwd"_s, u"javascript:alert(1)"_s, u"ftp://127.0.0.1/x"_s, u"caption"_s})
        EXPECT_EQ(wait(client.fetchCaptionTrack(address)).status, Status::Refused) << address.toStdString();
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    YouTubeMuxedStream local{QUrl(u"file:///etc/passwd"_s), 1, u"mp4"_s, -1};
    // A download reports a refused address as Failed, the same outcome it gives when a stream
    // answers with an error.
    EXPECT_EQ(wait(client.downloadStream(local, &sink, kLimit)).outcome, YouTubeDownload::Outcome::Failed);
    EXPECT_EQ(youtube.requestCount(), 0);

    // The client was built while the host was still set. Emptying the setting now takes effect on
    // the next call, so the host must be looked up per request and not kept from construction.
    service.settings.set(u"youtubeHost"_s, QString());
    const YouTubeReply unconfigured = wait(client.fetchWatchPage(QLatin1String(kId)));
    EXPECT_EQ(unconfigured.status, Status::NotConfigured);
    EXPECT_EQ(unconfigured.error, u"YouTube is not configured"_s);
    EXPECT_FALSE(wait(client.streamManifest(QLatin1String(kId))).ok());
    EXPECT_EQ(youtube.requestCount(), 0);
}

TEST_F(YouTubeClientTest, AHostThatCannotBeReachedIsReportedSo) {
    // Listening on port 0 lets the system pick a free port. Closing the server again leaves an
    // address where nothing should be listening.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    // The port has to be read before closing, because a server that is not listening reports port
    // 0.
    const quint16 port = closed.serverPort();
    closed.close();
    service.settings.set(u"youtubeHost"_s, u"http://127.0.0.1:%1"_s.arg(port));
    const YouTubeReply reply = wait(client.fetchTimedText(QLatin1String(kId), u"en"_s, false));
    EXPECT_EQ(reply.status, Status::Unreachable);
    EXPECT_TRUE(reply.error.startsWith(u"YouTube could not be reached"_s));
}

TEST_F(YouTubeClientTest, TextIsDecodedByTheDeclaredCharset) {
    FakeYouTubeVideo& video = addVideo();
    // The byte E9 is é in ISO-8859-1 but is not valid UTF-8 at this place, so ignoring the
    // declared charset would spoil the word.
    video.timedText.insert(u"en"_s, FakeReply::make(200, "<text>caf\xe9</text>", "text/xml; charset=ISO-8859-1"));
    // No charset is declared here, and the six bytes must be read as UTF-8 to give the two
    // characters.
    video.timedText.insert(u"zh"_s, FakeReply::make(200, "<text>\xe4\xbd\xa0\xe5\xa5\xbd</text>", "text/xml"));
    EXPECT_EQ(wait(client.fetchTimedText(QLatin1String(kId), u"en"_s, false)).text, u"<text>café</text>"_s);
    EXPECT_EQ(wait(client.fetchTimedText(QLatin1String(kId), u"zh"_s, false)).text, u"<text>你好</text>"_s);
}

// A body of exactly the limit is complete. The one byte beyond it is what proves a stream too
// large, so the sink may hold at most the limit plus one.
TEST_F(YouTubeClientTest, AStreamDownloadStopsOneByteAfterTheLimit) {
    // The written count is checked against the bytes the download reports and, for streams that
    // are cut short, against the size of the sink as well.
    struct Case {
        qint64 size;
        bool announced;
        YouTubeDownload::Outcome outcome;
        qint64 written;
    };
    const QList<Case> cases{
        {kLimit, false, YouTubeDownload::Outcome::Complete, kLimit},
        {kLimit, true, YouTubeDownload::Outcome::Complete, kLimit},
        // Unannounced, the body is read up to the limit and one byte more.
        {kLimit + 5 * 65536 + 3, false, YouTubeDownload::Outcome::TooLarge, kLimit + 1},
        // Announced as larger, it is not read at all.
        {kLimit + 1, true, YouTubeDownload::Outcome::TooLarge, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        FakeYouTubeVideo& video = addVideo();
        // Sets one default stream, whose bytes and announced flag are then filled in for this
        // case.
        video.streams = {{}};
        video.streams[0].bytes = QByteArray(c.size, 'v');
        video.streams[0].announced = c.announced;
        const YouTubeStreamManifest manifest = wait(client.streamManifest(QLatin1String(kId)));
        ASSERT_TRUE(manifest.ok());
        // Stops the test here if the stream is missing, since the first entry is used below
        // without another check.
        ASSERT_EQ(manifest.muxed.size(), 1);
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        const YouTubeDownload download = wait(client.downloadStream(manifest.muxed[0], &sink, kLimit));
        EXPECT_EQ(download.outcome, c.outcome);
        EXPECT_EQ(download.bytes, c.written);
        EXPECT_LE(sink.size(), kLimit + 1);
        if (c.outcome == YouTubeDownload::Outcome::Complete) {
            // Only a complete download is compared byte by byte; for one that is too large, the
            // amount written is what matters.
            EXPECT_EQ(sink.data(), video.streams[0].bytes);
        } else {
            EXPECT_EQ(sink.size(), c.written);
        }
    }
}

TEST_F(YouTubeClientTest, AStreamThatAnswersAnErrorIsAFailedDownload) {
    // The video gets a single stream, while the address below asks for number 9, which the fake
    // answers with 403.
    addVideo().streams = {{}};
    // Built by hand, because the manifest would not offer a stream that the video lacks.
    YouTubeMuxedStream stream;
    stream.url = QUrl(youtube.baseUrl() + u"/videoplayback?v=dQw4w9WgXcQ&n=9"_s);
    stream.container = u"mp4"_s;
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    const YouTubeDownload download = wait(client.downloadStream(stream, &sink, kLimit));
    EXPECT_EQ(download.outcome, YouTubeDownload::Outcome::Failed);
    EXPECT_EQ(download.error, u"the stream answered HTTP 403"_s);
}

using Kind = YouTubeSearchItem::Kind;

// Parsing throws on a malformed body, so a request that does not carry JSON fails the test that
// looks at it.
nlohmann::json bodyOf(const RecordedRequest& r) { return nlohmann::json::parse(r.body.toStdString()); }

// The listing holds 28 videos, a playlist and a channel, 30 items in all. They arrive as a page of
// 20 and a page of 10, joined by the continuation token.
TEST_F(YouTubeClientTest, SearchPostsTheQueryAndPagesThroughContinuations) {
    FakeYouTubeListing listing;
    listing.items = FakeYouTubeServer::numberedVideos(28, u"vid"_s, u"华文口试"_s, u"频道"_s, u"UCchannel01"_s);
    FakeYouTubeResult playlist;
    playlist.kind = FakeYouTubeResult::Kind::playlist;
    playlist.id = u"PLabcdefgh12"_s;
    playlist.title = u"P3 oral"_s;
    playlist.videoCount = 200;
    playlist.thumbnails = {youtube.baseUrl() + u"/pl/s.jpg"_s, youtube.baseUrl() + u"/pl/l.jpg"_s};
    FakeYouTubeResult channel;
    channel.kind = FakeYouTubeResult::Kind::channel;
    channel.id = u"UCother"_s;
    // The two inserts put the playlist second and the channel third, so both fall on the first
    // page and the first video keeps its place.
    listing.items.insert(1, playlist);
    listing.items.insert(2, channel);
    listing.items[0].thumbnails = {youtube.baseUrl() + u"/vi/a.jpg"_s, youtube.baseUrl() + u"/vi/b.jpg"_s};
    // The text mixes Chinese, quotes, an ampersand and something that looks like a query member.
    // It must arrive unchanged in the JSON body and leave the address alone.
    const QString query = u"看图说话 & \"家庭\" ?list=x"_s;
    youtube.setSearch(query, listing);

    const YouTubeSearchPage first = wait(client.search(query));
    ASSERT_TRUE(first.ok()) << first.error.toStdString();
    const RecordedRequest& request = youtube.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, u"/youtubei/v1/search"_s);
    EXPECT_EQ(request.rawQuery, "prettyPrint=false");
    EXPECT_EQ(request.header("content-type"), "application/json");
    EXPECT_EQ(QString::fromStdString(bodyOf(request)["query"].get<std::string>()), query);

    ASSERT_EQ(first.items.size(), 20);
    EXPECT_EQ(first.items[0].kind, Kind::Video);
    // Ten characters, vid and seven underscores, plus the digit make 11, the length of a video id.
    EXPECT_EQ(first.items[0].id, u"vid________1"_s.left(10) + u"1"_s);
    EXPECT_EQ(first.items[0].title, u"华文口试 1"_s);
    EXPECT_EQ(first.items[0].author, u"频道"_s);
    EXPECT_EQ(first.items[0].channelId, u"UCchannel01"_s);
    EXPECT_EQ(first.items[0].durationText, u"4:13"_s);
    EXPECT_EQ(first.items[0].thumbnails, listing.items[0].thumbnails);
    EXPECT_EQ(first.items[1].kind, Kind::Playlist);
    EXPECT_EQ(first.items[1].id, u"PLabcdefgh12"_s);
    EXPECT_EQ(first.items[1].videoCount, 200);
    EXPECT_EQ(first.items[1].thumbnails, playlist.thumbnails);
    // A channel is kept as an item of another kind instead of being dropped, so it counts towards
    // the 20.
    EXPECT_EQ(first.items[2].kind, Kind::Other);
    ASSERT_FALSE(first.continuation.isEmpty());

    const YouTubeSearchPage second = wait(client.nextSearchPage(first.continuation));
    ASSERT_TRUE(second.ok());
    ASSERT_EQ(second.items.size(), 10);
    // The second page ends with video 28, so no result was lost at the page border.
    EXPECT_EQ(second.items.last().title, u"华文口试 28"_s);
    // An empty token marks the last page; passing it on, as below, gives an empty page.
    EXPECT_TRUE(second.continuation.isEmpty());
    // The follow-up request carries just the token and does not repeat the query.
    EXPECT_EQ(youtube.searchRequests(), (QStringList{query, u"continuation:"_s + first.continuation}));

    // No token, no page and no request.
    EXPECT_TRUE(wait(client.nextSearchPage({})).items.isEmpty());
    EXPECT_EQ(youtube.searchRequests().size(), 2);
}

TEST_F(YouTubeClientTest, PlaylistsAndChannelsAreReadUpToALimit) {
    FakeYouTubeListing playlist;
    playlist.items = FakeYouTubeServer::numberedVideos(200, u"pl"_s, u"Lesson"_s, u"Teacher"_s, u"UCteacher"_s);
    playlist.pageSize = 100;
    youtube.addPlaylist(u"PLlessons01"_s, playlist);
    FakeYouTubeListing channel;
    channel.title = u"华文频道"_s;
    channel.items = FakeYouTubeServer::numberedVideos(50, u"up"_s, u"Upload"_s);
    channel.pageSize = 30;
    youtube.addChannel(u"UCchannel01"_s, channel);

    struct Case {
        YouTubeVideoSource source;
        QString id;
        int limit;
        QString leaveOut;
        qsizetype videos;
        qsizetype requests;
    };
    // The id to leave out is the channel's first upload, so it falls on the first page, where it
    // affects the small limit too.
    const QString chosen = channel.items[0].id;
    // A limit of 80 fits in the playlist's first page of 100, while 300 needs both pages and ends
    // at 200. For the channel, 30 less the one left out still covers 20. With a limit of 80, both
    // pages give 30 + 20 - 1 = 49.
    const QList<Case> cases{
        {YouTubeVideoSource::playlist, u"PLlessons01"_s, 80, {}, 80, 1},
        {YouTubeVideoSource::playlist, u"PLlessons01"_s, 300, {}, 200, 2},
        {YouTubeVideoSource::channelUploads, u"UCchannel01"_s, 20, chosen, 20, 1},
        {YouTubeVideoSource::channelUploads, u"UCchannel01"_s, 80, chosen, 49, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        // Clearing the record makes the request count belong to this case alone.
        youtube.clearRequests();
        const YouTubeVideoReading reading = wait(readYouTubeVideos(client, c.source, c.id, c.limit, c.leaveOut));
        EXPECT_TRUE(reading.ok());
        ASSERT_EQ(reading.videos.size(), c.videos);
        EXPECT_EQ(youtube.requestCount(), c.requests);
        for (const YouTubeVideo& v : reading.videos) {
            EXPECT_NE(v.id, chosen);
            // 253 seconds is 4 × 60 + 13, the 4:13 that the search test sees as text.
            EXPECT_EQ(v.durationSeconds, 253);
            if (c.source == YouTubeVideoSource::channelUploads) {
                // Later pages name no owner: the channel's name carries over.
                EXPECT_EQ(v.author, u"华文频道"_s);
                EXPECT_EQ(v.channelId, u"UCchannel01"_s);
            } else {
                EXPECT_EQ(v.author, u"Teacher"_s);
                EXPECT_EQ(v.channelId, u"UCteacher"_s);
            }
        }
    }
    // The record was cleared before each case, so the first entry is the opening request of the
    // last channel reading.
    EXPECT_EQ(youtube.browseRequests().first(), u"UCchannel01"_s);
    EXPECT_EQ(bodyOf(youtube.requestsTo(u"/youtubei/v1/browse"_s).first())["params"], kYouTubeUploadsParams);

    // An asker that has gone is sent no further page.
    youtube.clearRequests();
    // The callback says no from the start, yet one page is still read: it is asked before going on
    // to a further page. The limit of 300 would otherwise have led to a second request.
    const YouTubeVideoReading first =
        wait(readYouTubeVideos(client, YouTubeVideoSource::playlist, u"PLlessons01"_s, 300, {}, [] { return false; }));
    EXPECT_EQ(first.videos.size(), 100);
    EXPECT_EQ(youtube.requestCount(), 1);

    // A failing page ends the reading with the error and what was read before it.
    youtube.addPlaylist(u"PLlessons01"_s, [&] {
        // Works on a copy, so the original listing stays as it was, and registers it again under
        // the same id.
        FakeYouTubeListing failing = playlist;
        failing.failingPage = 2;
        return failing;
    }());
    const YouTubeVideoReading cut =
        wait(readYouTubeVideos(client, YouTubeVideoSource::playlist, u"PLlessons01"_s, 300));
    EXPECT_EQ(cut.error, u"YouTube answered HTTP 500"_s);
    // The error and the first 100 videos come back together, so a caller that sees an error may
    // still find videos to use.
    EXPECT_EQ(cut.videos.size(), 100);
}

TEST_F(YouTubeClientTest, SearchFailuresAreClearAndNameNoAddress) {
    const QString query = u"oral"_s;
    struct Case {
        const char* name;
        FakeReply reply;
        QString error;
    };
    // The brackets open 20000 levels and none is closed. The reader has to give up with its
    // ordinary error instead of following the nesting down.
    QByteArray deep(20000, '[');
    // A failing status is named in the error, while the three unreadable bodies share one message,
    // whatever is wrong with their shape.
    const QList<Case> cases{
        {"server error", FakeReply::text("Internal Server Error", 500), u"YouTube answered HTTP 500"_s},
        {"not JSON", FakeReply::make(200, "<html>consent</html>", "text/html"), u"YouTube's reply could not be read"_s},
        {"not an object", FakeReply::json("[1,2]"), u"YouTube's reply could not be read"_s},
        {"nested too deep", FakeReply::json(deep), u"YouTube's reply could not be read"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both paths get the same reply, so search and channel listing are held to the same error
        // texts.
        youtube.serve(u"/youtubei/v1/search"_s, c.reply);
        youtube.serve(u"/youtubei/v1/browse"_s, c.reply);
        const YouTubeSearchPage page = wait(client.search(query));
        EXPECT_EQ(page.error, c.error);
        EXPECT_TRUE(page.items.isEmpty());
        EXPECT_EQ(wait(client.channelUploads(u"UCchannel01"_s)).error, c.error);
    }

    // An empty object is a page of no results, not an error.
    youtube.serve(u"/youtubei/v1/search"_s, FakeReply::json("{}"));
    const YouTubeSearchPage empty = wait(client.search(query));
    // A readable object without results has to stay distinct from the unreadable bodies above,
    // which also give no items but set an error.
    EXPECT_TRUE(empty.ok());
    EXPECT_TRUE(empty.items.isEmpty());
    EXPECT_TRUE(empty.continuation.isEmpty());

    // Ids that are not YouTube's are refused before anything is sent.
    youtube.clearRequests();
    // The message names the kind of id that was expected and does not repeat the rejected text.
    EXPECT_EQ(wait(client.playlistVideos(u"../../x?y=1"_s)).error, u"not a YouTube playlist id"_s);
    EXPECT_EQ(wait(client.channelUploads(u"UC x"_s)).error, u"not a YouTube channel id"_s);
    EXPECT_EQ(youtube.requestCount(), 0);

    service.settings.set(u"youtubeHost"_s, QString());
    EXPECT_EQ(wait(client.search(query)).error, u"YouTube is not configured"_s);
    // The id is well formed, so the error can only come from the missing host and not from the id
    // check.
    EXPECT_EQ(wait(client.playlistVideos(u"PLlessons01"_s)).error, u"YouTube is not configured"_s);
    EXPECT_EQ(youtube.requestCount(), 0);

    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    service.settings.set(u"youtubeHost"_s, u"http://127.0.0.1:%1"_s.arg(port));
    const QString unreachable = wait(client.search(query)).error;
    // The whole text is compared here, where the timed text test checks just its beginning. Any
    // added host or port would make this fail.
    EXPECT_EQ(unreachable, u"YouTube could not be reached"_s);
}

TEST_F(YouTubeClientTest, ThumbnailsComeOnlyFromTheConfiguredHosts) {
    const QString image = u"https://i.ytimg.com/vi/abcdefghijk/mqdefault.jpg"_s;
    EXPECT_FALSE(client.thumbnailSource(image).isValid());  // no image host set up
    // The setting ends in a slash and the image path starts with one, yet the result below has a
    // single slash between them.
    service.settings.set(u"youtubeImageHost"_s, youtube.baseUrl() + u"/"_s);
    // The public image host is replaced by the configured one and the path is kept.
    EXPECT_EQ(client.thumbnailSource(image).toString(), youtube.baseUrl() + u"/vi/abcdefghijk/mqdefault.jpg"_s);
    // An address already on the configured YouTube host passes through unchanged.
    EXPECT_EQ(client.thumbnailSource(youtube.baseUrl() + u"/x.jpg"_s).toString(), youtube.baseUrl() + u"/x.jpg"_s);
    // The last address starts with the configured base text but runs on before its path begins, so
    // comparing prefixes alone would accept it.
    for (const QString& other :
         {u"https://example.org/x.jpg"_s, u"file:///etc/passwd"_s, youtube.baseUrl() + u"evil.example/x.jpg"_s})
        EXPECT_FALSE(client.thumbnailSource(other).isValid()) << other.toStdString();

    youtube.serve(u"/vi/abcdefghijk/mqdefault.jpg"_s, FakeReply::make(200, "JPEGBYTES", "image/jpeg"));
    EXPECT_EQ(wait(client.fetchThumbnail(image)), "JPEGBYTES");
    // A thumbnail that cannot be fetched comes back as empty bytes, with no status or error text
    // to examine.
    EXPECT_TRUE(wait(client.fetchThumbnail(u"https://i.ytimg.com/vi/missing/x.jpg"_s)).isEmpty());
}

TEST(YouTubeSearchReply, ReadsDefensively) {
    // Items without a valid id are skipped, missing texts are empty, markup stays
    // literal, only http(s) thumbnails are kept ("//" ones as https).
    const QByteArray reply = R"js({"contents":[
        {"videoRenderer":{"videoId":"abcdefghijk","title":{"runs":[{"text":"<b>家庭</b>"},{"text":" &amp; 学校"}]},
          "thumbnail":{"thumbnails":[{"url":"javascript:alert(1)"},{"url":"//i.ytimg.com/vi/x/hq.jpg"},{"url":7}]}}},
        {"videoRenderer":{"videoId":"../etc/pass","title":{"simpleText":"bad id"}}},
        {"videoRenderer":{"title":{"simpleText":"no id"}}},
        {"videoRenderer":"not an object"},
        {"playlistRenderer":{"playlistId":"PLok12345678","videoCountText":{"runs":[{"text":"1,234"},{"text":" videos"}]}}},
        {"playlistRenderer":{"playlistId":"P L"}}
      ],"continuationCommand":{"token":42}})js";
    // Six entries shrink to two. A video id with slashes, a missing id, a renderer that is no
    // object and a playlist id with a space are each skipped without spoiling the page.
    const YouTubeSearchPage page = readYouTubeSearchPage(reply);
    ASSERT_TRUE(page.ok());
    ASSERT_EQ(page.items.size(), 2);
    // The two text runs are joined as they stand. The entity is left alone, unlike in captions,
    // where it would be decoded.
    EXPECT_EQ(page.items[0].title, u"<b>家庭</b> &amp; 学校"_s);
    EXPECT_EQ(page.items[0].author, QString());
    EXPECT_EQ(page.items[0].durationText, QString());
    EXPECT_EQ(page.items[0].thumbnails, (QList<QString>{u"https://i.ytimg.com/vi/x/hq.jpg"_s}));
    // The count is read from the joined runs "1,234" and " videos", so the thousands comma must
    // not end the number at 1.
    EXPECT_EQ(page.items[1].videoCount, 1234);
    EXPECT_TRUE(page.items[1].title.isEmpty());
    // The token is a number, not text, and is treated as if there were no further page.
    EXPECT_TRUE(page.continuation.isEmpty());

    // Thousands of results: a page keeps its first ones only.
    std::string many = R"({"contents":[)";
    // All 3000 entries share one id. Reaching the full page size therefore also shows that
    // repeated ids are not merged.
    for (int i = 0; i < 3000; ++i)
        many += (i ? "," : "") + std::string(R"({"videoRenderer":{"videoId":"abcdefghijk"}})");
    many += "]}";
    EXPECT_EQ(readYouTubeSearchPage(QByteArray::fromStdString(many)).items.size(), kYouTubeItemsPerPage);
}

TEST(YouTubeVideoHelpers, DurationsThumbnailsAndPlaylistIds) {
    // Hours are written even when zero, and minutes and seconds take two digits: 3723 = 3600 + 2 ×
    // 60 + 3 gives 1:02:03. A length of 0 is still a duration, while an unknown one gives empty
    // text.
    const std::pair<std::optional<qint64>, const char*> durations[] = {
        {253, "0:04:13"}, {3723, "1:02:03"}, {0, "0:00:00"}, {36000, "10:00:00"}, {std::nullopt, ""}};
    for (const auto& [seconds, text] : durations) EXPECT_EQ(youtubeDurationText(seconds), QLatin1String(text));

    // Reading is looser than writing: hours and even minutes may be absent, so 59 alone means
    // seconds. Four parts or a word give no value, not zero.
    const std::pair<const char*, std::optional<qint64>> texts[] = {
        {"4:13", 253},      {"1:02:03", 3723},      {"59", 59},
        {"", std::nullopt}, {"LIVE", std::nullopt}, {"1:2:3:4", std::nullopt}};
    for (const auto& [text, seconds] : texts) EXPECT_EQ(secondsOfDurationText(QLatin1String(text)), seconds) << text;

    EXPECT_EQ(youtubeDefaultThumbnail(u"abcdefghijk"_s), u"https://i.ytimg.com/vi/abcdefghijk/mqdefault.jpg"_s);
    // The playlist id is encoded as a value, so its space and ampersand cannot split the query.
    EXPECT_EQ(youtubeWatchAddress(u"abcdefghijk"_s, u"PL a&b"_s),
              u"https://www.youtube.com/watch?v=abcdefghijk&list=PL%20a%26b"_s);

    // A bare id must be long enough: PLabcdefgh with ten characters is taken, PLabcdefg with nine
    // is not. After list= the shorter PLxyz-9 is accepted, and blanks around the input are
    // ignored.
    const std::pair<const char*, const char*> ids[] = {
        {" https://www.youtube.com/watch?v=abcdefghijk&list=PLxyz_123 ", "PLxyz_123"},
        {"watch?v=x&list=PLxyz-9", "PLxyz-9"},
        {"PLabcdefgh", "PLabcdefgh"},
        {"PLabcdefg", ""},
        {"https://www.youtube.com/watch?v=abcdefghijk", ""},
        {"", ""},
    };
    // A missing id is turned into empty text, which lets the table write both as an empty string.
    for (const auto& [text, id] : ids)
        EXPECT_EQ(extractYouTubePlaylistId(QString::fromLatin1(text)).value_or(QString()), QLatin1String(id)) << text;
}

}  // namespace
}  // namespace quillon::test
