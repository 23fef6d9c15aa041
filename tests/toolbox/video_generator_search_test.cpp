// The generator's keyword search over a scripted YouTube client: the plain
// search in YouTube's order, a playlist link, opening and closing a playlist,
// choosing a video and more from its channel, failures, and which operation
// may still write when several overlap; then the same road over the network
// client against the fake YouTube, and the app's own collaborators.

#include "app/backend/config/online_service_text.h"
#include "app/app_state/lw_app_state.h"
#include "app/backend/config/deployment_settings.h"
#include "app/custom_code/actions/video/network_youtube_client.h"
#include "app/custom_code/actions/video/youtube_address.h"
#include "app/custom_code/assessment/video_generator_flows/video_generator_flows.h"
#include "app/custom_code/widgets/toolbox_control/video_generator_app_services.h"
#include "tests/api/api_test_support.h"
#include "tests/support/fakes/fake_youtube_server.h"
#include "tests/support/test_helpers.h"
#include "tests/support/video_screen_test_services.h"
#include "tests/toolbox/fake_video_generator_services.h"

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace quillon::test {
namespace {

using namespace video_generator;

// Every test drives one flows object over scripted services and the shared app state. The flows
// see later changes to `services`, which lets a test swap the scripted client or the client
// factory after SetUp.
class VideoGeneratorSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The app state is a process-wide singleton, so whatever an earlier test left there has to
        // go before the flows are built on it.
        LWAppState::resetForTests();
        // The language is asked for through a callback that reads `chinese` at the time of the
        // call, so a test can switch language midway without building new flows.
        flows = std::make_unique<VideoGeneratorFlows>(services, LWAppState::instance(), [this] { return chinese; });
    }
    void TearDown() override {
        // The flows were built on the app state instance, so they are destroyed before that state
        // is reset.
        flows.reset();
        LWAppState::resetForTests();
    }
    const VideoGeneratorState& s() const { return flows->state(); }
    // Looks up the current script on every call, so it follows a replaced `services.youtube`. It
    // must not be called once that pointer has been reset.
    YouTubeScript& yt() { return *services.youtube; }
    // Blocks in an event loop until the search has finished, so the state can be checked on the
    // next line. Call it only while `hold` is off: a held answer would wait for a gate that nobody
    // opens.
    void search(const QString& keywords) {
        flows->setSearchKeyword(keywords);
        QCoro::waitFor(flows->searchYouTubeByKeyword());
    }
    // Gives one entry per row in row order, so comparing with a literal list checks content, order
    // and count together. Playlist rows need the key `playlistId`.
    static QStringList ids(const QList<SearchRow>& rows, const QString& key = QStringLiteral("videoId")) {
        QStringList out;
        for (const SearchRow& r : rows) out << r.value(key).toString();
        return out;
    }
    // Two result pages: videos and playlists mixed, one result of another kind.
    void scriptTwoPages(const QString& query) {
        YouTubeSearchPage first;
        first.items = {YouTubeScript::video(u"vidA"_s, u"家庭 <b>看图说话</b>"_s, u"UCa"_s,
                                            {u"https://img.test/a1.jpg"_s, u"https://img.test/a2.jpg"_s}),
                       YouTubeScript::playlist(u"PLfamily001"_s, u"Family talks"_s, 12, {u"https://img.test/p.jpg"_s}),
                       YouTubeSearchItem{}, YouTubeScript::video(u"vidB"_s, u"English only"_s)};
        // The continuation is the key under which the following page is found in `nextPages`; a
        // key without a page there makes that read fail.
        first.continuation = u"next1"_s;
        YouTubeSearchPage second;
        second.items = {YouTubeScript::playlist(u"PLnothumb01"_s, u"No picture"_s, 3),
                        YouTubeScript::video(u"vidC"_s, u"Third"_s, u"UCc"_s)};
        // A further page is announced but not scripted. A search that went on to a third page
        // would leave an extra entry in `requests`.
        second.continuation = u"next2"_s;
        yt().searches.insert(query, first);
        yt().nextPages.insert(u"next1"_s, second);
    }

    // Declared before `flows`, which use it by reference: members are destroyed in reverse order,
    // so the services outlive the flows.
    FakeVideoGeneratorServices services;
    bool chinese = false;
    std::unique_ptr<VideoGeneratorFlows> flows;
};

