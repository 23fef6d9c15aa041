// The pure readers of the video question generation: AI replies in both
// modes, hint lists, caption documents, caption-track choice and the stream
// formats of a watch page.

#include "app/custom_code/actions/video/video_question_reply_reader.h"
#include "app/custom_code/actions/video/youtube_captions.h"
#include "app/custom_code/actions/video/youtube_player_response.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

// Basic mode expects a JSON list and rich mode an object with details, yet either reading gives
// trimmed question texts in the order of the reply.
TEST(VideoReplyReading, BasicAndRichReplies) {
    // The list sits in a json code fence and ends in a bare 7. The reader has to look past the
    // fence and skip the member that carries no question, so three members give two questions.
    const QString list =
        u"```json\n[{\"question\": \"视频里的人在做什么？\"}, {\"question\": \"你会怎么做？\"}, 7]\n```"_s;
    auto basic = extractQuestionsAndMetadata(list, false);
    EXPECT_EQ(basic.questions, QStringList({u"视频里的人在做什么？"_s, u"你会怎么做？"_s}));

    // Rich mode with only a list reads the list and has no details.
    auto richList = extractQuestionsAndMetadata(list, true);
    EXPECT_EQ(richList.questions, basic.questions);
    EXPECT_TRUE(richList.context.isEmpty() && richList.description.isEmpty() && richList.hints.isEmpty());

    const QString object =
        u"```json\n{\"context\": \" 环保 Environment \", \"description\": \"一段关于回收的视频。\","
        "\"hints\": [\" 先说观点 \", \"\", 3], \"questions\": [\"问题一\", \" 问题二 \"], \"category\": \"环保\"}\n```"_s;
    // Here the questions are bare strings instead of objects with a question member, and both
    // forms are accepted. Trimming takes the outer spaces of the context but keeps the one between
    // its two words.
    auto rich = extractQuestionsAndMetadata(object, true);
    EXPECT_EQ(rich.questions, QStringList({u"问题一"_s, u"问题二"_s}));
    EXPECT_EQ(rich.context, u"环保 Environment"_s);
    EXPECT_EQ(rich.description, u"一段关于回收的视频。"_s);
    // Three hints become two: the empty one is dropped, while the number 3 is kept as text, unlike
    // the bare 7 in the question list above.
    EXPECT_EQ(rich.hints, QStringList({u"先说观点"_s, u"3"_s}));

    // An object surrounded by talk is still found.
    EXPECT_EQ(extractQuestionsAndMetadata(u"Here you go: {\"questions\": [\"Q\"]} Enjoy"_s, true).questions,
              QStringList{u"Q"_s});
}

TEST(VideoReplyReading, UnusableRepliesGiveNoQuestions) {
    // No reply, a blank one and plain talk all end as an empty list. The closing bracket before
    // the opening one matters because a slice between the two would have a negative length. The
    // later cases are valid JSON whose members or question fields have the wrong shape.
    const QList<std::pair<std::optional<QString>, bool>> cases{
        {std::nullopt, false},
        {u"   \n"_s, true},
        {u"I cannot watch videos."_s, false},
        {u"I cannot watch videos."_s, true},
        {u"] backwards ["_s, false},
        {u"[1, 2, null]"_s, false},
        {u"{\"questions\": 5, \"hints\": \"a\"}"_s, true},
        {u"{\"questions\": {\"q\": \"x\"}}"_s, true},
        {u"{\"question\": \"one\"}"_s, false},
    };
    for (const auto& [reply, rich] : cases) {
        // The placeholder only labels the trace; the reader below still receives the empty
        // optional.
        SCOPED_TRACE(reply.value_or(u"<none>"_s).toStdString());
        EXPECT_TRUE(extractQuestionsAndMetadata(reply, rich).questions.isEmpty());
    }
}

