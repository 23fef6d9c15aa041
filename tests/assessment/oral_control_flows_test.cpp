// The oral assessment flows without any window: a stub view, the scripted
// collaborators, and the chat model's retry through the real DeepSeek call
// against the fake service on 127.0.0.1.

#include "app/app_state/lw_app_state.h"
#include "app/backend/api_requests/deepseek_evaluate_audio_call.h"
#include "app/backend/config/deployment_settings.h"
#include "app/backend/config/online_service_text.h"
#include "app/custom_code/assessment/oral_control_flows/oral_control_flows.h"
#include "app/loomwork/custom_functions/prompts/assessment_prompts.h"
#include "tests/support/fakes/fake_deepseek_server.h"
#include "tests/support/scripted_oral_services.h"
#include "tests/support/test_helpers.h"
#include "tests/support/xlsx_reader.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quillon {
namespace {

using test::chatReply;
using test::outcome;
using test::scoreReply;

// The screen as the flows see it: two fields, the side on show, the language.
class StubView : public oral::OralControlView {
public:
    QString answer;
    QString title;
    // Keeps each text the flows put in the field, so live partial text can be checked after a
    // later one has replaced it. Assigning answer directly, as the tests do for typing, leaves no
    // entry here.
    QStringList answersShown;
    bool onResults = false;
    QString code = u"en"_s;
    QStringList languagesSet;

    QString answerText() const override { return answer; }
    void setAnswerText(const QString& text) override {
        answer = text;
        answersShown.append(text);
    }
    QString titleText() const override { return title; }
    void clearFields() override {
        answer.clear();
        title.clear();
    }
    void showResultsSide() override { onResults = true; }
    void showInputSide() override { onResults = false; }
    QString languageCode() const override { return code; }
    void setAppLanguage(const QString& c) override {
        // The code is updated as well as logged, because the flows read it back through
        // languageCode; a second toggle would otherwise start from English again.
        code = c;
        languagesSet.append(c);
    }
};

// Spins an event loop until the task is done, so timers and sockets keep working meanwhile. A task
// that needs another call to finish, such as a running recording, must not be passed here before
// that call is made.
void run(QCoro::Task<void> task) { QCoro::waitFor(std::move(task)); }

class OralControlFlowsTest : public ::testing::Test {
protected:
    // LWAppState outlives each test, so the list is emptied before as well as after. The level set
    // here is the one the tests mean by index 3.
    void SetUp() override {
        state.studentResultList().clear();
        state.setStudent(StudentLevel::Primary4);
        state.setTtsEngine(STTEngine::Tencent);
    }
    void TearDown() override {
        state.studentResultList().clear();
        state.setTtsEngine(STTEngine::Tencent);
    }
    // Reads services at the time of the call, so a test that swaps in other collaborators has to
    // do it before make. The connection has no context object and captures the fixture, which is
    // fine as long as the flows are destroyed first, as the local pointers in the tests are.
    std::unique_ptr<oral::OralControlFlows> make() {
        auto f = std::make_unique<oral::OralControlFlows>(services, state, view);
        QObject::connect(f.get(), &oral::OralControlFlows::changed, [this] { ++changes; });
        return f;
    }
    // Presses record; the task runs until the recording ends.
    QCoro::Task<void> startRecording(oral::OralControlFlows& f) {
        // Calling toggleRecording starts the task at once, but it completes only after a second
        // toggle. It is handed back unfinished; waiting for it here would hang.
        QCoro::Task<void> recording = f.toggleRecording();
        // Both conditions are needed: the flag alone does not show that the scripted recogniser is
        // listening.
        EXPECT_TRUE(test::waitUntil([&] { return f.isRecording() && services->isListening(); }));
        return recording;
    }

