// The oral assessment screen with the app's own services (callables, the
// shared speech session, DeepSeek, Azure pronunciation, Gemini, the consent
// dialog, file selection and the file saver) against the fake peers on
// 127.0.0.1. Only the microphone (spoken Mandarin from espeak-ng), the file
// dialogs and the one-second retry pause are stand-ins.

#include "app/custom_code/widgets/ai_consent_dialog/screen_ai_consent.h"
#include "app/app_state/lw_app_state.h"
#include "app/backend/config/deployment_settings.h"
#include "app/backend/firebase/backend_client.h"
#include "app/backend/firebase/remote_config.h"
#include "app/backend/gemini/gemini_environment.h"
#include "app/custom_code/actions/ai/ai_consent.h"
#include "app/custom_code/widgets/ai_consent_dialog/ai_consent_dialog.h"
#include "app/custom_code/actions/speech/speech_to_text_stop_listening.h"
#include "app/custom_code/widgets/oral_control/oral_control.h"
#include "app/custom_code/widgets/oral_control/oral_network_services.h"
#include "app/custom_code/widgets/oral_control/oral_results_view.h"
#include "app/loomwork/controls/flip_card.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/upload/file_picker.h"
#include "app/loomwork/upload_widgets/app_file_selection.h"
#include "app/loomwork/widget_util/file_saver.h"
#include "app/loomwork/widget_util/message_bar.h"
#include "tests/speech/speech_test_support.h"
#include "tests/support/fakes/fake_ali_asr_server.h"
#include "tests/support/fakes/fake_azure_speech_server.h"
#include "tests/support/fakes/fake_callables_server.h"
#include "tests/support/fakes/fake_deepseek_server.h"
#include "tests/support/fakes/fake_gemini_server.h"
#include "tests/support/fakes/fake_remote_config_server.h"
#include "tests/support/fakes/fake_tencent_asr_server.h"
#include "tests/support/fakes/fake_vision_server.h"
#include "app/backend/config/online_service_text.h"
#include "tests/support/test_documents.h"
#include "tests/support/test_helpers.h"
#include "tests/support/xlsx_reader.h"

#include <QApplication>
#include <QFileInfo>
#include <QCoro/QCoroTask>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace quillon {
namespace {

using test::FakeReply;
using test::RecordedRequest;
using test::turnEventLoop;
using test::waitUntil;

// The column order of the exported report. The export test compares the whole header row with this
// list and then reads the data row by position, so a moved column changes both checks. Column 0 is
// the file name and the other seven are compared together as one list.
const QStringList kReportHeaders{u"FileName"_s,     u"InputText"_s,    u"ScoreContent"_s, u"ScoreExpression"_s,
                           u"ScoreFluency"_s, u"ScoreOverall"_s, u"Remarks"_s,      u"RemarksChinese"_s};

// The app's services with the retry pause recorded instead of waited for.
class RecordedPauseServices : public oral::OralNetworkServices {
public:
    using OralNetworkServices::OralNetworkServices;
    // Completes at once without touching a timer, so repeated attempts follow each other
    // immediately and a test that fails all of them stays quick. The length asked for is kept,
    // which lets a test check both how many pauses there were and how long each was meant to be.
    QCoro::Task<void> retryPause(int milliseconds) override {
        pauses.append(milliseconds);
        co_return;
    }
    QList<int> pauses;
};

// Answers the app's request for files without opening a dialog. The screen's upload button still
// goes through the app's own file selection, which is handed this picker in SetUp.
class ScriptedPicker : public FilePicker {
public:
    // Both arguments are ignored, so neither the multiple-choice flag nor the list of file types
    // is checked here. A test must fill `next` before pressing upload.
    QCoro::Task<std::optional<QList<PickedFile>>> pickFiles(bool, std::optional<QStringList>) override {
        co_return next;
    }
    // Stays empty until a test sets it, and the same value is returned for each later pick.
    std::optional<QList<PickedFile>> next;
};

// Stands where the save dialog would be and keeps each complete request, bytes included, so a test
// can open the exported workbook without a file on disk.
class RecordingSaver : public FileSaver {
public:
    // The returned path is only made up from the request, for example "/saved/Report.xlsx" for
    // base name "Report" and extension "xlsx". Nothing is written there.
    QCoro::Task<QString> saveAs(SaveAsRequest request) override {
        saved.append(request);
        co_return u"/saved/"_s + request.baseName + u"."_s + request.extension;
    }
    QList<SaveAsRequest> saved;
};

// Fixture that wires the oral screen to one set of fake servers per test. The servers and counters
// are new for each test, but the settings, backend client, remote config, app state, microphone
// and speech session are shared by the whole process. SetUp therefore puts those into a known
// state and TearDown undoes what could leak into the next test.
class OralEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder belongs to this fixture, so preferences stored by one test do not reach the
        // next. It is set before the reset so that the instance used from here on works with the
        // new folder.
        Preferences::setDefaultFolder(prefsDir.path());
        Preferences::resetDefaultInstance();
        // Taken before the first assertion because TearDown runs even when SetUp stops early, and
        // TearDown uses this pointer without a check.
        mic = &test::sharedMicrophone();
        // These servers must be listening before their addresses are read into the settings and
        // the signed URL further down.
        ASSERT_TRUE(tencent.listen());
        ASSERT_TRUE(ali.listen());
        ASSERT_TRUE(remoteConfig.listen());

