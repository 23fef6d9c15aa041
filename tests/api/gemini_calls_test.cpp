// The Gemini operations against a fake Gemini server: the exact request, the
// key and its fallback, and every way a reply can fail.

#include "app/backend/gemini/gemini_calls.h"
#include "app/backend/gemini/gemini_mime_types.h"
#include "tests/api/api_test_support.h"
#include "tests/support/fakes/fake_gemini_server.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quillon {
namespace {

using Json = nlohmann::json;

// Runs the Gemini text and audio operations against a fake server and checks the request, the
// returned text and the way failures are reported. The fixture holds the key table, the deployment
// settings and the collected notices; env() ties them into the environment that an operation
// receives. Text generation reports trouble through a callback, which fills notices, while audio
// transcription reports it in the log. Both give an empty optional on failure. The MIME type
// tables at the end are tested without a server.
class GeminiCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        service.settings.set(u"geminiHost"_s, server.baseUrl());
        config.insert(u"GeminiAPIKey"_s, u"gem-key"_s);
        server.setExpectedKey(u"gem-key"_s);
    }

    GeminiEnvironment env(int timeoutMs = 3000) {
        GeminiEnvironment e;
        // Looks the key up in the fixture's table when asked, so an insert between two calls is
        // seen by the second. A missing entry reads as an empty string. The lambda holds this and
        // must not outlive the fixture.
        e.config = [this](const QString& key) { return config.value(key); };
        e.service = service.context(timeoutMs);
        return e;
    }

    std::optional<QString> generate(const QString& prompt, int timeoutMs = 3000) {
        return QCoro::waitFor(geminiGenerateText([this](const QString& m) { notices << m; }, prompt, env(timeoutMs)));
    }

    test::FakeGeminiServer server;
    test::ApiTestContext service;
    QHash<QString, QString> config;
    QStringList notices;
};

TEST_F(GeminiCallsTest, GenerateTextSendsOneTextPart) {
    server.setReplyText(u"  [{\"question\": \"问题\"}]\n"_s);
    // Holds both a real line break and a typed backslash followed by n; the body check below fails
    // if either turns into the other.
    const QString prompt = u"生成 \"三\" 道题\n\\n"_s;
    EXPECT_EQ(generate(prompt), u"  [{\"question\": \"问题\"}]\n"_s);  // not trimmed
    EXPECT_TRUE(notices.isEmpty());

    ASSERT_EQ(server.requestCount(), 1);
    const auto& seen = server.lastRequest();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.path, u"/v1beta/models/gemini-2.5-flash:generateContent"_s);
    EXPECT_EQ(seen.header("x-goog-api-key"), "gem-key");
    EXPECT_EQ(seen.header("Content-Type"), "application/json");
    // Compares parsed JSON, so key order and spacing are free but an extra field fails. The
    // additional brace layers make contents and parts lists that hold one object each.
    EXPECT_EQ(server.lastBody(),
              Json({{"contents", {{{"role", "user"}, {"parts", {{{"text", prompt.toStdString()}}}}}}}}));
}

TEST_F(GeminiCallsTest, KeyFallsBackToTheVisionKeyAndIsReadAtEachCall) {
    // The entry exists but is empty, and that must count as no key for the fallback to happen.
    config.insert(u"GeminiAPIKey"_s, QString());
    config.insert(u"GCVisionAPIKey"_s, u"vision-key"_s);
    server.setExpectedKey(u"vision-key"_s);
    server.setReplyText(u"ok"_s);
    EXPECT_EQ(generate(u"p"_s), u"ok"_s);
    EXPECT_EQ(server.lastRequest().header("x-goog-api-key"), "vision-key");

    // The vision key is still in the table, so this also shows that GeminiAPIKey wins when both
    // are set.
    config.insert(u"GeminiAPIKey"_s, u"gem-key"_s);
    server.setExpectedKey(u"gem-key"_s);
    EXPECT_EQ(generate(u"p"_s), u"ok"_s);
    EXPECT_EQ(server.lastRequest().header("x-goog-api-key"), "gem-key");
}

TEST_F(GeminiCallsTest, UnconfiguredServiceSendsNothing) {
    config.clear();
    EXPECT_EQ(generate(u"p"_s), std::nullopt);
    // The key returns and the host goes, so the two calls fail for different reasons and each
    // leaves its own notice.
    config.insert(u"GeminiAPIKey"_s, u"gem-key"_s);
    service.settings.set(u"geminiHost"_s, QString());
    EXPECT_EQ(generate(u"p"_s), std::nullopt);
    EXPECT_EQ(server.requestCount(), 0);
    ASSERT_EQ(notices.size(), 2);
    EXPECT_TRUE(notices[0].contains(u"not configured"_s));
    EXPECT_TRUE(notices[1].contains(u"not configured"_s));
}

