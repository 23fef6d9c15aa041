// The Oral2 page against the fake callables, recognisers and AI services:
// a recording through each engine, uploads of an image and a PDF read by
// OCR, evaluation that shows its result (and says so when the reply is
// dropped), the layout switch, export and clear.

#include "app/custom_code/actions/speech/pronunciation_assessment.h"
#include "app/loomwork/controls/lw_button_widget.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/widget_util/file_saver.h"
#include "app/backend/config/online_service_text.h"
#include "app/pages/quill/oral2/oral2_widget.h"
#include "tests/support/test_documents.h"
#include "tests/oral2/oral_test_support.h"
#include "tests/support/fakes/fake_azure_speech_server.h"
#include "tests/support/fakes/fake_platform_audio_player.h"
#include "tests/support/test_helpers.h"
#include "tests/support/xlsx_reader.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <nlohmann/json.hpp>

using namespace quillon;
using quillon::test::waitUntil;

namespace {

// Stands in for the save dialog: it keeps each request in memory, so a test can read the report's
// bytes back, and answers with a made-up path as if the user had chosen one.
class KeptSaver : public FileSaver {
public:
    QCoro::Task<QString> saveAs(SaveAsRequest request) override {
        saved.push_back(request);
        co_return QStringLiteral("/chosen/") + request.baseName;
    }
    std::vector<SaveAsRequest> saved;
};

// The tests need a real, decodable image, but the text on it is not what comes back: the fake OCR
// service answers with whatever the test set. The painter is ended before the image is saved, so
// that no painting is still active on it.
QByteArray pngWithText() {
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawText(QPointF(10, 30), QStringLiteral("Hi"));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Two pages, so that a PDF upload shows up as two OCR requests.
QByteArray twoPagePdf() { return test::makeTestPdf(2); }

// One chat reply that serves both the correction and the scoring.
QString assessmentReply(const QString& corrected, double overall, const QString& remarks) {
    // Correction and scoring ask the same fake service, which gives one fixed answer, so the
    // fields of both are merged here. The three part scores are constant; tests vary the overall
    // score and the remarks.
    return QString::fromStdString(nlohmann::json{
        {"corrected_text", corrected.toStdString()},
        {"score-content", 8},
        {"score-expression", 7},
        {"score-fluency", 6},
        {"score-overall", overall},
        {"remarks", remarks.toStdString()},
        {"remarks-Chinese", "很好"}}.dump());
}

}  // namespace

// The result list and the file saver are global, so the constructor copies the list and empties
// it, and the destructor puts it back and removes the saver. Each test thus starts with no results
// and leaves none of its own behind, even when it ends early on a failed assertion.
class Oral2PageTest : public test::OralPagesTest {
protected:
    Oral2PageTest() {
        savedResults = LWAppState::instance().studentResultList();
        LWAppState::instance().studentResultList().clear();
        saver = std::make_shared<KeptSaver>();
        setFileSaver(saver);
    }
    ~Oral2PageTest() override {
        setFileSaver(nullptr);
        LWAppState::instance().studentResultList() = savedResults;
    }
    // Builds a page whose outside dependencies come from the fixture. The page is shown and events
    // are processed before it is returned, so its layout fits the requested size when a test first
    // looks at it. The page's callbacks hold a pointer to the fixture, so the page must not
    // outlive it; tests keep it in a local variable.
    std::unique_ptr<Oral2Widget> makePage(QSize size = {1000, 700}) {
        Oral2Environment e;
        e.oral = env();
        // Primary 4.
        e.oral.ai.studentLevel = [] { return std::optional<int>(3); };
        e.audioPlayer = [] { return new test::FakePlatformAudioPlayer; };
        e.playbackFolder = playback.path();
        // Agrees to each discard question and records it, so a test can check that it was asked
        // without a dialog blocking the run.
        e.confirmDiscard = [this](QWidget*, DiscardQuestion question) -> QCoro::Task<bool> {
            discardQuestions.append(question);
            co_return true;
        };
        auto page = std::make_unique<Oral2Widget>(e);
        page->resize(size);
        page->show();
        QCoreApplication::processEvents();
        return page;
    }
    QList<StudentResultStruct>& results() { return LWAppState::instance().studentResultList(); }