        auto& s = config::DeploymentSettings::instance();
        // Tests blank single hosts to act out a service that is not set up, so the settings are
        // built again from nothing each time.
        s.clear();
        s.set(u"backend.apiKey"_s, u"Kq7vTzR2mXw9LpB4nHc8JdF3sYg6Ue1Wa5Ot0Vi"_s);
        s.set(u"backend.appId"_s, u"1:123456789012:web:0123456789abcdef012345"_s);
        s.set(u"backend.messagingSenderId"_s, u"123456789012"_s);
        s.set(u"backend.projectId"_s, u"quillon-test"_s);
        s.set(u"remoteConfigHost"_s, remoteConfig.url().toString());
        s.set(u"callablesHost"_s, callables.baseUrl());
        s.set(u"deepseekHost"_s, deepseek.baseUrl());
        s.set(u"azureSpeechHost"_s, azure.host());
        s.set(u"geminiHost"_s, gemini.baseUrl());
        // Unlike the other hosts this is not the fake's address. The app builds an unsigned URL
        // with it and sends that for signing, and the signing reply then carries the fake's own
        // URL. A test can thus check what was sent for signing while the connection itself stays
        // on 127.0.0.1.
        s.set(u"tencentAsrHost"_s, u"asr.example.org"_s);
        s.set(u"aliGatewayHost"_s, ali.gatewayHost());
        s.set(u"visionHost"_s, vision.baseUrl());
        // The keys travel the app's normal way, from remote config to the request. The fakes are
        // told to expect these same values, so a key that is lost or mixed up on the way shows as
        // a refused request.
        remoteConfig.setEntries({{"DeepSeekAPIKEY", "ds-key"},
                                 {"azureSpeechKey", "az-key"},
                                 {"GeminiAPIKey", "gm-key"},
                                 {"GCVisionAPIKey", "cv-key"}});
        // Both singletons may still hold what an earlier test loaded. They are reset after the
        // settings are written and before they are initialised, so they start from this test's
        // hosts.
        BackendClient::instance().resetForTests();
        RemoteConfig::instance().resetForTests();
        // waitFor runs an event loop until the task has finished, so the client is ready before
        // remote config is initialised below.
        QCoro::waitFor([]() -> QCoro::Task<void> {
            co_await initFirebase(BackendClient::instance(), config::DeploymentSettings::instance());
        }());
        QCoro::waitFor(RemoteConfig::instance().initialize());
        setDefaultConfigReader([](const QString& key) { return getRemoteConfigString(key); });
        // Stops here if the fetch from the fake failed. Without this check the failure would turn
        // up later as a scoring or speech error that is harder to trace.
        ASSERT_EQ(getRemoteConfigString(u"DeepSeekAPIKEY"_s), u"ds-key"_s);

        callables.setResult(u"signTencentRequest"_s, {{"signedUrl", tencent.signedUrl().toStdString()}});
        callables.setResult(u"generateAliToken"_s,
                            {{"token", "tok-1"}, {"expires", 1700000000}, {"appKey", "ali-app"}});
        // Must match the token and app key in the callable's reply above. A session is then
        // accepted only when the app has really fetched the token and passed it on.
        ali.setExpectedToken(u"tok-1"_s);
        ali.setExpectedAppKey(u"ali-app"_s);
        azure.setExpectedKey("az-key");
        gemini.setExpectedKey(u"gm-key"_s);
        // The handler uses the fixture through `this`. The server is a member of the same fixture,
        // so it does not outlive what the handler refers to.
        deepseek.setHandler([this](const RecordedRequest& request) { return answerChat(request); });

        // The picker is shared with the app rather than handed over, so a test can still set
        // `picker->next` after this point.
        appFileSelection().setCollaborators({picker, [] { return qint64(1700000000000000); }, {}});
        setFileSaver(saver);

