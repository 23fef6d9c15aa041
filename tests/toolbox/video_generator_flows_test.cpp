// The generator's flows over fake services: generation bound to its
// address, editing, the preview, the open actions and publishing.

#include "app/custom_code/actions/video/youtube_failure_text.h"
#include "app/backend/config/online_service_text.h"
#include "app/app_state/lw_app_state.h"
#include "app/custom_code/assessment/video_generator_flows/video_generator_flows.h"
#include "tests/support/test_helpers.h"
#include "tests/toolbox/fake_video_generator_services.h"

#include <QCoro/QCoroTask>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace quillon::test {
namespace {

using namespace video_generator;

// Runs the flows without a page: a test calls a flow, lets it finish, and reads the outcome from
// the state and from what the fake services recorded.
class VideoGeneratorFlowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        LWAppState::resetForTests();
        // The flows read the student's level when they are made, so this has to come first. The
        // form then starts at grade 5 with no further call.
        LWAppState::instance().setStudent(StudentLevel::Primary5);
        // The language is asked for through this callback, so a test can switch chinese between
        // two calls on the same flows.
        flows = std::make_unique<VideoGeneratorFlows>(services, LWAppState::instance(), [this] { return chinese; });
    }
    void TearDown() override {
        // The flows refer to the app state, so they go before it is reset.
        flows.reset();
        LWAppState::resetForTests();
    }
    const VideoGeneratorState& s() const { return flows->state(); }
    void run(QCoro::Task<void> task) { QCoro::waitFor(std::move(task)); }
    static VideoQuestionGenerationResult rich() {
        VideoQuestionGenerationResult r;
        r.questions = {u"Q1"_s, u"Q2"_s};
        r.description = u"A video"_s;
        r.context = u"Talk about it"_s;
        r.hints = {u"one"_s, u"two"_s};
        r.source = u"direct-video"_s;
        return r;
    }

    // Declared before flows, which holds a reference to it. Members are destroyed in reverse
    // order, so the services outlive the flows.
    FakeVideoGeneratorServices services;
    bool chinese = false;
    std::unique_ptr<VideoGeneratorFlows> flows;
};

TEST_F(VideoGeneratorFlowsTest, GenerationFillsTheFormAfterConsent) {
    EXPECT_EQ(s().gradeLevel, 5);
    run(flows->generateQuestions());
    EXPECT_EQ(s().errorMessage.value_or(QString()), u"Please enter a video URL"_s);
    flows->setUrl(u"https://media.test/v.mp4"_s);
    // Refusing consent ends the run before the service is called, even though the address is now
    // filled in.
    services.consent = false;
    run(flows->generateQuestions());
    EXPECT_TRUE(services.generatedFor.isEmpty());

    services.consent = true;
    // A generated description replaces what was typed, as the check for "A video" shows.
    flows->setDescription(u"typed by the teacher"_s);
    services.generated = rich();
    run(flows->generateQuestions());
    // Grade 5 goes out as 4, one less than the form shows. The single entry also confirms that the
    // two runs before this one did not reach the service.
    EXPECT_EQ(services.levels, QList<int>{4});
    EXPECT_EQ(s().questions, (QStringList{u"Q1"_s, u"Q2"_s}));
    EXPECT_EQ(s().description, u"A video"_s);
    EXPECT_EQ(s().context, u"Talk about it"_s);
    EXPECT_EQ(s().hints, u"• one\n• two"_s);
    EXPECT_EQ(s().successMessage.value_or(QString()), u"2 questions generated!"_s);
    EXPECT_FALSE(s().isGenerating);

    // Without a result the run ends in an error and the two questions from the run before stay in
    // the form.
    services.generated.reset();
    run(flows->generateQuestions());
    EXPECT_TRUE(s().errorMessage.has_value());
    EXPECT_EQ(s().questions.size(), 2);
    // The flows catch the exception and put its text into the message. Nothing is thrown out of
    // run, and the page has something to show.
    services.generationThrows = true;
    run(flows->generateQuestions());
    EXPECT_TRUE(s().errorMessage->startsWith(u"Gemini call failed: unregistered caller"_s));
}