TEST_F(VideoGeneratorSearchTest, EmptyKeywordsAskForKeywordsAndSearchNothing) {
    // The flows append two fixed words to what the user types, so the script is keyed by the full
    // query: typing 家庭 asks for "家庭 华文 口试".
    scriptTwoPages(u"家庭 华文 口试"_s);
    search(u"家庭"_s);
    // There must be results on the page first, or the checks below that a blank search clears them
    // would prove nothing.
    ASSERT_FALSE(s().searchResults.isEmpty());
    // Forgets the request of the successful search, so that the final check counts the blank ones
    // alone.
    yt().requests.clear();
    // A null string and one made of spaces and a tab are both treated as no keywords.
    for (const QString& keywords : {QString(), u"  \t "_s}) {
        search(keywords);
        EXPECT_EQ(s().searchMessage.value_or(QString()), u"Please enter search keywords"_s);
        EXPECT_TRUE(s().searchResults.isEmpty());
        EXPECT_TRUE(s().playlistResults.isEmpty());
        EXPECT_FALSE(s().isSearching);
    }
    chinese = true;
    search(QString());
    EXPECT_EQ(s().searchMessage.value_or(QString()), u"请输入搜索关键词"_s);
    EXPECT_TRUE(yt().requests.isEmpty());
}

TEST_F(VideoGeneratorSearchTest, ASearchListsBothPagesInYouTubesOrder) {
    for (const bool zh : {false, true}) {
        chinese = zh;
        // The whole request list is compared in each round, so the entries of the previous
        // language have to go.
        yt().requests.clear();
        scriptTwoPages(u"家庭 看图说话 华文 口试"_s);
        // The outer spaces are trimmed before the fixed words are added, while the space between
        // the two keywords stays.
        search(u"  家庭 看图说话 "_s);
        // The same query in either language; the following page once, never a third.
        EXPECT_EQ(yt().requests, (QStringList{u"search:家庭 看图说话 华文 口试"_s, u"next:next1"_s}));
        // Of the six scripted items three are videos and two are playlists. The
        // default-constructed item is neither and appears in no list.
        EXPECT_EQ(ids(s().searchResults), (QStringList{u"vidA"_s, u"vidB"_s, u"vidC"_s}));
        EXPECT_EQ(ids(s().playlistResults, u"playlistId"_s), (QStringList{u"PLfamily001"_s, u"PLnothumb01"_s}));
        EXPECT_FALSE(s().isSearching);
        EXPECT_FALSE(s().searchMessage.has_value());
        // `alive` counts the clients still held by running operations; zero means the search
        // released its own when it ended.
        EXPECT_EQ(yt().alive, 0);
    }
    // This refers to a row inside the live state, so it is good only until the next operation
    // replaces the results.
    const SearchRow& a = s().searchResults[0];
    // The title is kept as the literal text it came as, angle brackets included; nothing is
    // stripped or turned into markup.
    EXPECT_EQ(a.value(u"title"_s).toString(), u"家庭 <b>看图说话</b>"_s);
    EXPECT_EQ(a.value(u"author"_s).toString(), u"Channel of vidA"_s);
    EXPECT_EQ(a.value(u"channelId"_s).toString(), u"UCa"_s);
    EXPECT_EQ(a.value(u"duration"_s).toString(), u"4:13"_s);
    // The video was scripted with a1.jpg and then a2.jpg, and the row takes the last of them.
    EXPECT_EQ(a.value(u"thumbnail"_s).toString(), u"https://img.test/a2.jpg"_s);
    EXPECT_EQ(a.value(u"url"_s).toString(), u"https://www.youtube.com/watch?v=vidA"_s);
    // A video without thumbnails takes the default picture; a playlist without one has none.
    EXPECT_TRUE(s().searchResults[1].value(u"thumbnail"_s).toString().endsWith(u"/vi/vidB/mqdefault.jpg"_s));
    EXPECT_EQ(s().playlistResults[0].value(u"videoCount"_s).toInt(), 12);
    EXPECT_EQ(s().playlistResults[0].value(u"thumbnail"_s).toString(), u"https://img.test/p.jpg"_s);
    EXPECT_TRUE(s().playlistResults[1].value(u"thumbnail"_s).toString().isEmpty());
}

