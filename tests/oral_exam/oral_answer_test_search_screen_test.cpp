// The exam screen's search view on an offscreen window against the fake
// YouTube: a phone and a tablet search, results with thumbnails and
// emphasised plain-text titles, a result opened into the player with its
// channel's videos, playlists opened and closed, and the search ideas.

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/assessment/oral_exam_flows/oral_exam_layout.h"
#include "app/custom_code/widgets/oral_answer_test_control/highlighted_title_label.h"
#include "app/custom_code/widgets/oral_answer_test_control/oral_answer_test_control.h"
#include "app/custom_code/widgets/oral_answer_test_control/youtube_thumbnail_box.h"
#include "tests/oral_exam/fake_oral_exam_services.h"
#include "tests/oral_exam/oral_exam_fixture.h"
#include "tests/support/fakes/fake_youtube_server.h"
#include "tests/support/test_helpers.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace quillon::test {
namespace {

using namespace oral_exam;

// Encodes a plain 160x120 picture in memory, so the fake server can hand out real image data
// without a file on disk.
QByteArray png(QColor colour) {
    QImage image(160, 120, QImage::Format_RGB32);
    // A new QImage starts with undefined pixels, so it is filled before it is encoded.
    image.fill(colour);
    QByteArray bytes;
    // The buffer writes straight into bytes, and must be open for writing before the image is
    // saved to it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Puts the screen on fake services whose YouTube and image hosts are a local server. Tests first
// script the server, then open the screen, act on widgets by object name, and wait with settled()
// until the replies have reached the view.
class SearchScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        LWAppState::resetForTests();
        services = std::make_shared<FakeOralExamServices>();
        // These topics are the source of the search ideas, so a change to them changes the chips
        // the tests expect.
        services->topicReply = FakeOralExamServices::topics(QByteArray(kTopicsJson));
        // Searches and pictures have separate host settings. Both point at the fake, so no test
        // depends on the network.
        services->youtubeContext.settings.set(u"youtubeHost"_s, youtube.baseUrl());
        services->youtubeContext.settings.set(u"youtubeImageHost"_s, youtube.baseUrl());
        // Two addresses have a picture: the one for the first video's id and the playlist's own.
        // The third result's address is left unserved on purpose.
        youtube.serve(u"/vi/zhvideo0001/mqdefault.jpg"_s, FakeReply::make(200, png(Qt::red), "image/png"));
        youtube.serve(u"/pl/thumb.png"_s, FakeReply::make(200, png(Qt::blue), "image/png"));
    }
    void TearDown() override {
        // The screen goes before the state it was built on is reset.
        screen.reset();
        LWAppState::resetForTests();
    }
    OralAnswerTestControl& open(QSize size) {
        screen = std::make_unique<OralAnswerTestControl>(size.width(), size.height(), nullptr, services,
                                                         LWAppState::instance());
        screen->resize(size);
        screen->show();
        // Opening starts the topic fetch. The refresh after the wait builds the view from the
        // loaded topics, so tests begin with a settled screen.
        EXPECT_TRUE(waitUntil([&] { return !screen->flows().state().isLoadingConfig; }));
        screen->refreshNow();
        return *screen;
    }
    template <class T>
    T* find(const QString& name) const {
        return screen->findChild<T*>(name);
    }
    // Rows of a list share one object name, and find() would return just the first of them.
    template <class T>
    QList<T*> all(const QString& name) const {
        return screen->findChildren<T*>(name);
    }
    void click(const QString& name, int index = 0) {
        // The refresh at the end may rebuild the list, so these pointers are good for one click
        // and are collected anew each time.
        const auto buttons = all<QPushButton>(name);
        ASSERT_GT(buttons.size(), index) << name.toStdString();
        buttons[index]->click();
        screen->refreshNow();
    }
    // Waits for the search view to show what the flows have.
    bool settled(const std::function<bool()>& done) {
        // Replies change the state, and the widgets follow at a refresh. Refreshing before each
        // check keeps done() from looking at an outdated list.
        return waitUntil([&] {
            screen->refreshNow();
            return done();
        });
    }
    void save(const QString& name) {
        // Widgets added to a visible window are laid out and shown by the event loop, so the
        // picture is taken after a turn of it.
        turnEventLoop();
        QDir().mkpath(picturePath(u"oral_exam"_s));
        screen->grab().save(QDir(picturePath(u"oral_exam"_s)).filePath(name + u".png"_s));
    }
    const OralExamState& s() const { return screen->flows().state(); }

