// Every reader of JSON from outside, fed text nested 200,000 deep (some
// 400 KB of brackets, four times what once overflowed the stack): each
// refuses it the way it refuses any text it cannot use, and none crashes.

#include "app/backend/api_requests/api_manager.h"
#include "app/backend/config/deployment_settings.h"
#include "app/backend/content/character_timing.h"
#include "app/backend/content/content_manifest.h"
#include "app/backend/content/pack_key.h"
#include "app/custom_code/actions/card_back/card_picture_cache.h"
#include "app/custom_code/actions/card_back/lesson_clip.h"
#include "app/custom_code/actions/favorites/favorites_service.h"
#include "app/custom_code/actions/speech/speech_frame_json.h"
#include "app/custom_code/actions/video/video_question_reply_reader.h"
#include "app/custom_code/actions/video/youtube_captions.h"
#include "app/custom_code/actions/video/youtube_player_response.h"
#include "app/custom_code/actions/video/youtube_search_reply.h"
#include "app/custom_code/assessment/oral_exam_flows/video_topic_list.h"
#include "app/custom_code/games/room/room_frame_reader.h"
#include "app/custom_code/widgets/avatar_config/avatar_config.h"
#include "app/services/update_check/update_manifest.h"
#include "common/json/json_document.h"
#include "relay/protocol/frame_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace quillon {
namespace {

// Counts one kind of bracket: deep() writes this many openers and then as many closers, so the
// brackets balance, and with square brackets inside a fitting wrapper the text is well-formed JSON
// whose one oddity is its depth.
constexpr int kDepth = 200'000;

// `inner` nested kDepth deep in brackets, set in "before ... after".
QByteArray deep(const char* before = "", const char* after = "", char open = '[', char close = ']') {
    // The pieces are joined in order: before, 200,000 openers, 200,000 closers, after.
    // deep(R"({"a":)", "}") therefore gives {"a":[[…]]}, with an empty array as the innermost
    // value.
    QByteArray text(before);
    text += QByteArray(kDepth, open);
    text += QByteArray(kDepth, close);
    text += after;
    return text;
}

// True when the reader threw a std::exception.
bool throws(const std::function<void()>& read) {
    // A thrown object that does not derive from std::exception passes through this helper and is
    // reported by gtest as a failure, so a reader cannot pass by throwing something unusual.
    try {
        read();
    } catch (const std::exception&) {
        return true;
    }
    // Reached when read() returned normally, which for a reader that should throw means it
    // accepted the text.
    return false;
}

// Each row wraps one reader in a lambda that turns that reader's own way of refusing into a bool,
// so a single loop can check them together. A new reader is covered by adding a row.
TEST(OutsideJsonDepth, EveryReaderRefusesTextNested200000Deep) {
    const struct {
        const char* reader;
        // True when the reader refused. Some readers throw, others return an empty optional, a
        // null or discarded value, a failed result or an error status, and the lambda has to ask
        // for the right one.
        std::function<bool()> refuses;
    } cases[] = {
        {"parseJsonCapped", [] { return throws([] { (void)parseJsonCapped<nlohmann::json>(deep().toStdString()); }); }},
        {"parseJsonCappedOrDiscarded (objects)",
         [] {
             // This variant does not throw, so the case asks nlohmann's discarded marker instead
             // of going through throws().
             return parseJsonCappedOrDiscarded<nlohmann::ordered_json>(deep("", "", '{', '}').toStdString())
                 .is_discarded();
         }},
        {"parseJsonDocumentCapped",
         [] {
             // Both the null document and the DeepNesting code are required: a refusal reported as
             // an ordinary syntax error would fail this row.
             QJsonParseError error{};
             const QJsonDocument doc = parseJsonDocumentCapped(deep(R"({"a":)", "}"), &error);
             return doc.isNull() && error.error == QJsonParseError::DeepNesting;
         }},
        {"the AI reply with generated video questions",
         [] { return !parseGeneratedPayload(QString::fromLatin1(deep(R"({"questions":)", "}"))); }},
        {"the same reply read in rich mode",
         [] {
             // The reply is wrapped in a json code fence here, and a refusal shows as an empty
             // question list rather than as an empty optional.
             return extractQuestionsAndMetadata(QString::fromLatin1(deep(R"(```json {"questions":)", "}```")), true)
                 .questions.isEmpty();
         }},
        {"a pack's clip timing file", [] { return !parseClipTimings(QString::fromLatin1(deep(R"({"timings":)", "}"))); }},
        {"a pack's character timing file",
         [] { return throws([] { (void)parseCharacterTimings(deep(R"({"timings":)", "}")); }); }},
        {"the content manifest",
         [] {
             return throws([] {
                 (void)ContentManifest::parse(deep(R"({"grades":)", "}"), PackKeyRules(QStringList{QStringLiteral("p")}));
             });
         }},
        {"the favourites file",
         [] { return throws([] { (void)FavoritesService::decode(deep(R"({"zi":)", "}")); }); }},
        {"the picture store's upload reply",
         [] { return throws([] { (void)readPictureUploadReply(deep(R"({"url":)", "}")); }); }},
        {"the image search's reply",
         [] { return throws([] { (void)readPictureSearchLinks(deep(R"({"items":)", "}")); }); }},
        {"the oral-video topic list", [] { return !oral_exam::readVideoConfig(deep(R"({"videos":)", "}")).config; }},
        {"a watch page's player data",
         [] { return !readStreamManifest(QString::fromLatin1(deep("var ytInitialPlayerResponse = {\"a\":", "};"))).ok(); }},
        {"a watch page's caption tracks",
         [] {
             // The array is followed by more page text, so the input is a fragment and not a whole
             // JSON document. A refusal shows as a pick that has no base URL.
             return !pickCaptionTrack(QString::fromLatin1(deep(R"("captionTracks":)", R"(,"x":1})"))).baseUrl;
         }},
        {"a YouTube search reply", [] { return !readYouTubeSearchPage(deep(R"({"contents":)", "}")).ok(); }},
        {"a YouTube playlist page", [] { return !readYouTubeVideoPage(deep(R"({"contents":)", "}")).ok(); }},
        {"a service reply",
         [] {
             // The reply is marked as answered with status 200, so neither the transport nor the
             // status gives decodeReply a reason to fail and the ParseError has to come from the
             // body.
             HttpReply reply;
             reply.outcome = HttpReply::Outcome::Replied;
             reply.statusCode = 200;
             reply.body = deep(R"({"choices":)", "}");
             return ApiManager::decodeReply(reply).status == ApiCallStatus::ParseError;
         }},
        {"a recogniser's socket frame",
         [] { return !speech::decodeFrameObject(speech::SocketFrame(QString::fromLatin1(deep(R"({"result":)", "}")))); }},
        {"a room frame at the relay", [] { return !relay::decodeFrame(deep(R"({"type":)", "}").toStdString()).object; }},
        {"a room frame at the client", [] { return !decodeRoomFrame(QString::fromLatin1(deep(R"({"type":)", "}"))); }},
        {"the update manifest",
         [] {
             return throws([] {
                 (void)parseUpdateManifest(deep(R"({"app":)", "}"), QStringLiteral("app"), QStringLiteral("linux"),
                                           QStringLiteral("1.0.0"));
             });
         }},
        {"the deployment settings",
         [] {
             // A local settings object takes the failed load, so the shared instance that other
             // tests use is left alone.
             config::DeploymentSettings settings;
             return !settings.loadJson(deep(R"({"contentServer":)", "}"));
         }},
        {"a stored avatar configuration",
         [] { return throws([] { (void)AvatarConfig::fromJson(QString::fromLatin1(deep(R"({"hat":)", "}"))); }); }},
    };
    // EXPECT lets the loop go on after a failing reader, and the streamed name tells which row it
    // was. A stack overflow would end the whole process instead of failing one row.
    for (const auto& c : cases) EXPECT_TRUE(c.refuses()) << c.reader;
}

}  // namespace
}  // namespace quillon