    LWAppState& state = LWAppState::instance();
    StubView view;
    int changes = 0;
    std::shared_ptr<test::ScriptedOralServices> services = std::make_shared<test::ScriptedOralServices>();
};

TEST_F(OralControlFlowsTest, ARecordingIsShownLiveCorrectedScoredWithPronunciationAndExported) {
    services->partials = {u"你"_s};
    services->finals = {u"你好吗"_s};
    services->recording = SpeechDataStruct({.audioFilePath = u"/tmp/recording.wav"_s, .audioBinaryData = "RIFFdata"});
    // Replies are used in order: the correction is asked for when the recording stops, the score
    // only at evaluateManual. Swapped, the score would be read as a correction.
    services->chatReplies = {chatReply("{\"corrected_text\": \"你好吗？\"}"), scoreReply(17)};
    services->pron = NBestStruct({.accuracyScore = 90.0, .pronScore = 80.0});
    auto f = make();
    auto recording = startRecording(*f);
    // The partial text after what came before, then replaced by the final one.
    EXPECT_EQ(view.answersShown, (QStringList{u"你"_s, u"你好吗"_s}));
    run(f->toggleRecording());
    // The second toggle only ends the recording; the correction belongs to the first task, so that
    // one has to be ready before the answer is checked.
    ASSERT_TRUE(test::waitUntil([&] { return recording.isReady(); }));
    EXPECT_FALSE(f->isRecording());
    EXPECT_FALSE(f->isProcessing());
    EXPECT_TRUE(f->isAudio());
    EXPECT_TRUE(f->hasAudio());
    // The question mark exists only in the correction reply, so it shows that the corrected text
    // replaced the recognised one.
    EXPECT_EQ(view.answer, u"你好吗？"_s);
    EXPECT_EQ(f->statusMessage(), u"Recording complete. Tap Evaluate to assess."_s);
    EXPECT_GT(changes, 0);

    view.title = u"问候"_s;
    run(f->evaluateManual());
    EXPECT_EQ(f->statusMessage(), u"Evaluation complete!"_s);
    EXPECT_TRUE(view.onResults);
    EXPECT_EQ(f->result().scoreOverall(), 17.0);
    // A recording has no picked name, so its result is reported under the path of the audio file.
    EXPECT_EQ(f->result().fileName(), u"/tmp/recording.wav"_s);
    ASSERT_TRUE(f->pronResult());
    EXPECT_EQ(f->pronResult()->accuracyScore(), 90.0);
    // The prompt is built from the corrected answer and the title typed after the recording, so
    // both are read at evaluation time.
    EXPECT_EQ(services->prompts.last(),
              buildEvaluationPrompt(u"你好吗？"_s, true, u"问候"_s, QString(), *moeStandardFor(true, 3), 3));
    ASSERT_EQ(state.studentResultList().size(), 1);

    run(f->downloadReport());
    ASSERT_EQ(services->saved.size(), 1);
    EXPECT_EQ(services->saved[0].first, u"Student_Report_1700000000000.xlsx"_s);
    const auto sheet = test::readXlsx(services->saved[0].second.bytes);
    // One row comes before the data and one holds the single result. The size is asserted first
    // because the next line indexes the second row.
    ASSERT_EQ(sheet.rows.size(), 2);
    EXPECT_EQ(sheet.rows[1].mid(0, 2), (QStringList{u"/tmp/recording.wav"_s, u"你好吗？"_s}));
}

TEST_F(OralControlFlowsTest, EveryStartFailureIsSaidAndTheFlowsGoBackToIdle) {
    using speech::RecordingFailure;
    const speech::RecordingOutcome failures[] = {
        outcome(RecordingFailure::NotConfigured),
        outcome(RecordingFailure::SigningRefused, u"signTencentRequest failed: down"_s),
        outcome(RecordingFailure::SocketUnreachable),
        outcome(RecordingFailure::MicrophoneRefused),
    };
    // Each failure gets new flows, so nothing left over from the previous one can hide a missing
    // reset to idle.
    for (const speech::RecordingOutcome& failure : failures) {
        services->notices.clear();
        services->startFailure = failure;
        auto f = make();
        run(f->toggleRecording());
        EXPECT_FALSE(f->isRecording()) << int(failure.failure);
        // The expected text is taken from the outcome itself. The list must hold that message and
        // no other, so a failure is said exactly once.
        EXPECT_EQ(services->notices, QStringList{failure.message(false)});
    }
}

TEST_F(OralControlFlowsTest, StoppingWithNothingSaidKeepsNoRecording) {
    // There is audio but no partial or final text is scripted. The recording is judged by its
    // text, so the file is discarded and no correction is asked for.
    services->recording = SpeechDataStruct({.audioFilePath = u"/tmp/empty.wav"_s, .audioBinaryData = "RIFF"});
    auto f = make();
    auto recording = startRecording(*f);
    run(f->toggleRecording());
    EXPECT_EQ(f->statusMessage(), u"No speech detected. Try again."_s);
    EXPECT_EQ(services->discarded, QStringList{u"/tmp/empty.wav"_s});
    EXPECT_FALSE(f->hasAudio());
    EXPECT_TRUE(services->prompts.isEmpty());
}

TEST_F(OralControlFlowsTest, UploadsAreReadCorrectedAndScoredOneAfterAnother) {
    QList<LWUploadedFile> files;
    // The names differ on purpose: reading uses the prefixed name, while the results and the
    // status line show the original one. The upper-case extension covers files that are not named
    // in lower case.
    for (const QString& name : {u"ANSWER.WAV"_s, u"page.png"_s}) {
        LWUploadedFile f;
        f.name = u"1700000000000000_"_s + name;
        f.originalFilename = name;
        f.bytes = "data";
        files.append(f);
    }
    services->picked = files;
    services->transcript = u"我喜欢猫"_s;
    // Correction, score, correction, score: the order works only if the first file is finished
    // before the second one starts. Both files are read as the same sentence, so only the
    // different corrections tell which one filled the field last.
    services->chatReplies = {chatReply("{\"corrected_text\": \"我喜欢猫。\"}"), scoreReply(15),
                             chatReply("{\"corrected_text\": \"我喜欢狗。\"}"), scoreReply(12)};
    auto f = make();
    run(f->uploadFiles());
    EXPECT_EQ(services->read, (QStringList{u"1700000000000000_ANSWER.WAV"_s, u"1700000000000000_page.png"_s}));
    ASSERT_EQ(state.studentResultList().size(), 2);
    // Each result is reported by the name its file was picked by.
    EXPECT_EQ(state.studentResultList()[0].fileName(), u"ANSWER.WAV"_s);
    // The flows keep the latest result, 12, while the list above keeps both.
    EXPECT_EQ(f->result().scoreOverall(), 12.0);
    EXPECT_EQ(view.answer, u"我喜欢狗。"_s);
    EXPECT_FALSE(f->isAudio());  // the last file was an image
    EXPECT_EQ(f->statusMessage(), u"Completed: page.png"_s);
    EXPECT_FALSE(f->isProcessing());
    EXPECT_TRUE(view.onResults);
}

TEST_F(OralControlFlowsTest, AServiceThatIsNotSetUpEndsTheUploadRunOnce) {
    // No original name is given, so the messages have to fall back on the plain name field.
    LWUploadedFile a, b;
    a.name = u"a.png"_s;
    b.name = u"b.png"_s;
    services->picked = {a, b};
    services->readResult = AiActionResult<QString>::failed(AiActionFailure::NotConfigured,
                                                           u"Reading text is not set up here."_s, u"未设置"_s);
    auto f = make();
    run(f->uploadFiles());
    // Two files were picked but one was read: a missing setup would fail the same way for the
    // rest, so the run stops there.
    EXPECT_EQ(services->read.size(), 1);
    // Said once, on the status line, as a failure; the input side stays in view.
    EXPECT_TRUE(services->notices.isEmpty());
    EXPECT_EQ(f->statusMessage(), u"Could not read a.png. Reading text is not set up here."_s);
    EXPECT_EQ(f->statusKind(), oral::NoticeKind::failure);
    EXPECT_FALSE(view.onResults);
    EXPECT_FALSE(f->isProcessing());
}

TEST_F(OralControlFlowsTest, ConsentRefusedOrNothingToScoreSendsNothing) {
    auto f = make();
    run(f->evaluateManual());
    EXPECT_EQ(services->notices, QStringList{u"Please record, upload, or type text first."_s});

    services->notices.clear();
    // Text, a picked file and a recording are all on offer below, so consent is the only thing
    // that can stop the three roads.
    services->consentGiven = false;
    LWUploadedFile file;
    file.name = u"answer.wav"_s;
    services->picked = {file};
    view.answer = u"我的回答"_s;
    run(f->toggleRecording());
    run(f->uploadFiles());
    run(f->evaluateManual());
    EXPECT_TRUE(services->recognisers.isEmpty());
    EXPECT_TRUE(services->read.isEmpty());
    EXPECT_TRUE(services->prompts.isEmpty());
    // Refusing consent is the user's own choice and brings no message, unlike the empty field
    // above.
    EXPECT_TRUE(services->notices.isEmpty());
    EXPECT_FALSE(f->isProcessing());
    EXPECT_TRUE(state.studentResultList().isEmpty());
}

TEST_F(OralControlFlowsTest, TheSameTextAtTheSameLevelIsAnsweredFromTheCache) {
    // The second reply differs so that a wrong second request would show: the repeated evaluation
    // would then give 9 instead of 15.
    services->chatReplies = {scoreReply(15), scoreReply(9)};
    auto f = make();
    view.answer = u"同一句话"_s;
    run(f->evaluateManual());
    view.title = u"another question"_s;  // the title is not part of the key
    run(f->evaluateManual());
    EXPECT_EQ(services->prompts.size(), 1);
    // An answer from the cache also adds no second entry to the list.
    EXPECT_EQ(state.studentResultList().size(), 1);
    EXPECT_EQ(f->result().scoreOverall(), 15.0);
    // Another level is another key.
    f->pickLevel(0);
    run(f->evaluateManual());
    EXPECT_EQ(services->prompts.size(), 2);
    EXPECT_EQ(f->result().scoreOverall(), 9.0);
    // The test above varies only the level; this covers the other half of the key, different text
    // at the same level.
    EXPECT_NE(oral::OralControlFlows::cacheKey(u"a"_s, 3), oral::OralControlFlows::cacheKey(u"b"_s, 3));
}

TEST_F(OralControlFlowsTest, ClearAllEmptiesTheAnswerAndTheListAndDropsTheRecordingFile) {
    services->finals = {u"一"_s};
    services->recording = SpeechDataStruct({.audioFilePath = u"/tmp/recording_1.wav"_s, .audioBinaryData = "RIFF1"});
    // The correction reply lacks corrected_text. The recognised text is still there to be scored,
    // so the evaluation goes through.
    services->chatReplies = {chatReply("{}"), scoreReply(15)};
    auto f = make();
    auto recording = startRecording(*f);
    run(f->toggleRecording());
    run(f->evaluateManual());
    // Asserted so that the later check for the input side proves something: clearAll really had to
    // switch back.
    ASSERT_TRUE(view.onResults);
    view.title = u"题目"_s;
    f->clearAll();
    EXPECT_FALSE(view.onResults);
    EXPECT_TRUE(view.answer.isEmpty() && view.title.isEmpty());
    EXPECT_TRUE(state.studentResultList().isEmpty());
    EXPECT_EQ(f->result().scoreOverall(), 0.0);
    EXPECT_FALSE(f->pronResult());
    EXPECT_FALSE(f->hasAudio());
    // The list holds the path once, so the file was kept through the evaluation and dropped only
    // by clearAll.
    EXPECT_EQ(services->discarded, QStringList{u"/tmp/recording_1.wav"_s});
}

TEST_F(OralControlFlowsTest, TheLanguageToggleSwitchesTheAppBetweenEnglishAndChinese) {
    auto f = make();
    f->toggleLanguage();
    EXPECT_EQ(view.languagesSet, QStringList{u"zh_Hans"_s});
    // The toggle sets the language in two places, a locale code for the view and a display name in
    // LWAppState. The level labels have to follow it.
    EXPECT_EQ(state.language(), u"中文"_s);
    EXPECT_EQ(f->levelFullLabel(3), u"小学 4 年级"_s);
    f->toggleLanguage();
    EXPECT_EQ(state.language(), u"English"_s);
    EXPECT_EQ(f->levelFullLabel(3), u"Primary 4"_s);
}

// The chat model reached through the real DeepSeek call, against the fake
// service: two failures and a success are three attempts with two pauses.
class NetworkChatServices : public test::ScriptedOralServices {
public:
    // The settings are held by pointer and not owned, so they have to live as long as calls are
    // made. A host changed between two evaluations is seen by the next call.
    explicit NetworkChatServices(const config::DeploymentSettings* settings) : settings_(settings) {}
    // The prompt is noted on each attempt, retries included. The context sits in the coroutine's
    // frame and so stays valid while the call is awaited.
    QCoro::Task<ApiCallResponse> chatCompletion(QString prompt) override {
        prompts.append(prompt);
        ServiceCallContext context;
        context.settings = settings_;
        co_return co_await DeepseekEvaluateAudioCall::call(u"ds-key"_s, prompt, context);
    }

private:
    const config::DeploymentSettings* settings_;
};

TEST_F(OralControlFlowsTest, TheScorerIsTriedThreeTimesOneSecondApartAndAFailureLeavesNoStaleResult) {
    test::FakeDeepseekServer deepseek;
    ASSERT_TRUE(deepseek.listen());
    config::DeploymentSettings settings;
    // The address is known only once the server listens, so this has to come after listen.
    settings.set(u"deepseekHost"_s, deepseek.baseUrl());
    auto network = std::make_shared<NetworkChatServices>(&settings);
    // The flows get the shared base pointer through make; the typed one is kept to read pauses
    // afterwards.
    services = network;
    int calls = 0;
    bool failing = false;
    // The count goes up before the check, so calls 1 and 2 are answered with status 500 and call 3
    // with the score. The handler refers to the locals, so setting failing later changes its
    // answers at once.
    deepseek.setHandler([&](const test::RecordedRequest&) {
        ++calls;
        if (failing || calls <= 2) return test::FakeReply::json(R"({"error":{"message":"busy"}})", 500);
        return test::FakeReply::json(QByteArray::fromStdString(
            test::FakeDeepseekServer::chatReply(
                u"{\"score-content\": 8, \"score-expression\": 7, \"score-overall\": 15, \"remarks\": \"Good\"}"_s)
                .dump()));
    });
    auto f = make();
    view.answer = u"第一次"_s;
    run(f->evaluateManual());
    EXPECT_EQ(calls, 3);
    // Pauses fall between attempts only: three attempts make two, with none after the last.
    EXPECT_EQ(network->pauses, 2);
    EXPECT_EQ(f->result().scoreOverall(), 15.0);

    failing = true;
    // A new text is needed here, because the first one would be answered from the cache and never
    // reach the failing service.
    view.answer = u"第二次"_s;
    run(f->evaluateManual());
    EXPECT_EQ(calls, 6);
    // Three more failures bring calls from 3 to 6 and pauses from 2 to 4; the last failure is not
    // followed by a pause either.
    EXPECT_EQ(network->pauses, 4);
    // The 15 from the first answer has to be gone, or it would be shown as the score of the second
    // one. The list still keeps that earlier success.
    EXPECT_EQ(f->result().scoreOverall(), 0.0);
    EXPECT_EQ(f->statusMessage(), u"Evaluation failed. Please try again."_s);
    EXPECT_EQ(state.studentResultList().size(), 1);

    // With no host, nothing is sent and nothing is retried.
    settings.set(u"deepseekHost"_s, QString());
    view.answer = u"第三次"_s;
    // Emptied so that the last check concerns this run alone.
    network->notices.clear();
    run(f->evaluateManual());
    EXPECT_EQ(calls, 6);
    EXPECT_EQ(network->pauses, 4);
    EXPECT_EQ(f->statusMessage(), config::notSetUpText(config::OnlineService::AiScoring).english);
    EXPECT_TRUE(network->notices.isEmpty());  // said once, on the status line
}

}  // namespace
}  // namespace quillon