    QList<StudentResultStruct> savedResults;
    QList<DiscardQuestion> discardQuestions;
    std::shared_ptr<KeptSaver> saver;
    QTemporaryDir playback;
};

// One dictation reply of the iFlytek service with its dynamic-correction mark.
QString iflytekResult(const char* pgs, const char* text) {
    // The explicit array() calls are needed: in a braced list the JSON library turns a list of
    // two-element lists that start with a string into an object, and the word candidates and
    // ranges have to stay arrays. Sequence number and range are the same in each reply, so replies
    // differ only in the mark and the text.
    nlohmann::ordered_json word = {{"bg", 0}, {"cw", nlohmann::ordered_json::array({{{"w", text}, {"wp", "n"}}})}};
    nlohmann::ordered_json result = {{"sn", 1},
                                     {"ls", false},
                                     {"bg", 0},
                                     {"ed", 0},
                                     {"pgs", pgs},
                                     {"rg", nlohmann::ordered_json::array({1, 1})},
                                     {"ws", nlohmann::ordered_json::array({word})}};
    const nlohmann::ordered_json reply = {
        {"code", 0}, {"message", "success"}, {"sid", "fake"}, {"data", {{"status", 1}, {"result", result}}}};
    return QString::fromStdString(reply.dump());
}

// An empty engine means that the user has not chosen one. The page then uses iFlytek, which is how
// that service is covered below.
struct Oral2EngineCase {
    const char* name;
    std::optional<STTEngine> engine;
};

class Oral2EngineTest : public Oral2PageTest, public ::testing::WithParamInterface<Oral2EngineCase> {};

// Follows a recording from the first press to the playable result. The first toggle returns a task
// that stays open while recording goes on; the second toggle ends it. Partial texts must appear in
// the model and the field while the microphone is open, the correction must replace them after the
// stop, and the audio player appears only once there is a recording.
TEST_P(Oral2EngineTest, RecordingIsTranscribedCorrectedAndPlayable) {
    LWAppState::instance().setTtsEngine(GetParam().engine);
    // Both fakes get the same sentences and release one for each 6400 bytes of audio, so the whole
    // text needs 12800 bytes, which speak(400) has to deliver.
    tencent.setSentences({QStringLiteral("你好"), QStringLiteral("老师")});
    tencent.setBytesPerSentence(6400);
    ali.setSentences({QStringLiteral("你好"), QStringLiteral("老师")});
    ali.setBytesPerSentence(6400);
    // iFlytek: a correction ("rpl") still pending when the next segment
    // ("apd") arrives stays in the answer, followed by the segment.
    const bool iflytekEngine = !GetParam().engine.has_value();
    // With the fake silent, the only iFlytek texts are the two replies sent by hand below, so
    // their order and marks are under the test's control.
    iflytek.setSilent(iflytekEngine);
    // The corrected text differs from the dictated one by its punctuation, so the checks can tell
    // which of the two is in the field and which went into the prompt.
    deepseek.setReplyContent(test::correctionReply(QStringLiteral("你好，老师。")));

    auto page = makePage();
    EXPECT_EQ(page->audioPlayer(), nullptr);
    // The task is kept, not awaited: it does not finish before the stop, so waiting for it here
    // would hang the test.
    auto recording = page->toggleRecording();
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    EXPECT_TRUE(page->recordButton()->property("recording").toBool());
    EXPECT_EQ(consentAsked, 1);
    speak(400);
    if (iflytekEngine) {
        // A first audio frame shows that the dictation connection is open; a reply sent before
        // that would have no session to reach.
        ASSERT_TRUE(waitUntil([&] { return !iflytek.dictationFrames().isEmpty(); }));
        iflytek.dictation().sendText(iflytekResult("rpl", "你好"));
        iflytek.dictation().sendText(iflytekResult("apd", "老师"));
    }
    // Partials are shown after the committed text and never doubled by the final text.
    ASSERT_TRUE(waitUntil([&] { return page->model()->answerText() == QStringLiteral("你好老师"); }))
        << page->model()->answerText().toStdString();
    EXPECT_EQ(page->answerField()->toPlainText(), QStringLiteral("你好老师"));

    QCoro::waitFor(page->toggleRecording());
    // The stop has returned, but the text and the audio belong to the task of the first toggle, so
    // that one must finish before the results are read.
    ASSERT_TRUE(waitUntil([&] { return recording.isReady(); }));
    EXPECT_FALSE(page->recordButton()->property("recording").toBool());
    EXPECT_TRUE(page->model()->isAudioInput);
    EXPECT_EQ(page->answerField()->toPlainText(), QStringLiteral("你好，老师。"));
    // The prompt carries the dictated text, while the field already shows the corrected one.
    EXPECT_TRUE(deepseek.lastPrompt().contains(QStringLiteral("你好老师")));
    ASSERT_TRUE(page->model()->recordedSpeech.has_value());
    const QString path = page->model()->speechData->audioFilePath();
    EXPECT_TRUE(path.startsWith(QStringLiteral("file://")) &&
                QFileInfo(path.mid(7)).fileName().startsWith(QStringLiteral("recording_")))
        << path.toStdString();
    ASSERT_NE(page->audioPlayer(), nullptr);
    EXPECT_EQ(page->audioPlayer()->options().audio.path, path);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u';').toStdString();
}

