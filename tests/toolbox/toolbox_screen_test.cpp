// The toolbox and the generator page offscreen, publishing through the app's
// database calls against a fake content server that also serves the topic
// list the Oral Test reads, and the keyword search through the app's own
// YouTube client and thumbnail fetch against the fake YouTube.

#include "app/backend/config/online_service_text.h"
#include "app/app_state/lw_app_state.h"
#include "app/custom_code/assessment/oral_exam_flows/video_topic_list.h"
#include "app/custom_code/widgets/oral_answer_test_control/direct_video_box.h"
#include "app/custom_code/widgets/oral_answer_test_control/oral_exam_app_services.h"
#include "app/custom_code/widgets/toolbox_control/toolbox_control.h"
#include "app/custom_code/widgets/toolbox_control/video_generator_app_services.h"
#include "app/custom_code/widgets/toolbox_control/video_question_generator_page.h"
#include "app/custom_code/widgets/toolbox_control/search_result_row.h"
#include "tests/support/fakes/fake_content_server.h"
#include "tests/support/fakes/fake_youtube_server.h"
#include "tests/support/test_helpers.h"
#include "tests/support/video_screen_test_services.h"
#include "tests/toolbox/fake_video_generator_services.h"

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace quillon::test {
namespace {

using namespace video_generator;

class ToolboxScreen : public ::testing::Test {
protected:
    void SetUp() override {
        LWAppState::resetForTests();
        // Saving a picture does not create its folder, so the folder has to exist before the first
        // save.
        QDir().mkpath(picturePath(u"toolbox"_s));
    }
    void TearDown() override { LWAppState::resetForTests(); }
    // The event loop gets a turn first so that pending layout and painting are done before the
    // widget is grabbed. No check reads the picture.
    static void save(QWidget* w, const QString& name) {
        turnEventLoop();
        w->grab().save(QDir(picturePath(u"toolbox"_s)).filePath(name + u".png"_s));
    }
};

TEST_F(ToolboxScreen, TheTilesOpenTheirPagesAndMoreToolsDoesNothing) {
    // The callback hands the pages over and the test deletes them at the end. QPointer turns null
    // if a page is destroyed earlier, which makes that delete harmless. The list is declared
    // before the toolbox because the toolbox's callback refers to it.
    QList<QPointer<QWidget>> pushed;
    auto services = std::make_shared<FakeVideoGeneratorServices>();
    ToolboxControl toolbox(
        LWAppState::instance(), [&](const QString&, QWidget* page) { pushed.append(page); },
        [services](QWidget*) { return services; });
    toolbox.resize(800, 600);
    toolbox.show();
    toolbox.findChild<QPushButton*>(u"moreToolsTile"_s)->click();
    // click() runs its handlers before it returns, so an empty list here means that the tile
    // pushed nothing.
    EXPECT_TRUE(pushed.isEmpty());
    toolbox.findChild<QPushButton*>(u"generatorTile"_s)->click();
    ASSERT_EQ(pushed.size(), 1);
    EXPECT_NE(qobject_cast<VideoQuestionGeneratorPage*>(pushed[0].data()), nullptr);
    save(&toolbox, u"toolbox_800x600"_s);
    toolbox.findChild<QPushButton*>(u"batchOralTile"_s)->click();
    ASSERT_EQ(pushed.size(), 2);
    EXPECT_EQ(pushed[1]->objectName(), u"BatchOralAssessmentPage"_s);
    for (auto& p : pushed) delete p.data();
}

TEST_F(ToolboxScreen, TheGeneratorPageStandsSideBySideFrom600AndShowsADirectVideosPicture) {
    auto services = std::make_shared<FakeVideoGeneratorServices>();
    // Both sizes have the same width, so the height alone decides: 600 is the first height with
    // the two parts side by side, and 599 stacks them.
    for (const auto& [size, side] : {std::pair{QSize(1280, 600), true}, std::pair{QSize(1280, 599), false}}) {
        VideoQuestionGeneratorPage page(services, LWAppState::instance(), {});
        page.resize(size);
        page.show();
        page.refreshNow();
        EXPECT_EQ(page.isSideBySide(), side) << size.height();
    }
    VideoQuestionGeneratorPage page(services, LWAppState::instance(), {});
    page.resize(1280, 800);
    page.show();
    auto* url = page.findChild<QLineEdit*>(u"videoUrlField"_s);
    ASSERT_NE(url, nullptr);
    url->setFocus();
    url->setText(u"https://media.test/v.mp4"_s);
    // Runs the rebuild now instead of waiting for it. The field is looked up by name afterwards,
    // as url may point to the widget from before.
    page.refreshNow();
    // The field keeps its text across rebuilds.
    EXPECT_EQ(page.findChild<QLineEdit*>(u"videoUrlField"_s)->text(), u"https://media.test/v.mp4"_s);
    page.findChild<QPushButton*>(u"loadPreviewButton"_s)->click();
    ASSERT_TRUE(waitUntil([&] {
        page.refreshNow();
        return page.findChild<DirectVideoBox*>(u"directVideoBox"_s) != nullptr;
    }));
    VideoQuestionGenerationResult r;
    r.questions = {u"你看到了什么？"_s, u"你喜欢吗？"_s};
    r.hints = {u"先说人物"_s};
    // The fake hands out whatever stands here when generation runs, so it has to be set before the
    // button is clicked.
    services->generated = r;
    page.findChild<QPushButton*>(u"generateButton"_s)->click();
    ASSERT_TRUE(waitUntil([&] {
        page.refreshNow();
        return page.findChild<QWidget*>(u"questionEditor"_s) != nullptr;
    }));
    save(&page, u"generator_1280x800"_s);
    // Editors are numbered from 0. Removing the first question moves the second up, so that one is
    // all that remains in the state.
    page.findChild<QPushButton*>(u"removeQuestion_0"_s)->click();
    page.refreshNow();
    EXPECT_EQ(page.flows().state().questions, QStringList{u"你喜欢吗？"_s});
}

TEST_F(ToolboxScreen, APublishedSetIsListedForTheOralTest) {
    FakeContentServer server;
    server.serveOralVideos(u"teacher-secret"_s);
    VideoScreenTestServices given;
    given.deployment.set(u"contentServer"_s, server.baseUrl());
    VideoGeneratorAppServices app(given.collaborators(), nullptr, 300);

    // Without the credential nothing is sent.
    DatabaseReply none = QCoro::waitFor(app.upsertEntry(R"({"entry": {"videoUrl": "x"}})"));
    // The credential is checked before anything goes out, which is why the server has counted no
    // request.
    EXPECT_EQ(none.outcome, DatabaseReply::Outcome::NoCredential);
    EXPECT_EQ(server.requestCount(), 0);

    // Set after the services were made and still taken into account, so the credential is read
    // when a call is made. A wrong one does reach the server, whose refusal becomes the error
    // text.
    given.deployment.set(u"teacherToken"_s, u"wrong"_s);
    // Has to come before the flows are made, as they take their grade level from the student. The
    // published entry is expected to carry 2 further down.
    LWAppState::instance().setStudent(StudentLevel::Primary2);
    VideoGeneratorFlows flows(app, LWAppState::instance(), [] { return false; });
    flows.setUrl(u"https://media.test/family.mp4"_s);
    flows.setCategory(u"家庭"_s);
    flows.setLabel(u"Family"_s);
    // Appends a blank question, which setQuestion can then fill by its index.
    flows.addQuestion();
    flows.setQuestion(0, u"Who cooks?"_s);
    QCoro::waitFor(flows.uploadConfigToServer());
    EXPECT_EQ(flows.state().errorMessage.value_or(QString()), u"Upload failed: unauthorized"_s);
    EXPECT_TRUE(server.oralVideoEntries().isEmpty());

    given.deployment.set(u"teacherToken"_s, u"teacher-secret"_s);
    // Only the credential has changed. The refused upload left the form as it was, so the same
    // flows can publish again without the fields being set anew.
    QCoro::waitFor(flows.uploadConfigToServer());
    EXPECT_EQ(flows.state().successMessage.value_or(QString()), u"Uploaded to server successfully"_s);
    ASSERT_EQ(server.oralVideoEntries().size(), 1);
    // The id is not known when the upload returns. It comes with the list that is read again
    // afterwards, so the test has to wait for it.
    ASSERT_TRUE(waitUntil([&] { return flows.state().serverEntryId == std::optional<QString>(u"v1"_s); }));
    // Publishing again updates the same entry.
    flows.setQuestion(0, u"Who cooks dinner?"_s);
    // This time the entry goes out with the id v1, and the server replaces its entry; without the
    // id the count below could grow to 2.
    QCoro::waitFor(flows.uploadConfigToServer());
    ASSERT_EQ(server.oralVideoEntries().size(), 1);

    // The Oral Test's topic list now holds it.
    OralExamAppServices exam(given.collaborators(), nullptr);
    // Reads the list through the Oral Test's own services and parser, so a field written in a form
    // the reader does not accept would show up here.
    const oral_exam::TopicListReply topics = QCoro::waitFor(exam.fetchTopicList());
    const oral_exam::VideoConfigRead read = oral_exam::readVideoConfig(topics.body);
    ASSERT_TRUE(read.config.has_value()) << read.error.toStdString();
    ASSERT_EQ(read.config->videos.size(), 1);
    EXPECT_EQ(read.config->videos[0].questions, QStringList{u"Who cooks dinner?"_s});
    EXPECT_EQ(read.config->videos[0].gradeLevel, 2);

    // A server that does not answer in time.
    server.setHandler([](const RecordedRequest&) { return FakeReply::hang(); });
    // The server takes the request and never replies, so this returns only because the services
    // give up by themselves. The flows must then clear isUploading, or the page would stay in its
    // uploading state.
    QCoro::waitFor(flows.uploadConfigToServer());
    EXPECT_TRUE(flows.state().errorMessage.value_or(QString()).startsWith(u"Upload failed: "_s));
    EXPECT_FALSE(flows.state().isUploading);
    server.clearHandler();
}

TEST_F(ToolboxScreen, ATeacherSearchesYouTubeFromTheToolboxAndThePreviewLoads) {
    FakeYouTubeServer youtube;
    FakeYouTubeListing found;
    found.items = FakeYouTubeServer::numberedVideos(3, u"found"_s, u"看图说话"_s, u"Teacher Tan"_s, u"UCteacher01"_s);
    youtube.setSearch(u"看图说话 华文 口试"_s, found);
    FakeYouTubeListing uploads;
    // The uploads share the channel id of the found videos, which lets the preview list them once
    // a found video is chosen.
    uploads.items = FakeYouTubeServer::numberedVideos(5, u"upload"_s, u"Upload"_s, u"Teacher Tan"_s, u"UCteacher01"_s);
    youtube.addChannel(u"UCteacher01"_s, uploads);
    QImage red(160, 120, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    // Only the first found video gets a picture, at the path where YouTube keeps its medium-size
    // thumbnail. The bytes are PNG despite the path's ending, and the content type says so.
    youtube.serve(u"/vi/"_s + found.items[0].id + u"/mqdefault.jpg"_s, FakeReply::make(200, png, "image/png"));

    // The app's own collaborators: nothing is fetched while YouTube is not set up.
    VideoScreenTestServices given;
    QList<QPointer<QWidget>> pushed;
    ToolboxControl toolbox(
        LWAppState::instance(), [&](const QString&, QWidget* page) { pushed.append(page); },
        [&given](QWidget* page) { return std::make_shared<VideoGeneratorAppServices>(given.collaborators(), page); });
    toolbox.findChild<QPushButton*>(u"generatorTile"_s)->click();
    ASSERT_EQ(pushed.size(), 1);
    auto* page = qobject_cast<VideoQuestionGeneratorPage*>(pushed[0].data());
    ASSERT_NE(page, nullptr);
    page->resize(1280, 800);
    page->show();
    auto* keywords = page->findChild<QLineEdit*>(u"keywordField"_s);
    keywords->setText(u"看图说话"_s);
    QTest::keyClick(keywords, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return page->flows().state().searchMessage.has_value(); }));
    EXPECT_EQ(*page->flows().state().searchMessage,
              u"Search failed. "_s + config::notSetUpText(config::OnlineService::VideoSearch).english);
    // The search is refused before any request is made, so the message comes from the app and not
    // from a failed connection.
    EXPECT_EQ(youtube.requestCount(), 0);

    // Pages and pictures have separate hosts in the settings, and both now point to the one fake
    // server. The open page picks them up at its next search without being made again.
    given.deployment.set(u"youtubeHost"_s, youtube.baseUrl());
    given.deployment.set(u"youtubeImageHost"_s, youtube.baseUrl());
    // The keyword is still in the field from the first try, so Return alone repeats the search.
    QTest::keyClick(page->findChild<QLineEdit*>(u"keywordField"_s), Qt::Key_Return);
    // Refreshes, then finds the rows by name. Call it again for each use, since a refresh may
    // replace the rows returned before.
    const auto rows = [&](const QString& name) {
        page->refreshNow();
        return page->findChildren<SearchResultRow*>(name);
    };
    ASSERT_TRUE(waitUntil([&] { return rows(u"videoRow"_s).size() == 3; }));
    // The default picture, from the host that stands in for YouTube's image host.
    ASSERT_TRUE(
        waitUntil([&] { return rows(u"videoRow"_s)[0]->grab().toImage().pixelColor(46, 36) == QColor(Qt::red); }));
    QTest::mouseClick(rows(u"videoRow"_s)[0], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] {
        page->refreshNow();
        return page->findChild<QPushButton*>(u"youtubePreviewReady"_s) != nullptr;
    }));
    EXPECT_EQ(page->findChild<QLineEdit*>(u"videoUrlField"_s)->text(),
              u"https://www.youtube.com/watch?v="_s + found.items[0].id);
    // All five uploads are listed: the chosen video comes from the found set and is not among
    // them.
    ASSERT_TRUE(waitUntil([&] { return rows(u"relatedRow"_s).size() == 5; }));
    save(page, u"generator_search_fake_youtube"_s);
    // The pages go while the deployment settings and the server that their services use still
    // exist.
    for (auto& p : pushed) delete p.data();
}

}  // namespace
}  // namespace quillon::test
