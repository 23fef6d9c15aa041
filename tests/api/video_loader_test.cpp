// Video loading for Gemini: web addresses through the cache (one file per
// whole address), local files only when picked, and the 20 MiB inline limit.

#include "app/backend/gemini/gemini_calls.h"
#include "app/backend/gemini/video_loader.h"
#include "tests/api/api_test_support.h"
#include "tests/support/fakes/fake_gemini_server.h"
#include "tests/support/fakes/fake_http_peer.h"
#include "tests/support/test_helpers.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quillon {
namespace {

using Json = nlohmann::json;

// Loads videos from a fake web host or from temporary files and checks what reaches the caller,
// the cache folder and the fake Gemini server. load() stops at the bytes or the error, while
// analyze() goes on to send them, so a request count of zero on the Gemini side proves that a
// refused video went no further. Cache files are written in the background after a download
// returns, so tests that rely on the cache must wait with cached() before they load again.
class VideoLoaderTest : public ::testing::Test {
protected:
    // Lets the background cache writes end before the folders go.
    void TearDown() override { QThreadPool::globalInstance()->waitForDone(5000); }

    void SetUp() override {
        service.settings.set(u"geminiHost"_s, gemini.baseUrl());
        gemini.setExpectedKey(u"k"_s);
        gemini.setReplyText(u"[{\"question\": \"q\"}]"_s);
    }

    // Built anew for each call, but the registry pointer and the cache folder stay the same, so
    // files picked or cached by one call are known to the next. The folder lies inside a temporary
    // directory, away from the application's own cache.
    GeminiEnvironment env() {
        GeminiEnvironment e;
        e.config = [](const QString& key) { return key == u"GeminiAPIKey"_s ? u"k"_s : QString(); };
        e.service = service.context(5000);
        e.pickedFiles = &picked;
        e.videoCacheFolder = cache.path() + u"/video_cache"_s;
        return e;
    }

    VideoBytes load(const QString& source) { return QCoro::waitFor(loadVideoBytes(source, env())); }
    std::optional<QString> analyze(const QString& source) {
        return QCoro::waitFor(geminiAnalyzeVideo(source, u"看视频出题"_s, env()));
    }

    QString writeFile(const QString& name, qint64 size) {
        const QString path = files.path() + u'/' + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Sets the exact size without writing the content, which keeps files of 20 MiB cheap to
        // make.
        f.resize(size);
        return path;
    }

    // Waits for the background cache write of an address.
    bool cached(const QString& url) {
        // Follows the loader's naming, the address key plus .vid; if that changes, this wait runs
        // out and returns false.
        const QString file = env().videoCacheFolder + u'/' + urlCacheKey(url) + u".vid"_s;
        return test::waitUntil([&] { return QFile::exists(file); });
    }

    test::FakeGeminiServer gemini;
    test::FakeHttpPeer videoHost;
    test::ApiTestContext service;
    // The environment holds a raw pointer to this, so it has to live until the coroutine is done.
    PickedFileRegistry picked;
    QTemporaryDir cache;
    QTemporaryDir files;
};

TEST_F(VideoLoaderTest, DownloadedVideoIsSentInlineAndCached) {
    videoHost.serve(u"/clips/a.mov"_s, test::FakeReply::bytes("first video"));
    const QString url = videoHost.baseUrl() + u"/clips/a.mov?sig=1"_s;

    // The spaces around the address must be trimmed before the request and before the cache key is
    // made, since cached() below looks for the key of the plain address.
    EXPECT_EQ(analyze(u"  "_s + url + u"  "_s), u"[{\"question\": \"q\"}]"_s);
    EXPECT_EQ(videoHost.requestCount(), 1);
    EXPECT_EQ(videoHost.lastRequest().method, "GET");
    const Json parts = gemini.lastBody()["contents"][0]["parts"];
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0], Json({{"text", "看视频出题"}}));
    EXPECT_EQ(
        parts[1],
        Json({{"inlineData",
               {{"mimeType", "video/quicktime"}, {"data", QByteArray("first video").toBase64().toStdString()}}}}));

    // The second load of the same address comes from the cache.
    ASSERT_TRUE(cached(url));
    // Starts after the first load, so the message found below can only come from the second.
    test::LogCapture log;
    const VideoBytes again = load(url);
    EXPECT_EQ(again.bytes, "first video");
    EXPECT_EQ(videoHost.requestCount(), 1);
    // The 11 bytes of the video round to 0.0 MB.
    EXPECT_TRUE(log.contains(u"Video loaded from cache (0.0 MB)"_s));
}