// The names become part of the test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Engines, Oral2EngineTest,
                         ::testing::Values(Oral2EngineCase{"Tencent", STTEngine::Tencent},
                                           Oral2EngineCase{"AliCloud", STTEngine::AliCloud},
                                           Oral2EngineCase{"iFly", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// One page goes through all the failures in turn, so each start also shows that the failure before
// it left the toggle usable. Each must give exactly one alert and leave model, button and
// microphone idle.
TEST_F(Oral2PageTest, FailedStartsAreReportedAndTheToggleGoesBackToIdle) {
    struct Case {
        std::optional<STTEngine> engine;
        QString failing;
        QString alert;
    };
    const QString recognition = QStringLiteral(
        "Failed: Speech recognition could not start: the speech service refused the sign-in. Try again later.");
    const QString scoring = QStringLiteral(
        "Failed: Pronunciation scoring could not start: the scoring service refused the sign-in. Try again later.");
    // The failures sit at different steps. The token callable fails before recognition starts, and
    // the iFlytek evaluation callable fails the scoring, which has its own wording. In the Tencent
    // case signing succeeds and the connection itself fails.
    const QList<Case> cases{
        {STTEngine::AliCloud, QStringLiteral("generateAliToken"), recognition},
        {STTEngine::iFly, QStringLiteral("iflytekEvaluate"), scoring},
        // Signed, but the recogniser cannot be reached.
        {STTEngine::Tencent, QString(),
         QStringLiteral("Failed: Could not reach the speech recognition service. Check the internet connection and try "
                        "again.")},
    };
    // A local port on which nothing is expected to listen, so connecting fails without leaving the
    // machine. It affects only the Tencent case.
    tencentAddress = QStringLiteral("ws://127.0.0.1:1/asr");
    auto page = makePage();
    for (const Case& c : cases) {
        LWAppState::instance().setTtsEngine(c.engine);
        failingCallables = {c.failing};
        alerts.clear();
        QCoro::waitFor(page->toggleRecording());
        EXPECT_EQ(alerts, QStringList{c.alert}) << c.failing.toStdString();
        EXPECT_FALSE(page->model()->isRecording);
        EXPECT_FALSE(page->recordButton()->property("recording").toBool());
        EXPECT_FALSE(mic->isRecording());
    }
    // The microphone refused by the device, and speech recognition not set up here.
    failingCallables.clear();
    tencentAddress.clear();
    LWAppState::instance().setTtsEngine(STTEngine::Tencent);
    // Each pair holds a step that changes the set-up and the alert it must lead to. The steps
    // build on each other: the second gives the microphone permission back first, or the refused
    // microphone would still be in play when the missing service is tested.
    const std::pair<std::function<void()>, QString> more[] = {
        {[&] { mic->setPermission(false); },
         QStringLiteral("Failed: The microphone could not be used. Check that one is connected and that Quillon may "
                        "use it.")},
        {[&] {
             mic->setPermission(true);
             settings.set(QStringLiteral("tencentAsrHost"), QString());
         },
         QStringLiteral("Failed: ") + config::notSetUpText(config::OnlineService::SpeechRecognition).english},
    };
    for (const auto& [arrange, alert] : more) {
        arrange();
        alerts.clear();
        QCoro::waitFor(page->toggleRecording());
        EXPECT_EQ(alerts, QStringList{alert});
        EXPECT_FALSE(page->model()->isRecording);
        EXPECT_FALSE(mic->isRecording());
    }
    mic->setPermission(true);
}

// The permission helper refuses, yet the microphone opens: its answer does not decide whether
// recording starts, the device does. The request is still made, exactly once. A device that
// refuses is covered by the test of failed starts.
TEST_F(Oral2PageTest, RecordingGoesOnWhateverThePermissionAnswer) {
    auto permissions = std::make_shared<test::RefusingPermissions>();
    test::PermissionsScope scope(permissions);
    auto page = makePage();
    auto recording = page->toggleRecording();
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    EXPECT_EQ(permissions->requests, 1);
    QCoro::waitFor(page->toggleRecording());
    ASSERT_TRUE(waitUntil([&] { return recording.isReady(); }));
    EXPECT_FALSE(mic->isRecording());
}

TEST_F(Oral2PageTest, StopPressedWhileSigningStartsNothing) {
    auto page = makePage();
    // The second task is created inside the request handler but must live until the end of the
    // test, hence an optional out here that the handler fills.
    std::optional<QCoro::Task<void>> stopping;
    // The stop is pressed while the signing callable is still answering.
    callables.setHandler([&](const test::RecordedRequest&) {
        stopping.emplace(page->toggleRecording());
        return test::FakeReply::json(QByteArray::fromStdString(
            nlohmann::json{{"result", {{"signedUrl", tencent.signedUrl().toStdString()}}}}.dump()));
    });
    auto starting = page->toggleRecording();
    ASSERT_TRUE(waitUntil([&] { return starting.isReady(); }));
    ASSERT_TRUE(stopping.has_value());
    EXPECT_FALSE(page->model()->isRecording);
    EXPECT_FALSE(mic->isRecording());
    EXPECT_EQ(tencent.connectionCount(), 0);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u';').toStdString();
}

TEST_F(Oral2PageTest, UploadedImageAndPdfAreReadCorrectedAndEvaluated) {
    vision.setExpectedKey(QStringLiteral("vision-key"));
    vision.setDetectedText(QStringLiteral("我的家很大"));
    deepseek.setReplyContent(assessmentReply(QStringLiteral("我的家很大。"), 7, QStringLiteral("Well read.")));
    const QByteArray png = pngWithText();
    // Each file has an upload path, its bytes and the name it was picked under. The second path
    // ends in ".PDF", so the file type has to be recognised whatever the letter case.
    nextPick = QList<SelectedFile>{{QStringLiteral("/tmp/up/1700_0.png"), png, QStringLiteral("home.png")},
                                   {QStringLiteral("/tmp/up/1700_1.PDF"), twoPagePdf(), QStringLiteral("home.pdf")}};
    auto page = makePage();
    QCoro::waitFor(page->uploadButton()->press());

    EXPECT_EQ(consentAsked, 1);
    EXPECT_TRUE(notices.contains(QStringLiteral("Success!")));
    // Each file is named as it was picked, not by its upload name.
    EXPECT_TRUE(notices.contains(QStringLiteral("Processing File: home.png")));
    EXPECT_TRUE(notices.contains(QStringLiteral("Completed for File: home.png")));
    EXPECT_TRUE(notices.contains(QStringLiteral("Completed for File: home.pdf")));
    // The image goes to OCR as its own bytes; the PDF as its two rendered pages.
    ASSERT_EQ(vision.requestCount(), 3);
    // Digs the base64 image out of the nth OCR request. Three requests were asserted just before,
    // one for the PNG and two for the PDF pages, so indexes 0 to 2 exist.
    const auto content = [&](int i) {
        return QString::fromStdString(nlohmann::json::parse(vision.requests()[i].body.toStdString())
                                          .at("requests")
                                          .at(0)
                                          .at("image")
                                          .at("content")
                                          .get<std::string>());
    };
    EXPECT_EQ(content(0), QString::fromLatin1(png.toBase64()));
    // A PDF page reaches OCR as a rendered PNG, so it is decoded again and checked by its size,
    // not by its bytes.
    const QImage page1 = QImage::fromData(QByteArray::fromBase64(content(1).toLatin1()), "PNG");
    EXPECT_EQ(page1.size(), QSize(300, 200));
    EXPECT_FALSE(page->model()->isAudioInput);
    EXPECT_EQ(page->answerField()->toPlainText(), QStringLiteral("我的家很大。"));
    // The scoring used the composition rubric of the chosen level (Primary 4) and the corrected text.
    EXPECT_TRUE(deepseek.lastPrompt().contains(QStringLiteral("我的家很大。")));
    // The fixture's level is the zero-based index 3, which the prompt names as Primary 4.
    EXPECT_TRUE(deepseek.lastPrompt().contains(QStringLiteral("小四")));
    // There is one result for each file, not for each page: three OCR requests, two results.
    ASSERT_EQ(results().size(), 2);
    EXPECT_EQ(results()[0].fileName(), QStringLiteral("home.png"));
    EXPECT_EQ(results()[1].fileName(), QStringLiteral("home.pdf"));
    EXPECT_TRUE(page->resultBox()->toPlainText().contains(QStringLiteral("Well read.")));
    EXPECT_EQ(page->audioPlayer(), nullptr);
}

// The unreadable file comes first on purpose: if its failure ended the loop, the good image behind
// it would not be reached.
TEST_F(Oral2PageTest, UnreadableFilesSayWhyAndTheRestGoOn) {
    vision.setDetectedText(QStringLiteral("第二张"));
    deepseek.setReplyContent(assessmentReply(QStringLiteral("第二张。"), 6, QStringLiteral("Ok.")));
    nextPick =
        QList<SelectedFile>{{QStringLiteral("/tmp/up/1_0.pdf"), QByteArray("not a pdf"), QStringLiteral("bad.pdf")},
                            {QStringLiteral("/tmp/up/1_1.png"), pngWithText(), QStringLiteral("good.png")}};
    auto page = makePage();
    QCoro::waitFor(page->uploadFiles());
    // Only the start of the notice is compared, up to the reason, so the rest of its wording can
    // change freely.
    EXPECT_TRUE(std::any_of(notices.begin(), notices.end(), [](const QString& n) {
        return n.startsWith(QStringLiteral("No text from File: bad.pdf (The PDF has no page"));
    })) << notices.join(u';').toStdString();
    EXPECT_FALSE(notices.contains(QStringLiteral("Completed for File: bad.pdf")));
    EXPECT_TRUE(notices.contains(QStringLiteral("Completed for File: good.png")));
    ASSERT_EQ(results().size(), 1);

    // A cancelled picker goes over the same files again.
    nextPick.reset();
    QCoro::waitFor(page->uploadFiles());
    // The second pass scores good.png once more, which makes 1 + 1 = 2 results; bad.pdf again adds
    // none.
    EXPECT_EQ(results().size(), 2);
}

// Uploaded audio exists only as bytes, so the page writes a copy into the playback folder and the
// player opens that. The model keeps just the upload's file name, "9.WAV", and the player's path
// is a different one.
TEST_F(Oral2PageTest, UploadedAudioIsTranscribedAndPlaysFromACopy) {
    gemini.setReplyText(QStringLiteral("我喜欢猫"));
    deepseek.setReplyContent(assessmentReply(QStringLiteral("我喜欢猫。"), 7, QStringLiteral("Nice.")));
    nextPick =
        QList<SelectedFile>{{QStringLiteral("/tmp/up/9.WAV"), QByteArray("RIFFaudio"), QStringLiteral("cat.wav")}};
    auto page = makePage();
    // A typed answer is replaced only after the question.
    page->answerField()->setPlainText(QStringLiteral("我自己打的字"));
    QCoro::waitFor(page->uploadFiles());
    ASSERT_EQ(discardQuestions.size(), 1);
    EXPECT_EQ(discardQuestions[0].title, QStringLiteral("Replace your answer?"));
    EXPECT_TRUE(page->model()->isAudioInput);
    EXPECT_EQ(page->model()->speechData->audioFilePath(), QStringLiteral("9.WAV"));
    EXPECT_EQ(page->answerField()->toPlainText(), QStringLiteral("我喜欢猫。"));
    ASSERT_NE(page->audioPlayer(), nullptr);
    const QString source = page->audioPlayer()->options().audio.path;
    EXPECT_TRUE(source.startsWith(QStringLiteral("file://") + playback.path())) << source.toStdString();
    QFile copy(source.mid(7));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("RIFFaudio"));
}

