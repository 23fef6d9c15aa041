// The exam screen on an offscreen window: its layouts by window size, its
// source modes and the answer area.

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/widgets/oral_answer_test_control/oral_answer_test_control.h"
#include "app/custom_code/widgets/oral_answer_test_control/oral_exam_app_services.h"
#include "tests/support/fakes/fake_content_server.h"
#include "tests/oral_exam/oral_answer_test_screen_fixture.h"
#include "tests/support/test_helpers.h"
#include "tests/support/video_screen_test_services.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace quillon::test {
namespace {

using namespace oral_exam;

// Two columns appear once the shorter of width and height reaches 600. So 1280x599 stays in one
// column although it is wide, and 700x900 gets two although it is upright.
TEST_F(OralAnswerTestScreen, LayoutsFollowTheWindowsShortestSide) {
    // Saving a pixmap does not create folders, so the target has to exist before the first picture
    // is written.
    QDir().mkpath(picturePath(u"oral_exam"_s));
    struct Case {
        QSize size;
        bool twoColumns;
    };
    for (const Case& c : {Case{{1280, 600}, true}, Case{{1280, 599}, false}, Case{{600, 900}, true},
                          Case{{599, 900}, false}, Case{{560, 900}, false}, Case{{700, 900}, true}}) {
        // Each round replaces the screen, so pointers found in an earlier round are dead. The fake
        // services are shared and carry over to the next size.
        open(c.size);
        EXPECT_EQ(screen->isTwoColumnLayout(), c.twoColumns) << c.size.width() << "x" << c.size.height();
        // The left panel is a child of the screen only in the two-column build, so its presence
        // has to agree with isTwoColumnLayout().
        EXPECT_EQ(find<QWidget>(u"leftPanel"_s) != nullptr, c.twoColumns);
        if (!c.twoColumns) {
            // At first start the answer area is collapsed and the video section fills the tab.
            auto* toggle = find<QPushButton>(u"answerToggleBar"_s);
            ASSERT_NE(toggle, nullptr);
            EXPECT_EQ(toggle->text(), u"Show Answer Section"_s);
            // Integer division sets the bound: at 1280x599 the video section must be higher than
            // 299.
            EXPECT_GT(screen->videoSectionHeight(), c.size.height() / 2);
        }
        save(u"start_%1x%2"_s.arg(c.size.width()).arg(c.size.height()));
    }
}

// A screen that rebuilt itself from a repeating timer, or as a result of its own rebuild, would
// raise buildCount() with no change in state. Active single-shot timers are accepted, since they
// end by themselves.
TEST_F(OralAnswerTestScreen, TheScreenStaysQuietWhileNothingChanges) {
    open({1280, 800});
    turnEventLoop();
    // The count is taken after one turn of the loop, so work left over from opening is not
    // mistaken for a rebuild while idle.
    const int builds = screen->buildCount();
    // Nothing is due to rebuild it: no timer of its own runs, and turning the loop builds nothing.
    for (const QTimer* timer : screen->findChildren<QTimer*>())
        EXPECT_FALSE(timer->isActive() && !timer->isSingleShot()) << timer->objectName().toStdString();
    turnEventLoop();
    EXPECT_EQ(screen->buildCount(), builds);
}

TEST_F(OralAnswerTestScreen, EachSourceModeShowsItsBody) {
    open({1280, 800});
    EXPECT_NE(find<QWidget>(u"searchMode"_s), nullptr);
    // The names are Qt object names, the button first and then the body it brings up. Search
    // stands last, so its body has to come back after the other modes and is not just the one the
    // screen opened with.
    const std::pair<const char*, const char*> modes[] = {
        {"sourceMode_topicList", "topicListMode"},
        {"sourceMode_customUrl", "customUrlMode"},
        {"sourceMode_upload", "uploadMode"},
        {"sourceMode_search", "searchMode"},
    };
    for (const auto& [button, body] : modes) {
        // A missing button fails inside click(), which ends only that helper. The body is still
        // looked for afterwards and names the mode in its message.
        click(QString::fromLatin1(button));
        EXPECT_NE(find<QWidget>(QString::fromLatin1(body)), nullptr) << body;
    }
    // The topic list not set up says so.
    click(u"sourceMode_topicList"_s);
    // The label is looked up after the click, because the refresh in click() may have replaced the
    // widgets. Only part of the text is compared, so the rest of the wording is free to change.
    auto* error = find<QLabel>(u"configError"_s);
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->text().contains(u"not set up"_s));
}

