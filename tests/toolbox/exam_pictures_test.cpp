// Pictures of the Oral Test screen in its answering and assessed phases and
// of the generator page with a generated set and with its keyword search, at
// every window size, light and dark, English and Chinese (the gallery shows
// only their first faces). Kept under the build's pictures folder (oral_exam/,
// toolbox/) to be looked at. Each face shows what its phase holds and
// passes the gallery's checks (no control squeezed or cut, no text over
// another).

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/widgets/oral_answer_test_control/oral_answer_test_control.h"
#include "app/custom_code/widgets/toolbox_control/video_question_generator_page.h"
#include "app/loomwork/localization/lw_locale.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/widget_util/message_bar.h"
#include "tests/oral_exam/fake_oral_exam_services.h"
#include "tests/screens/gallery_checks.h"
#include "tests/support/test_helpers.h"
#include "tests/toolbox/fake_video_generator_services.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QBuffer>
#include <QPainter>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace quillon::test {
namespace {

// One combination of window size, brightness and language, used as the parameter of every test
// below.
struct Look {
    QSize size;
    bool dark;
    QString language;
    // Makes a name such as "1280x800_light_en", used for both picture files and test names. It
    // holds only letters, digits and underscores, which is what GoogleTest accepts in parameter
    // names.
    QString tag() const {
        return u"%1x%2_%3_%4"_s.arg(size.width())
            .arg(size.height())
            .arg(dark ? u"dark"_s : u"light"_s)
            .arg(language.startsWith(u"zh"_s) ? u"zh"_s : u"en"_s);
    }
};

// A top-level window that carries the language and brightness of one look. Both are set in the
// constructor, before put() adds a screen, so the screen is first shown under the right look.
class Window : public QWidget {
public:
    explicit Window(const Look& look) {
        LWLocalizations::markScope(this, createLocale(look.language));
        LoomworkTheme::markBrightness(this, look.dark);
        // Saving the theme mode is a coroutine; waiting for it means the mode is in place before
        // anything is drawn.
        QCoro::waitFor(LoomworkTheme::saveThemeMode(look.dark ? ThemeMode::dark : ThemeMode::light));
        resize(look.size);
        host_ = new MessageBarHost(this);
    }
    // As the page shell places its control: the window's whole area, no layout to grow it.
    void put(QWidget* screen) {
        // The window becomes the parent and so the owner, which is why the tests create their
        // screens with a bare new and never delete them.
        screen->setParent(this);
        screen->setGeometry(rect());
        show();
        // The message bar host was created before the screen, so as the older sibling it would lie
        // underneath without this.
        host_->raise();
    }
    MessageBarHost* host_ = nullptr;
};

// Runs each picture test once per look. App state, localization and theme are shared by the whole
// process, so they are reset to keep one look from leaking into the next.
class ExamPictures : public ::testing::TestWithParam<Look> {
protected:
    void SetUp() override { LWAppState::resetForTests(); }
    void TearDown() override {
        LWLocalizations::resetForTests();
        LoomworkTheme::resetForTests();
        LWAppState::resetForTests();
    }
    // Saves the picture before running the checks, so a failing face can still be looked at. The
    // findings are added as non-fatal failures, so all of them are reported and the test goes on
    // to its later faces.
    static void save(QWidget& w, const QString& folder, const QString& name) {
        // Lets pending layout and paint events run first, or the picture could show an earlier
        // state.
        turnEventLoop();
        QDir().mkpath(picturePath(folder));
        w.grab().save(QDir(picturePath(folder)).filePath(name + u"_"_s + GetParam().tag() + u".png"_s));
        const QStringList findings = squeezedOrCutControls(&w) + overlappingTexts(&w);
        for (const QString& f : findings) ADD_FAILURE() << name.toStdString() << ": " << f.toStdString();
    }
    // Every text the window shows in its labels, buttons and text fields, one a line.
    static QString shownTexts(QWidget& w) {
        QStringList texts;
        for (const QWidget* child : w.findChildren<QWidget*>()) {
            // Asks about visibility relative to the window, which leaves out children that are
            // hidden or lie inside a hidden parent.
            if (!child->isVisibleTo(&w)) continue;
            if (const auto* label = qobject_cast<const QLabel*>(child)) texts << label->text();
            if (const auto* button = qobject_cast<const QAbstractButton*>(child)) texts << button->text();
            if (const auto* line = qobject_cast<const QLineEdit*>(child)) texts << line->text();
            // QPlainTextEdit and QTextEdit do not derive from each other, so each needs its own
            // cast.
            if (const auto* plain = qobject_cast<const QPlainTextEdit*>(child)) texts << plain->toPlainText();
            if (const auto* rich = qobject_cast<const QTextEdit*>(child)) texts << rich->toPlainText();
        }
        return texts.join(u'\n');
    }
};

// Takes one screen through three faces in order: answering, assessed, overall. The flows are
// driven directly instead of through clicks, and refreshNow() follows each group of changes so
// that the widgets show the new state when the picture is taken.
TEST_P(ExamPictures, TheExamScreenWhileAnsweringAndAssessed) {
    // The test keeps its share of the services, so it can set the assessment reply after the
    // screen is already running.
    auto services = std::make_shared<FakeOralExamServices>();
    Window window(GetParam());
    auto* screen = new OralAnswerTestControl(
        GetParam().size.width(), GetParam().size.height(), [] {}, services, LWAppState::instance());
    window.put(screen);
    // The configuration loads asynchronously, so the steps below wait until it is done.
    ASSERT_TRUE(waitUntil([&] { return !screen->flows().state().isLoadingConfig; }));
    screen->flows().setCustomUrl(u"https://media.test/clip.mp4"_s);
    QCoro::waitFor(screen->flows().loadCustomUrl());
    screen->flows().applyQuestions({u"视频里的人在做什么？"_s, u"你喜欢这样做吗？为什么？"_s, u"What would you do?"_s});
    screen->flows().updateVideoAnswer(0, u"他们在一起做饭。"_s);
    screen->refreshNow();
    save(window, u"oral_exam"_s, u"answering"_s);
    EXPECT_TRUE(shownTexts(window).contains(u"他们在一起做饭。"_s)) << shownTexts(window).toStdString();
    // Answer 0 was given above; this fills the other two before submitting.
    for (int i = 1; i < 3; ++i) screen->flows().updateVideoAnswer(i, u"answer"_s);
    // Must be set before the submission that consumes it. The question's score of 85 differs from
    // the overall 72, so finding 85 on the screen points to the feedback for the first answer.
    services->assessReply = chatReply(
        R"({"overallScore": 72, "summary": "Clear answers.", "summaryChinese": "回答清楚。",
            "strengths": "- Good words", "strengthsChinese": "- 用词好", "improvements": "- Say more",
            "improvementsChinese": "- 多说一点",
            "questionFeedbacks": [{"questionIndex": 0, "score": 85, "feedback": "Well said", "feedbackChinese": "说得好"}]})");
    QCoro::waitFor(screen->flows().submitVideoAssessment());
    screen->refreshNow();
    save(window, u"oral_exam"_s, u"assessed"_s);
    // The phase and the stored result are checked as well as the picture, since a failed
    // assessment could still leave a tidy screen.
    ASSERT_EQ(screen->flows().state().phase, oral_exam::VideoPhase::assessed);
    ASSERT_TRUE(LWAppState::instance().videoAssessmentResult().has_value());
    EXPECT_TRUE(shownTexts(window).contains(u"85"_s)) << "the first answer's score";
    screen->flows().setShowOverallFace(true);
    screen->refreshNow();
    save(window, u"oral_exam"_s, u"overall"_s);
}