// Walks one page through four presses of Evaluate: no answer, a scored answer, a failed reply and
// refused consent. Request and result counts carry over from one press to the next, so the order
// of the steps matters.
TEST_F(Oral2PageTest, EvaluateScoresTheTypedAnswerAndShowsTheResult) {
    auto page = makePage();
    // No answer: nothing is sent.
    QCoro::waitFor(page->evaluateButton()->press());
    EXPECT_EQ(deepseek.requestCount(), 0);

    deepseek.setReplyContent(assessmentReply(QString(), 7.5, QStringLiteral("Clear and fluent.")));
    page->answerField()->setPlainText(QStringLiteral("我每天上学。"));
    QCoro::waitFor(page->evaluateButton()->press());
    EXPECT_EQ(consentAsked, 1);
    ASSERT_EQ(deepseek.requestCount(), 1);
    EXPECT_TRUE(deepseek.lastPrompt().contains(QStringLiteral("我每天上学。")));
    EXPECT_TRUE(deepseek.lastPrompt().contains(QStringLiteral("小四")));
    ASSERT_EQ(results().size(), 1);
    EXPECT_EQ(results()[0].inputText(), QStringLiteral("我每天上学。"));
    EXPECT_DOUBLE_EQ(results()[0].scoreOverall(), 7.5);
    const QString shown = page->resultBox()->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("Overall: 7.5"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Clear and fluent.")));
    EXPECT_TRUE(notices.contains(QStringLiteral("Completed File: ")));

    // A dropped reply: said so, nothing added, the shown result stays.
    notices.clear();
    deepseek.serve(QStringLiteral("/v1/chat/completions"), test::FakeReply::json("{}", 500));
    QCoro::waitFor(page->evaluateButton()->press());
    EXPECT_EQ(results().size(), 1);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].startsWith(QStringLiteral("Evaluation failed: "))) << notices[0].toStdString();
    // The old result must survive word for word; a failed evaluation may neither clear nor
    // overwrite it.
    EXPECT_EQ(page->resultBox()->toPlainText(), shown);

    // Refused consent sends nothing.
    consentGiven = false;
    QCoro::waitFor(page->evaluateButton()->press());
    // The scored and the failed evaluation make two requests; the refused one must not add a
    // third.
    EXPECT_EQ(deepseek.requestCount(), 2);
}