// Goes through the widgets as a pupil would: source mode, address field, load button, three
// answers, submit button. At 560 wide the screen has one column, so the toggle bar is there to be
// read.
TEST_F(OralAnswerTestScreen, APastedAddressGivesQuestionsToAnswerAndSubmitTurnsGreen) {
    open({560, 900});
    click(u"sourceMode_customUrl"_s);
    auto* field = find<QLineEdit>(u"customUrlField"_s);
    ASSERT_NE(field, nullptr);
    field->setText(u"https://media.test/clip.mp4"_s);
    click(u"loadUrlButton"_s);
    // Loading goes on after the click returns. The state changes first and the widgets follow at a
    // refresh, so each poll refreshes before it looks for the first answer field.
    ASSERT_TRUE(waitUntil([&] {
        screen->refreshNow();
        return find<QPlainTextEdit>(u"answerField_0"_s) != nullptr;
    }));
    EXPECT_EQ(screen->flows().state().phase, VideoPhase::answering);
    // Questions have opened the answer area, so the bar now offers the way back to the video
    // instead of "Show Answer Section".
    EXPECT_EQ(find<QPushButton>(u"answerToggleBar"_s)->text(), u"Change Video"_s);
    EXPECT_NE(find<QWidget>(u"directVideoBox"_s), nullptr);
    auto* counter = find<QLabel>(u"questionCounter"_s);
    ASSERT_NE(counter, nullptr);
    for (int i = 0; i < 3; ++i) {
        // Declared outside the lambda so that the field found by the last poll can still be used
        // after the wait.
        QPlainTextEdit* answer = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            screen->refreshNow();
            answer = find<QPlainTextEdit>(u"answerField_%1"_s.arg(i));
            return answer != nullptr;
        }));
        // Focus comes before the text, so the refresh below meets a field in use, as it would
        // while a pupil types.
        answer->setFocus();
        answer->setPlainText(u"answer %1"_s.arg(i));
        screen->refreshNow();
        // Typing keeps the field: the card is not rebuilt under the pupil's hands.
        EXPECT_EQ(find<QPlainTextEdit>(u"answerField_%1"_s.arg(i)), answer);
        // Two steps lead from question 0 to question 2. The last round does not step on, so the
        // submit button is examined with the third answer just given.
        if (i < 2) click(u"nextQuestion"_s);
    }
    // Looked up only now, since a button found before the refreshes in the loop might no longer
    // exist.
    auto* submit = find<QPushButton>(u"submitButton"_s);
    ASSERT_NE(submit, nullptr);
    // Green stands for every question having an answer. The colour is matched as text, so the
    // style sheet has to keep this lower-case form.
    EXPECT_TRUE(submit->styleSheet().contains(u"#43a047"_s));
    save(u"answering_560x900"_s);
}

// The question's own number typed key by key before the answer: the field
// keeps its focus and every key, the question shown stays, and the number
// goes once the pupil leaves the field.
TEST_F(OralAnswerTestScreen, TypingTheQuestionsNumberKeepsTheFieldAndEveryKey) {
    open({560, 900});
    click(u"sourceMode_customUrl"_s);
    find<QLineEdit>(u"customUrlField"_s)->setText(u"https://media.test/clip.mp4"_s);
    click(u"loadUrlButton"_s);
    ASSERT_TRUE(waitUntil([&] {
        screen->refreshNow();
        return find<QPlainTextEdit>(u"answerField_0"_s) != nullptr;
    }));
    // Moves to index 1, the question numbered 2 for the pupil. That makes the "2、" typed below
    // this question's own number.
    click(u"nextQuestion"_s);
    QPlainTextEdit* answer = find<QPlainTextEdit>(u"answerField_1"_s);
    ASSERT_NE(answer, nullptr);
    // A widget has keyboard focus only while its window is active, so the window is activated and
    // the focus waited for before any key is sent.
    screen->activateWindow();
    answer->setFocus();
    ASSERT_TRUE(waitUntil([&] { return answer->hasFocus(); }));
    for (const QChar c : u"2、我喜欢上学"_s) {
        // A digit gets its real key code, for example '2' gives Key_0 + 2, which is Key_2. Other
        // characters have no code here and travel only as the event's text.
        const Qt::Key key = c.isDigit() ? Qt::Key(Qt::Key_0 + c.digitValue()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, answer, key, QString(c), {});
        // Events are handled after each key, so a rebuild set off by one character would happen
        // before the next and show up as a lost field or lost focus.
        QCoreApplication::processEvents();
    }
    turnEventLoop();
    screen->refreshNow();
    // The same pointer means the same widget: the field was kept, not rebuilt with equal text.
    EXPECT_EQ(find<QPlainTextEdit>(u"answerField_1"_s), answer);
    EXPECT_TRUE(answer->hasFocus());
    EXPECT_EQ(screen->flows().state().currentQuestionIndex, 1);
    EXPECT_EQ(answer->toPlainText(), u"2、我喜欢上学"_s);
    // Leaving the field finishes the answer. Until then the number is kept as typed; now "2、我喜欢上学"
    // becomes "我喜欢上学", and the question shown stays at index 1.
    answer->clearFocus();
    screen->refreshNow();
    EXPECT_EQ(screen->flows().state().currentQuestionIndex, 1);
    EXPECT_EQ(LWAppState::instance().videoQuestionList()[1].answer(), u"我喜欢上学"_s);
    // The field is looked up again because the refresh may have replaced it once it no longer had
    // the focus.
    EXPECT_EQ(find<QPlainTextEdit>(u"answerField_1"_s)->toPlainText(), u"我喜欢上学"_s);
}