        LWAppState& state = LWAppState::instance();
        // Several tests count the entries of this list, and the app state outlives each test, so
        // it has to start empty.
        state.studentResultList().clear();
        state.setTtsEngine(STTEngine::Tencent);
        // One test changes the level and TearDown does not put it back. Setting it here is what
        // makes the level menu start with its first entry checked.
        state.setStudent(StudentLevel::Primary1);
        // Spoken once per test and kept as raw samples. The value is missing when the speech
        // program or its voice is not installed, and the test then stops with the message below.
        const std::optional<QByteArray> spoken = test::mandarinSpeechPcm(u"我喜欢学习中文。"_s);
        ASSERT_TRUE(spoken) << "espeak-ng with its Mandarin voice is needed";
        speech = *spoken;
    }

    void TearDown() override {
        // The microphone is shared by all tests, and one case refuses its permission. A test that
        // fails halfway through that case must not leave it refused.
        mic->setPermission(true);
        // The shell owns the screen, so the plain pointer is dropped before the shell deletes it.
        control = nullptr;
        shell.reset();
        // The speech session is shared and outlives the screen. Waiting for it to stop keeps a
        // recording left over by a failed test from running on into the next one.
        QCoro::waitFor(speech::speechToTextStopListening());
        // The app holds shared pointers to the picker and the saver, so they are taken back here
        // instead of staying in use after the fixture is gone.
        appFileSelection().setCollaborators({});
        setFileSaver(nullptr);
        config::DeploymentSettings::instance().clear();
        BackendClient::instance().resetForTests();
        RemoteConfig::instance().resetForTests();
        setDefaultConfigReader({});
        LWAppState::instance().setTtsEngine(STTEngine::Tencent);
        LWAppState::instance().studentResultList().clear();
    }

    // The chat model: corrections get `corrected` punctuation added, scoring
    // prompts the scores (or a server error while `scorerFails`).
    FakeReply answerChat(const RecordedRequest& request) {
        // A wrong or missing key gets 401, so each test that reaches a score also shows that the
        // key from remote config arrived in the header.
        if (request.header("Authorization") != "Bearer ds-key") return FakeReply::json("{}", 401);
        const auto body = nlohmann::json::parse(request.body.toStdString(), nullptr, false);
        const QString prompt = QString::fromStdString(body["messages"][0]["content"].get<std::string>());
        QString content;
        // The two kinds of prompt are told apart by the reply field they ask for. Anything that
        // does not mention this field is taken as a scoring prompt, so rewording the correction
        // prompt without it would send corrections down the scoring path.
        if (prompt.contains(u"corrected_text"_s)) {
            ++corrections;
            // Takes everything after the first marker line, which is the transcript itself. With
            // "我喜欢学习中文" after the marker the reply is "我喜欢学习中文！". The added mark lets tests tell
            // corrected text from what the recogniser delivered.
            const QString text = prompt.section(u"转录文本：\n"_s, 1).trimmed();
            content = QString::fromStdString(nlohmann::json{{"corrected_text", (text + u"！"_s).toStdString()}}.dump());
        } else {
            // Recorded before the failure check, so failed attempts are counted as well. The retry
            // test relies on this to see three prompts.
            scoringPrompts.append(prompt);
            if (scorerFails) return FakeReply::json(R"({"error":{"message":"busy"}})", 500);
            // The JSON comes inside a code fence, so the app has to unwrap it before parsing. The
            // parts add up to the overall score, 8 + 7 + 0 = 15. The zero fluency matters too: the
            // result bars leave it out while the report still lists it as 0.0.
            content =
                u"```json\n{\"score-content\": 8, \"score-expression\": 7, \"score-fluency\": 0, "
                u"\"score-overall\": 15, \"remarks\": \"Clear and lively.\", \"remarks-Chinese\": \"说得清楚。\"}\n```"_s;
        }
        return FakeReply::json(QByteArray::fromStdString(test::FakeDeepseekServer::chatReply(content).dump()));
    }

    // Builds the screen inside a fresh shell. The default size gives the wide layout with both
    // sides on show, and a width of 500 gives the narrow one with the flip card. A test that opens
    // the screen more than once resets `shell` and `control` in between.
    void open(int w = 1000, int h = 800) {
        shell = std::make_unique<QWidget>();
        shell->resize(w, h);
        // Owned by the shell. It is created before the screen so that there is a place for
        // messages from the start.
        new MessageBarHost(shell.get());
        // The screen uses the same speech session that TearDown stops. The services also hold the
        // shell as a plain pointer, so a new object is made for each shell.
        services = std::make_shared<RecordedPauseServices>(
            shell.get(), LWAppState::instance(),
            []() -> speech::SpeechToTextService& { return test::sharedSession(); });
        control = new OralControl(w, h, nullptr, services, LWAppState::instance(), shell.get());
        auto* layout = new QVBoxLayout(shell.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(control);
        shell->show();
        // Keeps each text the field has shown, in order, which is how a test can see partial
        // transcripts that the final text has since replaced. The connection ends with the screen,
        // because the screen is its context object.
        QObject::connect(control->inputField(), &QPlainTextEdit::textChanged, control,
                         [this] { shown.append(control->inputField()->toPlainText()); });
    }

    // Agrees in the consent notice when it comes up.
    void acceptConsent() {
        // The notice appears some time after the press, so the search is repeated until a dialog
        // exists and is visible. The pointer found by the last try is the one clicked.
        AiConsentDialog* dialog = nullptr;
        const bool up =
            waitUntil([&] { return (dialog = shell->findChild<AiConsentDialog*>()) && dialog->isVisible(); });
        ASSERT_TRUE(up);
        dialog->agreeButton()->click();
    }

    // Starts recording through the recogniser the app state picks (agreeing
    // in the consent notice when `consent`) and speaks `pcm`.
    void record(const QByteArray& pcm, bool consent = false) {
        // With `consent` false the consent must already have been stored, otherwise the notice
        // stays up and the wait for the microphone fails. A failed assertion in this helper leaves
        // only the helper, and the calling test goes on.
        control->recordButton()->click();
        if (consent) acceptConsent();
        ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
        EXPECT_TRUE(control->isRecording());
        // The audio is 16 kHz mono with 16-bit samples, which is 32000 bytes a second, so each
        // chunk of 3200 bytes holds a tenth of a second.
        mic->deliverInChunks(pcm, 3200);
    }
    void stopRecording() {
        // The same button starts and stops. The wait is for the status text and not just for the
        // microphone to go quiet, because the tests read the corrected text straight after this
        // helper returns.
        control->recordButton()->click();
        ASSERT_TRUE(waitUntil([&] { return control->statusMessage().startsWith(u"Recording complete"_s); }, 10000));
    }

    void evaluate() {
        control->evaluateButton()->click();
        ASSERT_TRUE(waitUntil(
            [&] {
                // Success and failure both satisfy this, as "Evaluation complete!" and "Evaluation
                // failed. Please try again." begin alike. The caller has to check which of the two
                // it got.
                return !control->isProcessing() && control->statusMessage().startsWith(u"Evaluation"_s) &&
                       control->statusMessage() != u"Evaluating..."_s;
            },
            10000));
    }

    // The message bar on show and whether it is drawn in `colour`.
    QString barMessage() const { return MessageBarHost::of(control)->currentMessage(); }
    bool barDrawnIn(const QColor& colour) const {
        // The bar is drawn into an image and searched for one pixel of exactly this colour.
        // Smoothed edges and text do not matter, since the plain background keeps the exact value.
        const QImage image = MessageBarHost::of(control)->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).rgb() == colour.rgb()) return true;
        return false;
    }

    // Labels in the order the bars are shown, so a comparison checks which scores are present as
    // well as their order.
    QStringList barLabels() const {
        QStringList labels;
        for (const auto& item : control->resultsView()->items()) labels.append(item.label);
        return labels;
    }

    QTemporaryDir prefsDir;
    // Not owned: the microphone is shared and outlives the fixture.
    test::FakePcmRecorder* mic = nullptr;
    test::FakeTencentAsrServer tencent;
    test::FakeAliAsrServer ali;
    test::FakeCallablesServer callables;
    test::FakeDeepseekServer deepseek;
    test::FakeAzureSpeechServer azure;
    test::FakeGeminiServer gemini;
    test::FakeRemoteConfigServer remoteConfig;
    test::FakeVisionServer vision;
    std::shared_ptr<ScriptedPicker> picker = std::make_shared<ScriptedPicker>();
    std::shared_ptr<RecordingSaver> saver = std::make_shared<RecordingSaver>();
    std::shared_ptr<RecordedPauseServices> services;
    std::unique_ptr<QWidget> shell;
    // Owned by the shell and valid only while the shell exists, so the two are always cleared
    // together.
    OralControl* control = nullptr;
    // Raw samples without a WAV header. Tests that need a file wrap them first.
    QByteArray speech;
    QStringList shown;
    QStringList scoringPrompts;
    int corrections = 0;
    bool scorerFails = false;
};