    // One listing of two videos with a playlist between them. Tests count two video rows and three
    // thumbnails from it, so adding an item here changes those numbers.
    FakeYouTubeListing results() {
        FakeYouTubeListing listing;
        FakeYouTubeResult zh;
        zh.id = u"zhvideo0001"_s;
        zh.title = u"家庭看图说话练习"_s;
        zh.author = u"华文老师"_s;
        zh.channelId = u"UCchannel01"_s;
        zh.duration = u"4:13"_s;
        // Copied from the first video, so author, channel and duration are the same. Id, title and
        // thumbnail are then replaced.
        FakeYouTubeResult markup = zh;
        markup.id = u"markup00001"_s;
        // Tags and an entity in the title, to show that neither is interpreted on the way to the
        // label.
        markup.title = u"<b>家庭</b> &amp; 口语"_s;
        markup.thumbnails = {youtube.baseUrl() + u"/vi/markup00001/broken.jpg"_s};
        FakeYouTubeResult list;
        list.kind = FakeYouTubeResult::Kind::playlist;
        list.id = u"PLlessons01"_s;
        list.title = u"华文口试 全集"_s;
        list.videoCount = 200;
        list.thumbnails = {youtube.baseUrl() + u"/pl/thumb.png"_s};
        listing.items = {zh, list, markup};
        return listing;
    }

    // Declared first and therefore destroyed last: the services and the screen, which use its
    // address, are gone before the server is.
    FakeYouTubeServer youtube;
    std::shared_ptr<FakeOralExamServices> services;
    std::unique_ptr<OralAnswerTestControl> screen;
};