TEST_F(Oral2PageTest, EvaluateAfterARecordingScoresThePronunciationToo) {
    test::FakeAzureSpeechServer azure;
    azure.setExpectedKey("azure-key");
    settings.set(QStringLiteral("azureSpeechHost"), azure.host());
    speech::setAzureSpeechKeyProvider([] { return QStringLiteral("azure-key"); });
    // The key provider is global. A failed ASSERT returns from the test at once, so the reset sits
    // in a destructor, which runs on that way out too and keeps the key from reaching later tests.
    struct Unconfigure {
        ~Unconfigure() { speech::setAzureSpeechKeyProvider({}); }
    } unconfigure;
    tencent.setSentences({QStringLiteral("你好")});
    tencent.setBytesPerSentence(6400);
    deepseek.setReplyContent(assessmentReply(QStringLiteral("你好。"), 8, QStringLiteral("Good.")));

    auto page = makePage();
    auto recording = page->toggleRecording();
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    // One sentence of 6400 bytes is enough here, so half as much speech is fed as in the engine
    // test.
    speak(200);
    ASSERT_TRUE(waitUntil([&] { return page->model()->answerText() == QStringLiteral("你好"); }));
    QCoro::waitFor(page->toggleRecording());
    ASSERT_TRUE(waitUntil([&] { return recording.isReady(); }));
    QCoro::waitFor(page->evaluateButton()->press());
    ASSERT_EQ(azure.requestCount(), 1);
    EXPECT_TRUE(azure.requests()[0].body.startsWith("RIFF"));
    // The scoring service gets the very bytes the model keeps, a complete WAV file with its RIFF
    // header, not a second encoding of the recording.
    EXPECT_EQ(azure.requests()[0].body, page->model()->speechData->audioBinaryData());
    ASSERT_TRUE(page->model()->pronunciationResult.has_value());
    EXPECT_TRUE(page->resultBox()->toPlainText().contains(QStringLiteral("Pronunciation: ")))
        << page->resultBox()->toPlainText().toStdString();
    ASSERT_EQ(results().size(), 1);
    // The recording's own file name.
    EXPECT_EQ(results()[0].fileName(), page->model()->speechData->audioFilePath().section(QLatin1Char('/'), -1));
    EXPECT_TRUE(results()[0].fileName().startsWith(QStringLiteral("recording_")));
}