TEST_F(OralEndToEndTest, RecordCorrectEvaluateAndExportThroughTheRealServices) {
    tencent.setSentences({u"我喜欢学习中文"_s});
    // The sentence is completed once as many bytes have come in as were spoken. Until then the
    // recogniser sends partial texts, which the check on `shown` needs.
    tencent.setBytesPerSentence(int(speech.size()));
    open();
    // The level chip's menu: the six levels in order, the current one checked.
    QStringList levels;
    bool currentChecked = false;
    // The click on the level chip does not return while its menu is open, so the code that
    // inspects the menu has to be queued before the click.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* a : menu->actions()) levels.append(a->text());
        // The first half is null for an empty menu, which stops the indexed access after it.
        currentChecked = menu->actions().value(0) && menu->actions()[0]->isChecked();
        // Counting starts at zero, so entry 3 is Primary 4. Triggering an action from code does
        // not close the menu, so it is closed by hand to let the click return.
        menu->actions()[3]->trigger();
        menu->close();
    });
    control->levelButton()->click();
    EXPECT_EQ(levels, (QStringList{u"Primary 1"_s, u"Primary 2"_s, u"Primary 3"_s, u"Primary 4"_s, u"Primary 5"_s,
                                   u"Primary 6"_s}));
    EXPECT_TRUE(currentChecked);
    EXPECT_EQ(LWAppState::instance().student(), StudentLevel::Primary4);
    EXPECT_TRUE(control->levelButton()->text().startsWith(u"P4"_s));

    // Consent has not been given in this fixture yet, so the notice must come up here. The later
    // evaluation then shows that the answer was remembered.
    record(speech, true);
    ASSERT_TRUE(waitUntil([&] { return control->inputField()->toPlainText() == u"我喜欢学习中文"_s; }));
    // Partial texts came first, growing towards the sentence.
    ASSERT_GE(shown.size(), 2);
    EXPECT_TRUE(u"我喜欢学习中文"_s.startsWith(shown.first()));
    EXPECT_NE(shown.first(), u"我喜欢学习中文"_s);
    const nlohmann::json signing = callables.lastData(u"signTencentRequest"_s);
    EXPECT_TRUE(QString::fromStdString(signing["unsignedUrl"].get<std::string>()).contains(u"asr.example.org"_s));

    stopRecording();
    EXPECT_EQ(control->inputField()->toPlainText(), u"我喜欢学习中文！"_s);
    EXPECT_TRUE(control->isAudio());
    EXPECT_EQ(corrections, 1);
    // The bytes of all audio frames together equal what was spoken, so nothing was dropped,
    // repeated or converted on the way.
    EXPECT_EQ(tencent.binaryBytes(), speech);

    evaluate();
    EXPECT_EQ(control->statusMessage(), u"Evaluation complete!"_s);
    EXPECT_EQ(shell->findChildren<AiConsentDialog*>().size(), 0);  // asked once only
    ASSERT_EQ(scoringPrompts.size(), 1);
    EXPECT_TRUE(scoringPrompts[0].contains(u"华文口试表现"_s));
    EXPECT_TRUE(scoringPrompts[0].contains(u"我喜欢学习中文！"_s));
    EXPECT_EQ(control->result().scoreOverall(), 15.0);
    EXPECT_EQ(control->result().remarks(), u"Clear and lively."_s);
    ASSERT_TRUE(control->pronResult());
    EXPECT_EQ(control->pronResult()->accuracyScore(), 95.0);
    // Azure got the recording as WAV with the corrected text as the reference.
    ASSERT_EQ(azure.requestCount(), 1);
    EXPECT_TRUE(azure.lastRequest().body.startsWith("RIFF"));
    // The plain WAV header takes 44 bytes, and what follows must be the recorded samples
    // unchanged.
    EXPECT_EQ(azure.lastRequest().body.mid(44), speech);

    // The result side: wide layout, both sides on show.
    EXPECT_TRUE(control->isWideLayout());
    EXPECT_TRUE(control->backSide()->isVisible());
    // The first three come from the scoring reply and the rest from the pronunciation service.
    // "Fluency" is absent because its score was 0, and "Pron Fluency" is a separate value.
    EXPECT_EQ(barLabels(), (QStringList{u"Content"_s, u"Expression"_s, u"Overall"_s, u"Accuracy"_s, u"Pron Fluency"_s,
                                        u"Prosody"_s, u"Complete"_s, u"Pron Score"_s}));
    EXPECT_EQ(control->resultsView()->bandText(), u"Good effort!"_s);  // 15 of the 20 points
    EXPECT_EQ(control->remarksLabel()->text(), u"Clear and lively."_s);
    EXPECT_FALSE(control->downloadReportButton()->isHidden());

    control->downloadReportButton()->click();
    ASSERT_TRUE(waitUntil([&] { return saver->saved.size() == 1; }));
    EXPECT_TRUE(saver->saved[0].baseName.startsWith(u"Student_Report_"_s));
    EXPECT_EQ(saver->saved[0].extension, u"xlsx"_s);
    const auto book = test::readXlsx(saver->saved[0].bytes);
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    EXPECT_EQ(book.sheetNames, QStringList{u"Report"_s});
    // One header row and one row for the single answer evaluated.
    ASSERT_EQ(book.rows.size(), 2);
    EXPECT_EQ(book.rows[0], kReportHeaders);
    const QStringList row = book.rows[1];
    // The recording's own file, named uniquely in the temporary folder.
    EXPECT_TRUE(QFileInfo(row.value(0)).fileName().startsWith(u"recording_"_s)) << row.value(0).toStdString();
    // Whole scores are written with one decimal, so 8 becomes "8.0". The text column holds the
    // corrected transcript, not the recognised one.
    EXPECT_EQ(row.mid(1), (QStringList{u"我喜欢学习中文！"_s, u"8.0"_s, u"7.0"_s, u"0.0"_s, u"15.0"_s,
                                       u"Clear and lively."_s, u"说得清楚。"_s}));
}

