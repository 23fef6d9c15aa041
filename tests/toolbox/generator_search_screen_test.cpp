// The generator page's keyword search offscreen: a teacher types keywords,
// sees the results with their pictures, opens a playlist and goes back,
// chooses a video and its preview loads on the page with more from its
// channel; titles are shown as they are, markup included.

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/widgets/toolbox_control/search_result_row.h"
#include "app/custom_code/widgets/toolbox_control/thumbnail_cache.h"
#include "app/custom_code/widgets/toolbox_control/video_question_generator_page.h"
#include "app/loomwork/controls/elided_label.h"
#include "tests/support/test_helpers.h"
#include "tests/toolbox/fake_video_generator_services.h"

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace quillon::test {
namespace {

using namespace video_generator;

// PNG keeps colours without loss, so a pixel read back from a painted row can be compared with
// Qt::red exactly.
QByteArray redPicture() {
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Scripts one search that gives a video, a playlist and a second video. The tests count on this
// order: vidA is the first video row, vidB the second, and the playlist is shown apart from both.
class GeneratorSearchScreen : public ::testing::Test {
protected:
    void SetUp() override {
        LWAppState::resetForTests();
        services = std::make_shared<FakeVideoGeneratorServices>();
        YouTubeSearchPage page;
        page.items = {YouTubeScript::video(
                          u"vidA"_s,
                          u"<b>家庭</b> 看图说话 & a title long enough to need a second line, "
                          u"and then more words than two lines can hold at this width: words, words and words again, "
                          u"with even more words after those until the row gives up"_s,
                          u"UCa"_s, {u"https://img.test/a.png"_s}),
                      YouTubeScript::playlist(u"PLfamily001"_s, u"Family talks"_s, 2),
                      YouTubeScript::video(u"vidB"_s, u"Second"_s, {}, {u"https://img.test/broken.png"_s})};
        page.items[2].author = u"Singapore Primary Chinese Oral Practice Channel"_s;
        // The search adds two words to what is typed, so the script is keyed by the whole query.
        // Typing 家庭 finds this entry; under 家庭 alone it would not be found and the search would
        // come back with an error.
        services->youtube->searches.insert(u"家庭 华文 口试"_s, page);
        // Three uploads at ten to a page make a single page, stored under "UCa|". The id is the
        // one given to vidA above, which is how choosing vidA leads to these videos.
        YouTubeScript::addVideoPages(services->youtube->channels, u"UCa"_s, u"up"_s, 3, 10, u"UCa"_s);
        YouTubeScript::addVideoPages(services->youtube->playlists, u"PLfamily001"_s, u"pl"_s, 2, 10);
        services->thumbnails.insert(u"https://img.test/a.png"_s, redPicture());
        services->thumbnails.insert(u"https://img.test/broken.png"_s, QByteArray("not a picture"));
    }
    void TearDown() override { LWAppState::resetForTests(); }

    // Refreshes before looking, so the widgets match the flows' present state. A refresh can
    // replace widgets, so look them up again after a change instead of holding on to earlier
    // pointers.
    template <typename T>
    static QList<T*> all(VideoQuestionGeneratorPage& page, const QString& name) {
        page.refreshNow();
        return page.findChildren<T*>(name);
    }
    template <typename T>
    static T* one(VideoQuestionGeneratorPage& page, const QString& name) {
        page.refreshNow();
        return page.findChild<T*>(name);
    }
    // Samples one point of the painted row, 40 right and 30 down from an offset of 6, which is the
    // middle of an 80 by 60 picture. A change to the row's margin or picture size has to be
    // carried over to these numbers.
    static QColor thumbnailCentre(SearchResultRow* row) {
        const QImage shot = row->grab().toImage();
        return shot.pixelColor(6 + 40, 6 + 30);
    }

    // Held by the test and the page alike, so a test can change replies while the page is up and
    // read the requests it made.
    std::shared_ptr<FakeVideoGeneratorServices> services;
};

TEST_F(GeneratorSearchScreen, ATeacherSearchesOpensAResultAndItsPreviewLoads) {
    VideoQuestionGeneratorPage page(services, LWAppState::instance(), {});
    page.resize(1280, 800);
    page.show();
    // A widget reports hasFocus only in the active window, so without this the focus check after
    // the search could not pass.
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    auto* keywords = one<QLineEdit>(page, u"keywordField"_s);
    ASSERT_NE(keywords, nullptr);
    ASSERT_TRUE(keywords->isEnabled());
    keywords->setFocus();
    keywords->insert(u"家庭"_s);
    // Return starts the search from the field itself; a click on the button could move the focus
    // and spoil the check below.
    QTest::keyClick(keywords, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return all<SearchResultRow>(page, u"videoRow"_s).size() == 2; }));
    // The field keeps its text and the focus across the rebuild.
    EXPECT_EQ(one<QLineEdit>(page, u"keywordField"_s)->text(), u"家庭"_s);
    EXPECT_TRUE(one<QLineEdit>(page, u"keywordField"_s)->hasFocus());

    QList<SearchResultRow*> rows = all<SearchResultRow>(page, u"videoRow"_s);
    // The title as it came, on two lines, the second cut with an ellipsis.
    const QStringList lines = rows[0]->shownTitleLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(u"<b>家庭</b> 看图说话 & a title"_s));
    EXPECT_TRUE(lines[1].endsWith(u"…"_s));
    EXPECT_EQ(rows[0]->shownSubtitle(), u"Channel of vidA  ·  4:13"_s);
    // Three results but two requests, because the playlist was scripted without a thumbnail
    // address.
    ASSERT_TRUE(waitUntil([&] { return services->thumbnailRequests.size() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return thumbnailCentre(rows[0]) == QColor(Qt::red); }));
    EXPECT_NE(thumbnailCentre(rows[1]), QColor(Qt::red));
    const QList<SearchResultRow*> cards = all<SearchResultRow>(page, u"playlistCard"_s);
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards[0]->shownSubtitle(), u"2 videos · View full playlist"_s);

    // A playlist opens in place of the results; the back bar brings them back.
    QTest::mouseClick(cards[0], Qt::LeftButton);
    // The playlist also has two videos, so the row count alone could be met by the old results.
    // The back bar proves first that the view has changed.
    ASSERT_TRUE(waitUntil([&] { return one<QPushButton>(page, u"playlistBackBar"_s) != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return all<SearchResultRow>(page, u"videoRow"_s).size() == 2; }));
    EXPECT_EQ(one<ElidedLabel>(page, u"expandedPlaylistTitle"_s)->text(), u"Family talks"_s);
    EXPECT_TRUE(all<SearchResultRow>(page, u"playlistCard"_s).isEmpty());
    QTest::mouseClick(one<QPushButton>(page, u"playlistBackBar"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return all<SearchResultRow>(page, u"playlistCard"_s).size() == 1; }));
    EXPECT_EQ(one<QPushButton>(page, u"playlistBackBar"_s), nullptr);
    // Thumbnails already fetched are not asked for again.
    EXPECT_EQ(services->thumbnailRequests.count(u"https://img.test/a.png"_s), 1);

    // Choosing a video puts its address in the field and loads its preview on the page.
    QTest::mouseClick(all<SearchResultRow>(page, u"videoRow"_s)[0], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return one<QPushButton>(page, u"youtubePreviewReady"_s) != nullptr; }));
    EXPECT_EQ(one<QLineEdit>(page, u"videoUrlField"_s)->text(), u"https://www.youtube.com/watch?v=vidA"_s);
    ASSERT_TRUE(waitUntil([&] { return all<SearchResultRow>(page, u"relatedRow"_s).size() == 3; }));
    EXPECT_EQ(one<ElidedLabel>(page, u"relatedHeading"_s)->text(), u"More from Channel of vidA"_s);
    // The second upload has index 1 and lasts 60 * 1 + 7 = 67 seconds, hence 0:01:07. Its row
    // shows no author; the heading already names the channel.
    const SearchResultRow* related = all<SearchResultRow>(page, u"relatedRow"_s)[1];
    EXPECT_EQ(related->shownSubtitle(), u"0:01:07"_s);
    EXPECT_FALSE(related->content().boldTitle);
}