TEST_F(SearchScreenTest, APupilSearchesOnAPhoneOpensAResultAndTheVideoLoads) {
    // The search sends the field's text followed by "Chinese oral exam", so the reply is
    // registered under the whole phrase.
    youtube.setSearch(u"家庭 看图说话 Chinese oral exam"_s, results());
    FakeYouTubeListing uploads;
    uploads.title = u"华文老师"_s;
    uploads.items = FakeYouTubeServer::numberedVideos(3, u"up"_s, u"课"_s);
    // These are the uploads of the first result's channel. They are needed only later, when that
    // result is open and its related videos are listed.
    youtube.addChannel(u"UCchannel01"_s, uploads);
    open({560, 900});
    ASSERT_FALSE(screen->isTwoColumnLayout());
    auto* field = find<QLineEdit>(u"searchField"_s);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), u"Singapore Oral Exam"_s);
    EXPECT_EQ(field->placeholderText(), u"Search videos..."_s);
    EXPECT_TRUE(field->isClearButtonEnabled());
    EXPECT_EQ(find<QWidget>(u"searchCriteriaPanel"_s), nullptr);

    field->setFocus();
    // Inserting replaces the selection. Without it the typed words would join the "Singapore Oral
    // Exam" already in the field and miss the registered phrase.
    field->selectAll();
    // Typed text as an input method gives it (key events carry only Latin-1 here).
    field->insert(u"家庭 看图说话"_s);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(settled([&] { return all<QPushButton>(u"searchVideoRow"_s).size() == 2; }));
    // The field keeps its focus across the rebuilds.
    EXPECT_TRUE(find<QLineEdit>(u"searchField"_s)->hasFocus());

    const auto titles = all<HighlightedTitleLabel>(u"videoTitle"_s);
    ASSERT_EQ(titles.size(), 2);
    // Both search words are marked although the title has no spaces between them. Neighbouring
    // hits stay separate: two marked spans, then the unmarked rest.
    EXPECT_EQ(titles[0]->spans(), (QList<TitleSpan>{{u"家庭"_s, true}, {u"看图说话"_s, true}, {u"练习"_s, false}}));
    // Markup in a title is text.
    EXPECT_EQ(titles[1]->text(), u"<b>家庭</b> &amp; 口语"_s);
    EXPECT_EQ(all<QLabel>(u"videoLine"_s)[0]->text(), u"华文老师  ·  4:13"_s);
    EXPECT_EQ(find<QLabel>(u"playlistLine"_s)->text(), u"200 videos · View full playlist"_s);

    // Thumbnails from the image host; a failed one keeps the box with its icon.
    ASSERT_TRUE(settled([&] {
        const auto boxes = all<YouTubeThumbnailBox>(u"thumbnail"_s);
        // Waits for both served pictures, so the check on the third box is made after those
        // downloads have succeeded.
        return boxes.size() == 3 && boxes[0]->hasPicture() && boxes[1]->hasPicture();
    }));
    EXPECT_FALSE(all<YouTubeThumbnailBox>(u"thumbnail"_s)[2]->hasPicture());
    // The phone's list scrolls in a box of its own, never above the cap.
    auto* box = find<QScrollArea>(u"searchVideoBox"_s);
    ASSERT_NE(box, nullptr);
    // Heights are whole pixels, so the cap is cut to an integer. It depends on whether the answer
    // section is collapsed, which is read from the current state.
    EXPECT_LE(box->height(), int(searchResultsHeightCap(900, false, s().answerSectionCollapsed, false)));
    save(u"search_phone_results"_s);

    click(u"searchVideoRow"_s);
    ASSERT_TRUE(settled([&] { return !services->embeds.isEmpty(); }));
    EXPECT_EQ(services->embeds.back()->videoId(), u"zhvideo0001"_s);
    // Choosing a result fills in the same address field a pasted link would use, built from the
    // video's id.
    EXPECT_EQ(s().customUrl, u"https://www.youtube.com/watch?v=zhvideo0001"_s);
    // The answers take the screen; "Change Video" brings the search back with the channel's section.
    if (!find<QWidget>(u"searchMode"_s)) click(u"answerToggleBar"_s);
    ASSERT_TRUE(settled([&] { return find<QWidget>(u"relatedSection"_s) != nullptr; }));
    // Loading has to end first. Otherwise the missing rows below could mean that nothing had
    // arrived yet, when they are meant to show a folded section.
    ASSERT_TRUE(settled([&] { return !s().isLoadingRelated; }));
    EXPECT_EQ(find<QLabel>(u"relatedTitle"_s)->text(), u"More from 华文老师"_s);
    EXPECT_TRUE(all<QPushButton>(u"relatedVideoRow"_s).isEmpty());
    // The header unfolds the section, and the three uploads registered above become rows.
    click(u"relatedHeader"_s);
    ASSERT_TRUE(settled([&] { return all<QPushButton>(u"relatedVideoRow"_s).size() == 3; }));
}

TEST_F(SearchScreenTest, TheTabletPanelSearchesWithCriteriaAndOpensAPlaylist) {
    youtube.setSearch(u"Singapore Oral Exam Chinese oral exam"_s, results());
    FakeYouTubeListing lessons;
    // Two hundred videos in pages of 100, so the playlist is longer than one page and the screen's
    // own limit decides how many rows appear.
    lessons.items = FakeYouTubeServer::numberedVideos(200, u"pl"_s, u"课"_s, u"老师"_s);
    lessons.pageSize = 100;
    youtube.addPlaylist(u"PLlessons01"_s, lessons);
    open({1280, 800});
    ASSERT_NE(find<QWidget>(u"searchCriteriaPanel"_s), nullptr);
    EXPECT_EQ(find<QLineEdit>(u"searchField"_s)->placeholderText(), u"Search keywords (Chinese or English)"_s);
    auto* chip = find<QPushButton>(u"chineseOnlyChip"_s);
    ASSERT_NE(chip, nullptr);
    EXPECT_TRUE(chip->isChecked());
    // Switching the filter changes the state but sends no search. The request list below stays
    // empty until the search button is clicked.
    chip->click();
    screen->refreshNow();
    EXPECT_FALSE(s().chineseOnly);
    EXPECT_TRUE(youtube.searchRequests().isEmpty());

    click(u"searchButton"_s);
    // Two rows from three results: the playlist is shown as a card and is not counted here.
    ASSERT_TRUE(settled([&] { return all<QPushButton>(u"searchVideoRow"_s).size() == 2; }));
    EXPECT_TRUE(s().hasSearched);
    // Full height on a tablet: no scrolling box of its own.
    EXPECT_EQ(find<QScrollArea>(u"searchVideoBox"_s), nullptr);
    save(u"search_tablet_results"_s);

    click(u"playlistCard"_s);
    ASSERT_TRUE(settled([&] { return all<QPushButton>(u"searchVideoRow"_s).size() == kExpandedPlaylistLimit; }));
    EXPECT_EQ(find<QLabel>(u"expandedPlaylistTitle"_s)->text(), u"华文口试 全集"_s);
    EXPECT_EQ(find<QWidget>(u"playlistsHeading"_s), nullptr);
    // There is no wait after this click, so the earlier results have to come back from the state
    // at once, without a new request.
    click(u"playlistBackBar"_s);
    EXPECT_EQ(all<QPushButton>(u"searchVideoRow"_s).size(), 2);
    EXPECT_NE(find<QWidget>(u"playlistCard"_s), nullptr);
    EXPECT_EQ(find<QWidget>(u"playlistBackBar"_s), nullptr);
}