TEST_F(VideoGeneratorSearchTest, EmptyAndFailedSearchesSayWhy) {
    // An empty `message` marks a search that succeeds. The loop then expects exactly one result,
    // and none in the other cases.
    struct Case {
        const char* name;
        bool chinese;
        std::function<void(YouTubeScript&)> script;
        QString message;
    };
    // An empty page is an answer with nothing in it, unlike `failing`, where the query has no
    // entry and the client reports an error.
    const auto nothing = [](YouTubeScript& y) { y.searches.insert(u"x 华文 口试"_s, YouTubeSearchPage{}); };
    const auto failing = [](YouTubeScript&) {};
    // The first page points to a continuation that has no page, so only the second read fails. The
    // video already read is kept and no message is shown.
    const auto secondFails = [](YouTubeScript& y) {
        YouTubeSearchPage first;
        first.items = {YouTubeScript::video(u"only"_s, u"t"_s)};
        first.continuation = u"gone"_s;
        y.searches.insert(u"x 华文 口试"_s, first);
    };
    const std::vector<Case> cases = {
        {"nothing found", false, nothing, u"No results found"_s},
        {"nothing found, Chinese", true, nothing, u"没有找到结果"_s},
        // Said in the UI's language; the client's own text goes to the log.
        {"first page fails", false, failing, u"Search failed. YouTube did not answer. Check the internet connection and try again."_s},
        {"first page fails, Chinese", true, failing, u"搜索失败。YouTube 没有回应，请检查网络连接后重试。"_s},
        {"second page fails quietly", false, secondFails, QString()},
    };
    for (const Case& c : cases) {
        // A fresh script for each case keeps a page inserted by an earlier one from answering the
        // same query "x".
        services.youtube = std::make_shared<YouTubeScript>();
        c.script(yt());
        chinese = c.chinese;
        search(u"x"_s);
        EXPECT_EQ(s().searchMessage.value_or(QString()), c.message) << c.name;
        EXPECT_EQ(s().searchResults.size(), c.message.isEmpty() ? 1 : 0) << c.name;
        EXPECT_FALSE(s().isSearching) << c.name;
        EXPECT_EQ(yt().alive, 0) << c.name;
    }
    // With no client to be had, the reason becomes the text for a service that is not set up. The
    // last case left `chinese` false, so the English text is expected. From here on `yt()` has
    // nothing to refer to.
    services.youtube.reset();
    search(u"x"_s);
    EXPECT_EQ(s().searchMessage.value_or(QString()),
              u"Search failed. "_s + config::notSetUpText(config::OnlineService::VideoSearch).english);
}

TEST_F(VideoGeneratorSearchTest, APlaylistLinkListsThatPlaylistsVideosOnly) {
    // Scripts 200 videos, v0 to v199, in pages of 30. That is well over the limit, so the reading
    // must stop by itself.
    YouTubeScript::addVideoPages(yt().playlists, u"PLlong00001"_s, u"v"_s, 200, 30);
    // The link names both a video and a playlist, and the playlist wins. The spaces around it
    // check that the input is trimmed before it is recognised.
    search(u" https://www.youtube.com/watch?v=zz&list=PLlong00001 "_s);
    ASSERT_EQ(s().searchResults.size(), 80);
    EXPECT_TRUE(s().playlistResults.isEmpty());
    EXPECT_FALSE(s().expandedPlaylistTitle.has_value());
    // No search, and the reading stops at the limit: three pages of 30 give 80.
    EXPECT_EQ(yt().requests,
              (QStringList{u"playlist:PLlong00001|"_s, u"playlist:PLlong00001|p1"_s, u"playlist:PLlong00001|p2"_s}));
    // Rows count from zero, so row 79 is the last one and holds v79. Its address also carries the
    // playlist, which ties the video to the list it was read from.
    const QUrlQuery query(QUrl(s().searchResults[79].value(u"url"_s).toString()));
    EXPECT_EQ(query.queryItemValue(u"v"_s), u"v79"_s);
    EXPECT_EQ(query.queryItemValue(u"list"_s), u"PLlong00001"_s);
    EXPECT_EQ(s().searchResults[2].value(u"duration"_s).toString(), u"0:02:07"_s);
    EXPECT_EQ(s().searchResults[2].value(u"channelId"_s).toString(), u"UCchan"_s);

    // This playlist exists but holds no videos, which gives a different message from PLmissing01
    // below, which has no entry and so fails.
    YouTubeScript::addVideoPages(yt().playlists, u"PLempty0001"_s, u"e"_s, 0, 30);
    // A bare playlist id is accepted as well as a full link: the answer speaks of a playlist, not
    // of a search without results.
    search(u"PLempty0001"_s);
    EXPECT_EQ(s().searchMessage.value_or(QString()), u"No videos found in playlist"_s);
    search(u"PLmissing01"_s);
    EXPECT_EQ(s().searchMessage.value_or(QString()), u"Search failed. YouTube did not answer. Check the internet connection and try again."_s);
    EXPECT_TRUE(s().searchResults.isEmpty());
}