TEST_F(VideoGeneratorFlowsTest, AResultForAnAddressThatChangedIsDropped) {
    flows->setUrl(u"https://media.test/first.mp4"_s);
    services.generated = rich();
    services.holdGeneration = true;
    // A QCoro task starts running as soon as it is called, so by the next line generation has
    // begun for the first address and waits at the gate. Changing the address any earlier would
    // test nothing.
    QCoro::Task<void> running = flows->generateQuestions();
    flows->setUrl(u"https://media.test/second.mp4"_s);
    services.gate->notify();
    QCoro::waitFor(std::move(running));
    EXPECT_TRUE(s().questions.isEmpty());
    EXPECT_TRUE(s().description.isEmpty());
    // Dropping the result still has to end the generating state, or the form would stay busy for
    // good.
    EXPECT_FALSE(s().isGenerating);
    EXPECT_TRUE(s().errorMessage.has_value());
}

TEST_F(VideoGeneratorFlowsTest, ThePayloadReadsTheFieldsAsTheListReadsThem) {
    flows->setUrl(u"  https://media.test/v.mp4 "_s);
    flows->setGradeLevel(4);
    // Each line is one hint: the bullet and the spaces around the text are removed and the blank
    // line is skipped, which leaves first, second and third.
    flows->setHints(u"• first\n\n  second  \n•   third\n"_s);
    flows->addQuestion();
    flows->addQuestion();
    flows->setQuestion(0, u"  Why?  "_s);
    flows->setQuestion(1, u"   "_s);
    const auto entry = flows->buildConfigPayload();
    // No entry on the server is known for this address yet, and an id would make the upload an
    // update.
    EXPECT_FALSE(entry.contains("id"));
    // No label was typed, so one is built from the grade: 4 gives "P4 Oral Video".
    EXPECT_EQ(entry["label"], "P4 Oral Video");
    EXPECT_EQ(entry["videoUrl"], "https://media.test/v.mp4");
    EXPECT_EQ(entry["gradeLevel"], 4);
    EXPECT_EQ(entry["hints"], (nlohmann::ordered_json{"first", "second", "third"}));
    EXPECT_EQ(entry["questions"], (nlohmann::ordered_json{"Why?"}));
    EXPECT_EQ(entry["source"], "toolbox-generator");
    flows->copyConfigJson();
    EXPECT_TRUE(services.clipboard.contains(u"\"P4 Oral Video\""_s));
    EXPECT_EQ(services.successes.back(), u"JSON copied to clipboard!"_s);
    flows->removeQuestion(0);
    // The state keeps questions exactly as typed, blanks included. Trimming and leaving out blank
    // ones happens only when the payload is built.
    EXPECT_EQ(s().questions, QStringList{u"   "_s});
}

TEST_F(VideoGeneratorFlowsTest, PublishingChecksTheFieldsAndTheServersReply) {
    run(flows->uploadConfigToServer());
    EXPECT_EQ(s().errorMessage.value_or(QString()), u"Please enter a video URL"_s);
    flows->setUrl(u"https://www.youtube.com/embed/abcdefghijk"_s);
    run(flows->uploadConfigToServer());
    EXPECT_EQ(s().errorMessage.value_or(QString()), u"Please enter a category/topic"_s);
    flows->setCategory(u"家庭"_s);
    // A blank question does not count as one, so publishing is still stopped. The checks run in
    // the order address, category, questions, and report the first that fails.
    flows->addQuestion();
    run(flows->uploadConfigToServer());
    EXPECT_EQ(s().errorMessage.value_or(QString()), u"Please generate at least one question first"_s);
    EXPECT_TRUE(services.upserts.isEmpty());

    flows->setQuestion(0, u"Who?"_s);
    // The reply of the list read that follows the upload. The bare 3 is not an entry and is passed
    // over without losing the one beside it, hence one server video below.
    services.listReply.body = R"({"videos": [{"id": "e-7", "videoUrl": "https://youtu.be/abcdefghijk"}, 3]})";
    run(flows->uploadConfigToServer());
    ASSERT_EQ(services.upserts.size(), 1);
    // The label comes straight after the opening brace, so this first upload carries no id.
    EXPECT_TRUE(services.upserts[0].startsWith(R"({"entry":{"label")"));
    EXPECT_EQ(s().successMessage.value_or(QString()), u"Uploaded to server successfully"_s);
    // The list is fetched after the upload has reported success, so its results have to be waited
    // for.
    ASSERT_TRUE(waitUntil([&] { return services.listFetches == 1; }));
    EXPECT_EQ(s().serverVideos.size(), 1);
    // The embed address and the short link of one video are the same entry.
    EXPECT_EQ(s().serverEntryId.value_or(QString()), u"e-7"_s);
    run(flows->uploadConfigToServer());
    EXPECT_TRUE(services.upserts[1].contains(R"("id":"e-7")"));
    // Another address is another entry. If e-7 were kept, the next upload would overwrite the
    // entry of the former video.
    flows->setUrl(u"https://media.test/other.mp4"_s);
    EXPECT_FALSE(s().serverEntryId.has_value());

    struct Case {
        DatabaseReply reply;
        QString error;
    };
    // The success field in the body decides, not the HTTP status: the first case is a 200 and
    // still fails, with nothing after the colon as no reason was given. The others take the reason
    // from the server, from an unreadable body, from the connection and from the credential check.
    const Case cases[] = {
        {{DatabaseReply::Outcome::Replied, 200, R"({"success": false})", {}}, u"Upload failed: "_s},
        {{DatabaseReply::Outcome::Replied, 401, R"({"success": false, "error": "bad token"})", {}},
         u"Upload failed: bad token"_s},
        {{DatabaseReply::Outcome::Replied, 200, "<html>", {}},
         u"Upload failed: the server's reply could not be read"_s},
        {{DatabaseReply::Outcome::Failed, -1, {}, u"the server did not answer in time"_s},
         u"Upload failed: the server did not answer in time"_s},
        {{DatabaseReply::Outcome::NoCredential, -1, {}, {}},
         u"Upload failed: no teacher credential is set up on this computer"_s},
    };
    for (const Case& c : cases) {
        services.upsertReply = c.reply;
        run(flows->uploadConfigToServer());
        EXPECT_EQ(s().errorMessage.value_or(QString()), c.error);
        EXPECT_FALSE(s().isUploading);
        // A success message from an earlier upload must not stand beside the error.
        EXPECT_FALSE(s().successMessage.has_value());
    }
}