TEST_F(VideoLoaderTest, DownloadsFollowRedirects) {
    videoHost.serve(u"/cdn/clip.mp4"_s, test::FakeReply::bytes("moved video"));
    test::FakeReply redirect = test::FakeReply::bytes({}, 302);
    // The target is a full address on the same host, so the last recorded path shows that the
    // second request was made.
    redirect.headers = {{"Location", (videoHost.baseUrl() + u"/cdn/clip.mp4"_s).toUtf8()}};
    videoHost.serve(u"/clip.mp4"_s, redirect);
    EXPECT_EQ(load(videoHost.baseUrl() + u"/clip.mp4"_s).bytes, "moved video");
    EXPECT_EQ(videoHost.lastRequest().path, u"/cdn/clip.mp4"_s);
}

TEST_F(VideoLoaderTest, AddressesThatDifferOnlyInTheQueryAreCachedApart) {
    // The body repeats the id of the query, so the bytes show which address a cached file belongs
    // to.
    videoHost.setHandler([](const test::RecordedRequest& r) {
        return test::FakeReply::bytes("video " + r.query.queryItemValue(u"id"_s).toUtf8());
    });
    const QString one = videoHost.baseUrl() + u"/watch?id=1"_s;
    const QString two = videoHost.baseUrl() + u"/watch?id=2"_s;
    EXPECT_EQ(load(one).bytes, "video 1");
    // Without this wait the later load of the same address could come before its file exists and
    // raise the request count.
    ASSERT_TRUE(cached(one));
    EXPECT_EQ(load(two).bytes, "video 2");
    ASSERT_TRUE(cached(two));
    EXPECT_EQ(load(one).bytes, "video 1");
    EXPECT_EQ(load(two).bytes, "video 2");
    // Four loads but two requests: the second round came from the cache.
    EXPECT_EQ(videoHost.requestCount(), 2);
    EXPECT_NE(urlCacheKey(one), urlCacheKey(two));
}

TEST_F(VideoLoaderTest, FailedDownloadsGiveTheirMessage) {
    videoHost.serve(u"/missing.mp4"_s, test::FakeReply::text("nope", 404));
    EXPECT_EQ(load(videoHost.baseUrl() + u"/missing.mp4"_s).error, u"Failed to load video (HTTP 404)"_s);

    test::LogCapture log;
    EXPECT_EQ(analyze(videoHost.baseUrl() + u"/missing.mp4"_s), std::nullopt);
    EXPECT_TRUE(log.contains(u"geminiAnalyzeVideo error: Failed to load video (HTTP 404)"_s));
    // The download failed first, so no request may reach Gemini.
    EXPECT_EQ(gemini.requestCount(), 0);

    videoHost.serve(u"/cut.mp4"_s, test::FakeReply::truncated(QByteArray(4096, 'v')));
    // Only the start is compared, because the rest is the transport's own description of the
    // broken connection.
    EXPECT_TRUE(load(videoHost.baseUrl() + u"/cut.mp4"_s).error.startsWith(u"Failed to load video: "_s));

    // Nothing of a failed download is cached.
    EXPECT_TRUE(QDir(env().videoCacheFolder).entryList(QDir::Files).isEmpty());
}

