// The exam's YouTube search runs against the fake YouTube: the ranked
// two-page search with its playlist boost and messages, a playlist opened
// and closed, a chosen result loaded with its channel's videos, the criteria
// and search ideas, and runs that end after the screen or a newer run.

#include "tests/oral_exam/oral_exam_fixture.h"

#include "app/backend/config/online_service_text.h"
#include "app/custom_code/actions/video/youtube_address.h"
#include "tests/support/fakes/fake_youtube_server.h"

namespace quillon::test {
namespace {

using namespace oral_exam;

// Runs the exam screen's search flows against an in-process fake YouTube server and checks the
// state they leave behind. A listing registered on the server answers one exact query text or
// playlist id, so the tests also pin down how keywords, criteria and language become a query. The
// usual order is to register listings, call started(), adjust the flows, drive a task to its end
// with run(), and then read s(). Where a task must still be in flight, the test calls the flow
// without run() and waits for the server to see the request. The start keywords in the English UI
// lead to the query below.
constexpr auto kStartQuery = "Singapore Oral Exam Chinese oral exam";

// The channel id is empty unless given, and that decides whether choosing the result leads to a
// channel listing.
FakeYouTubeResult video(const QString& id, const QString& title, const QString& author = u"Someone"_s,
                        const QString& channelId = {}) {
    FakeYouTubeResult r;
    r.id = id;
    r.title = title;
    r.author = author;
    r.channelId = channelId;
    // One fixed length serves every video made here. A search result is expected to show it
    // unchanged as 4:13.
    r.duration = u"4:13"_s;
    return r;
}

FakeYouTubeResult playlist(const QString& id, const QString& title, int count) {
    FakeYouTubeResult r;
    // The kind is what sends an item to playlistResults instead of the ranked videos. The author
    // stays unset, which is why the expected playlist further down ends in an empty field.
    r.kind = FakeYouTubeResult::Kind::playlist;
    r.id = id;
    r.title = title;
    r.videoCount = count;
    return r;
}

// Each test gets a new fixture object, so requests, listings and failures registered on the server
// do not reach the next test.
class OralExamSearchTest : public OralExamFixture {
protected:
    void SetUp() override {
        // The base set-up runs first, then the host setting is pointed at the fake server, before
        // a test starts the screen.
        OralExamFixture::SetUp();
        services.youtubeContext.settings.set(u"youtubeHost"_s, youtube.baseUrl());
    }
    // Keeps the order of the results, so comparing against a list checks the ranking as well as
    // the selection.
    QStringList resultIds() const {
        QStringList out;
        for (const auto& r : s().searchResults) out << r.videoId;
        return out;
    }
    FakeYouTubeServer youtube;
};

TEST_F(OralExamSearchTest, ASearchRanksTwoPagesAndListsPlaylistsAsFound) {
    FakeYouTubeListing listing;
    listing.pageSize = 25;
    // 74 results over three pages: only the first two are read.
    listing.items = FakeYouTubeServer::numberedVideos(72, u"en"_s, u"Cooking show"_s, u"Kitchen"_s);
    // Index 3 lies on the first page. The playlist takes one of the 50 places read there and on
    // the second page, which leaves 49 videos.
    listing.items.insert(3, playlist(u"PLoral000001"_s, u"P3 oral practice"_s, 12));
    // With 25 items a page, index 30 falls on the second page (25 to 49). Finding this video
    // ranked first therefore proves that page two was read and that ranking runs over both pages
    // together.
    listing.items.insert(30, video(u"zhvideo0001"_s, u"华文口试 看图说话"_s, u"新加坡华文"_s));
    youtube.setSearch(QLatin1String(kStartQuery), listing);
    started();
    // The cooking videos have nothing to do with Chinese, so with the filter on they would be
    // dropped and the limit of 40 could not be seen.
    flows->setChineseOnly(false);
    run(flows->searchYouTube());

    // Two requests for 74 results show that reading stops after the second page. The assertion
    // also guards the index on the next line.
    ASSERT_EQ(youtube.searchRequests().size(), 2);
    EXPECT_EQ(youtube.searchRequests()[0], QLatin1String(kStartQuery));
    EXPECT_FALSE(s().isSearching);
    EXPECT_FALSE(s().searchError.has_value());
    // 49 videos read, the best first, the first 40 kept.
    ASSERT_EQ(s().searchResults.size(), kRankedResultLimit);
    EXPECT_EQ(s().searchResults[0].videoId, u"zhvideo0001"_s);
    EXPECT_EQ(s().searchResults[0].duration, u"4:13"_s);
    EXPECT_EQ(s().searchResults[0].thumbnail, youtubeDefaultThumbnail(u"zhvideo0001"_s));
    EXPECT_EQ(s().searchResults[0].url(), u"https://www.youtube.com/watch?v=zhvideo0001"_s);
    ASSERT_EQ(s().playlistResults.size(), 1);
    EXPECT_EQ(s().playlistResults[0], (YouTubePlaylistResult{u"PLoral000001"_s, u"P3 oral practice"_s, 12, {}}));
}

TEST_F(OralExamSearchTest, CompletionMessagesByOutcomeAndLanguage) {
    // One row per outcome. An empty error means that no message is expected, and videos counts the
    // ranked videos only, not the playlists.
    struct Case {
        const char* name;
        bool chinese;
        bool chineseOnly;
        std::function<void(FakeYouTubeListing&)> setUp;
        QString error;
        qsizetype videos;
    };
    const QString query = QLatin1String(kStartQuery);
    const QList<Case> cases{
        {"nothing, Chinese only", false, true, [](FakeYouTubeListing&) {}, u"No Chinese results found"_s, 0},
        {"nothing", false, false, [](FakeYouTubeListing&) {}, u"No results found"_s, 0},
        {"nothing in Chinese", true, true, [](FakeYouTubeListing&) {}, u"没有找到中文结果"_s, 0},
        {"all dropped", false, true,
         [](FakeYouTubeListing& l) { l.items = {video(u"plainvideo1"_s, u"Cooking"_s, u"Kitchen"_s)}; },
         u"No Chinese results found"_s, 0},
        {"a playlist stays", false, true,
         [](FakeYouTubeListing& l) {
             // The video is dropped by the filter, but the playlist still counts as a find. The
             // run ends with 0 videos and no "no results" message.
             l.items = {video(u"plainvideo1"_s, u"Cooking"_s, u"Kitchen"_s), playlist(u"PLany00001"_s, u"Any"_s, 3)};
         },
         QString(), 0},
        {"first page fails", false, true, [](FakeYouTubeListing& l) { l.failingPage = 1; },
         u"Search failed. YouTube did not answer. Check the internet connection and try again."_s, 0},
        {"first page fails in Chinese", true, true, [](FakeYouTubeListing& l) { l.failingPage = 1; },
         u"搜索失败。YouTube 没有回应，请检查网络连接后重试。"_s, 0},
        {"second page fails", false, false,
         [](FakeYouTubeListing& l) {
             // Of 30 videos only the 20 of the first page arrive. A failure on page two is not
             // reported, and what was already read is ranked and shown.
             l.items = FakeYouTubeServer::numberedVideos(30, u"p"_s, u"Oral"_s);
             l.failingPage = 2;
         },
         QString(), 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeYouTubeListing listing;
        c.setUp(listing);
        // The query differs by UI language, so the listing has to be registered under the text
        // that the language of this case produces.
        youtube.setSearch(c.chinese ? u"新加坡华文口试 华文 口试"_s : query, listing);
        // The language is in place before started(), because both the query and the wording of the
        // messages depend on it.
        view.code = c.chinese ? u"zh"_s : u"en"_s;
        // The screen is started anew for each case, so a message or result from the case before
        // cannot satisfy the checks.
        started();
        flows->setChineseOnly(c.chineseOnly);
        run(flows->searchYouTube());
        EXPECT_FALSE(s().isSearching);
        // A missing error is read as an empty string, which lets one column of the table stand for
        // both "no message" and a message text.
        EXPECT_EQ(s().searchError.value_or(QString()), c.error);
        EXPECT_EQ(s().searchResults.size(), c.videos);
    }

    services.youtubeContext.settings.set(u"youtubeHost"_s, QString());
    view.code = u"en"_s;
    // The cases above left requests on the server. They are cleared so that the count of 0 below
    // proves that a search without a host never goes out.
    youtube.clearRequests();
    started();
    run(flows->searchYouTube());
    EXPECT_EQ(s().searchError,
              u"Search failed. "_s + config::notSetUpText(config::OnlineService::VideoSearch).english);
    EXPECT_EQ(youtube.requestCount(), 0);
    // In the Chinese UI, all in Chinese.
    view.code = u"zh"_s;
    started();
    run(flows->searchYouTube());
    EXPECT_EQ(s().searchError, u"搜索失败。"_s + config::notSetUpText(config::OnlineService::VideoSearch).chinese);
    // Guards against an English reason being glued onto the Chinese opening words.
    EXPECT_FALSE(s().searchError->contains(u"configured"_s));
}

TEST_F(OralExamSearchTest, APlaylistNamedInTheKeywordsBoostsItsVideos) {
    const QString link = u"https://www.youtube.com/playlist?list=PLboost0001"_s;
    FakeYouTubeListing boost;
    boost.items = {video(u"boosted0001"_s, u"Cooking"_s, u"Kitchen"_s)};
    // The boost list is found under its bare id, although the screen is given the whole playlist
    // link.
    youtube.addPlaylist(u"PLboost0001"_s, boost);
    FakeYouTubeListing listing;
    // The last two videos share title and author, so only membership of the boost playlist can
    // tell them apart: one is kept and the other dropped.
    listing.items = {video(u"zhvideo0001"_s, u"华文口试"_s), video(u"plainvideo1"_s, u"Cooking"_s, u"Kitchen"_s),
                     video(u"boosted0001"_s, u"Cooking"_s, u"Kitchen"_s)};
    // The link is not taken out of the keywords. It stays in the query, followed by the language's
    // words.
    youtube.setSearch(link + u" Chinese oral exam"_s, listing);
    started();
    flows->setSearchText(link);
    run(flows->searchYouTube());
    // A playlist is browsed under its id with VL in front, so PLboost0001 becomes VLPLboost0001.
    EXPECT_EQ(youtube.browseRequests(), QStringList{u"VLPLboost0001"_s});
    // Scored 0 but boosted by 6: kept by "Chinese only" and ranked first.
    EXPECT_EQ(resultIds(), (QStringList{u"boosted0001"_s, u"zhvideo0001"_s}));

    // A boost list that cannot be read leaves the search to run without it.
    youtube.addPlaylist(u"PLboost0001"_s, [&] {
        FakeYouTubeListing failing = boost;
        // Pages count from 1, so this makes the very first read of the boost list fail. The
        // listing is a copy, and boost itself stays intact.
        failing.failingPage = 1;
        return failing;
    }());
    // The same flows run again with the link still as keywords. Without its boost, boosted0001 is
    // back at a score of 0 and the filter drops it.
    run(flows->searchYouTube());
    EXPECT_FALSE(s().searchError.has_value());
    EXPECT_EQ(resultIds(), QStringList{u"zhvideo0001"_s});
}

TEST_F(OralExamSearchTest, APlaylistOpensInPlaceOfTheResultsAndTheBackBarRestoresThem) {
    FakeYouTubeListing lessons;
    // The channel id given here is expected on the expanded rows, where it lets a chosen video
    // find its channel.
    lessons.items = FakeYouTubeServer::numberedVideos(200, u"pl"_s, u"课"_s, u"老师"_s, u"UCteacher"_s);
    lessons.pageSize = 100;
    youtube.addPlaylist(u"PLlessons01"_s, lessons);
    youtube.addPlaylist(u"PLempty0001"_s, {});
    FakeYouTubeListing listing;
    listing.items = {video(u"zhvideo0001"_s, u"华文口试"_s), playlist(u"PLlessons01"_s, u"Lessons"_s, 200),
                     playlist(u"PLempty0001"_s, u"Empty"_s, 0)};
    youtube.setSearch(QLatin1String(kStartQuery), listing);
    started();
    run(flows->searchYouTube());
    // These are copies, not references. Expanding a playlist overwrites both lists in the state,
    // and the copies are what the restored lists are compared with.
    const auto videos = s().searchResults;
    const auto playlists = s().playlistResults;
    ASSERT_EQ(playlists.size(), 2);

    run(flows->expandPlaylistInResults(playlists[0]));
    EXPECT_EQ(s().expandedPlaylistTitle, u"Lessons"_s);
    ASSERT_EQ(s().searchResults.size(), kExpandedPlaylistLimit);
    EXPECT_TRUE(s().playlistResults.isEmpty());
    // Playlist rows show the length with hours, so the 4:13 of a search result appears as 0:04:13
    // here.
    EXPECT_EQ(s().searchResults[0].duration, u"0:04:13"_s);
    EXPECT_EQ(s().searchResults[0].channelId, u"UCteacher"_s);
    EXPECT_EQ(s().searchResults[0].thumbnail, youtubeDefaultThumbnail(s().searchResults[0].videoId));
    // Closing puts back both saved lists and clears the title, with no new search needed.
    flows->collapsePlaylistBack();
    EXPECT_EQ(s().searchResults, videos);
    EXPECT_EQ(s().playlistResults, playlists);
    EXPECT_FALSE(s().expandedPlaylistTitle.has_value());

    run(flows->expandPlaylistInResults(playlists[1]));
    EXPECT_EQ(s().searchError, u"Playlist is empty or unavailable"_s);

    // A failure keeps the title and the saved lists, so the back bar still returns.
    flows->collapsePlaylistBack();
    // This id was never registered on the server, so reading it fails. An empty playlist, by
    // contrast, is read successfully and gets its own message.
    run(flows->expandPlaylistInResults({u"PLgone00001"_s, u"Gone"_s, 5, {}}));
    EXPECT_EQ(s().searchError,
              u"The playlist could not be loaded. YouTube did not answer. Check the internet connection and try again."_s);
    EXPECT_EQ(s().expandedPlaylistTitle, u"Gone"_s);
    // Opening a playlist shares the busy flag with the search, so a failure has to clear it too.
    EXPECT_FALSE(s().isSearching);
    flows->collapsePlaylistBack();
    EXPECT_EQ(s().searchResults, videos);
    EXPECT_EQ(s().playlistResults, playlists);
    // Going back also removes the playlist's error, which would otherwise stand above the restored
    // results.
    EXPECT_FALSE(s().searchError.has_value());
}

TEST_F(OralExamSearchTest, AChosenResultLoadsAsAnAddressAndListsItsChannel) {
    FakeYouTubeListing uploads;
    uploads.title = u"华文频道"_s;
    // The 50 uploads fill two pages of 30 and 20, and item 2, the third, is the one chosen below.
    uploads.items = FakeYouTubeServer::numberedVideos(50, u"up"_s, u"课"_s);
    uploads.pageSize = 30;
    youtube.addChannel(u"UCchannel01"_s, uploads);
    started();
    // The chosen video is itself one of the uploads, so the loop over the related videos can show
    // that it is left out of its own channel's list.
    const YouTubeSearchResult chosen{uploads.items[2].id, u"课 3"_s, u"华文频道"_s, u"UCchannel01"_s, {}, u"4:13"_s};
    run(flows->loadYouTubeSearchResult(chosen));
    // One address has to reach three places: the input field, the screen's video and the app
    // state.
    EXPECT_EQ(s().customUrl, chosen.url());
    EXPECT_EQ(s().videoUrl, chosen.url());
    EXPECT_EQ(state().currentVideoUrl(), chosen.url());
    ASSERT_FALSE(services.embeds.isEmpty());
    EXPECT_EQ(services.embeds.back()->videoId(), chosen.videoId);
    EXPECT_TRUE(s().isYoutubeVideo);

    // The channel's list is still loading after the chosen video's own task has ended, so it needs
    // a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return !s().isLoadingRelated; }));
    EXPECT_EQ(s().relatedChannelName, u"华文频道"_s);
    EXPECT_TRUE(s().relatedCollapsed);
    ASSERT_EQ(s().relatedVideos.size(), kRelatedVideoLimit);
    for (const auto& r : s().relatedVideos) {
        EXPECT_NE(r.videoId, chosen.videoId);
        EXPECT_EQ(r.channelId, u"UCchannel01"_s);
    }
    flows->toggleRelatedCollapsed();
    EXPECT_FALSE(s().relatedCollapsed);

    // Without a channel no list is read, and the earlier one is gone.
    youtube.clearRequests();
    run(flows->loadYouTubeSearchResult({u"zhvideo0001"_s, u"华文"_s, u"X"_s, {}, {}, {}}));
    // Gives a wrongly started channel request time to reach the server before its absence is
    // checked.
    settle();
    EXPECT_TRUE(youtube.browseRequests().isEmpty());
    EXPECT_TRUE(s().relatedVideos.isEmpty());
    EXPECT_FALSE(s().relatedChannelName.has_value());
}

TEST_F(OralExamSearchTest, RunsEndingAfterTheScreenOrANewerRunChangeNothing) {
    // A search still waiting when the screen goes.
    youtube.serve(u"/youtubei/v1/search"_s, FakeReply::hang());
    started();
    // Started without run(), which would wait for an answer that is being held back.
    flows->searchYouTube();
    // The request must have arrived before the screen is destroyed, otherwise nothing would be
    // pending to test.
    ASSERT_TRUE(waitUntil([&] { return youtube.requestCount() == 1; }));
    EXPECT_TRUE(s().isSearching);
    // Destroys the flows while their search is suspended. The answer that follows is a usable
    // result, so a continuation that still touched the destroyed object would do so during
    // settle().
    flows.reset();
    youtube.answerHung(200, R"({"contents":[{"videoRenderer":{"videoId":"zhvideo0001"}}]})");
    settle();

    // A playlist still being read when the back bar is tapped.
    youtube.serve(u"/youtubei/v1/search"_s, FakeReply::json(R"({"contents":[
        {"videoRenderer":{"videoId":"zhvideo0001","title":{"simpleText":"华文"}}},
        {"playlistRenderer":{"playlistId":"PLslow00001","title":{"simpleText":"Slow"}}}]})"));
    // Only the browse path hangs now. The search is answered at once and supplies the playlist to
    // open.
    youtube.serve(u"/youtubei/v1/browse"_s, FakeReply::hang());
    started();
    run(flows->searchYouTube());
    const auto videos = s().searchResults;
    ASSERT_EQ(videos.size(), 1);
    flows->expandPlaylistInResults(s().playlistResults[0]);
    ASSERT_TRUE(waitUntil([&] { return !youtube.requestsTo(u"/youtubei/v1/browse"_s).isEmpty(); }));
    flows->collapsePlaylistBack();
    // This answer belongs to the playlist just closed. Were it applied, late0000001 would replace
    // the restored results.
    youtube.answerHung(200, R"({"contents":[{"playlistVideoRenderer":{"videoId":"late0000001"}}]})");
    settle();
    EXPECT_EQ(s().searchResults, videos);
    EXPECT_FALSE(s().isSearching);
    EXPECT_FALSE(s().expandedPlaylistTitle.has_value());
}

TEST_F(OralExamSearchTest, CriteriaIdeasAndTheBrowsingState) {
    started();
    // The names are in character code order, from 健 (U+5065) to 社 (U+793E).
    EXPECT_EQ(flows->searchCategoryOptions(),
              (QStringList{u"健康"_s, u"兴趣爱好"_s, u"友谊"_s, u"学校生活"_s, u"家庭"_s, u"环保"_s, u"社区"_s}));

    // Grade 3: the entries of grade 0 and 3; a topic fits only its own entries.
    const auto labels = [&] {
        QStringList out;
        for (const VideoEntry& e : flows->searchSuggestions()) out << e.label;
        return out;
    };
    EXPECT_EQ(labels(), (QStringList{u"Family"_s, u"School"_s, u"No base"_s}));
    // Family is an entry for grade 3 and drops out at grade 5. School and No base carry grade 0
    // and fit every grade.
    flows->setSearchGrade(5);
    EXPECT_EQ(labels(), (QStringList{u"School"_s, u"No base"_s}));
    flows->setSearchGrade(3);
    flows->setSearchCategory(u"家庭"_s);
    EXPECT_EQ(labels(), QStringList{u"Family"_s});
    // An empty topic is still a topic and fits none of the entries. Only nullopt, set next,
    // removes the filter.
    flows->setSearchCategory(QString());
    EXPECT_TRUE(labels().isEmpty());
    flows->setSearchCategory(std::nullopt);
    flows->setSearchGrade(std::nullopt);

    // An idea fills the keywords and the unset criteria, then searches.
    run(flows->applySuggestionAndSearch(s().videoConfig.videos[0]));
    EXPECT_EQ(s().searchText, u"Family 家庭"_s);
    EXPECT_EQ(s().searchGrade, 3);
    EXPECT_EQ(s().searchCategory, u"家庭"_s);
    // The parts in order are the keywords "Family 家庭", the topic 家庭, the grade as "Singapore
    // primary 3", and the English UI's closing words. The topic appears twice because the keywords
    // already hold it.
    EXPECT_EQ(youtube.searchRequests().last(), u"Family 家庭 家庭 Singapore primary 3 Chinese oral exam"_s);
    // Applying an idea does search, but it does not count as a search from the criteria panel.
    // Only searchYouTubeFromCriteria() sets this flag below.
    EXPECT_FALSE(s().hasSearched);
    // The Latin word Family is no highlight token, and 家庭 from keywords and topic is listed once.
    EXPECT_EQ(flows->searchHighlightTokens(), QStringList{u"家庭"_s});

    // Browsing the results: searched from the criteria panel, no video yet.
    EXPECT_FALSE(flows->browsingSearchResults());
    run(flows->searchYouTubeFromCriteria());
    EXPECT_TRUE(s().hasSearched);
    EXPECT_TRUE(flows->browsingSearchResults());
    // A chosen video ends the browsing state, even though the results came from the criteria
    // panel.
    run(flows->loadYouTubeSearchResult({u"zhvideo0001"_s, u"华文"_s, u"X"_s, {}, {}, {}}));
    EXPECT_FALSE(flows->browsingSearchResults());
}

}  // namespace
}  // namespace quillon::test