TEST_F(VideoGeneratorFlowsTest, PreviewsLoadDirectVideosAndYouTubeWithoutANetworkRequest) {
    run(flows->loadPreview());
    EXPECT_EQ(s().previewMessage.value_or(QString()), u"Please enter a video URL first."_s);
    flows->setUrl(u"https://media.test/v.mp4"_s);
    run(flows->togglePlayPreview());  // loads and plays
    EXPECT_TRUE(s().previewReady);
    EXPECT_FALSE(s().previewIsYouTube);
    ASSERT_TRUE(s().videoController);
    EXPECT_TRUE(s().videoController->isPlaying());
    run(flows->togglePlayPreview());
    EXPECT_FALSE(s().isPreviewPlaying);

    // A YouTube address that names a list but no video, so there is no video id to preview.
    flows->setUrl(u"https://www.youtube.com/playlist?list=PLabcdefgh"_s);
    run(flows->loadPreview());
    EXPECT_FALSE(s().previewReady);
    EXPECT_EQ(s().previewMessage.value_or(QString()), u"Preview load failed: Exception: Invalid YouTube URL"_s);

    flows->setUrl(u"https://youtu.be/abcdefghijk"_s);
    run(flows->loadPreview());
    EXPECT_TRUE(s().previewReady);
    EXPECT_TRUE(s().previewIsYouTube);
    // A YouTube preview is ready without a controller; one is made only when playing finds a
    // direct stream.
    EXPECT_FALSE(s().videoController);
    // Without an embedded player, playing asks for the direct stream; none: say so.
    run(flows->togglePlayPreview());
    EXPECT_TRUE(s().previewMessage->contains(u"open it in YouTube"_s));
    // A preview that cannot play is not shown as one that can.
    EXPECT_FALSE(s().previewReady);
    // The same click now gives another reason: with this error the message says what is not set up
    // instead of sending the teacher to YouTube.
    services.manifest.error = kYouTubeNotConfigured;
    run(flows->togglePlayPreview());
    EXPECT_FALSE(s().previewReady);
    EXPECT_TRUE(s().previewMessage->startsWith(
        u"This video cannot be played here. "_s + config::notSetUpText(config::OnlineService::VideoSearch).english));
    // Playing is tried again although the preview is no longer marked ready, so a stream that
    // turns up later can still be played.
    services.manifest.error.clear();
    services.manifest.muxed = {{QUrl(u"https://media.test/stream.mp4"_s), 500, u"mp4"_s, -1}};
    run(flows->togglePlayPreview());
    ASSERT_TRUE(s().videoController);
    EXPECT_EQ(services.players.back()->source, QUrl(u"https://media.test/stream.mp4"_s));
    // Emptying the address, or giving another one, takes the preview away.
    flows->setUrl(u" https://youtu.be/abcdefghijk "_s);
    // The same address with spaces around it does not count as another one, so the preview stays.
    EXPECT_TRUE(s().previewReady);
    flows->setUrl(QString());
    EXPECT_FALSE(s().previewReady);
    EXPECT_FALSE(s().videoController);
    EXPECT_FALSE(s().previewYouTubeId.has_value());

    // A player that cannot be made ends in a preview message, not in an exception that leaves the
    // flows.
    services.refusePlayers = true;
    flows->setUrl(u"media.test/no-scheme.mp4"_s);
    run(flows->loadPreview());
    EXPECT_TRUE(s().previewMessage->startsWith(u"Preview load failed: "_s));
}