TEST_F(OralEndToEndTest, AlibabaCloudRecognisesWhenTheAppStatePicksIt) {
    LWAppState::instance().setTtsEngine(STTEngine::AliCloud);
    ali.setSentences({u"老师好"_s});
    ali.setBytesPerSentence(int(speech.size()));
    ASSERT_TRUE(QCoro::waitFor(setAiConsentAccepted()));
    open();
    record(speech);
    ASSERT_TRUE(waitUntil([&] { return control->inputField()->toPlainText() == u"老师好"_s; }));
    // The token fetched through the callable is also kept in the app state.
    EXPECT_EQ(LWAppState::instance().aliCloudToken().token(), u"tok-1"_s);
    ASSERT_EQ(ali.startFrames().size(), 1);
    // Shows that the engine setting decides alone: the other recogniser was not contacted at all.
    EXPECT_EQ(tencent.connectionCount(), 0);
    stopRecording();
    EXPECT_EQ(control->inputField()->toPlainText(), u"老师好！"_s);
}

TEST_F(OralEndToEndTest, TheSentenceSaidJustBeforeStopIsRecognisedWithEveryEngine) {
    ASSERT_TRUE(QCoro::waitFor(setAiConsentAccepted()));
    for (const STTEngine engine : {STTEngine::Tencent, STTEngine::AliCloud}) {
        LWAppState::instance().setTtsEngine(engine);
        // The recogniser needs more audio than was said to end the sentence by itself.
        tencent.setSentences({u"我喜欢学习中文"_s});
        // With the target twice the length of the speech, only half of what is needed ever
        // arrives. The full sentence can then come only from the way stopping ends the session.
        tencent.setBytesPerSentence(int(speech.size()) * 2);
        ali.setSentences({u"我喜欢学习中文"_s});
        ali.setBytesPerSentence(int(speech.size()) * 2);
        open();
        record(speech);
        // Waits for some partial text first, so the stop below happens in the middle of a sentence
        // and not before recognition has begun.
        ASSERT_TRUE(waitUntil([&] { return !control->inputField()->toPlainText().isEmpty(); }));
        EXPECT_NE(control->inputField()->toPlainText(), u"我喜欢学习中文"_s);  // only partial so far
        stopRecording();
        EXPECT_EQ(control->inputField()->toPlainText(), u"我喜欢学习中文！"_s) << enumText(engine).toStdString();
        shell.reset();
        control = nullptr;
    }
}

