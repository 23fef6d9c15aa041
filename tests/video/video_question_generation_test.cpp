// The video question generation service against a fake YouTube and a fake
// Gemini: each path in its order with the exact fallbacks, the 20 MiB
// boundary of the download, every timed-text attempt, bad replies, and
// addresses that must never reach a request.

#include "tests/support/log_capture.h"
#include "tests/support/fakes/fake_http_peer.h"
#include "tests/video/video_test_fixture.h"

#include <QFile>
#include <QTcpServer>

using namespace Qt::StringLiterals;

namespace quillon::test {
namespace {

// Adds to the shared fixture the prompts that the service should send, a way to give a fake video
// its streams, and a reader for the video bytes that reached Gemini. Prompts are compared as text,
// so a new wording in the service has to be repeated here.
class VideoGenerationTest : public VideoServicesTest {
protected:
    // Taken from the service itself, so the tests spell out only what each step adds after it.
    QString basePrompt(bool rich = false, int level = 2) const {
        return VideoQuestionGenerationService::questionPrompt(rich, level);
    }
    // The whole prompt of the metadata step in basic mode at level 2. An empty argument leaves its
    // label in place with nothing after it, which is what the service sends when a value could not
    // be had.
    QString metadataPrompt(const QString& title, const QString& author, const QString& description) const {
        return basePrompt() + u"\n\nYouTube video URL: https://www.youtube.com/watch?v=dQw4w9WgXcQ\nTitle: "_s + title +
               u"\nAuthor: "_s + author + u"\nDescription: "_s + description +
               u"\n\nTranscript is unavailable. Generate practical, age-appropriate oral questions based on metadata."_s;
    }
    // Streams are appended, so the order of the calls gives each its index, counted from 0.
    void addStream(FakeYouTubeVideo& video, QByteArray bytes, qint64 bitrate = 500000,
                   const QString& mime = u"video/mp4; codecs=\"avc1.42001E, mp4a.40.2\""_s) {
        FakeYouTubeVideo::Stream s;
        s.bytes = std::move(bytes);
        s.bitrate = bitrate;
        s.mimeType = mime;
        video.streams << s;
    }
    // The bytes Gemini was sent inline with the request at index i.
    QByteArray inlineVideo(int i, QString* mime = nullptr) const {
        // The video is the second part of the message, as base64 text. The parsed body is const,
        // and there nlohmann's operator[] does not throw for a missing key, so call this only for
        // a request that did carry a video.
        const auto body = nlohmann::json::parse(gemini.requests()[i].body.toStdString());
        const auto& data = body["contents"][0]["parts"][1]["inlineData"];
        if (mime) *mime = QString::fromStdString(data["mimeType"].get<std::string>());
        return QByteArray::fromBase64(QByteArray::fromStdString(data["data"].get<std::string>()));
    }
};

TEST_F(VideoGenerationTest, TheDownloadedVideoComesFirstAndIsDeletedAfterwards) {
    FakeYouTubeVideo& video = addVideo();
    addStream(video, "low-mp4", 300000);
    addStream(video, "best-webm", 900000, u"video/webm; codecs=\"vp8, vorbis\""_s);
    // A higher bitrate behind a cipher cannot be had without running the page's code.
    addStream(video, "ciphered", 5000000);
    video.streams.last().ciphered = true;
    // Captions are on offer too, but the video answer ends the chain, so no timed text is asked
    // for below.
    video.captionTracks = {{u"en"_s, FakeYouTubeServer::captionReply({u"never read"_s}), {}}};
    gemini.setReplyText(questionsReply({u"视频里的小朋友在做什么？"_s, u"你平时怎么保护眼睛？"_s}));

    const auto result = generate(watchUrl());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->questions, QStringList({u"视频里的小朋友在做什么？"_s, u"你平时怎么保护眼睛？"_s}));
    EXPECT_EQ(result->source, u"youtube-downloaded-video"_s);
    EXPECT_FALSE(result->usedTranscript);
    EXPECT_TRUE(result->context.isEmpty() && result->description.isEmpty() && result->hints.isEmpty());

