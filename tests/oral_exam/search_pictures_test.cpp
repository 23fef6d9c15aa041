// Pictures of the Oral Test screen's YouTube search with results (and, once
// a video is chosen, the channel's section opened) at every window size,
// light and dark, English and Chinese, against the fake YouTube. Kept under
// the build's pictures folder (oral_exam/) to be looked at.

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/widgets/oral_answer_test_control/oral_answer_test_control.h"
#include "app/loomwork/localization/lw_locale.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "tests/oral_exam/fake_oral_exam_services.h"
#include "tests/support/fakes/fake_youtube_server.h"
#include "tests/support/test_helpers.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace quillon::test {
namespace {

// Renders the real Oral Test screen once per combination of window size, brightness and language,
// and saves two pictures of each. The test fills a fake YouTube, builds the screen in a window
// marked with the wanted language and theme, and drives it through its flows: first a search, then
// a chosen video with its channel's section open. State changes are followed by refreshNow()
// before a picture is taken, so that the widgets match the state. The assertions cover only the
// state and the presence of the section; the pictures themselves are not compared.
struct Look {
    QSize size;
    bool dark;
    QString language;
    // Yields for example 1280x800_dark_zh. It serves both as the end of the file name and as the
    // test's name, so two looks must not share a tag; any language starting with zh becomes plain
    // zh.
    QString tag() const {
        return u"%1x%2_%3_%4"_s.arg(size.width())
            .arg(size.height())
            .arg(dark ? u"dark"_s : u"light"_s)
            .arg(language.startsWith(u"zh"_s) ? u"zh"_s : u"en"_s);
    }
};

class SearchPictures : public ::testing::TestWithParam<Look> {
protected:
    // Language, theme and app state are shared by the whole process, so they are reset after each
    // look and the next one does not inherit them.
    void TearDown() override {
        LWLocalizations::resetForTests();
        LoomworkTheme::resetForTests();
        LWAppState::resetForTests();
    }
};

TEST_P(SearchPictures, ResultsAndAChosenVideo) {
    LWAppState::resetForTests();
    const Look look = GetParam();
    FakeYouTubeServer youtube;
    FakeYouTubeListing listing;
    listing.items = FakeYouTubeServer::numberedVideos(12, u"zh"_s, u"小学华文口试 看图说话 练习"_s, u"华文老师频道"_s,
                                                      u"UCchannel01"_s);
    // One title is long enough to show how a row wraps or cuts its text. It is set before the
    // playlist is inserted at the front, which shifts every index by one.
    listing.items[1].title =
        u"A very long title about Singapore primary Chinese oral exam practice for picture "
        u"discussion and conversation"_s;
    FakeYouTubeResult list;
    list.kind = FakeYouTubeResult::Kind::playlist;
    list.id = u"PLlessons01"_s;
    list.title = u"华文口试 全集"_s;
    list.videoCount = 200;
    listing.items.insert(0, list);
    // The query depends on the UI language, so the same listing is registered under the English
    // and the Chinese form.
    youtube.setSearch(u"看图说话 Chinese oral exam"_s, listing);
    youtube.setSearch(u"看图说话 华文 口试"_s, listing);
    FakeYouTubeListing uploads;
    uploads.title = u"华文老师频道"_s;
    uploads.items = FakeYouTubeServer::numberedVideos(4, u"up"_s, u"第一课 我的家"_s);
    youtube.addChannel(u"UCchannel01"_s, uploads);

    auto services = std::make_shared<FakeOralExamServices>();
    services->youtubeContext.settings.set(u"youtubeHost"_s, youtube.baseUrl());
    // Declared after the server and the services, so the window and the screen inside it are
    // destroyed before them.
    QWidget window;
    // Language and brightness are marked on the window before the screen is created inside it.
    LWLocalizations::markScope(&window, createLocale(look.language));
    LoomworkTheme::markBrightness(&window, look.dark);
    QCoro::waitFor(LoomworkTheme::saveThemeMode(look.dark ? ThemeMode::dark : ThemeMode::light));
    window.resize(look.size);
    // The window is the parent and deletes the screen, so there is no delete here.
    auto* screen = new OralAnswerTestControl(look.size.width(), look.size.height(), nullptr, services,
                                             LWAppState::instance(), &window);
    screen->setGeometry(window.rect());
    window.show();
    // The topic configuration loads on its own after construction, and the search waits until that
    // is done.
    ASSERT_TRUE(waitUntil([&] { return !screen->flows().state().isLoadingConfig; }));
    const auto save = [&](const QString& name) {
        // Lets pending layout and paint events run, so the picture shows the settled screen.
        turnEventLoop();
        QDir().mkpath(picturePath(u"oral_exam"_s));
        window.grab().save(QDir(picturePath(u"oral_exam"_s)).filePath(name + u"_"_s + look.tag() + u".png"_s));
    };

    screen->flows().setSearchText(u"看图说话"_s);
    // The criteria form of the search also marks the screen as browsing its results, which a plain
    // searchYouTube() does not.
    QCoro::waitFor(screen->flows().searchYouTubeFromCriteria());
    // The listing holds 13 items, but the playlist goes to a list of its own, which leaves 12
    // videos.
    ASSERT_EQ(screen->flows().state().searchResults.size(), 12);
    screen->refreshNow();
    save(u"search_results"_s);

    QCoro::waitFor(screen->flows().loadYouTubeSearchResult(screen->flows().state().searchResults[0]));
    ASSERT_TRUE(waitUntil([&] { return !screen->flows().state().isLoadingRelated; }));
    // The channel's section starts folded, so one toggle opens it for the picture.
    screen->flows().toggleRelatedCollapsed();
    // The phone's answer area gives the screen back to the sources when folded.
    if (!screen->flows().state().answerSectionCollapsed) screen->flows().toggleAnswerSection();
    screen->refreshNow();
    auto* section = screen->findChild<QWidget*>(u"relatedSection"_s);
    ASSERT_NE(section, nullptr);
    // Climbs from the section to the nearest scroll area around it and scrolls there. The event
    // loop turns first so that the newly opened section has its final position, and the break
    // leaves outer scroll areas alone.
    for (QWidget* p = section->parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p)) {
            turnEventLoop();
            area->ensureWidgetVisible(section, 0, 0);
            break;
        }
    save(u"search_chosen"_s);
}

// Four sizes, two brightnesses and two languages make 16 looks.
std::vector<Look> allLooks() {
    std::vector<Look> looks;
    for (const QSize size : {QSize(1280, 800), QSize(1600, 1000), QSize(700, 900), QSize(560, 900)})
        for (const bool dark : {false, true})
            for (const QString& language : {u"en"_s, u"zh_Hans"_s}) looks.push_back({size, dark, language});
    return looks;
}

// GoogleTest needs parameter names that are unique and made of letters, digits and underscores,
// which the tag provides.
INSTANTIATE_TEST_SUITE_P(Looks, SearchPictures, ::testing::ValuesIn(allLooks()),
                         [](const ::testing::TestParamInfo<Look>& info) { return info.param.tag().toStdString(); });

}  // namespace
}  // namespace quillon::test