TEST_F(OralEndToEndTest, AStartThatFailsIsShownInRedAndTheScreenGoesBackToIdle) {
    ASSERT_TRUE(QCoro::waitFor(setAiConsentAccepted()));
    // A server listens for a moment to obtain a port and is destroyed at the end of the block. The
    // number then belongs to a port where nothing listens, so connecting to it fails.
    quint16 closedPort = 0;
    {
        test::FakeTencentAsrServer gone;
        ASSERT_TRUE(gone.listen());
        closedPort = gone.port();
    }
    // One way a start can fail. `arrange` runs just before the screen is opened, and `message` is
    // the exact text the user must see.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString message;
    };
    // The cases break the start at different stages: signing, connecting, opening the microphone,
    // and the settings. Each must end in its own message.
    const QList<Case> cases{
        {"signing refused", [&] { callables.setError(u"signTencentRequest"_s, u"INTERNAL"_s, u"down"_s, 500); },
         u"Speech recognition could not start: the speech service refused the sign-in. Try again later."_s},
        {"recogniser unreachable",
         [&] {
             callables.setResult(u"signTencentRequest"_s,
                                 {{"signedUrl", u"ws://127.0.0.1:%1/asr/v2"_s.arg(closedPort).toStdString()}});
         },
         u"Could not reach the speech recognition service. Check the internet connection and try again."_s},
        {"microphone refused", [&] { mic->setPermission(false); },
         u"The microphone could not be used. Check that one is connected and that Quillon may use it."_s},
        {"not set up", [&] { config::DeploymentSettings::instance().set(u"callablesHost"_s, QString()); },
         config::notSetUpText(config::OnlineService::SpeechRecognition).english},
    };
    for (const Case& c : cases) {
        c.arrange();
        open();
        // The shared microphone counts starts over all tests and cases, so the checks compare with
        // this value instead of zero.
        const int starts = mic->startCount();
        control->recordButton()->click();
        ASSERT_TRUE(waitUntil([&] { return !barMessage().isEmpty(); }, 10000)) << c.name;
        EXPECT_EQ(barMessage(), c.message) << c.name;
        EXPECT_TRUE(barDrawnIn(QColor(229, 57, 53))) << c.name;  // red: a failure
        EXPECT_FALSE(control->isRecording()) << c.name;
        EXPECT_TRUE(control->recordButton()->isEnabled());
        EXPECT_EQ(mic->startCount(), starts);
        EXPECT_FALSE(mic->isRecording());
        // A press now starts afresh rather than stop a recording that never was.
        callables.setResult(u"signTencentRequest"_s, {{"signedUrl", tencent.signedUrl().toStdString()}});
        config::DeploymentSettings::instance().set(u"callablesHost"_s, callables.baseUrl());
        mic->setPermission(true);
        // A single chunk is enough to show that the press started a recording.
        record(speech.left(3200));
        control->recordButton()->click();
        // Waits only for the recording to end and not for the completion status, so this step does
        // not depend on what was recognised from so short a sound.
        ASSERT_TRUE(waitUntil([&] { return !control->isRecording() && !mic->isRecording(); }));
        shell.reset();
        control = nullptr;
    }
}