TEST_F(VideoLoaderTest, InlineLimitIsTwentyMebibytes) {
    const QString exact = writeFile(u"exact.mp4"_s, kInlineVideoLimitBytes);
    // One byte over 20 × 1024 × 1024 = 20,971,520. The message still says 20.0 MB, since the extra
    // byte vanishes in rounding.
    const QString over = writeFile(u"over.mp4"_s, kInlineVideoLimitBytes + 1);
    // Both files are picked, so that size is the only reason left to refuse one.
    picked.add(exact);
    picked.add(over);

    const VideoBytes ok = load(exact);
    EXPECT_TRUE(ok.ok());
    EXPECT_EQ(ok.bytes.size(), kInlineVideoLimitBytes);
    EXPECT_EQ(load(over).error, u"Video too large for inline upload (20.0 MB). Max 20 MB."_s);

    EXPECT_EQ(analyze(exact), u"[{\"question\": \"q\"}]"_s);
    EXPECT_EQ(gemini.requestCount(), 1);
    EXPECT_EQ(analyze(over), std::nullopt);
    // Still 1: the file over the limit was stopped before a request was made.
    EXPECT_EQ(gemini.requestCount(), 1);

    // A download over the limit is dropped while it comes in, and not cached.
    videoHost.serve(u"/big.mp4"_s, test::FakeReply::bytes(QByteArray(kInlineVideoLimitBytes + 1, 'b')));
    EXPECT_EQ(load(videoHost.baseUrl() + u"/big.mp4"_s).error,
              u"Video too large for inline upload (20.0 MB). Max 20 MB."_s);
    // Exactly the limit is accepted for downloads as well, so the bound is inclusive on both
    // paths.
    videoHost.serve(u"/fits.mp4"_s, test::FakeReply::bytes(QByteArray(kInlineVideoLimitBytes, 'f')));
    EXPECT_EQ(load(videoHost.baseUrl() + u"/fits.mp4"_s).bytes.size(), kInlineVideoLimitBytes);
}

TEST_F(VideoLoaderTest, OnlyPickedLocalFilesAreRead) {
    const QString path = writeFile(u"clip.mp4"_s, 10);
    const VideoBytes refused = load(path);
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.bytes.isEmpty());
    EXPECT_EQ(analyze(path), std::nullopt);
    EXPECT_EQ(gemini.requestCount(), 0);

    ASSERT_TRUE(picked.add(path));
    EXPECT_EQ(load(path).bytes.size(), 10);
    EXPECT_EQ(load(u" file://"_s + path + u' ').bytes.size(), 10);
    // Goes out of the folder and back in, as in /tmp/x/../x/clip.mp4. It is the picked file under
    // another spelling, so the registry must compare resolved paths and not the text.
    EXPECT_EQ(load(files.path() + u"/../"_s + QDir(files.path()).dirName() + u"/clip.mp4"_s).bytes.size(), 10);

    // Without a registry no local file leaves, picked or not.
    GeminiEnvironment none = env();
    none.pickedFiles = nullptr;
    EXPECT_FALSE(QCoro::waitFor(loadVideoBytes(path, none)).ok());

    // Taking a file out of the registry counts from the next load on, even though it was read
    // before.
    picked.remove(path);
    EXPECT_FALSE(load(path).ok());

    // A missing file gets its own message although it was never picked, so it can be told apart
    // from a refusal.
    EXPECT_EQ(load(files.path() + u"/absent.mp4"_s).error,
              u"Local video file not found: "_s + files.path() + u"/absent.mp4"_s);
    EXPECT_FALSE(picked.add(files.path() + u"/absent.mp4"_s));
}

TEST_F(VideoLoaderTest, OtherSchemesAreRefused) {
    // A scheme other than web or file, a relative path and an empty source all end in an error
    // with no bytes.
    for (const QString& source : {u"ftp://127.0.0.1/a.mp4"_s, u"content://media/1"_s, u"videos/a.mp4"_s, u""_s}) {
        const VideoBytes r = load(source);
        EXPECT_FALSE(r.ok()) << source.toStdString();
        EXPECT_TRUE(r.bytes.isEmpty());
    }
    EXPECT_EQ(videoHost.requestCount(), 0);
}

TEST(VideoCache, KeyIsStableAndFolderIsCreated) {
    // A fixed value: the key must not change between runs or builds.
    EXPECT_EQ(urlCacheKey(u"https://v.example/clip.mp4?id=1"_s), urlCacheKey(u"https://v.example/clip.mp4?id=1"_s));
    EXPECT_EQ(urlCacheKey(QString()), QString::number(14695981039346656037ull, 36));
    // The part after # belongs to the key, so these two addresses get separate cache files.
    EXPECT_NE(urlCacheKey(u"https://v.example/a#1"_s), urlCacheKey(u"https://v.example/a#2"_s));

    // Must come before videoCacheDir(): test mode moves the standard folders to a separate place,
    // so the removal at the end does not delete the user's real cache.
    QStandardPaths::setTestModeEnabled(true);
    const QString dir = videoCacheDir();
    EXPECT_TRUE(dir.endsWith(u"/video_cache"_s));
    EXPECT_TRUE(QDir(dir).exists());
    QDir(dir).removeRecursively();
}

}  // namespace
}  // namespace quillon