TEST_P(ExamPictures, TheGeneratorPageWithAGeneratedSet) {
    auto services = std::make_shared<FakeVideoGeneratorServices>();
    Window window(GetParam());
    auto* page = new VideoQuestionGeneratorPage(services, LWAppState::instance(), [] {});
    window.put(page);
    page->flows().setUrl(u"https://media.test/v.mp4"_s);
    QCoro::waitFor(page->flows().loadPreview());
    // The fake hands back whatever is stored in its generated field, so the result has to be there
    // before generateQuestions() runs.
    VideoQuestionGenerationResult r;
    r.questions = {u"你看到了什么？"_s, u"你喜欢吗？为什么？"_s};
    r.description = u"一家人一起做饭。"_s;
    r.hints = {u"先说人物"_s, u"再说感受"_s};
    services->generated = r;
    QCoro::waitFor(page->flows().generateQuestions());
    page->refreshNow();
    save(window, u"toolbox"_s, u"generator"_s);
    EXPECT_EQ(page->flows().state().questions, r.questions);
    EXPECT_FALSE(page->flows().state().errorMessage.has_value());
    // The state alone would not prove that the page displays the set, so both questions and the
    // description are looked for in the widgets' texts.
    const QString shown = shownTexts(window);
    for (const QString& text : {r.questions[0], r.questions[1], r.description})
        EXPECT_TRUE(shown.contains(text)) << text.toStdString() << " is not shown";
}

