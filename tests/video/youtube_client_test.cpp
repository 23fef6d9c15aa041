// The network YouTube client against the fake YouTube: how each request is
// addressed and encoded, what it refuses to fetch, how replies are decoded,
// and where a stream download stops.

#include "tests/video/video_test_fixture.h"

#include <QBuffer>
#include <QTcpServer>

using namespace Qt::StringLiterals;

namespace quillon::test {
namespace {

using Status = YouTubeReply::Status;

class YouTubeClientTest : public VideoServicesTest {
protected:
    template <typename T>
    T wait(QCoro::Task<T> task) {
        return QCoro::waitFor(std::move(task));
    }
    static constexpr qint64 kLimit = VideoQuestionGenerationService::kLargestVideoBytes;
};

TEST_F(YouTubeClientTest, RequestsAreBuiltOnTheConfiguredHostWithEncodedValues) {
    addVideo();
    const YouTubeReply oembed = wait(client.fetchOEmbed(QLatin1String(kId)));
    ASSERT_TRUE(oembed.ok());
    EXPECT_TRUE(oembed.text.contains(u"保护眼睛"_s));
    EXPECT_EQ(youtube.lastRequest().path, u"/oembed"_s);
    EXPECT_EQ(youtube.lastRequest().rawQuery,
              "url=https%3A%2F%2Fwww.youtube.com%2Fwatch%3Fv%3DdQw4w9WgXcQ&format=json");

    EXPECT_TRUE(wait(client.fetchWatchPage(QLatin1String(kId), u"en"_s)).ok());
    EXPECT_EQ(youtube.lastRequest().rawQuery, "v=dQw4w9WgXcQ&hl=en");
    wait(client.fetchWatchPage(QLatin1String(kId)));
    EXPECT_EQ(youtube.lastRequest().rawQuery, "v=dQw4w9WgXcQ");

    wait(client.fetchTimedText(QLatin1String(kId), u"zh-Hans"_s, true));
    EXPECT_EQ(youtube.lastRequest().path, u"/api/timedtext"_s);
    EXPECT_EQ(youtube.lastRequest().rawQuery, "v=dQw4w9WgXcQ&lang=zh-Hans&kind=asr");
    // A value cannot add query members of its own.
    wait(client.fetchTimedText(QLatin1String(kId), u"en&kind=x#y"_s, false));
    EXPECT_EQ(youtube.lastRequest().rawQuery, "v=dQw4w9WgXcQ&lang=en%26kind%3Dx%23y");
    EXPECT_EQ(youtube.lastRequest().query.queryItemValue(u"lang"_s, QUrl::FullyDecoded), u"en&kind=x#y"_s);
}

TEST_F(YouTubeClientTest, RefusesBadIdsNonWebAddressesAndAnUnconfiguredHost) {
    addVideo();
    EXPECT_EQ(wait(client.fetchWatchPage(u"../../x?a=1"_s)).status, Status::Refused);
    EXPECT_EQ(wait(client.fetchOEmbed(u"short"_s)).status, Status::Refused);
    for (const QString& address :
         {u"file:///etc/passwd"_s, u"/etc/passwd"_s, u"javascript:alert(1)"_s, u"ftp://127.0.0.1/x"_s, u"caption"_s})
        EXPECT_EQ(wait(client.fetchCaptionTrack(address)).status, Status::Refused) << address.toStdString();
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    YouTubeMuxedStream local{QUrl(u"file:///etc/passwd"_s), 1, u"mp4"_s, -1};
    EXPECT_EQ(wait(client.downloadStream(local, &sink, kLimit)).outcome, YouTubeDownload::Outcome::Failed);
    EXPECT_EQ(youtube.requestCount(), 0);

    service.settings.set(u"youtubeHost"_s, QString());
    const YouTubeReply unconfigured = wait(client.fetchWatchPage(QLatin1String(kId)));
    EXPECT_EQ(unconfigured.status, Status::NotConfigured);
    EXPECT_EQ(unconfigured.error, u"YouTube is not configured"_s);
    EXPECT_FALSE(wait(client.streamManifest(QLatin1String(kId))).ok());
    EXPECT_EQ(youtube.requestCount(), 0);
}

TEST_F(YouTubeClientTest, AHostThatCannotBeReachedIsReportedSo) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    service.settings.set(u"youtubeHost"_s, u"http://127.0.0.1:%1"_s.arg(port));
    const YouTubeReply reply = wait(client.fetchTimedText(QLatin1String(kId), u"en"_s, false));
    EXPECT_EQ(reply.status, Status::Unreachable);
    EXPECT_TRUE(reply.error.startsWith(u"YouTube could not be reached"_s));
}

TEST_F(YouTubeClientTest, TextIsDecodedByTheDeclaredCharset) {
    FakeYouTubeVideo& video = addVideo();
    video.timedText.insert(u"en"_s, FakeReply::make(200, "<text>caf\xe9</text>", "text/xml; charset=ISO-8859-1"));
    video.timedText.insert(u"zh"_s, FakeReply::make(200, "<text>\xe4\xbd\xa0\xe5\xa5\xbd</text>", "text/xml"));
    EXPECT_EQ(wait(client.fetchTimedText(QLatin1String(kId), u"en"_s, false)).text, u"<text>café</text>"_s);
    EXPECT_EQ(wait(client.fetchTimedText(QLatin1String(kId), u"zh"_s, false)).text, u"<text>你好</text>"_s);
}

TEST_F(YouTubeClientTest, AStreamDownloadStopsOneByteAfterTheLimit) {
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
        video.streams = {{}};
        video.streams[0].bytes = QByteArray(c.size, 'v');
        video.streams[0].announced = c.announced;
        const YouTubeStreamManifest manifest = wait(client.streamManifest(QLatin1String(kId)));
        ASSERT_TRUE(manifest.ok());
        ASSERT_EQ(manifest.muxed.size(), 1);
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        const YouTubeDownload download = wait(client.downloadStream(manifest.muxed[0], &sink, kLimit));
        EXPECT_EQ(download.outcome, c.outcome);
        EXPECT_EQ(download.bytes, c.written);
        EXPECT_LE(sink.size(), kLimit + 1);
        if (c.outcome == YouTubeDownload::Outcome::Complete) {
            EXPECT_EQ(sink.data(), video.streams[0].bytes);
        } else {
            EXPECT_EQ(sink.size(), c.written);
        }
    }
}

TEST_F(YouTubeClientTest, AStreamThatAnswersAnErrorIsAFailedDownload) {
    addVideo().streams = {{}};
    YouTubeMuxedStream stream;
    stream.url = QUrl(youtube.baseUrl() + u"/videoplayback?v=dQw4w9WgXcQ&n=9"_s);
    stream.container = u"mp4"_s;
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    const YouTubeDownload download = wait(client.downloadStream(stream, &sink, kLimit));
    EXPECT_EQ(download.outcome, YouTubeDownload::Outcome::Failed);
    EXPECT_EQ(download.error, u"the stream answered HTTP 403"_s);
}

}  // namespace
}  // namespace quillon::test