    ASSERT_EQ(gemini.requestCount(), 1);
    EXPECT_EQ(geminiPrompts()[0], basePrompt());
    QString mime;
    // Of the two streams that can be had, 900000 beats 300000. The ciphered one is passed over
    // despite its 5000000.
    EXPECT_EQ(inlineVideo(0, &mime), "best-webm");
    // The codecs are cut from the stream's type before it goes to Gemini.
    EXPECT_EQ(mime, u"video/webm"_s);
    EXPECT_TRUE(youtube.timedTextAttempts().isEmpty());
    EXPECT_TRUE(tempFiles().isEmpty());
    EXPECT_EQ(youtube.requestsTo(u"/videoplayback"_s).size(), 1);
    // Index 1 is the webm stream, the second one added. With the single request checked above,
    // this shows that no other stream was fetched first.
    EXPECT_EQ(youtube.requestsTo(u"/videoplayback"_s)[0].query.queryItemValue(u"n"_s), u"1"_s);
}

TEST_F(VideoGenerationTest, TheDownloadIsAnalysedUpTo20MiBAndNotOneByteMore) {
    // Read from the service, so the sizes tried here follow the constant if it changes.
    constexpr qint64 limit = VideoQuestionGenerationService::kLargestVideoBytes;
    struct Case {
        qint64 size;
        bool announced;
        const char* source;
    };
    // A video of exactly the limit is still analysed. One byte more is refused both when the size
    // is announced beforehand and when it is not, where only counting the received bytes can
    // reveal it.
    for (const Case c : {Case{limit, false, "youtube-downloaded-video"}, Case{limit + 1, true, "youtube-transcript"},
                         Case{limit + 1, false, "youtube-transcript"}}) {
        SCOPED_TRACE(std::to_string(c.size) + (c.announced ? " announced" : " unannounced"));
        gemini.clearRequests();
        FakeYouTubeVideo& video = addVideo();
        addStream(video, QByteArray(c.size, 'v'));
        video.streams[0].announced = c.announced;
        // A transcript is ready in each row, so a refused download shows up as the next source and
        // not as a missing result.
        video.timedText.insert(u"zh-Hans"_s, FakeYouTubeServer::captionReply({u"大家好"_s}));
        gemini.setReplyText(questionsReply({u"问题"_s}));

        const auto result = generate(watchUrl());
        ASSERT_TRUE(result);
        EXPECT_EQ(result->source, QLatin1String(c.source));
        // An oversized video never reaches Gemini: the first request is then already the one for
        // the transcript.
        EXPECT_EQ(geminiVideoParts().first(), c.size == limit);
        if (c.size == limit) {
            EXPECT_EQ(inlineVideo(0).size(), limit);
        }
        // A download that was given up must not leave its partial file behind either.
        EXPECT_TRUE(tempFiles().isEmpty());
    }
}

TEST_F(VideoGenerationTest, AVideoReplyWithoutQuestionsFallsToTheTranscript) {
    FakeYouTubeVideo& video = addVideo();
    addStream(video, "clip");
    // The two caption pieces are joined with one space, and the entity is decoded, so the prompt
    // below holds a plain ampersand.
    video.timedText.insert(u"zh-Hans"_s, FakeYouTubeServer::captionReply({u"同学们好"_s, u"今天讲 &amp; 学"_s}));
    // The queued text answers the first request, the one with the video, and the fixed text
    // answers whatever follows.
    gemini.queueReplyTexts({u"I could not find any questions."_s});
    gemini.setReplyText(questionsReply({u"字幕里的问题"_s}));

    const auto result = generate(watchUrl());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->source, u"youtube-transcript"_s);
    EXPECT_TRUE(result->usedTranscript);
    EXPECT_EQ(result->questions, QStringList{u"字幕里的问题"_s});
    // Two requests in all: the first with the video, the second with text only.
    EXPECT_EQ(geminiVideoParts(), QList<bool>({true, false}));
    EXPECT_EQ(geminiPrompts()[1], basePrompt() + u"\n\nYouTube transcript:\n同学们好 今天讲 & 学"_s);
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(VideoGenerationTest, EveryTimedTextAttemptInOrderThenTheCaptionTracks) {
    // Each language is tried plainly and then with the asr mark, the Chinese codes before English.
    const QStringList order{u"zh-Hans"_s, u"zh-Hans:asr"_s, u"zh-CN"_s, u"zh-CN:asr"_s,
                            u"zh"_s,      u"zh:asr"_s,      u"en"_s,    u"en:asr"_s};
    // Round n lets attempt n be the first with usable text, so exactly n + 1 attempts must be
    // seen. For n = 2 these are zh-Hans, zh-Hans:asr and zh-CN.
    for (int n = 0; n < order.size(); ++n) {
        SCOPED_TRACE(order[n].toStdString());
        youtube.clearRequests();
        gemini.clearRequests();
        FakeYouTubeVideo& video = addVideo();
        video.captionTracks = {{u"en"_s, FakeYouTubeServer::captionReply({u"track"_s}), {}}};
        // Attempts before this one answer an error, a blank caption or nothing.
        if (n > 0) video.timedText.insert(order[0], FakeReply::text("Too Many Requests", 429));
        // A caption of blanks alone counts as no caption, so the search has to go on past it.
        if (n > 1) video.timedText.insert(order[1], FakeYouTubeServer::captionReply({u"  "_s}));
        video.timedText.insert(order[n], FakeYouTubeServer::captionReply({u"字幕%1"_s.arg(n)}));
        gemini.setReplyText(questionsReply({u"问题"_s}));

        const auto result = generate(watchUrl());
        ASSERT_TRUE(result);
        EXPECT_EQ(result->source, u"youtube-transcript"_s);
        EXPECT_EQ(youtube.timedTextAttempts(), order.mid(0, n + 1));
        EXPECT_TRUE(geminiPrompts().last().endsWith(u"YouTube transcript:\n字幕%1"_s.arg(n)));
        // The English caption track was there all along, but it is not fetched while a timed-text
        // attempt succeeds.
        EXPECT_TRUE(youtube.requestsTo(u"/caption"_s).isEmpty());
    }

    // No timed text at all: the English watch page's caption tracks, English before French.
    youtube.clearRequests();
    FakeYouTubeVideo& video = addVideo();
    // French is listed first on purpose of the check: the choice must go by language and not by
    // position, so the track fetched below is index 1.
    video.captionTracks = {{u"fr"_s, FakeYouTubeServer::captionReply({u"bonjour"_s}), {}},
                           {u"en"_s, FakeYouTubeServer::captionReply({u"hello &#39;class&#39;"_s}), {}}};
    // The reply text set in the last round is still in force, so Gemini needs no new one here.
    const auto result = generate(watchUrl());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->source, u"youtube-transcript"_s);
    // All eight attempts have to come up empty before the caption tracks are used.
    EXPECT_EQ(youtube.timedTextAttempts(), order);
    const auto pages = youtube.requestsTo(u"/watch"_s);
    ASSERT_EQ(pages.size(), 2);  // the stream manifest, then the captions' page
    EXPECT_EQ(pages[1].rawQuery, "v=dQw4w9WgXcQ&hl=en");
    ASSERT_EQ(youtube.requestsTo(u"/caption"_s).size(), 1);
    EXPECT_EQ(youtube.requestsTo(u"/caption"_s)[0].query.queryItemValue(u"n"_s), u"1"_s);
    EXPECT_TRUE(geminiPrompts().last().endsWith(u"YouTube transcript:\nhello 'class'"_s));
}