// Without YouTube set up, the first click on Load Preview says so; nothing
// is asked of YouTube and no empty player stands there.
TEST_F(VideoGeneratorFlowsTest, AYouTubePreviewWithoutYouTubeSetUpSaysSoAtTheFirstClick) {
    services.youtubeSetUp = false;
    for (const bool zh : {false, true}) {
        // Both rounds use the same address, and setting an unchanged address keeps the preview
        // state. Emptying it first lets the second round start afresh.
        flows->setUrl(QString());
        flows->setUrl(u"https://youtu.be/abcdefghijk"_s);
        chinese = zh;
        run(flows->loadPreview());
        EXPECT_FALSE(s().previewReady);
        EXPECT_FALSE(s().isLoadingPreview);
        EXPECT_FALSE(s().videoController);
        const QString notSetUp = config::notSetUpText(config::OnlineService::VideoSearch).pick(zh);
        EXPECT_TRUE(s().previewMessage.value_or(QString()).contains(notSetUp)) << zh;
    }
    // Still none after both rounds: the check for the set-up comes before the stream is asked for.
    EXPECT_EQ(services.manifestRequests, 0);
    // A video of the web still previews.
    flows->setUrl(u"https://media.test/v.mp4"_s);
    run(flows->loadPreview());
    EXPECT_TRUE(s().previewReady);
}

TEST_F(VideoGeneratorFlowsTest, OnlyHttpsLinksOpenAndPlaylistIdsAreFound) {
    // A list parameter is taken whatever its length, such as the seven characters of OLAK5uy. Text
    // without an address has to look like an id by itself: PLabcdefgh with ten characters passes
    // and PLabcdefg with nine does not. An empty string here means that no id is found.
    const std::pair<const char*, const char*> ids[] = {
        {"https://www.youtube.com/watch?v=abcdefghijk&list=PLxyz_123", "PLxyz_123"},
        {"https://www.youtube.com/playlist?list=OLAK5uy", "OLAK5uy"},
        {"PLabcdefgh", "PLabcdefgh"},
        {"PLabcdefg", ""},
        {"  ", ""},
    };
    for (const auto& [text, id] : ids)
        EXPECT_EQ(VideoGeneratorFlows::extractYouTubePlaylistId(QString::fromLatin1(text)).value_or(QString()),
                  QString::fromLatin1(id))
            << text;
    flows->setUrl(u"https://media.test/v.mp4"_s);
    EXPECT_TRUE(flows->openCurrentUrlInYouTube());
    // Whatever the rest of the address looks like, any scheme but https is turned down and the
    // browser is not asked.
    for (const QString& unsafe : {u"http://media.test/v.mp4"_s, u"file:///etc/passwd"_s, u"javascript:alert(1)"_s}) {
        flows->setUrl(unsafe);
        EXPECT_FALSE(flows->openCurrentUrlInYouTube()) << unsafe.toStdString();
    }
    flows->setUrl(u"https://www.youtube.com/watch?v=abcdefghijk&list=PLxyz_123"_s);
    EXPECT_TRUE(flows->openCurrentPlaylistInYouTube());
    // One for the media address and one for the playlist; the three refused addresses left no
    // entry.
    ASSERT_EQ(services.opened.size(), 2);
    // The address opened is built from the playlist id and leads to the playlist's own page, not
    // to the watch page that was typed.
    EXPECT_EQ(services.opened[1].path(), u"/playlist"_s);
    EXPECT_EQ(QUrlQuery(services.opened[1]).queryItemValue(u"list"_s), u"PLxyz_123"_s);
    EXPECT_EQ(services.opened[1].scheme(), u"https"_s);
    // A browser that cannot be started is said beside the buttons.
    services.browserStarts = false;
    EXPECT_FALSE(flows->openCurrentPlaylistInYouTube());
    EXPECT_EQ(s().previewMessage.value_or(QString()),
              u"No web browser could be started. Open this address in a browser: "
              u"https://www.youtube.com/playlist?list=PLxyz_123"_s);
}

}  // namespace
}  // namespace quillon::test