TEST_F(GeneratorSearchScreen, TheSearchButtonWaitsAndTheMessagesShow) {
    VideoQuestionGeneratorPage page(services, LWAppState::instance(), {});
    page.resize(700, 900);
    page.show();
    QTest::mouseClick(one<QPushButton>(page, u"searchButton"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] {
        auto* m = one<QLabel>(page, u"searchMessage"_s);
        return m && m->text() == u"Please enter search keywords"_s;
    }));
    EXPECT_EQ(one<QLabel>(page, u"searchMessage"_s)->textFormat(), Qt::PlainText);

    // Has to be set before the click, as the script looks at hold when the request comes in.
    // Otherwise the reply could arrive before the spinner and the disabled button are seen.
    services->youtube->hold = true;
    one<QLineEdit>(page, u"keywordField"_s)->setText(u"家庭"_s);
    QTest::mouseClick(one<QPushButton>(page, u"searchButton"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return one<QWidget>(page, u"searchSpinner"_s) != nullptr; }));
    EXPECT_FALSE(one<QPushButton>(page, u"searchButton"_s)->isEnabled());
    EXPECT_EQ(one<QLabel>(page, u"searchMessage"_s), nullptr);
    services->youtube->gate->notify();
    ASSERT_TRUE(waitUntil([&] { return one<QPushButton>(page, u"searchButton"_s)->isEnabled(); }));
    EXPECT_EQ(one<QWidget>(page, u"searchSpinner"_s), nullptr);
    // In a narrow column the author gives way, the duration stays whole.
    QString line;
    // While there are fewer than two rows value(1) gives null, and the wait goes on with an empty
    // line. The second row is vidB, whose long author from SetUp has to be cut at this width.
    EXPECT_TRUE(waitUntil([&] {
        auto* row = all<SearchResultRow>(page, u"videoRow"_s).value(1);
        line = row ? row->shownSubtitle() : QString();
        return line.startsWith(u"Singapore"_s) && line.endsWith(u"…  ·  4:13"_s);
    })) << line.toStdString();

    // A channel with nothing else: the line says so once the list has been read.
    services->youtube->hold = false;
    // A count of 0 still stores one empty page under "UCa|", in place of the three uploads. The
    // channel is then read with success and no videos, whereas a key without a page would give an
    // error.
    YouTubeScript::addVideoPages(services->youtube->channels, u"UCa"_s, u"up"_s, 0, 10, u"UCa"_s);
    page.flows().useYouTubeSearchResult(page.flows().state().searchResults[0]);
    ASSERT_TRUE(waitUntil([&] { return one<QLabel>(page, u"noRelatedVideos"_s) != nullptr; }));
    EXPECT_EQ(one<QLabel>(page, u"noRelatedVideos"_s)->text(), u"No other videos found from this channel."_s);
}