TEST_F(Oral2PageTest, EmptyOrUnreadableCorrectionKeepsTheText) {
    // The first reply is well-formed but its correction is empty; the second is not JSON at all.
    // Both must count as no improvement, since taking either over would wipe or spoil what the
    // pupil said.
    for (const QString& reply : {test::correctionReply(QString()), QStringLiteral("no json here")}) {
        deepseek.setReplyContent(reply);
        auto page = makePage();
        page->model()->updateSpeechDataStruct([](SpeechDataStruct& s) { s.setTextInput(QStringLiteral("我去公园")); });
        EXPECT_FALSE(QCoro::waitFor(page->model()->improveText()));
        EXPECT_EQ(page->model()->answerText(), QStringLiteral("我去公园")) << reply.toStdString();
    }
}

TEST_F(Oral2PageTest, ReportSavesTheResultsAndClearEmptiesEverything) {
    auto page = makePage();
    // With no results the button must not reach the saver, so no empty report is offered.
    QCoro::waitFor(page->reportButton()->press());
    EXPECT_TRUE(saver->saved.empty());

    StudentResultStruct one;
    one.setFileName(QStringLiteral("a.wav"));
    one.setInputText(QStringLiteral("你好"));
    one.setScoreOverall(6);
    results().append(one);
    QCoro::waitFor(page->reportButton()->press());
    ASSERT_EQ(saver->saved.size(), 1u);
    EXPECT_TRUE(saver->saved[0].baseName.startsWith(QStringLiteral("Student_Report_")));
    const test::XlsxContent book = test::readXlsx(saver->saved[0].bytes);
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    // One heading row and one row for the single result.
    ASSERT_EQ(book.rows.size(), 2);
    EXPECT_TRUE(book.rows[1].contains(QStringLiteral("你好")));

    // Gives the page a recording and some text, so that Clear has to empty the model's data, the
    // field, the result list and the player.
    page->model()->updateSpeechDataStruct([](SpeechDataStruct& s) {
        s.setAudioFilePath(QStringLiteral("file:///tmp/recording.wav"));
        s.setTextInput(QStringLiteral("x"));
    });
    page->answerField()->setPlainText(QStringLiteral("x"));
    QTest::mouseClick(page->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(results().isEmpty());
    EXPECT_TRUE(page->answerField()->toPlainText().isEmpty());
    EXPECT_TRUE(page->resultBox()->toPlainText().isEmpty());
    EXPECT_EQ(page->audioPlayer(), nullptr);
}

TEST_F(Oral2PageTest, TextsComeFromTheTranslationTableInBothLanguages) {
    struct Case {
        const char* language;
        QStringList labels;
        QStringList buttons;
        QString hint;
        QString resultHint;
        QString playerTitle;
    };
    const QList<Case> cases{
        {"en",
         {QStringLiteral("Text from Audio"), QStringLiteral("Text to evaluate"), QStringLiteral("Evaluation result")},
         {QStringLiteral("Upload File"), QStringLiteral("Evaluate"), QStringLiteral("Report")},
         QStringLiteral("TextField"),
         QStringLiteral("Evaluation result"),
         QStringLiteral("Audio Record")},
        {"zh_Hans",
         {QStringLiteral("音频中的文本"), QStringLiteral("待评估的文本"), QStringLiteral("评估结果")},
         {QStringLiteral("上传文件"), QStringLiteral("评估"), QStringLiteral("报告")},
         QStringLiteral("文本框"),
         QStringLiteral("评估结果"),
         QStringLiteral("录音")},
    };
    for (const Case& c : cases) {
        // The language is set before the page is made, so its texts are built in it from the
        // start. The setting is not tied to a widget and stays in force after the page is gone,
        // which is why the test ends by switching back to English.
        LWLocalizations::markScope(nullptr, createLocale(QString::fromLatin1(c.language)));
        auto page = makePage();
        QStringList labels;
        for (const QLabel* label : page->findChildren<QLabel*>()) labels << label->text();
        for (const QString& text : c.labels) EXPECT_TRUE(labels.contains(text)) << text.toStdString();
        EXPECT_EQ(page->uploadButton()->labelText().value_or(QString()), c.buttons[0]);
        EXPECT_EQ(page->evaluateButton()->labelText().value_or(QString()), c.buttons[1]);
        EXPECT_EQ(page->reportButton()->labelText().value_or(QString()), c.buttons[2]);
        EXPECT_EQ(page->answerField()->placeholderText(), c.hint);
        EXPECT_EQ(page->resultBox()->placeholderText(), c.resultHint);
        // The player and its title exist only once there is a recording, so a path is put in and
        // the page is made to rebuild before the title is read.
        page->model()->updateSpeechDataStruct(
            [](SpeechDataStruct& s) { s.setAudioFilePath(QStringLiteral("file:///tmp/recording.wav")); });
        LWAppState::instance().update();  // the page rebuilds
        ASSERT_NE(page->audioPlayer(), nullptr);
        EXPECT_EQ(page->audioPlayer()->options().audio.title, c.playerTitle) << c.language;
    }
    LWLocalizations::markScope(nullptr, createLocale(QStringLiteral("en")));
}

// The shorter side decides, whichever it is: 900x599 is narrow, 900x600 is wide, and 599x900 is
// narrow again although its height is well above 600.
TEST_F(Oral2PageTest, PartsSitSideBySideFromAShorterSideOf600) {
    auto page = makePage({900, 599});
    EXPECT_FALSE(page->isWide());
    // The record toggle's and the Clear icon's glyphs are 48 pixels.
    EXPECT_EQ(page->recordButton()->iconSize(), QSize(48, 48));
    EXPECT_EQ(page->clearButton()->iconSize(), QSize(48, 48));
    page->resize(900, 600);
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->isWide());
    // The input part takes half the width beside the 1-pixel divider.
    const QScrollArea* input = page->findChild<QScrollArea*>();
    ASSERT_NE(input, nullptr);
    // At 900 pixels each half is (900 - 1) / 2 = 449.5, and the tolerance of 1 allows for rounding
    // to whole pixels.
    EXPECT_NEAR(input->width(), (900 - 1) / 2.0, 1.0);
    page->resize(1400, 700);
    QCoreApplication::processEvents();
    EXPECT_NEAR(input->width(), (1400 - 1) / 2.0, 1.0);
    // The wide layout does not hold the page wide: it narrows to one column.
    page->resize(500, 800);
    QCoreApplication::processEvents();
    // A minimum width left over from the two-column layout would stop the page from shrinking to
    // 500, so the real width is checked before the layout flag.
    EXPECT_EQ(page->width(), 500);
    EXPECT_FALSE(page->isWide());
    page->resize(599, 900);
    EXPECT_FALSE(page->isWide());
}