TEST_F(OralEndToEndTest, DecliningTheConsentNoticeSendsNothingAndItComesBackNextTime) {
    const int starts = mic->startCount();
    open();
    // Text is needed so that evaluating gets as far as the consent notice.
    control->inputField()->setPlainText(u"我的回答"_s);
    // Declines the notice the press brings up; it must come up every time.
    const auto decline = [&](QPushButton* press) {
        press->click();
        QPointer<AiConsentDialog> dialog;
        ASSERT_TRUE(waitUntil([&] {
            // A notice that was declined earlier may still be a child of the shell, so all of them
            // are looked through and only a visible one counts.
            for (AiConsentDialog* d : shell->findChildren<AiConsentDialog*>())
                if (d->isVisible()) dialog = d;
            return !dialog.isNull();
        }));
        dialog->declineButton()->click();
        // The dialog may be hidden or already deleted after the click. The guarded pointer turns
        // null on deletion, so both count as closed.
        ASSERT_TRUE(waitUntil([&] { return dialog.isNull() || !dialog->isVisible(); }));
        // Lets work queued by the decline run before the next press.
        QCoreApplication::processEvents();
    };
    decline(control->evaluateButton());
    decline(control->evaluateButton());
    decline(control->recordButton());
    ASSERT_TRUE(waitUntil([&] { return !control->isProcessing(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(control->isRecording());
    // Neither the text nor a signing request left the app, and the microphone was not started.
    EXPECT_EQ(deepseek.requestCount(), 0);
    EXPECT_EQ(callables.requestCount(), 0);
    EXPECT_EQ(mic->startCount(), starts);
    EXPECT_TRUE(control->statusMessage().isEmpty());
    EXPECT_FALSE(QCoro::waitFor(aiConsentAlreadyAccepted()));
    // Each decline is said, so the press does not seem to do nothing.
    EXPECT_EQ(barMessage(), aiConsentDeclinedText(false));
}

TEST_F(OralEndToEndTest, APdfIsReadPageByPageLikeOnTheOtherScreens) {
    ASSERT_TRUE(QCoro::waitFor(setAiConsentAccepted()));
    const QByteArray pdf = test::makeTestPdf(3);
    vision.setDetectedText(u"我的作文"_s);
    vision.setExpectedKey(u"cv-key"_s);
    // The upper-case extension checks that file types are recognised whatever their case.
    picker->next = QList<PickedFile>{{u"Essay.PDF"_s, u"/picked/Essay.PDF"_s, pdf}};
    open();
    control->uploadButton()->click();
    ASSERT_TRUE(waitUntil(
        [&] { return !control->isProcessing() && control->statusMessage().startsWith(u"Completed: "_s); }, 10000));
    // One request per page, each one page's image, never one tall image of them all.
    EXPECT_EQ(vision.requestCount(), 3);
    const QImage page = QImage::fromData(QByteArray::fromBase64(vision.lastImageContent().toLatin1()), "PNG");
    ASSERT_FALSE(page.isNull());
    EXPECT_LT(page.height(), page.width());  // a page is wider than high, three stacked would not be
    EXPECT_EQ(control->statusMessage(), u"Completed: Essay.PDF"_s);  // the picked name, not the upload's
    EXPECT_FALSE(control->isAudio());
}

TEST_F(OralEndToEndTest, ScoringThatIsNotSetUpIsSaidOnceInTheUsersLanguage) {
    ASSERT_TRUE(QCoro::waitFor(setAiConsentAccepted()));
    // An empty host is how a service counts as not set up. Consent was given above, so it cannot
    // be what stops the evaluation.
    config::DeploymentSettings::instance().set(u"deepseekHost"_s, QString());
    open();
    control->inputField()->setPlainText(u"我的回答"_s);
    control->evaluateButton()->click();
    const QString english = config::notSetUpText(config::OnlineService::AiScoring).english;
    ASSERT_TRUE(waitUntil([&] { return !control->isProcessing() && control->statusMessage() == english; }));
    // Said once, on the status line under the answer, as a failure.
    EXPECT_EQ(control->flows().statusKind(), oral::NoticeKind::failure);
    EXPECT_TRUE(barMessage().isEmpty());
    EXPECT_TRUE(services->pauses.isEmpty());  // no retry of a call that cannot be made
    EXPECT_EQ(deepseek.requestCount(), 0);
}

TEST_F(OralEndToEndTest, ClosingTheScreenStopsARunningRecording) {
    ASSERT_TRUE(QCoro::waitFor(setAiConsentAccepted()));
    open();
    // Two chunks of 3200 bytes, and the wait below makes sure both have reached the recogniser
    // before the screen is closed.
    record(speech.left(6400));
    ASSERT_TRUE(waitUntil([&] { return tencent.binaryFrames().size() == 2; }));
    control = nullptr;
    shell.reset();
    // Closing the screen must end both halves of the recording: the microphone here and the
    // connection to the recogniser below.
    ASSERT_TRUE(waitUntil([&] { return !mic->isRecording(); }));
    EXPECT_TRUE(waitUntil([&] { return tencent.closedCount() == 1; }));
}

TEST_F(OralEndToEndTest, UploadedRecordingIsTranscribedCorrectedScoredAndPronounced) {
    ASSERT_TRUE(QCoro::waitFor(setAiConsentAccepted()));
    // The spoken answer as a 16 kHz mono 16-bit WAV file, as a pupil would upload it.
    const QByteArray file = test::wavFile(speech);
    // An uploaded recording is transcribed by Gemini, not by the live recognisers. The correction
    // step then adds its mark as it does for speech.
    gemini.setReplyText(u"我喜欢学习中文"_s);
    picker->next = QList<PickedFile>{{u"Answer.WAV"_s, u"/picked/Answer.WAV"_s, file}};
    open();
    control->uploadButton()->click();
    ASSERT_TRUE(waitUntil(
        [&] { return !control->isProcessing() && control->statusMessage().startsWith(u"Completed: "_s); }, 10000));
    EXPECT_TRUE(control->isAudio());
    EXPECT_EQ(control->inputField()->toPlainText(), u"我喜欢学习中文！"_s);
    EXPECT_EQ(control->result().scoreOverall(), 15.0);
    // The extension keeps the case of the picked file.
    EXPECT_TRUE(control->result().fileName().endsWith(u".WAV"_s)) << control->result().fileName().toStdString();
    ASSERT_EQ(gemini.requestCount(), 1);
    ASSERT_EQ(azure.requestCount(), 1);
    // An uploaded WAV goes to the pronunciation service byte for byte. A live recording differs in
    // that a header is put in front of its samples.
    EXPECT_EQ(azure.lastRequest().body, file);
}

// Play on an uploaded recording plays it through the app's own player to its
// end; the screen then plays it again and stays usable.
TEST_F(OralEndToEndTest, AnUploadedRecordingPlaysToItsEndAndCanBePlayedAgain) {
    ASSERT_TRUE(QCoro::waitFor(setAiConsentAccepted()));
    gemini.setReplyText(u"我喜欢学习中文"_s);
    picker->next = QList<PickedFile>{{u"Answer.wav"_s, u"/picked/Answer.wav"_s, test::wavFile(speech)}};
    open();
    control->uploadButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !control->isProcessing() && control->isAudio(); }, 10000));
    // The second round shows that the end of the first one left the player ready to start again.
    for (int round = 0; round < 2; ++round) {
        control->playButton()->click();
        // Playing starts (or the player reports it cannot), then ends by itself.
        waitUntil([&] { return control->isPlaying(); }, 3000);
        ASSERT_TRUE(waitUntil([&] { return !control->isPlaying(); }, 15000)) << round;
        turnEventLoop();  // what runs after the end runs
    }
    EXPECT_TRUE(control->playButton()->isEnabled());
    EXPECT_EQ(control->inputField()->toPlainText(), u"我喜欢学习中文！"_s);
}

TEST_F(OralEndToEndTest, TypedTextIsScoredWithTheOralPromptAndNoPronunciation) {
    ASSERT_TRUE(QCoro::waitFor(setAiConsentAccepted()));
    open();
    // Pressed with nothing entered, which must bring a request for input and no scoring prompt, as
    // the count of one further down confirms.
    control->evaluateButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !barMessage().isEmpty(); }));
    EXPECT_EQ(barMessage(), u"Please record, upload, or type text first."_s);
    EXPECT_TRUE(barDrawnIn(QColor(255, 152, 0)));  // orange: a request
    control->clearAll();
    control->inputField()->setPlainText(u"我家有一只小狗"_s);
    evaluate();
    EXPECT_EQ(control->statusMessage(), u"Evaluation complete!"_s);
    ASSERT_EQ(scoringPrompts.size(), 1);
    EXPECT_TRUE(scoringPrompts[0].contains(u"华文口试表现"_s));
    // Typed text has no audio to judge, so the pronunciation service is not called and its bars
    // are missing from the result.
    EXPECT_EQ(azure.requestCount(), 0);
    EXPECT_FALSE(control->pronResult());
    EXPECT_EQ(barLabels(), (QStringList{u"Content"_s, u"Expression"_s, u"Overall"_s}));
}