TEST_F(GeneratorSearchScreen, ChoosingAVideoKeepsTheListWhereItWasScrolledTo) {
    YouTubeSearchPage many;
    for (int i = 0; i < 12; ++i) many.items << YouTubeScript::video(u"many%1"_s.arg(i), u"Video %1"_s.arg(i));
    services->youtube->searches.insert(u"many 华文 口试"_s, many);
    VideoQuestionGeneratorPage page(services, LWAppState::instance(), {});
    page.resize(1280, 800);
    page.show();
    page.flows().setSearchKeyword(u"many"_s);
    QCoro::waitFor(page.flows().searchYouTubeByKeyword());
    QScrollArea* list = nullptr;
    // The scroll bar has a range only once the rows are laid out. Scrolling earlier would leave
    // the value at 0, and the comparison at the end would prove nothing.
    ASSERT_TRUE(waitUntil([&] {
        list = one<QScrollArea>(page, u"searchResultsList"_s);
        return list && list->verticalScrollBar()->maximum() > 0;
    }));
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    const int scrolled = list->verticalScrollBar()->value();
    QTest::mouseClick(all<SearchResultRow>(page, u"videoRow"_s).last(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return one<QPushButton>(page, u"youtubePreviewReady"_s) != nullptr; }));
    // The page was built anew (the field shows the address) and the list stands where it was.
    EXPECT_EQ(one<QLineEdit>(page, u"videoUrlField"_s)->text(), u"https://www.youtube.com/watch?v=many11"_s);
    EXPECT_TRUE(waitUntil([&] {
        // Found anew on each try, because the rebuild may have replaced the scroll area that list
        // points to.
        auto* again = one<QScrollArea>(page, u"searchResultsList"_s);
        return again && again->verticalScrollBar()->value() == scrolled;
    }));
}

TEST_F(GeneratorSearchScreen, ThumbnailsAreFetchedOnceAndKeptUpToTheLimit) {
    ThumbnailCache cache(*services);
    const auto address = [](int i) { return u"https://img.test/%1.png"_s.arg(i); };
    for (int i = 0; i <= ThumbnailCache::kKept; ++i) services->thumbnails.insert(address(i), redPicture());
    // Asking starts the fetch, and a later call returns the picture once it has arrived. Address 0
    // is asked for first, which makes it the one used longest ago.
    for (int i = 0; i <= ThumbnailCache::kKept; ++i) cache.image(address(i));
    ASSERT_TRUE(waitUntil([&] { return !cache.image(address(ThumbnailCache::kKept)).isNull(); }));
    // The 120 by 90 source comes out scaled to 160 by 120, with its 4:3 shape kept.
    EXPECT_EQ(cache.image(address(ThumbnailCache::kKept)).size(), QSize(160, 120));
    // The indices 0 to kKept make kKept + 1 addresses, one more than is kept. The wait above asked
    // for the last one repeatedly, so asking during a fetch sends no second request.
    EXPECT_EQ(services->thumbnailRequests.size(), ThumbnailCache::kKept + 1);
    // The picture used longest ago gave way and is fetched again when asked for.
    EXPECT_TRUE(cache.image(address(0)).isNull());
    // The loop made the first request; the call just above, which returned null, made the second.
    EXPECT_EQ(services->thumbnailRequests.count(address(0)), 2);
    // A failed picture is not asked for again.
    cache.image(u"https://img.test/broken.png"_s);
    ASSERT_TRUE(waitUntil([&] { return cache.failed(u"https://img.test/broken.png"_s); }));
    cache.image(u"https://img.test/broken.png"_s);
    EXPECT_EQ(services->thumbnailRequests.count(u"https://img.test/broken.png"_s), 1);
}

}  // namespace
}  // namespace quillon::test