TEST_F(VideoGeneratorSearchTest, AnOpenedPlaylistGivesWayToTheBackBarAndToANewSearch) {
    scriptTwoPages(u"家庭 华文 口试"_s);
    search(u"家庭"_s);
    // Both lists are copied by value, because opening a playlist replaces the ones in the state
    // and the back bar is later compared with these.
    const QList<SearchRow> videos = s().searchResults;
    const QList<SearchRow> playlists = s().playlistResults;
    // One page of 100 already exceeds the limit of 80, so the cut has to happen within a page too.
    YouTubeScript::addVideoPages(yt().playlists, u"PLfamily001"_s, u"f"_s, 200, 100);

    // A row without `playlistId` cannot be opened, and the page must not look as if a playlist
    // were open.
    QCoro::waitFor(flows->expandPlaylist(SearchRow{{u"title"_s, u"No id"_s}}));
    EXPECT_FALSE(s().expandedPlaylistTitle.has_value());

    QCoro::waitFor(flows->expandPlaylist(playlists[0]));
    EXPECT_EQ(s().expandedPlaylistTitle.value_or(QString()), u"Family talks"_s);
    ASSERT_EQ(s().searchResults.size(), 80);
    EXPECT_EQ(QUrlQuery(QUrl(s().searchResults[0].value(u"url"_s).toString())).queryItemValue(u"list"_s),
              u"PLfamily001"_s);
    EXPECT_TRUE(s().playlistResults.isEmpty());
    EXPECT_EQ(yt().alive, 0);
    // Going back restores both lists from the copy saved on opening, without a new search, and
    // then drops that copy.
    flows->collapsePlaylistBack();
    EXPECT_EQ(s().searchResults, videos);
    EXPECT_EQ(s().playlistResults, playlists);
    EXPECT_FALSE(s().expandedPlaylistTitle.has_value());
    EXPECT_FALSE(s().savedSearchResults.has_value());

    // A playlist that fails keeps the way back; an empty one says so.
    QCoro::waitFor(flows->expandPlaylist(playlists[1]));
    // No pages are scripted for this playlist yet, so the read fails. The wording differs from
    // that of a failed search.
    EXPECT_EQ(s().searchMessage.value_or(QString()),
              u"The playlist could not be loaded. YouTube did not answer. Check the internet connection and try again."_s);
    // The title stays set after the failure, which is what keeps the playlist view open and the
    // way back available.
    EXPECT_EQ(s().expandedPlaylistTitle.value_or(QString()), u"No picture"_s);
    flows->collapsePlaylistBack();
    EXPECT_EQ(s().searchResults, videos);
    // The failure message belongs to the playlist view and must not stay behind over the restored
    // results.
    EXPECT_FALSE(s().searchMessage.has_value());
    // The same playlist now exists with no videos, so the second attempt ends in the message for
    // an empty list, not in a failure.
    YouTubeScript::addVideoPages(yt().playlists, u"PLnothumb01"_s, u"n"_s, 0, 10);
    QCoro::waitFor(flows->expandPlaylist(playlists[1]));
    EXPECT_EQ(s().searchMessage.value_or(QString()), u"Playlist is empty or unavailable"_s);

    // A new search leaves the playlist.
    search(u"家庭"_s);
    // The playlist was still open when the search began. The search must clear both the title and
    // the saved lists, or a later step back would bring up old results.
    EXPECT_FALSE(s().expandedPlaylistTitle.has_value());
    EXPECT_FALSE(s().savedSearchResults.has_value());
    EXPECT_EQ(s().searchResults, videos);
}