// Drives the flows directly up to the assessment and checks only what the screen makes of the
// result. The order matters: questions need a loaded video, and submission goes ahead only once
// both have answers.
TEST_F(OralAnswerTestScreen, TheAssessedScreenShowsScoresAndTheOverallFace) {
    open({1280, 800});
    screen->flows().setCustomUrl(u"https://media.test/clip.mp4"_s);
    QCoro::waitFor(screen->flows().loadCustomUrl());
    screen->flows().applyQuestions({u"Q1"_s, u"Q2"_s});
    screen->flows().updateVideoAnswer(0, u"a"_s);
    screen->flows().updateVideoAnswer(1, u"b"_s);
    // The reply has to be in place before the submission that reads it. Scores 80 and 79 lie on
    // either side of the step from green to orange, and 59 gives a red badge.
    services->assessReply = chatReply(
        R"({"overallScore": 59, "summary": "Keep going", "strengths": "- clear", "improvements": "- longer",
            "questionFeedbacks": [{"questionIndex": 0, "score": 80, "feedback": "well said"},
                                  {"questionIndex": 1, "score": 79, "feedback": "ok"}]})");
    QCoro::waitFor(screen->flows().submitVideoAssessment());
    screen->refreshNow();
    ASSERT_NE(find<QWidget>(u"flipTabStrip"_s), nullptr);
    EXPECT_TRUE(find<QLabel>(u"scoreChip_0"_s)->styleSheet().contains(u"#43a047"_s));
    EXPECT_TRUE(find<QLabel>(u"scoreChip_1"_s)->styleSheet().contains(u"#fb8c00"_s));
    EXPECT_TRUE(find<QPlainTextEdit>(u"answerField_0"_s)->isReadOnly());
    EXPECT_EQ(find<QLabel>(u"feedbackText_0"_s)->text(), u"well said"_s);
    EXPECT_NE(find<QPushButton>(u"newTestButton"_s), nullptr);
    save(u"assessed_questions_1280x800"_s);
    // The overall score is on the other face, so its badge is looked for only after this tab is
    // chosen.
    click(u"overallTab"_s);
    auto* badge = find<QLabel>(u"overallScoreBadge"_s);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->text(), u"59/100"_s);
    EXPECT_TRUE(badge->styleSheet().contains(u"#e53935"_s));
    save(u"assessed_overall_1280x800"_s);
}