// A hyphen separates hints when it leads an item, as in the line with two dashes before "three",
// but not between letters, so "well-known" and "self-check" stay whole. Text made of separators
// alone gives an empty list, not empty strings.
TEST(VideoReplyReading, HintTextsSplitAtSeparatorsButNotInsideWords) {
    const QList<std::pair<QString, QStringList>> cases{
        {u"先说观点; 再举例子\n- 最后总结"_s, {u"先说观点"_s, u"再举例子"_s, u"最后总结"_s}},
        {u"Use well-known words; a self-check at the end"_s, {u"Use well-known words"_s, u"a self-check at the end"_s}},
        {u"• one • two\r\n  -- three"_s, {u"one"_s, u"two"_s, u"three"_s}},
        {u";;\n\n - \n"_s, {}},
    };
    for (const auto& [text, hints] : cases) {
        SCOPED_TRACE(text.toStdString());
        // The text is wrapped as a JSON string value, not parsed as JSON, so the cases need no
        // quoting.
        EXPECT_EQ(coerceStringList(Json(text.toStdString())), hints);
    }
    // A number on its own gives nothing, although one inside the rich reply's hint list above came
    // out as text.
    EXPECT_TRUE(coerceStringList(Json(5)).isEmpty());
    EXPECT_TRUE(coerceStringList(Json()).isEmpty());
    EXPECT_TRUE(coerceStringList(Json::object({{"a", "b"}})).isEmpty());
}

TEST(VideoReplyReading, CaptionTextDecodesEntitiesOnce) {
    EXPECT_EQ(decodeCaptionEntities(u"Tom &amp; Jerry&#39;s &quot;show&quot; &lt;b&gt;"_s),
              u"Tom & Jerry's \"show\" <b>"_s);
    // An escaped ampersand stays an ampersand: no second decoding.
    EXPECT_EQ(decodeCaptionEntities(u"&amp;lt;tag&amp;gt; &amp;amp;"_s), u"&lt;tag&gt; &amp;"_s);

    // Blank captions are dropped and the rest joined by one space, so three elements give two
    // pieces. The line break inside a caption survives; the one between elements does not.
    EXPECT_EQ(extractTranscriptTextFromXml(u"<transcript><text start=\"0\">大家好</text>\n<text dur=\"1\">  </text>"
                                           "<text start=\"2\">今天\n我们 &amp; 你们</text></transcript>"_s),
              u"大家好 今天\n我们 & 你们"_s);
    // Without usable text the result is no value, not an empty string, whether elements are absent
    // or merely blank.
    EXPECT_EQ(extractTranscriptTextFromXml(u"<transcript></transcript>"_s), std::nullopt);
    EXPECT_EQ(extractTranscriptTextFromXml(u"<transcript><text> </text><text></text></transcript>"_s), std::nullopt);
}