TEST_F(VideoGeneratorSearchTest, AChosenVideoLoadsItsPreviewAndMoreFromItsChannel) {
    scriptTwoPages(u"家庭 华文 口试"_s);
    search(u"家庭"_s);
    // The chosen video is among the channel's 50 uploads.
    YouTubeScript::addVideoPages(yt().channels, u"UCa"_s, u"vid"_s, 50, 25, u"UCa"_s);
    // Pages are keyed by channel id, a bar and the continuation, so "UCa|" is the first page.
    // Replacing its fourth video puts the chosen one among the uploads. Of the 25 on that page 24
    // remain once it is left out, enough for the 20 shown, so a single read suffices.
    yt().channels[u"UCa|"_s].videos[3].id = u"vidA"_s;
    yt().requests.clear();
    QCoro::waitFor(flows->useYouTubeSearchResult(s().searchResults[0]));
    EXPECT_EQ(s().url, u"https://www.youtube.com/watch?v=vidA"_s);
    EXPECT_TRUE(s().previewReady);
    EXPECT_TRUE(s().previewIsYouTube);
    EXPECT_EQ(s().previewYouTubeId.value_or(QString()), u"vidA"_s);
    EXPECT_EQ(s().relatedAuthor.value_or(QString()), u"Channel of vidA"_s);
    // The related list loads on its own after the awaited call has returned, so its end has to be
    // waited for separately.
    ASSERT_TRUE(waitUntil([&] { return !s().isLoadingRelated; }));
    ASSERT_EQ(s().relatedVideos.size(), 20);
    EXPECT_FALSE(ids(s().relatedVideos).contains(u"vidA"_s));
    EXPECT_EQ(s().relatedVideos[0].value(u"channelId"_s).toString(), u"UCa"_s);
    EXPECT_TRUE(s().relatedVideos[0].value(u"thumbnail"_s).toString().endsWith(u"/vi/vid0/mqdefault.jpg"_s));
    EXPECT_EQ(yt().requests, QStringList{u"channel:UCa|"_s});
    EXPECT_EQ(yt().alive, 0);

    // A video without a channel empties the related section and reads nothing.
    yt().requests.clear();
    QCoro::waitFor(flows->useYouTubeSearchResult(s().searchResults[1]));
    // vidB was scripted without a channel id. The author shown for the previous choice must be
    // cleared along with its videos.
    EXPECT_FALSE(s().relatedAuthor.has_value());
    EXPECT_TRUE(s().relatedVideos.isEmpty());
    EXPECT_TRUE(yt().requests.isEmpty());
    // A row without an address does nothing.
    QCoro::waitFor(flows->useYouTubeSearchResult(SearchRow{{u"videoId"_s, u"x"_s}}));
    // The address is still that of vidB, so the incomplete row did not overwrite the previous
    // choice.
    EXPECT_EQ(s().url, u"https://www.youtube.com/watch?v=vidB"_s);

    // A channel that fails leaves the list empty and stops loading.
    QCoro::waitFor(flows->useYouTubeSearchResult(s().searchResults[2]));
    // Channel UCc has no script, so its read fails. The loading flag must still be cleared, or
    // this wait would run out.
    ASSERT_TRUE(waitUntil([&] { return !s().isLoadingRelated; }));
    EXPECT_EQ(s().relatedAuthor.value_or(QString()), u"Channel of vidC"_s);
    EXPECT_TRUE(s().relatedVideos.isEmpty());
}