TEST_F(OralEndToEndTest, FailingScorerIsTriedThreeTimesThenReportedWithNoStaleResult) {
    ASSERT_TRUE(QCoro::waitFor(setAiConsentAccepted()));
    open();
    // A successful first round leaves a result on the screen, which the failing round must then
    // remove.
    control->inputField()->setPlainText(u"第一次回答"_s);
    evaluate();
    ASSERT_EQ(control->result().scoreOverall(), 15.0);

    scorerFails = true;
    // Cleared so that the count below covers the second round alone.
    scoringPrompts.clear();
    // The text has to differ from the first. The same text at the same level would be answered
    // from the cache and the failing scorer would not be asked.
    control->inputField()->setPlainText(u"第二次回答"_s);
    evaluate();
    EXPECT_EQ(scoringPrompts.size(), 3);
    // Three attempts have two pauses between them, and there is none after the last.
    EXPECT_EQ(services->pauses, (QList<int>{1000, 1000}));
    EXPECT_EQ(control->statusMessage(), u"Evaluation failed. Please try again."_s);
    // Said once, on the status line, as a failure.
    EXPECT_EQ(control->flows().statusKind(), oral::NoticeKind::failure);
    EXPECT_TRUE(barMessage().isEmpty());
    EXPECT_EQ(control->result().scoreOverall(), 0.0);
    EXPECT_EQ(barLabels(), QStringList());
    // Only the first answer is in the list, so a failed evaluation adds no entry.
    EXPECT_EQ(LWAppState::instance().studentResultList().size(), 1);
    EXPECT_FALSE(control->isProcessing());
}

TEST_F(OralEndToEndTest, SameTextAtTheSameLevelIsAnsweredFromTheCache) {
    ASSERT_TRUE(QCoro::waitFor(setAiConsentAccepted()));
    open();
    control->inputField()->setPlainText(u"同一个回答"_s);
    evaluate();
    // Taken after the first evaluation, so the checks below measure only what later presses add.
    const int requests = deepseek.requestCount();
    evaluate();
    EXPECT_EQ(deepseek.requestCount(), requests);
    EXPECT_EQ(control->statusMessage(), u"Evaluation complete!"_s);
    EXPECT_EQ(control->result().scoreOverall(), 15.0);
    // The cached answer is shown again but not listed a second time, so the report would not
    // repeat it.
    EXPECT_EQ(LWAppState::instance().studentResultList().size(), 1);

    // The text stays the same and only the level moves away from the one set in SetUp, so the
    // extra request can come from nothing else.
    control->pickLevel(4);  // another level is another key
    evaluate();
    EXPECT_EQ(deepseek.requestCount(), requests + 1);
}

TEST_F(OralEndToEndTest, NarrowWindowTurnsTheFlipCardToTheResultsAndBack) {
    ASSERT_TRUE(QCoro::waitFor(setAiConsentAccepted()));
    // Narrow enough for the single-sided layout, where the answer and the results share one flip
    // card.
    open(500, 700);
    ASSERT_FALSE(control->isWideLayout());
    ASSERT_NE(control->flipCard(), nullptr);
    control->inputField()->setPlainText(u"你好老师"_s);
    evaluate();
    EXPECT_TRUE(control->showingResults());
    EXPECT_FALSE(control->flipCard()->isFront());
    // The card reports its new side while the turn is still running, so the visibility of the
    // results is checked only once the turn has ended.
    ASSERT_TRUE(waitUntil([&] { return !control->flipCard()->isTurning(); }));
    EXPECT_TRUE(control->backSide()->isVisible());
    EXPECT_FALSE(control->backToInputButton()->isHidden());
    // Going back changes the side at once, so the two checks that follow need no wait.
    control->backToInputButton()->click();
    EXPECT_FALSE(control->showingResults());
    EXPECT_TRUE(control->flipCard()->isFront());
}

}  // namespace
}  // namespace quillon