TEST(VideoReplyReading, CaptionTrackChoice) {
    auto page = [](const QString& tracks) { return u"<script>{\"captions\":{\"captionTracks\":"_s + tracks + u"}}"_s; };
    auto track = [](const QString& lang, const QString& url) {
        // The two-argument form of arg fills both places in one pass, so a percent sequence inside
        // the address would not be taken for a placeholder.
        return u"{\"baseUrl\":\"%1\",\"languageCode\":\"%2\"}"_s.arg(url, lang);
    };
    // English wins over the French track listed before it, and with only fr and de the first is
    // taken. A track with an empty address is passed over, so de is chosen although en stands
    // first.
    const QList<std::pair<QString, std::optional<QString>>> cases{
        {u"["_s + track(u"fr"_s, u"f"_s) + u","_s + track(u"en"_s, u"e"_s) + u"]"_s, u"e"_s},
        {u"["_s + track(u"en-GB"_s, u"e"_s) + u","_s + track(u"zh-Hans"_s, u"z"_s) + u"]"_s, u"e"_s},
        {u"["_s + track(u"fr"_s, u"f"_s) + u","_s + track(u"de"_s, u"d"_s) + u"]"_s, u"f"_s},
        {u"["_s + track(u"en"_s, u""_s) + u","_s + track(u"de"_s, u"d"_s) + u"]"_s, u"d"_s},
        // Escaped as in a page's script.
        {u"[{\"baseUrl\":\"https:\\/\\/h\\/api?a=1\\u0026b=2\",\"languageCode\":\"zh-CN\"}]"_s,
         u"https://h/api?a=1&b=2"_s},
        {u"[]"_s, std::nullopt},
    };
    for (const auto& [tracks, chosen] : cases) {
        SCOPED_TRACE(tracks.toStdString());
        const CaptionTrackPick pick = pickCaptionTrack(page(tracks));
        // An empty track list is a normal outcome: no address, but no error either.
        EXPECT_TRUE(pick.error.isEmpty());
        EXPECT_EQ(pick.baseUrl, chosen);
    }
    EXPECT_EQ(pickCaptionTrack(u"<html>no captions</html>"_s).baseUrl, std::nullopt);
    // The trailing comma makes the list unreadable. That sets an error, which tells it apart from
    // a list that holds no tracks.
    EXPECT_FALSE(pickCaptionTrack(page(u"[{\"baseUrl\":\"x\",}]"_s)).error.isEmpty());
}

TEST(VideoReplyReading, StreamFormatsOfAWatchPage) {
    // The title holds a closing brace and escaped quotes, and another statement with braces
    // follows the object. Its end can therefore be found neither at the first brace nor at the
    // last one.
    const QString page =
        uR"(<script>var ytInitialPlayerResponse = {"videoDetails":{"title":"a } in \"text\""},
        "streamingData":{"formats":[
          {"url":"https:\/\/v.example\/a?x=1\u0026y=2","mimeType":"video/mp4; codecs=\"avc1\"","bitrate":400,"contentLength":"1234"},
          {"signatureCipher":"s=1&url=https%3A%2F%2Fv","mimeType":"video/mp4","bitrate":900},
          {"url":"file:///etc/passwd","mimeType":"video/mp4","bitrate":800},
          {"url":"https://v.example/b","mimeType":"video/../x","bitrate":700},
          {"url":"https://v.example/c","mimeType":"video/webm","bitrate":"600"}],
        "adaptiveFormats":[{"url":"https://v.example/d","mimeType":"video/mp4","bitrate":5000}]}};var x = {};</script>)"_s;
    const YouTubeStreamManifest manifest = readStreamManifest(page);
    ASSERT_TRUE(manifest.ok());
    // Five muxed formats shrink to two: the ciphered one has no plain address, one uses the file
    // scheme and one has a path in its type. The adaptive format is not counted as muxed.
    ASSERT_EQ(manifest.muxed.size(), 2);
    EXPECT_EQ(manifest.muxed[0].url, QUrl(u"https://v.example/a?x=1&y=2"_s));
    EXPECT_EQ(manifest.muxed[0].container, u"mp4"_s);
    // The 400 entry stays ahead of the 600 one, so the formats keep the page's order and are not
    // sorted by bitrate.
    EXPECT_EQ(manifest.muxed[0].bitrate, 400);
    EXPECT_EQ(manifest.muxed[0].contentLength, 1234);
    EXPECT_EQ(manifest.muxed[1].container, u"webm"_s);
    // This bitrate is quoted in the page, unlike the first one, and both forms must be read as
    // numbers.
    EXPECT_EQ(manifest.muxed[1].bitrate, 600);

    EXPECT_FALSE(readStreamManifest(u"<html>Video unavailable</html>"_s).ok());
    // The object breaks off before its end, which must count as a failure and not as a manifest
    // without streams.
    EXPECT_FALSE(readStreamManifest(u"ytInitialPlayerResponse = {\"broken\": "_s).ok());
}

}  // namespace
}  // namespace quillon