TEST_F(VideoGeneratorSearchTest, OnlyTheLastOperationStartedWrites) {
    // Search "old" answers after search "new": the page keeps the results of "new".
    yt().searches.insert(u"old 华文 口试"_s, YouTubeSearchPage{{YouTubeScript::video(u"old1"_s, u"t"_s)}, {}, {}});
    yt().searches.insert(u"new 华文 口试"_s, YouTubeSearchPage{{YouTubeScript::video(u"new1"_s, u"t"_s)}, {}, {}});
    // While `hold` is set, the answer to a new request waits at the gate, which lets a test choose
    // the order in which answers arrive.
    yt().hold = true;
    flows->setSearchKeyword(u"old"_s);
    // The task is not awaited: the coroutine starts at once, runs up to the held answer and stays
    // suspended there while the test goes on.
    flows->searchYouTubeByKeyword();
    // Turning `hold` off affects new requests only. "old" stays at the gate while "new" is
    // answered at once.
    yt().hold = false;
    search(u"new"_s);
    EXPECT_EQ(ids(s().searchResults), QStringList{u"new1"_s});
    yt().gate->notify();
    // Waits until the late operation has really ended. Without this the next check could pass
    // simply because "old" had not yet resumed.
    ASSERT_TRUE(waitUntil([&] { return yt().alive == 0; }));
    EXPECT_EQ(ids(s().searchResults), QStringList{u"new1"_s});

    // The back bar while a playlist is still being read: the playlist does not land.
    YouTubeScript::addVideoPages(yt().playlists, u"PLslow00001"_s, u"s"_s, 5, 10);
    yt().hold = true;
    flows->expandPlaylist(SearchRow{{u"playlistId"_s, u"PLslow00001"_s}, {u"title"_s, u"Slow"_s}});
    // The flag is set before the first suspension, so it can be seen as soon as the call returns.
    EXPECT_TRUE(s().isSearching);
    flows->collapsePlaylistBack();
    // Going back ends the searching state itself and does not wait for the held playlist, whose
    // operation no longer counts.
    EXPECT_FALSE(s().isSearching);
    yt().gate->notify();
    ASSERT_TRUE(waitUntil([&] { return yt().alive == 0; }));
    EXPECT_EQ(ids(s().searchResults), QStringList{u"new1"_s});
    EXPECT_FALSE(s().expandedPlaylistTitle.has_value());

    // The related list of an earlier video that answers late is not shown under a later video's channel.
    YouTubeScript::addVideoPages(yt().channels, u"UC1"_s, u"one"_s, 3, 10, u"UC1"_s);
    YouTubeScript::addVideoPages(yt().channels, u"UC2"_s, u"two"_s, 3, 10, u"UC2"_s);
    const SearchRow first{{u"videoId"_s, u"one"_s},
                          {u"channelId"_s, u"UC1"_s},
                          {u"author"_s, u"One"_s},
                          {u"url"_s, u"https://www.youtube.com/watch?v=one"_s}};
    const SearchRow second{{u"videoId"_s, u"two"_s},
                           {u"channelId"_s, u"UC2"_s},
                           {u"author"_s, u"Two"_s},
                           {u"url"_s, u"https://www.youtube.com/watch?v=two"_s}};
    yt().hold = true;
    QCoro::waitFor(flows->useYouTubeSearchResult(first));
    // Choosing a video finishes although its channel's answer is held; only the related list is
    // still loading.
    EXPECT_TRUE(s().isLoadingRelated);
    yt().hold = false;
    QCoro::waitFor(flows->useYouTubeSearchResult(second));
    // The second video's list must be on the page before the first one's answer is let through, or
    // the late arrival would not be tested.
    ASSERT_TRUE(waitUntil([&] { return s().relatedVideos.size() == 3; }));
    yt().gate->notify();
    ASSERT_TRUE(waitUntil([&] { return yt().alive == 0; }));
    EXPECT_EQ(s().relatedAuthor.value_or(QString()), u"Two"_s);
    EXPECT_EQ(ids(s().relatedVideos), (QStringList{u"two0"_s, u"two1"_s, u"two2"_s}));
    // Neither the late answer nor its dropped operation leaves the loading flag on.
    EXPECT_FALSE(s().isLoadingRelated);
}

TEST_F(VideoGeneratorSearchTest, AnAnswerAfterThePageHasGoneIsDropped) {
    yt().searches.insert(u"x 华文 口试"_s, YouTubeSearchPage{{YouTubeScript::video(u"a"_s, u"t"_s)}, {}, {}});
    YouTubeScript::addVideoPages(yt().channels, u"UC1"_s, u"one"_s, 3, 10, u"UC1"_s);
    yt().hold = true;
    flows->setSearchKeyword(u"x"_s);
    flows->searchYouTubeByKeyword();
    flows->loadRelatedFromChannel(u"UC1"_s, u"One"_s, QString());
    // A search and a related list each hold a client of their own, and starting one does not end
    // the other.
    EXPECT_EQ(yt().alive, 2);
    // Destroys the flows while both coroutines are suspended inside them. `s()` reads through
    // `flows` and must not be used after this.
    flows.reset();
    yt().gate->notify();
    // Both operations end and release their clients without touching the page.
    EXPECT_TRUE(waitUntil([&] { return yt().alive == 0; }));
}