// Joins the real topic fetching to the screen: a local server answers, OralExamAppServices fetches
// and parses, and the fake services pass the outcome on.
TEST_F(OralAnswerTestScreen, TheTopicListComesFromTheContentServer) {
    FakeContentServer server;
    VideoScreenTestServices given;
    given.deployment.set(QLatin1String(OralExamAppServices::kContentServerKey), server.baseUrl());
    OralExamAppServices app(given.collaborators(), nullptr);
    EXPECT_EQ(app.topicFolder(), server.baseUrl() + u"/tallowby/oral_video"_s);
    // Only the topic fetch is handed to the real services; everything else stays with the fake.
    // The lambda holds app by reference, so it is for use within this test.
    services->topicFetch = [&app] { return app.fetchTopicList(); };
    struct Case {
        FakeReply reply;
        QString error;
        int topics;
    };
    // Besides a failing status, one wrong field type refuses the whole list: "gradeLevel" as text
    // leaves no topics. The last entry has no grade at all and is accepted, so that field may be
    // absent.
    const Case cases[] = {
        {FakeReply::json("{}", 404), u"HTTP 404"_s, 0},
        {FakeReply::json(R"({"videos": [{"id": "a", "gradeLevel": "two"}]})"), u"\"gradeLevel\" is not a number"_s, 0},
        {FakeReply::json(R"({"videos": {"a": 1}})"), u"\"videos\" is not a list"_s, 0},
        {FakeReply::json(R"({"baseUrl": "https://cdn.test", "videos": [{"id": "a", "label": "A", "file": "a.mp4"}]})"),
         QString(), 1},
    };
    for (const Case& c : cases) {
        // The reply is set before open(), because opening starts the fetch and waits for it to
        // end.
        server.serve(QLatin1String(OralExamAppServices::kTopicListPath), c.reply);
        open({1280, 800});
        const OralExamState& st = screen->flows().state();
        // No error and an empty error compare equal here, which lets the good case use an empty
        // string.
        EXPECT_EQ(st.configError.value_or(QString()), c.error);
        EXPECT_EQ(st.videoConfig.videos.size(), c.topics);
    }
    EXPECT_EQ(server.lastRequest().method, QByteArray("GET"));
    EXPECT_EQ(server.lastRequest().path, QLatin1String(OralExamAppServices::kTopicListPath));
    click(u"sourceMode_topicList"_s);
    save(u"topics_1280x800"_s);
    // The key is read on each call, so the same object sees the change. Without a server the
    // folder is empty, not a path with no host.
    given.deployment.set(QLatin1String(OralExamAppServices::kContentServerKey), QString());
    EXPECT_TRUE(app.topicFolder().isEmpty());
}

// Two failures follow each other: first the embedded player, then the direct stream tried in its
// place. The banner's final wording depends on the second.
TEST_F(OralAnswerTestScreen, ARefusedYouTubeEmbedShowsTheBannerWithItsActions) {
    open({560, 900});
    screen->flows().setCustomUrl(u"https://youtu.be/abcdefghijk"_s);
    QCoro::waitFor(screen->flows().loadCustomUrl());
    ASSERT_EQ(services->embeds.size(), 1);
    // Reports the failure through the embed itself, so the state changes by the same way a
    // player's error takes.
    services->embeds[0]->report(150);
    ASSERT_TRUE(waitUntil([&] { return screen->flows().state().youtubeEmbedFailed; }));
    screen->refreshNow();
    ASSERT_NE(find<QWidget>(u"embedErrorBanner"_s), nullptr);
    // Once the direct stream failed, the heading says the video cannot play
    // here and the text says why, without saying it again.
    ASSERT_TRUE(waitUntil([&] { return screen->flows().state().youtubeStreamError.has_value(); }));
    // A second refresh is needed, since the stream's error arrived after the banner was first
    // built.
    screen->refreshNow();
    EXPECT_EQ(find<QLabel>(u"embedErrorTitle"_s)->text(), u"This video cannot be played here"_s);
    EXPECT_FALSE(find<QLabel>(u"embedErrorText"_s)->text().contains(u"cannot be played here"_s));
    click(u"openInYouTubeButton"_s);
    // The address is opened as it was entered, in its short form, and one click opens it once.
    EXPECT_EQ(services->opened, QList<QUrl>{QUrl(u"https://youtu.be/abcdefghijk"_s)});
    save(u"youtube_banner_560x900"_s);
}

TEST_F(OralAnswerTestScreen, TheHomeButtonShowsOnlyWithABackAction) {
    bool home = false;
    // The callback writes to a local of this test. The second open() passes no callback, so the
    // new screen has no button.
    open({1280, 800}, [&] { home = true; });
    click(u"homeButton"_s);
    EXPECT_TRUE(home);
    open({1280, 800});
    EXPECT_EQ(find<QPushButton>(u"homeButton"_s), nullptr);
}

}  // namespace
}  // namespace quillon::test
