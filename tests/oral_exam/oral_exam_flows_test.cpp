// The exam's frame, topic list and video sources over fake services.

#include "tests/oral_exam/oral_exam_fixture.h"

#include "app/custom_code/actions/video/youtube_failure_text.h"
#include "app/custom_code/assessment/oral_exam_flows/oral_exam_layout.h"

namespace quillon::test {
namespace {

using namespace oral_exam;

TEST(OralExamLayout, TheThresholdsOfTheTwoLayouts) {
    // 600 is the lowest height that still gives two columns at this width: one pixel less fails.
    // The third check is far larger than needed and fails on the second argument alone.
    EXPECT_TRUE(useTwoColumns(QSize(1280, 600), 0));
    EXPECT_FALSE(useTwoColumns(QSize(1280, 599), 0));
    EXPECT_FALSE(useTwoColumns(QSize(1600, 1000), 300));  // a keyboard is up
    // The share of the width is not constant: 460 is 46% of 1000, but 220 is 44% of 500.
    EXPECT_DOUBLE_EQ(leftColumnWidth(QSizeF(1000, 500)), 460);
    EXPECT_DOUBLE_EQ(leftColumnWidth(QSizeF(500, 1000)), 220);
    struct Case {
        StackedVideoInput in;
        double height;
    };
    // The flags after the tab height are, in order, landscape, keyboard up, collapsed and browsing
    // search results. In the first row 800 - 220 = 580 and 0.55 * 800 = 440, so the smaller wins;
    // in the second 300 - 220 = 80 is raised to 140.
    const Case cases[] = {
        {{800, false, false, false, false}, 440},  // min(800 - 220, 0.55 * 800)
        {{300, false, false, false, false}, 140},  // 300 - 220 is below the minimum
        {{100, false, false, true, false}, 120},   // collapsed: H - 36, clamped
        {{900, false, false, true, false}, 864},
        {{500, true, false, false, false}, 170},  // landscape: 0.34
        {{500, false, true, false, false}, 275},  // keyboard in portrait: min(340, 275)
        {{200, false, true, false, false}, 84},
        {{800, false, false, false, true}, 560},  // browsing search results: 0.70
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(stackedVideoHeight(c.in), c.height) << c.in.tabHeight;
}

class OralExamFlowsTest : public OralExamFixture {};

TEST_F(OralExamFlowsTest, StartUpLoadsTheTopicListAndRestoresNothingWithoutASavedVideo) {
    started();
    EXPECT_FALSE(s().isLoadingConfig);
    EXPECT_FALSE(s().configError.has_value());
    // The count includes the entry that has only a "file" path, so parsing keeps it; whether a
    // topic can be played is decided when it is picked.
    EXPECT_EQ(s().videoConfig.videos.size(), 3);
    EXPECT_EQ(s().searchText, u"Singapore Oral Exam"_s);
    EXPECT_EQ(s().phase, VideoPhase::setup);
    EXPECT_EQ(s().sourceMode, VideoSourceMode::search);
    // With no video loaded the answer section starts collapsed; picking a topic or a local file
    // opens it.
    EXPECT_TRUE(s().answerSectionCollapsed);
    EXPECT_EQ(s().topicGrade, 4);  // the pupil's level, Primary 4
}

// The start-up keywords are in the UI language and follow a switch of it;
// keywords the pupil typed stay.
TEST_F(OralExamFlowsTest, TheStartUpKeywordsFollowTheLanguage) {
    // Set before started(), because the start-up keywords are chosen while the flows start.
    view.code = u"zh"_s;
    started();
    EXPECT_EQ(s().searchText, u"新加坡华文口试"_s);
    view.code = u"en"_s;
    // Changing view.code directly tells the flows nothing, so the test has to call
    // followLanguage() to have the keywords looked at again.
    flows->followLanguage();
    EXPECT_EQ(s().searchText, u"Singapore Oral Exam"_s);
    // Once the text differs from the start-up keywords it belongs to the pupil, and the next
    // followLanguage() must leave it alone.
    flows->setSearchText(u"family"_s);
    view.code = u"zh"_s;
    flows->followLanguage();
    EXPECT_EQ(s().searchText, u"family"_s);
}

TEST_F(OralExamFlowsTest, TopicListFailuresLeaveTheDefaultListAndSayWhy) {
    struct Case {
        TopicListReply reply;
        QString error;
    };
    // One case for each way to fail: an HTTP status, a body of the wrong shape, and a request that
    // got no reply. In the last one the address inside the message is replaced by an ellipsis
    // before it is shown.
    const Case cases[] = {
        {FakeOralExamServices::topics("{}", 404), u"HTTP 404"_s},
        {FakeOralExamServices::topics(R"({"videos": [{"id": 1}]})"), u"\"id\" is not a text"_s},
        {{TopicListReply::Outcome::Failed, -1, {}, u"timed out at https://cdn.test/x"_s}, u"timed out at …"_s},
    };
    for (const Case& c : cases) {
        services.topicReply = c.reply;
        // New flows for each case, so an error or list left by the previous one cannot satisfy the
        // checks.
        make();
        run(flows->loadServerConfig());
        EXPECT_EQ(s().configError.value_or(QString()), c.error);
        EXPECT_TRUE(s().videoConfig.videos.isEmpty());
        // With no usable list, the base address falls back to the folder that the services supply.
        EXPECT_EQ(s().videoConfig.baseUrl, services.folder);
        EXPECT_FALSE(s().isLoadingConfig);
    }
}

TEST_F(OralExamFlowsTest, PickingATopicWithPresetsStartsTheExamWithThemAndNoAi) {
    started();
    // The topic is found by its id, even though its gradeLevel is 3 and the pupil's grade is 4.
    run(flows->pickTopic(u"family"_s));
    EXPECT_EQ(s().phase, VideoPhase::answering);
    EXPECT_EQ(questionTexts(), (QStringList{u"Who cooks?"_s, u"What do they eat?"_s}));
    // baseUrl and the relative videoUrl are joined with a slash; the same address must reach the
    // flow state, the app state and the player.
    EXPECT_EQ(s().videoUrl, u"https://cdn.test/oral/family.mp4"_s);
    EXPECT_EQ(state().currentVideoUrl(), s().videoUrl);
    EXPECT_EQ(services.lastPlayer()->source, QUrl(u"https://cdn.test/oral/family.mp4"_s));
    EXPECT_TRUE(s().isVideoInitialized);
    // The context text is put together in a fixed order, with blank lines between the parts:
    // context, description, then the hints as bullets under a heading.
    EXPECT_EQ(s().videoContextText.value_or(QString()),
              u"Talk about meals\n\nA family dinner\n\n作答提示：\n• Say who cooks"_s);
    EXPECT_FALSE(s().answerSectionCollapsed);
    // Preset questions make generation needless, so the services must not have been asked for it.
    EXPECT_TRUE(services.generationCalls.isEmpty());
}

TEST_F(OralExamFlowsTest, ATopicWithoutABaseIsNotOpenedAsALocalFile) {
    // The list loads, but it has no baseUrl and the entry gives just a bare file name, which could
    // be mistaken for a path on this computer.
    services.topicReply =
        FakeOralExamServices::topics(QByteArray(R"({"videos": [{"id": "bare", "file": "clip.mp4"}]})"));
    make();
    run(flows->start());
    run(flows->pickTopic(u"bare"_s));
    // The refusal comes before anything is changed: no player is made, the phase stays at setup
    // and neither state stores an address. The pupil learns of it through a failure notice.
    EXPECT_TRUE(services.players.isEmpty());
    EXPECT_EQ(s().phase, VideoPhase::setup);
    EXPECT_TRUE(s().videoUrl.isEmpty());
    EXPECT_TRUE(state().currentVideoUrl().isEmpty());
    EXPECT_EQ(services.notices.back().kind, NoticeKind::failure);
}

TEST_F(OralExamFlowsTest, APaddedCategoryListsItsEntriesWhenChosen) {
    services.topicReply = FakeOralExamServices::topics(
        QByteArray(R"({"videos": [{"id": "a", "category": " 家庭 "}, {"id": "b", "category": "运动"}]})"));
    make();
    run(flows->start());
    // Neither entry has a gradeLevel, so the grade taken from the pupil is cleared to leave the
    // category as the one filter under test.
    flows->setTopicGrade(std::nullopt);
    // The padded name must be listed trimmed, and choosing the trimmed name must still find the
    // entry whose raw category has the spaces.
    ASSERT_EQ(flows->topicCategories(), (QStringList{u"家庭"_s, u"运动"_s}));
    flows->setTopicCategory(u"家庭"_s);
    ASSERT_EQ(flows->filteredTopics().size(), 1);
    EXPECT_EQ(flows->filteredTopics()[0].id, u"a"_s);
}

TEST_F(OralExamFlowsTest, ACustomAddressOfATopicAppliesItsPresetsElseThreeEmptyQuestions) {
    started();
    // Differs from the topic's address by outer spaces, the case of the scheme and file name, and
    // a final slash; none of these may prevent the match.
    flows->setCustomUrl(u"  HTTPS://cdn.test/oral/FAMILY.mp4/ "_s);
    run(flows->loadCustomUrl());
    EXPECT_EQ(questionTexts(), (QStringList{u"Who cooks?"_s, u"What do they eat?"_s}));
    EXPECT_EQ(s().selectedEntryId.value_or(QString()), u"family"_s);

    // No topic has this address, so the load must also drop what the previous one left: the family
    // questions give way to three blanks and the selected entry is cleared.
    flows->setCustomUrl(u"https://elsewhere.test/v.mp4"_s);
    run(flows->loadCustomUrl());
    EXPECT_EQ(questionTexts(), (QStringList{QString(), QString(), QString()}));
    EXPECT_FALSE(s().selectedEntryId.has_value());
    EXPECT_EQ(s().phase, VideoPhase::answering);
    EXPECT_EQ(services.lastPlayer()->source, QUrl(u"https://elsewhere.test/v.mp4"_s));
    EXPECT_FALSE(s().isLoadingUrl);
}

TEST_F(OralExamFlowsTest, ABadYouTubeAddressChangesNothing) {
    started();
    run(flows->pickTopic(u"family"_s));
    // The request id and the player are remembered to show that a rejected address neither renews
    // the generation request nor replaces the running player.
    const int request = s().generationRequestId;
    FakeVideoPlayback* player = services.lastPlayer();
    // The first address has an empty video id, the second a well-formed id in the /embed/ form,
    // which is not accepted here.
    for (const QString& bad : {u"https://www.youtube.com/watch?v="_s, u"https://www.youtube.com/embed/abcdefghijk"_s}) {
        flows->setCustomUrl(bad);
        run(flows->loadCustomUrl());
        EXPECT_EQ(s().urlError.value_or(QString()), u"Invalid YouTube URL"_s);
        EXPECT_EQ(questionTexts(), (QStringList{u"Who cooks?"_s, u"What do they eat?"_s}));
        EXPECT_EQ(state().currentVideoUrl(), u"https://cdn.test/oral/family.mp4"_s);
        EXPECT_EQ(services.lastPlayer(), player);
        EXPECT_EQ(s().generationRequestId, request);
    }
    // Blank input is caught as missing, with its own message, and is not reported as an invalid
    // address.
    flows->setCustomUrl(u"   "_s);
    run(flows->loadCustomUrl());
    EXPECT_EQ(s().urlError.value_or(QString()), u"Please enter a URL"_s);
}

TEST_F(OralExamFlowsTest, ARefusedEmbedFallsBackOnceToTheBestMuxedStream) {
    started();
    // The better stream is listed second, so taking the first entry would fail the test.
    services.manifest.muxed = {{QUrl(u"https://media.test/low.mp4"_s), 100, u"mp4"_s, -1},
                               {QUrl(u"https://media.test/high.mp4"_s), 900, u"mp4"_s, -1}};
    flows->setCustomUrl(u"https://youtu.be/abcdefghijk"_s);
    run(flows->loadCustomUrl());
    ASSERT_EQ(services.embeds.size(), 1);
    EXPECT_TRUE(s().isYoutubeVideo);
    EXPECT_TRUE(s().videoReady());
    // Both reports arrive before the fallback has finished. The single entry in manifestRequests,
    // checked below, proves that the second one did not start another lookup.
    services.embeds[0]->report(150);
    services.embeds[0]->report(101);  // a second refusal starts nothing more
    // The fallback runs asynchronously, so the test polls until the flag drops, which happens when
    // the direct stream has taken over from the embed.
    ASSERT_TRUE(waitUntil([&] { return !s().isYoutubeVideo; }));
    EXPECT_EQ(services.manifestRequests, QStringList{u"abcdefghijk"_s});
    EXPECT_EQ(services.lastPlayer()->source, QUrl(u"https://media.test/high.mp4"_s));
    EXPECT_FALSE(s().youtubeEmbedFailed);
    EXPECT_TRUE(s().videoReady());
}

TEST_F(OralExamFlowsTest, WithoutAStreamTheBannerStaysAndOnlyHttpsLinksOpen) {
    started();
    flows->setCustomUrl(u"https://www.youtube.com/watch?v=abcdefghijk"_s);
    run(flows->loadCustomUrl());
    // The manifest was left at its default without muxed streams, so the fallback has nothing to
    // play. The video stays a YouTube one, which keeps its address available for opening in the
    // browser.
    services.embeds[0]->report(YouTubeEmbed::kNoEmbeddedPlayer);
    settle();
    EXPECT_TRUE(s().youtubeEmbedFailed);
    EXPECT_TRUE(s().isYoutubeVideo);
    EXPECT_TRUE(flows->openCurrentInYouTube());
    EXPECT_EQ(services.opened, QList<QUrl>{QUrl(u"https://www.youtube.com/watch?v=abcdefghijk"_s)});
    // The right host is not enough: plain http is refused as well as other schemes and an empty
    // text. The unchanged count below shows that none of them reached the browser.
    for (const QString& unsafe :
         {u"http://www.youtube.com/watch?v=abcdefghijk"_s, u"file:///etc/passwd"_s, u"javascript:alert(1)"_s, u""_s})
        EXPECT_FALSE(flows->openInYouTube(unsafe)) << unsafe.toStdString();
    EXPECT_EQ(services.opened.size(), 1);
    // A full-screen toggle that fails opens the video in the browser instead.
    services.embeds[0]->failFullScreen = true;
    flows->toggleYoutubeFullScreen();
    EXPECT_EQ(services.opened.size(), 2);
    // A browser that cannot be started is said, with the address to open by hand.
    services.browserStarts = false;
    EXPECT_FALSE(flows->openCurrentInYouTube());
    EXPECT_EQ(services.lastNotice(),
              u"No web browser could be started. Open this address in a browser: "
              u"https://www.youtube.com/watch?v=abcdefghijk"_s);
}

// A direct stream that cannot be had (YouTube not set up here) ends the
// "loading" banner at once with why, in the UI's language.
TEST_F(OralExamFlowsTest, AFallbackThatFailsSaysWhyInsteadOfLoadingForEver) {
    // Both rounds share one set of services, so the manifest is replaced in each and the newest
    // embed is taken with last().
    for (const bool chinese : {false, true}) {
        view.code = chinese ? u"zh"_s : u"en"_s;
        services.manifest = YouTubeStreamManifest();
        services.manifest.error = kYouTubeNotConfigured;
        started();
        flows->setCustomUrl(u"https://www.youtube.com/watch?v=abcdefghijk"_s);
        run(flows->loadCustomUrl());
        services.embeds.last()->report(YouTubeEmbed::kNoEmbeddedPlayer);
        ASSERT_TRUE(waitUntil([&] { return s().youtubeStreamError.has_value(); })) << chinese;
        EXPECT_TRUE(s().youtubeEmbedFailed);
        EXPECT_EQ(*s().youtubeStreamError, youtubeFailureText(YouTubeStep::stream, kYouTubeNotConfigured, chinese));
        // The words "set up" occur in the English text and not in the Chinese one, which shows
        // that the two messages really differ.
        EXPECT_EQ(s().youtubeStreamError->contains(u"set up"_s), !chinese);
        // A switch of the language says it again in the other one.
        flows->toggleLanguage();
        // The stored message has to be built anew in the other language; the second toggle brings
        // back the language of this round before the next address is loaded.
        EXPECT_EQ(*s().youtubeStreamError, youtubeFailureText(YouTubeStep::stream, kYouTubeNotConfigured, !chinese));
        flows->toggleLanguage();
        // A new address starts afresh.
        flows->setCustomUrl(u"https://www.youtube.com/watch?v=bcdefghijkl"_s);
        run(flows->loadCustomUrl());
        EXPECT_FALSE(s().youtubeStreamError.has_value());
    }
}

TEST_F(OralExamFlowsTest, RestoreRoutesEachKindOfSavedAddress) {
    struct Case {
        QString saved;
        bool youtube;
        QUrl played;
    };
    // The last two rows name the same file, once as a file URL and once as a plain path. Both must
    // play the same source, while videoUrl keeps the saved spelling.
    const Case cases[] = {
        {u"https://www.youtube.com/watch?v=abcdefghijk"_s, true, {}},
        {u"https://cdn.test/oral/family.mp4"_s, false, QUrl(u"https://cdn.test/oral/family.mp4"_s)},
        {u"file:///tmp/clip.mp4"_s, false, QUrl::fromLocalFile(u"/tmp/clip.mp4"_s)},
        {u"/tmp/clip.mp4"_s, false, QUrl::fromLocalFile(u"/tmp/clip.mp4"_s)},
    };
    for (const Case& c : cases) {
        // Each round imitates a new launch: the old flows go first, then the app state is reset
        // and the fakes' lists are emptied, so that the counts below start at zero.
        flows.reset();
        SetUp();
        services.players.clear();
        services.embeds.clear();
        // The address must be saved before started(), since restoring is part of start().
        state().setCurrentVideoUrl(c.saved);
        // A leftover question from the earlier session, which must be gone after the restore for
        // every kind of address.
        state().videoQuestionList().append(VideoQuestionStruct({.question = u"old"_s}));
        started();
        // A web video comes back as it loaded: its topic's questions, or
        // three blank ones to type into; a file of this computer waits for
        // generation.
        const bool web = c.saved.startsWith(u"https://"_s);
        EXPECT_EQ(s().phase, web ? VideoPhase::answering : VideoPhase::setup) << c.saved.toStdString();
        // A local file gets no questions and the family address its two presets. The YouTube
        // address is that of the school topic, which has no presets, so it gets three blanks.
        const QStringList expected = !web                   ? QStringList{}
                                     : c.saved.contains(u"family"_s) ? QStringList{u"Who cooks?"_s, u"What do they eat?"_s}
                                                                    : QStringList{QString(), QString(), QString()};
        EXPECT_EQ(questionTexts(), expected) << c.saved.toStdString();
        EXPECT_EQ(s().videoUrl, c.saved);
        EXPECT_EQ(s().isYoutubeVideo, c.youtube);
        EXPECT_EQ(services.embeds.size(), c.youtube ? 1 : 0);
        if (!c.youtube) {
            EXPECT_EQ(services.lastPlayer()->source, c.played);
        }
    }
    EXPECT_EQ(s().topicGrade, 4);
}

TEST_F(OralExamFlowsTest, ARestoredAddressThatCannotPlayIsOnlyLogged) {
    // No player can be made, yet the restore still selects the topic and fills in its context.
    // Unlike a load by hand, it shows no notice, because the pupil has not asked for anything yet.
    services.refusePlayers = true;
    state().setCurrentVideoUrl(u"https://cdn.test/oral/family.mp4"_s);
    started();
    EXPECT_EQ(s().selectedEntryId.value_or(QString()), u"family"_s);
    EXPECT_TRUE(s().videoContextText.value_or(QString()).contains(u"A family dinner"_s));
    EXPECT_FALSE(s().videoReady());
    EXPECT_TRUE(services.notices.isEmpty());
    // Loading it by hand says so.
    flows->setCustomUrl(u"https://cdn.test/oral/family.mp4"_s);
    run(flows->loadCustomUrl());
    EXPECT_EQ(services.lastNotice(), u"Failed to load video"_s);
}

TEST_F(OralExamFlowsTest, LocalFilesAreCheckedForSizeAndPlayedFromTheirPath) {
    started();
    // A recording is not a video: refused with a word, nothing changes.
    services.picked = PickedVideo{u"/videos/answer.wav"_s, u"answer.wav"_s};
    // Well below the size limit, so the refusal can only come from the kind of file.
    services.pickedSize = 1000;
    run(flows->pickAndLoadLocalVideo());
    EXPECT_TRUE(s().localVideoError.value_or(QString()).startsWith(u"This file is not a video."_s));
    EXPECT_FALSE(s().localVideoPath.has_value());
    EXPECT_FALSE(s().isPickingVideo);
    EXPECT_TRUE(services.players.isEmpty());
    EXPECT_TRUE(state().currentVideoUrl().isEmpty());
    services.picked = PickedVideo{u"/videos/clip.mp4"_s, u"clip.mp4"_s};
    // The limit itself is allowed and one byte more is not. The message still says 20.0 MB because
    // the size is rounded to one decimal.
    services.pickedSize = kLargestLocalVideoBytes + 1;
    run(flows->pickAndLoadLocalVideo());
    EXPECT_EQ(s().localVideoError.value_or(QString()), u"File too large: 20.0 MB. Max 20 MB."_s);
    EXPECT_FALSE(s().localVideoPath.has_value());

    services.pickedSize = kLargestLocalVideoBytes;
    run(flows->pickAndLoadLocalVideo());
    EXPECT_EQ(s().localVideoPath.value_or(QString()), u"/videos/clip.mp4"_s);
    EXPECT_EQ(services.lastPlayer()->source, QUrl::fromLocalFile(u"/videos/clip.mp4"_s));
    // Unlike a web address, a local file does not start the exam: the phase stays at setup
    // although the video is ready and the answer section is open.
    EXPECT_EQ(s().phase, VideoPhase::setup);
    EXPECT_TRUE(s().videoReady());
    EXPECT_FALSE(s().answerSectionCollapsed);
    // The app state stores the plain path, whereas the player is given a file URL.
    EXPECT_EQ(state().currentVideoUrl(), u"/videos/clip.mp4"_s);

    flows->toggleVideoPlayback();
    EXPECT_TRUE(services.lastPlayer()->playing);
    EXPECT_TRUE(s().isVideoPlaying);
    flows->toggleVideoPlayback();
    EXPECT_FALSE(s().isVideoPlaying);

    // Clearing also empties the saved address, so the next start has nothing to restore.
    flows->clearLocalVideo();
    EXPECT_TRUE(s().videoUrl.isEmpty());
    EXPECT_FALSE(s().videoReady());
    EXPECT_TRUE(state().currentVideoUrl().isEmpty());

    // A pick can succeed and still carry no path; that is reported as an error and not treated as
    // a cancelled pick.
    services.picked = PickedVideo{QString(), u"x"_s};
    run(flows->pickAndLoadLocalVideo());
    EXPECT_EQ(s().localVideoError.value_or(QString()), u"Could not read file path"_s);
    // The exception's own text becomes the error, and isPickingVideo must be reset on this way out
    // too, or the picker would seem to stay open.
    services.pickThrows = true;
    run(flows->pickAndLoadLocalVideo());
    EXPECT_EQ(s().localVideoError.value_or(QString()), u"the picker failed"_s);
    EXPECT_FALSE(s().isPickingVideo);
}

TEST_F(OralExamFlowsTest, SwitchingModesKeepsTheVideoAndClearsTheErrors) {
    started();
    run(flows->pickTopic(u"family"_s));
    // An empty address is loaded just to raise urlError. The ASSERT makes sure it is there, since
    // otherwise the check after the switch would prove nothing.
    flows->setCustomUrl(QString());
    run(flows->loadCustomUrl());
    ASSERT_TRUE(s().urlError.has_value());
    flows->setSourceMode(VideoSourceMode::upload);
    EXPECT_FALSE(s().urlError.has_value());
    EXPECT_TRUE(s().videoReady());
    EXPECT_EQ(s().sourceMode, VideoSourceMode::upload);
}

TEST_F(OralExamFlowsTest, TheLanguageChipSwitchesTheAppLanguage) {
    // The flows are made but not started, so switching the language must work without a topic
    // list.
    make();
    flows->toggleLanguage();
    // The view holds a language code and the app state the language's own name; one toggle has to
    // change both.
    EXPECT_EQ(view.code, u"zh"_s);
    EXPECT_EQ(state().language(), u"中文"_s);
    EXPECT_EQ(flows->generateButtonLabel(true), u"AI出题"_s);
    flows->toggleLanguage();
    EXPECT_EQ(state().language(), u"English"_s);
    // Back in English, with no questions in the list, the counter shows zeros instead of counting
    // from one.
    EXPECT_EQ(flows->counterText(), u"Question 0 / 0"_s);
}

}  // namespace
}  // namespace quillon::test