TEST_F(SearchScreenTest, SearchIdeasShowWhileNothingIsListedAndStartASearch) {
    open({1280, 800});
    auto chips = all<QPushButton>(u"searchIdeaChip"_s);
    // One chip for each topic idea. The chip puts a dot between English and Chinese, while the
    // search field gets "Family 家庭" without it.
    ASSERT_EQ(chips.size(), 3);
    EXPECT_EQ(chips[0]->text(), u"Family · 家庭"_s);
    EXPECT_EQ(chips[2]->text(), u"No base"_s);
    chips[0]->click();
    // Both conditions are needed: isSearching is also false before the search has begun, and the
    // request count alone does not show that the reply was handled. No reply is registered for
    // this phrase, so the search finds nothing.
    ASSERT_TRUE(settled([&] { return !s().isSearching && youtube.searchRequests().size() == 1; }));
    EXPECT_EQ(find<QLineEdit>(u"searchField"_s)->text(), u"Family 家庭"_s);
    EXPECT_EQ(s().searchError, u"No Chinese results found"_s);
    // Said once, under the controls.
    EXPECT_NE(find<QLabel>(u"searchControlsError"_s), nullptr);
    EXPECT_EQ(find<QLabel>(u"searchResultsError"_s), nullptr);

    // No entry fits grade 5 with the topic "家庭": the tip instead.
    screen->flows().setSearchGrade(5);
    screen->refreshNow();
    EXPECT_TRUE(all<QPushButton>(u"searchIdeaChip"_s).isEmpty());
    ASSERT_NE(find<QLabel>(u"searchTip"_s), nullptr);
    save(u"search_tablet_tip"_s);
}

// Checks the layout rules and title shortening directly, without the screen, the services or a
// server.
TEST(SearchViewParts, HeightCapsTitlesAndChips) {
    struct Case {
        double height;
        bool landscape;
        bool collapsed;
        bool browsing;
        double cap;
    };
    // At a height of 800 the cap is 220, 400 while browsing, and 576 with the answers collapsed,
    // which is 0.72 of the height. At 2000 that share would be 1440, but the result is 980, so an
    // upper bound applies.
    const Case cases[] = {
        {800, false, false, false, 220}, {800, false, false, true, 400},  {800, false, true, false, 576},
        {500, true, false, false, 120},  {2000, false, true, false, 980}, {2000, true, false, true, 420},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(searchResultsHeightCap(c.height, c.landscape, c.collapsed, c.browsing), c.cap) << c.height;
    EXPECT_TRUE(isSearchTablet({1024, 768}));
    EXPECT_FALSE(isSearchTablet({800, 480}));

    // A marked span of 40 wide characters and an unmarked tail, too long for 120 pixels, so the
    // cut has to work on a title made of several spans.
    HighlightedTitleLabel title({{QString(40, u'家'), true}, {u" practice video for the oral exam"_s, false}},
                                Qt::black, Qt::blue);
    const QString shown = title.shownText(120);
    EXPECT_TRUE(shown.endsWith(u"…"_s));
    // The ellipsis adds a character of its own, so a shorter result means that at least two
    // characters were taken away.
    EXPECT_LT(shown.size(), title.text().size());
    // With room to spare the text comes back unchanged, without an ellipsis.
    EXPECT_EQ(title.shownText(4000), title.text());
}

}  // namespace
}  // namespace quillon::test