TEST_F(GeminiCallsTest, FailuresAreNoticedWithoutTheKey) {
    // A service error that quotes the key it was given.
    server.setHandler([](const test::RecordedRequest& r) {
        // Echoes the key from the request header into the error message, so the check below that
        // the notice lacks it tests a real removal.
        return test::FakeReply::json(R"({"error":{"code":400,"message":"API key not valid: )" +
                                         r.header("x-goog-api-key") + R"(","status":"INVALID_ARGUMENT"}})",
                                     400);
    });
    EXPECT_EQ(generate(u"p"_s), std::nullopt);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(u"HTTP 400"_s));
    EXPECT_TRUE(notices[0].contains(u"API key not valid"_s));
    EXPECT_FALSE(notices[0].contains(u"gem-key"_s));

    // Takes the 400 handler away so that the answers set below are served.
    server.clearHandler();
    notices.clear();
    server.setAnswer(test::FakeGeminiServer::Answer::Blocked);
    EXPECT_EQ(generate(u"p"_s), std::nullopt);
    EXPECT_EQ(notices, QStringList{u"Response was blocked due to SAFETY"_s});

    notices.clear();
    server.setAnswer(test::FakeGeminiServer::Answer::NoCandidate);
    EXPECT_EQ(generate(u"p"_s), std::nullopt);
    EXPECT_TRUE(notices.isEmpty());  // no candidate and no block notice: just no text

    const struct {
        const char* name;
        test::FakeReply reply;
    } broken[] = {
        {"not JSON", test::FakeReply::text("<html>")},
        {"truncated", test::FakeReply::truncated(R"({"candidates":[{"content":{"parts":[{"text":"x"}]}}]})")},
        {"never answered", test::FakeReply::hang()},
        {"wrong shape", test::FakeReply::json(R"({"candidates":[{"content":{"parts":"x"}}]})")},
        {"blocked candidate", test::FakeReply::json(R"({"candidates":[{"finishReason":"SAFETY"}]})")},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.name);
        // The handler refers to an element of broken, so it is replaced in each round and cleared
        // after the loop, before the array goes out of scope.
        server.setHandler([&b](const test::RecordedRequest&) { return b.reply; });
        // Only the empty result is checked for these replies. The 300 ms limit keeps the
        // unanswered one short.
        EXPECT_EQ(generate(u"p"_s, 300), std::nullopt);
    }
    server.clearHandler();
}

TEST_F(GeminiCallsTest, AudioIsSentInlineAndTheTextTrimmed) {
    test::LogCapture log;
    server.setReplyText(u"  今天天气很好。\n"_s);
    // The length is given because the data has a zero byte after RIFF: 4 + 1 + 1 + 10 = 16 bytes.
    // Without it the array would end after 4.
    const QByteArray audio("RIFF\x00\x01wave-bytes", 16);
    // Unlike generated text, a transcript loses its surrounding white space. The upper-case ending
    // must still give audio/wav.
    EXPECT_EQ(QCoro::waitFor(geminiAudioToText(audio, u"answer.WAV"_s, env())), u"今天天气很好。"_s);
    const Json parts = server.lastBody()["contents"][0]["parts"];
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0], Json({{"text", audioTranscriptionPrompt().toStdString()}}));
    EXPECT_EQ(parts[1], Json({{"inlineData", {{"mimeType", "audio/wav"}, {"data", audio.toBase64().toStdString()}}}}));

    server.setAnswer(test::FakeGeminiServer::Answer::Blocked);
    EXPECT_EQ(QCoro::waitFor(geminiAudioToText(audio, u"a.mp3"_s, env())), std::nullopt);
    EXPECT_TRUE(log.contains(u"geminiAudioToText error: Response was blocked due to SAFETY"_s));
}

TEST(GeminiMimeTypes, AudioAndVideoTables) {
    // Only the last ending counts, whatever its case: x.wav.txt ends in txt, which is not known,
    // and so gets audio/mp4, the same as a name without an ending.
    const std::pair<const char*, const char*> audio[] = {
        {"a.wav", "audio/wav"},   {"A.WAV", "audio/wav"},     {"b.mp3", "audio/mp3"},     {"c.m4a", "audio/mp4"},
        {"d.aac", "audio/aac"},   {"e.ogg", "audio/ogg"},     {"f.opus", "audio/ogg"},    {"g.webm", "audio/webm"},
        {"h.flac", "audio/flac"}, {"recording", "audio/mp4"}, {"x.wav.txt", "audio/mp4"},
    };
    for (const auto& [name, type] : audio)
        EXPECT_EQ(audioMimeTypeFromName(QLatin1String(name)), QLatin1String(type)) << name;

    // The ending is read from the path alone. For clip.MOV?sig=abc the query is dropped and the
    // type is video/quicktime, while in x?name=a.mov the ending sits in the query and the default
    // video/mp4 applies. Spaces around the source are ignored.
    const std::pair<const char*, const char*> video[] = {
        {"https://v.example/clip.MOV?sig=abc", "video/quicktime"},
        {"https://v.example/clip.webm#t=3", "video/webm"},
        {"https://v.example/watch", "video/mp4"},
        {"https://v.example/x?name=a.mov", "video/mp4"},
        {"  /home/user/Clip.MOV  ", "video/quicktime"},
        {"file:///tmp/a.webm", "video/webm"},
    };
    for (const auto& [source, type] : video)
        EXPECT_EQ(videoMimeTypeFromSource(QLatin1String(source)), QLatin1String(type)) << source;
}

}  // namespace
}  // namespace quillon