TEST_F(VideoGenerationTest, MetadataIsTheLastStep) {
    addVideo();  // no stream, no caption
    gemini.setReplyText(questionsReply({u"标题里的问题"_s}));
    const auto result = generate(watchUrl());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->source, u"youtube-metadata"_s);
    EXPECT_FALSE(result->usedTranscript);
    ASSERT_EQ(gemini.requestCount(), 1);
    // The title, author and description are the fake video's own defaults. The quotes in the
    // description must arrive as plain characters, with no escaping left over from the page.
    EXPECT_EQ(geminiPrompts()[0], metadataPrompt(u"保护眼睛"_s, u"华文频道"_s, u"如何 \"保护\" 眼睛"_s));
    EXPECT_EQ(youtube.requestsTo(u"/oembed"_s).size(), 1);
}

TEST_F(VideoGenerationTest, TranscriptFailuresGoOnToTheMetadata) {
    struct Case {
        const char* what;
        std::function<void(FakeYouTubeVideo&)> setUp;
    };
    // Each case breaks the transcript step at a different place. None of them may end the whole
    // generation.
    const QList<Case> cases{
        {"timed text cut off",
         [this](FakeYouTubeVideo&) { youtube.serve(u"/api/timedtext"_s, FakeReply::truncated(QByteArray(400, 'x'))); }},
        {"caption list not JSON", [](FakeYouTubeVideo& v) { v.rawCaptionTracks = R"([{"baseUrl":"x",}])"; }},
        {"caption track not a web address",
         [](FakeYouTubeVideo& v) {
             // The third field gives the track an address of its own. It names a local file, which
             // must not be read as a caption.
             v.captionTracks = {{u"en"_s, FakeReply::text("x"), u"file:///etc/passwd"_s}};
         }},
        {"caption track cut off",
         [](FakeYouTubeVideo& v) {
             v.captionTracks = {{u"en"_s, FakeReply::truncated(QByteArray(400, 'x')), {}}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        youtube.clearRequests();
        gemini.clearRequests();
        c.setUp(addVideo());
        gemini.setReplyText(questionsReply({u"问题"_s}));
        const auto result = generate(watchUrl());
        ASSERT_TRUE(result);
        EXPECT_EQ(result->source, u"youtube-metadata"_s);
        // A failed transcript sends no prompt of its own, so the metadata prompt is the single
        // request.
        EXPECT_EQ(gemini.requestCount(), 1);
        // The first case replaces the reply for the whole timed-text path. Without this reset the
        // later cases would meet the cut-off reply again, and not just the caption fault they are
        // meant to show.
        youtube.serve(u"/api/timedtext"_s, FakeYouTubeServer::captionReply({}));  // no captions from here on
    }
}

TEST_F(VideoGenerationTest, WithoutYouTubeTheMetadataPromptIsStillSent) {
    // Listening on port 0 makes the system pick a free port. Once the server is closed nothing
    // answers there, so connections to it fail.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString deadHost = u"http://127.0.0.1:%1"_s.arg(closed.serverPort());
    closed.close();
    for (const QString& host : {deadHost, QString()}) {
        SCOPED_TRACE(host.isEmpty() ? "not configured" : "unreachable");
        gemini.clearRequests();
        service.settings.set(u"youtubeHost"_s, host);
        gemini.setReplyText(questionsReply({u"问题"_s}));
        quillon::test::LogCapture log;
        const auto result = generate(watchUrl());
        ASSERT_TRUE(result);
        EXPECT_EQ(result->source, u"youtube-metadata"_s);
        ASSERT_EQ(gemini.requestCount(), 1);
        // No title, author or description could be fetched, so their labels stand empty, yet the
        // request is still made.
        EXPECT_EQ(geminiPrompts()[0], metadataPrompt({}, {}, {}));
        // The two earlier steps were tried and given up, and each leaves its own line in the log.
        EXPECT_TRUE(log.contains(u"[VideoQuestions] downloaded video unavailable"_s));
        EXPECT_TRUE(log.contains(u"[VideoQuestions] transcript unavailable"_s));
    }
    EXPECT_EQ(youtube.requestCount(), 0);
}

TEST_F(VideoGenerationTest, MissingTitleAndDescriptionAreSentEmpty) {
    FakeYouTubeVideo& video = addVideo();
    // Both sources of the metadata fail, the oEmbed reply with 401 and the watch page with 404.
    // The values are then sent empty and the step still runs.
    video.oembedStatus = 401;
    video.watchStatus = 404;
    gemini.setReplyText(questionsReply({u"问题"_s}));
    ASSERT_TRUE(generate(watchUrl()));
    EXPECT_EQ(geminiPrompts().last(), metadataPrompt({}, {}, {}));
}

TEST_F(VideoGenerationTest, NoUsableReplyInAnyStepGivesNone) {
    FakeYouTubeVideo& video = addVideo();
    addStream(video, "clip");
    video.timedText.insert(u"en"_s, FakeYouTubeServer::captionReply({u"hello"_s}));
    // One reply for each step in order, each useless in its own way: no JSON, a list without a
    // single usable text, and an object without a questions member. A number in the list is not
    // turned into a question here, unlike in a stored cache entry.
    gemini.queueReplyTexts({u"not json at all"_s, u"[\"\", 5, {\"q\": 1}]"_s, u"{\"question\": \"one\"}"_s});
    EXPECT_EQ(generate(watchUrl()), std::nullopt);
    // The video step, then the transcript and the metadata, which carry text only.
    EXPECT_EQ(geminiVideoParts(), QList<bool>({true, false, false}));

    // A Gemini that is not set up: the two text calls show their notices.
    gemini.clearRequests();
    config.clear();
    EXPECT_EQ(generate(watchUrl()), std::nullopt);
    EXPECT_EQ(gemini.requestCount(), 0);
    // Two and not three, because the video step fails without a notice. The count also covers the
    // first half of the test, so unusable replies give no notice either.
    EXPECT_EQ(notices.size(), 2);
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(VideoGenerationTest, AddressesWithoutAUsableIdRequestNothing) {
    addVideo();
    // The ids are missing, too short, or made of characters an id cannot have. The last one has
    // the usual length of 11 once decoded, but one of those characters is a space.
    for (const QString& url :
         {u"https://www.youtube.com/watch?v="_s, u"https://youtu.be/"_s, u"https://youtu.be/short"_s,
          u"https://www.youtube.com/watch?v=..%2F..%2Fetc%2Fpass"_s, u"https://m.youtube.com/shorts/abc%20defghij"_s})
        EXPECT_EQ(generate(url), std::nullopt) << url.toStdString();
    EXPECT_EQ(youtube.requestCount(), 0);
    // Without a valid id not even the metadata prompt is sent, unlike the case of a YouTube that
    // cannot be reached.
    EXPECT_EQ(gemini.requestCount(), 0);
}

TEST_F(VideoGenerationTest, OtherAddressesAreAnalysedDirectlyOrNotAtAll) {
    FakeHttpPeer videoHost;
    videoHost.serve(u"/clips/eyes.mov"_s, FakeReply::make(200, "direct-bytes", "video/quicktime"));
    gemini.setReplyText(questionsReply({u"直接的问题"_s}));

    const auto direct = generate(videoHost.baseUrl() + u"/clips/eyes.mov?token=1"_s);
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->source, u"direct-video"_s);
    EXPECT_FALSE(direct->usedTranscript);
    QString mime;
    EXPECT_EQ(inlineVideo(0, &mime), "direct-bytes");
    EXPECT_EQ(mime, u"video/quicktime"_s);

    // A failed analysis tries nothing else.
    gemini.clearRequests();
    // The missing file is noticed before Gemini is asked, and there is no transcript or metadata
    // step for an address outside YouTube.
    EXPECT_EQ(generate(videoHost.baseUrl() + u"/missing.mp4"_s), std::nullopt);
    EXPECT_EQ(gemini.requestCount(), 0);

    // A local file goes only when the user picked it in this run.
    const QString local = dir.path() + u"/picked.mp4"_s;
    QFile f(local);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("local-bytes");
    f.close();
    // Both spellings of the path are refused although the file exists and can be read. Being on
    // the picked list is what counts.
    EXPECT_EQ(generate(local), std::nullopt);
    EXPECT_EQ(generate(u"file://"_s + local), std::nullopt);
    EXPECT_EQ(gemini.requestCount(), 0);
    ASSERT_TRUE(picked.add(local));
    // The same address that was refused above now works, and nothing but the picked list has
    // changed.
    const auto fromFile = generate(u"file://"_s + local);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->source, u"direct-video"_s);
    EXPECT_EQ(inlineVideo(0), "local-bytes");
    EXPECT_EQ(youtube.requestCount(), 0);
}

TEST_F(VideoGenerationTest, RichModeAsksForAndReadsThePreparationDetails) {
    addStream(addVideo(), "clip");
    // The reply comes in a Markdown code fence, has spaces around the context, and gives the hints
    // as one text and not as a list. The reader has to cope with all three.
    gemini.setReplyText(
        u"```json\n{\"context\": \" 爱护眼睛 Eye care \", \"description\": \"保护眼睛的方法。\",\n"
        "\"hints\": \"多看远处; 少玩手机\\n- 按时做眼保健操\", \"questions\": [\"问题一\", \"问题二\", \"问题三\"],"
        "\"category\": \"健康\"}\n```"_s);
    const auto result = generate(watchUrl(), true, 4);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->source, u"youtube-downloaded-video"_s);
    EXPECT_EQ(result->questions, QStringList({u"问题一"_s, u"问题二"_s, u"问题三"_s}));
    EXPECT_EQ(result->context, u"爱护眼睛 Eye care"_s);
    EXPECT_EQ(result->description, u"保护眼睛的方法。"_s);
    // The text is split at the semicolon and at the line break, and the leading dash of the last
    // piece is removed, which makes three hints.
    EXPECT_EQ(result->hints, QStringList({u"多看远处"_s, u"少玩手机"_s, u"按时做眼保健操"_s}));
    // The rich prompt is the ordinary one for level 4 with the wanted JSON shape added after it,
    // so the level still has its effect in this mode.
    EXPECT_TRUE(geminiPrompts()[0].startsWith(
        buildVideoQuestionPrompt(4) +
        u"\n\nAlso provide oral-assessment preparation details. Return ONLY valid JSON in this exact shape:\n{\n"_s));
    EXPECT_TRUE(geminiPrompts()[0].endsWith(u"安全|节约\"\n}"_s));
}

}  // namespace
}  // namespace quillon::test