TEST_F(VideoGeneratorSearchTest, TheRoadOverTheNetworkClientAgainstTheFakeYouTube) {
    FakeYouTubeServer server;
    ApiTestContext context;
    context.settings.set(u"youtubeHost"_s, server.baseUrl());
    // Replaces the scripted client with the real one, whose settings point at the local server.
    // The lambda refers to `context`, a local, so no client may be made after this body returns.
    services.makeClient = [&] { return std::make_unique<NetworkYouTubeClient>(context.context(5000)); };

    FakeYouTubeListing found;
    // The 30 videos and the playlist make 31 items, which fill one page of 20 and a second of 11;
    // hence the two search requests expected below.
    found.pageSize = 20;
    found.items = FakeYouTubeServer::numberedVideos(30, u"found"_s, u"家庭 <i>看图说话</i>"_s, u"Teacher Tan"_s,
                                                    u"UCteacher01"_s);
    FakeYouTubeResult playlist;
    playlist.kind = FakeYouTubeResult::Kind::playlist;
    playlist.id = u"PLfamily0001"_s;
    playlist.title = u"Family & friends"_s;
    playlist.videoCount = 120;
    // Placed between the first and second video, so that sorting a mixed page into two lists is
    // checked on real replies as well.
    found.items.insert(1, playlist);
    // An ampersand has a meaning of its own in addresses, so the query has to reach the server
    // whole to match this key.
    server.setSearch(u"家庭 & more 华文 口试"_s, found);
    FakeYouTubeListing videos;
    videos.items = FakeYouTubeServer::numberedVideos(120, u"inlist"_s, u"Part"_s, u"Teacher Tan"_s, u"UCteacher01"_s);
    server.addPlaylist(u"PLfamily0001"_s, videos);
    FakeYouTubeListing uploads;
    // The uploads use the same id prefix as the search results, so the chosen video is among them
    // and leaving it out can be checked.
    uploads.items = FakeYouTubeServer::numberedVideos(50, u"found"_s, u"Upload"_s, u"Teacher Tan"_s, u"UCteacher01"_s);
    server.addChannel(u"UCteacher01"_s, uploads);

    // Thirty videos and the playlist from two pages, in YouTube's order.
    search(u"家庭 & more"_s);
    // The streamed message is evaluated only when the assertion fails, that is, when the optional
    // does hold a value.
    ASSERT_FALSE(s().searchMessage.has_value()) << s().searchMessage->toStdString();
    EXPECT_EQ(server.searchRequests().size(), 2);
    ASSERT_EQ(s().searchResults.size(), 30);
    EXPECT_EQ(s().searchResults[0].value(u"title"_s).toString(), u"家庭 <i>看图说话</i> 1"_s);
    // The numbering starts at one, and ids are padded with underscores to eleven characters:
    // "found", four underscores and "30".
    EXPECT_EQ(s().searchResults[29].value(u"videoId"_s).toString(), u"found____30"_s);
    ASSERT_EQ(s().playlistResults.size(), 1);
    EXPECT_EQ(s().playlistResults[0].value(u"videoCount"_s).toInt(), 120);

    // The playlist opens with its first 80 videos, and closes again.
    const int browsed = int(server.browseRequests().size());
    QCoro::waitFor(flows->expandPlaylist(s().playlistResults[0]));
    EXPECT_EQ(s().searchResults.size(), 80);
    // Counted as a difference from the number taken before opening, so only this playlist's reads
    // matter.
    EXPECT_EQ(server.browseRequests().size() - browsed, 4);
    flows->collapsePlaylistBack();
    EXPECT_EQ(s().searchResults.size(), 30);

    // The chosen video's preview, and twenty more from its channel without it.
    QCoro::waitFor(flows->useYouTubeSearchResult(s().searchResults[0]));
    EXPECT_TRUE(s().previewReady);
    ASSERT_TRUE(waitUntil([&] { return !s().isLoadingRelated; }));
    ASSERT_EQ(s().relatedVideos.size(), 20);
    EXPECT_FALSE(ids(s().relatedVideos).contains(s().searchResults[0].value(u"videoId"_s).toString()));
    // Related rows give hours, minutes and seconds, as playlist rows do.
    EXPECT_EQ(s().relatedVideos[0].value(u"duration"_s).toString(), u"0:04:13"_s);

    // A reply that is not JSON is a failure, shown without the address.
    server.setHandler([](const RecordedRequest&) { return FakeReply::text("<html>busy</html>", 200); });
    search(u"家庭"_s);
    ASSERT_TRUE(s().searchMessage.has_value());
    EXPECT_TRUE(s().searchMessage->startsWith(u"Search failed. "_s));
    // Neither the scheme nor the server's host may show up in the text meant for the user.
    EXPECT_FALSE(s().searchMessage->contains(u"http"_s));
    EXPECT_FALSE(s().searchMessage->contains(u"127.0.0.1"_s));
    server.clearHandler();
}