// Scripts a keyword search with three videos and one playlist, uses the first video, waits for its
// related content, and then opens the playlist. Long titles in both languages put the layout under
// strain.
TEST_P(ExamPictures, TheGeneratorPageSearching) {
    auto services = std::make_shared<FakeVideoGeneratorServices>();
    YouTubeScript& yt = *services->youtube;
    YouTubeSearchPage results;
    results.items = {YouTubeScript::video(u"vid00000001"_s, u"小学华文口试：看图说话《我的家庭》完整示范与点评"_s,
                                          u"UCa"_s, {u"https://img.test/t1.png"_s}),
                     YouTubeScript::playlist(u"PLfamily001"_s, u"P3 Chinese Oral Practice — Family and Friends"_s, 24),
                     YouTubeScript::video(u"vid00000002"_s, u"Singapore Primary Chinese Oral Exam Tips (PSLE)"_s),
                     YouTubeScript::video(u"vid00000003"_s, u"会话练习：周末你喜欢做什么？"_s)};
    // The key is the keyword typed below followed by two more words, so the page's search must add
    // those words to meet this scripted answer.
    yt.searches.insert(u"家庭 看图说话 华文 口试"_s, results);
    QImage picture(160, 120, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(picture.rect(), QColor(0x42, 0x85, 0xF4));
    painter.fillRect(QRect(0, 80, 160, 40), QColor(0x34, 0xA8, 0x53));
    // Painting has to end before the image is encoded.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file name to take the format from, so it is named here.
    picture.save(&buffer, "PNG");
    // Stored under the address the first video gives as its thumbnail, so that result can show a
    // real picture.
    services->thumbnails.insert(u"https://img.test/t1.png"_s, png);
    // Fills the channel of the first video and the playlist from the results, the two sources the
    // steps below draw on.
    YouTubeScript::addVideoPages(yt.channels, u"UCa"_s, u"up"_s, 6, 10, u"UCa"_s);
    YouTubeScript::addVideoPages(yt.playlists, u"PLfamily001"_s, u"pl"_s, 5, 10);
    Window window(GetParam());
    auto* page = new VideoQuestionGeneratorPage(services, LWAppState::instance(), [] {});
    window.put(page);
    page->flows().setSearchKeyword(u"家庭 看图说话"_s);
    QCoro::waitFor(page->flows().searchYouTubeByKeyword());
    QCoro::waitFor(page->flows().useYouTubeSearchResult(page->flows().state().searchResults[0]));
    // Using a result can return while its related content is still loading, so the picture waits
    // for that flag to clear.
    ASSERT_TRUE(waitUntil([&] { return !page->flows().state().isLoadingRelated; }));
    const auto check = [&](const QString& name) {
        page->refreshNow();
        // A first rendering asks for the thumbnails; the kept one shows them.
        window.grab();
        save(window, u"toolbox"_s, name);
        QStringList findings = squeezedOrCutControls(&window) + overlappingTexts(&window);
        for (const QString& f : findings) ADD_FAILURE() << name.toStdString() << ": " << f.toStdString();
    };
    check(u"generator_search"_s);
    // The search page was pictured first, because opening the playlist changes what the page
    // shows.
    QCoro::waitFor(page->flows().expandPlaylist(page->flows().state().playlistResults[0]));
    check(u"generator_playlist"_s);
}

// Four sizes, two brightnesses and two languages make 16 looks, so the three tests run 48 times in
// all.
std::vector<Look> allLooks() {
    std::vector<Look> looks;
    for (const QSize size : {QSize(1280, 800), QSize(1600, 1000), QSize(700, 900), QSize(560, 900)})
        for (const bool dark : {false, true})
            for (const QString& language : {u"en"_s, u"zh_Hans"_s}) looks.push_back({size, dark, language});
    return looks;
}

// Naming each instance by its tag makes a failing test's name match its picture files, and the
// tags differ for every look, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Looks, ExamPictures, ::testing::ValuesIn(allLooks()),
                         [](const ::testing::TestParamInfo<Look>& info) { return info.param.tag().toStdString(); });

}  // namespace
}  // namespace quillon::test