TEST_F(VideoGeneratorSearchTest, TheAppsCollaboratorsSayYouTubeIsNotSetUpAndFetchOnlyWebThumbnails) {
    FakeYouTubeServer server;
    // A small picture is encoded in memory, so the fetched bytes can be compared with exactly what
    // was served.
    QImage red(8, 6, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    server.serve(u"/thumb.png"_s, FakeReply::make(200, png, "image/png"));
    server.serve(u"/vi/abc/mqdefault.jpg"_s, FakeReply::make(200, png, "image/png"));
    VideoScreenTestServices given;
    VideoGeneratorAppServices app(given.collaborators(), nullptr);
    // Nothing is fetched while YouTube is not set up.
    EXPECT_TRUE(QCoro::waitFor(app.fetchThumbnail(QUrl(server.baseUrl() + u"/thumb.png"_s))).isEmpty());
    // The empty result alone could also come from a failed fetch; the request count proves that
    // nothing was sent.
    EXPECT_EQ(server.requestCount(), 0);
    // The same `app` object is used on, so the setting is read at each fetch and not once at
    // construction.
    given.deployment.set(u"youtubeHost"_s, server.baseUrl());
    EXPECT_EQ(QCoro::waitFor(app.fetchThumbnail(QUrl(server.baseUrl() + u"/thumb.png"_s))), png);
    // A missing picture gives empty bytes, the same as a refused address, so callers have one case
    // to handle.
    EXPECT_TRUE(QCoro::waitFor(app.fetchThumbnail(QUrl(server.baseUrl() + u"/missing.png"_s))).isEmpty());
    EXPECT_TRUE(QCoro::waitFor(app.fetchThumbnail(QUrl(u"file:///etc/passwd"_s))).isEmpty());
    // YouTube's image host is served by the host set to stand in for it.
    given.deployment.set(u"youtubeImageHost"_s, server.baseUrl());
    EXPECT_EQ(QCoro::waitFor(app.fetchThumbnail(QUrl(youtubeDefaultThumbnail(u"abc"_s)))), png);
    // Only the host is exchanged; the path of the default thumbnail arrives unchanged.
    EXPECT_EQ(server.lastRequest().path, u"/vi/abc/mqdefault.jpg"_s);
    // Both hosts are cleared again, so the search below runs in the state of an app that is not
    // set up.
    given.deployment.set(u"youtubeHost"_s, QString());
    given.deployment.set(u"youtubeImageHost"_s, QString());

    // Without a YouTube host nothing is sent and the page says so.
    VideoGeneratorFlows appFlows(app, LWAppState::instance(), [] { return false; });
    appFlows.setSearchKeyword(u"家庭"_s);
    // The message comes from the app's own services this time, not from the scripted fake, and
    // must read the same.
    QCoro::waitFor(appFlows.searchYouTubeByKeyword());
    EXPECT_EQ(appFlows.state().searchMessage.value_or(QString()),
              u"Search failed. "_s + config::notSetUpText(config::OnlineService::VideoSearch).english);
}

}  // namespace
}  // namespace quillon::test
