// The oral answer card against the fake callables, recognisers and AI
// services: speaking through each engine, failed starts, the consent gate,
// MP3 uploads and the delayed field reports.

#include "app/backend/config/online_service_text.h"
#include "app/components/oral_answer/oral_answer_widget.h"
#include "app/custom_code/assessment/oral2_flows/oral_recognition.h"
#include "app/custom_code/actions/speech/speech_frame_json.h"
#include "tests/oral2/oral_test_support.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_helpers.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

using namespace quillon;
using quillon::test::waitUntil;

namespace {

// One run of the engine test. The name becomes the end of the test's name, so it must be unique
// and made of letters, digits or underscores; an empty `engine` covers an app state in which no
// engine is chosen.
struct EngineCase {
    const char* name;
    std::optional<STTEngine> engine;
};

}  // namespace

// Builds single cards without a board and records what they report through their two callbacks. A
// test can thus tell what a card shows, what its model holds and what it has passed on to its
// owner.
class OralAnswerCardTest : public test::OralPagesTest {
protected:
    // The caller owns the card. Its callbacks hold `this`, so the card must not outlive the
    // fixture; as a local of the test body it is destroyed first.
    std::unique_ptr<OralAnswerWidget> makeCard(const QString& question = QStringLiteral("What is this?"),
                                               const QString& answer = QString()) {
        auto card = std::make_unique<OralAnswerWidget>(
            question, [this](const QString& t) { questionReports << t; },
            [this](const QString& t) { answerReports << t; }, answer, env());
        card->resize(500, 400);
        card->show();
        return card;
    }
    // Cards made in the same test share both lists and nothing here clears them between cards, so
    // tests that loop over several cards look at the last entry.
    QStringList questionReports;
    QStringList answerReports;
};

// Adds the engine parameter to the card fixture in a class of its own, which leaves
// `OralAnswerCardTest` usable with plain `TEST_F`.
class OralAnswerEngineTest : public OralAnswerCardTest, public ::testing::WithParamInterface<EngineCase> {};

TEST_P(OralAnswerEngineTest, SpokenAnswerIsAppendedCorrectedAndReported) {
    LWAppState::instance().setTtsEngine(GetParam().engine);
    // All three fake recognisers get the same script, so the expectations hold whichever one the
    // parameter selects.
    tencent.setSentences({QStringLiteral("你好"), QStringLiteral("老师")});
    tencent.setBytesPerSentence(6400);
    ali.setSentences({QStringLiteral("你好"), QStringLiteral("老师")});
    ali.setBytesPerSentence(6400);
    iflytek.setSentences({QStringLiteral("你好"), QStringLiteral("老师")});
    iflytek.setBytesPerSentence(6400);
    // The correction differs from the spoken text only in its punctuation, which is enough to tell
    // the two apart in the checks below.
    deepseek.setReplyContent(test::correctionReply(QStringLiteral("答：你好，老师。")));

    // The card starts with text so that the test can tell appending from replacing: "答：" plus "你好"
    // plus "老师" gives "答：你好老师".
    auto card = makeCard(QStringLiteral("Greet"), QStringLiteral("答："));
    card->setExpanded(true);
    // The result is kept and not waited for here, because it only becomes ready once the recording
    // is over. Waiting at this point would block before the test could speak.
    auto recording = card->toggleRecording();
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    EXPECT_TRUE(card->model()->isRecording);
    EXPECT_EQ(consentAsked, 1);
    // Twice the audio of one 6400-byte sentence, so both scripted sentences become final.
    speak(400);
    ASSERT_TRUE(waitUntil([&] { return card->model()->answerText == QStringLiteral("答：你好老师"); }))
        << card->model()->answerText.toStdString();
    EXPECT_EQ(card->answerField()->toPlainText(), QStringLiteral("答：你好老师"));

    // The second toggle stops the recording and starts the correction; the first toggle's future
    // is then awaited as well, so that both calls are finished before the state is checked.
    QCoro::waitFor(card->toggleRecording());
    ASSERT_TRUE(waitUntil([&] { return recording.isReady(); }));
    EXPECT_FALSE(card->model()->isRecording);
    EXPECT_FALSE(card->model()->isProcessing);
    EXPECT_TRUE(card->model()->recordedSpeech.has_value());
    EXPECT_EQ(card->answerField()->toPlainText(), QStringLiteral("答：你好，老师。"));
    // Exactly one report, holding the corrected text: the sentences that arrived during the
    // recording were shown in the field but not reported one by one.
    EXPECT_EQ(answerReports, QStringList{QStringLiteral("答：你好，老师。")});
    // The correction is asked for the whole answer, including the text the card had before the
    // recording.
    EXPECT_TRUE(deepseek.lastPrompt().contains(QStringLiteral("答：你好老师")));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u';').toStdString();

    // Switches on the recogniser that `oralEngineFor` picks, not on the parameter, so the run
    // without an engine checks whichever recogniser is used as the fallback.
    switch (oralEngineFor(GetParam().engine)) {
    case speech::Recogniser::Tencent:
        EXPECT_EQ(tencent.connectionCount(), 1);
        ASSERT_TRUE(card->model()->tencentSignResponse.has_value());
        EXPECT_TRUE(card->model()->tencentSignResponse->succeeded);
        break;
    case speech::Recogniser::AliCloud:
        EXPECT_EQ(ali.connectionCount(), 1);
        // The token is also stored in the app state, not just on the card's model.
        EXPECT_EQ(LWAppState::instance().aliCloudToken().token(), QStringLiteral("tok-1"));
        ASSERT_TRUE(card->model()->aliTokenResponse.has_value());
        break;
    case speech::Recogniser::Iflytek:
        EXPECT_EQ(iflytek.dictation().connectionCount(), 1);
        // This engine opens two connections for one recording, one for dictation and one for
        // evaluation.
        EXPECT_EQ(iflytek.evaluation().connectionCount(), 1);
        ASSERT_TRUE(card->model()->iflytekEvaluateSignResponse.has_value());
        break;
    }
}

// Instantiates the test once per engine and once with none. The generator at the end turns the
// case name into the test suffix, so a failure names its engine.
INSTANTIATE_TEST_SUITE_P(Engines, OralAnswerEngineTest,
                         ::testing::Values(EngineCase{"Tencent", STTEngine::Tencent},
                                           EngineCase{"AliCloud", STTEngine::AliCloud},
                                           EngineCase{"iFly", STTEngine::iFly}, EngineCase{"None", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OralAnswerCardTest, PartialTextFollowsTheCommittedTextUntilTheNextFinal) {
    tencent.setSentences({QStringLiteral("你好"), QStringLiteral("老师")});
    tencent.setBytesPerSentence(6400);
    auto card = makeCard();
    card->setExpanded(true);
    auto recording = card->toggleRecording();
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    // One and a half sentences of audio: "你好" is final, while "老师" is half said and arrives as the
    // partial "老".
    speak(300);
    ASSERT_TRUE(waitUntil([&] { return card->answerField()->toPlainText() == QStringLiteral("你好老"); }))
        << card->answerField()->toPlainText().toStdString();
    // The partial text is only shown in the field. The model's answer holds final sentences alone,
    // so a partial that changes later never has to be taken out of it.
    EXPECT_EQ(card->model()->answerText, QStringLiteral("你好"));
    speak(100);
    ASSERT_TRUE(waitUntil([&] { return card->model()->answerText == QStringLiteral("你好老师"); }));
    // The final sentence replaces the partial one. Appending it to what the field showed would
    // have given "你好老老师".
    EXPECT_EQ(card->answerField()->toPlainText(), QStringLiteral("你好老师"));
    EXPECT_EQ(card->model()->partialText.value_or(QString()), QString());
    QCoro::waitFor(card->toggleRecording());
    ASSERT_TRUE(waitUntil([&] { return recording.isReady(); }));
}

// A recogniser error in mid-recording stops the recording with every engine,
// says so in the UI's language, and keeps what was said before it.
TEST_F(OralAnswerCardTest, ARecogniserErrorStopsTheRecordingAndIsShown) {
    for (const STTEngine engine : {STTEngine::Tencent, STTEngine::AliCloud, STTEngine::iFly}) {
        LWAppState::instance().setTtsEngine(engine);
        // The passes share one fixture, so messages from the previous engine are cleared before
        // the exact comparison below.
        alerts.clear();
        popups.clear();
        auto card = makeCard();
        auto recording = card->toggleRecording();
        ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
        // Sends a frame that cannot be parsed over the connection of the engine in use, after the
        // microphone has started, so the error falls in the middle of a recording.
        switch (engine) {
        case STTEngine::Tencent: tencent.sendText(QStringLiteral("not json")); break;
        case STTEngine::AliCloud: ali.sendText(QStringLiteral("not json")); break;
        case STTEngine::iFly: iflytek.dictation().sendText(QStringLiteral("not json")); break;
        }
        // No second toggle is made here: the recording has to end by itself, and the card must
        // also have left its processing state.
        ASSERT_TRUE(waitUntil([&] { return recording.isReady() && !card->model()->isProcessing; })) << int(engine);
        EXPECT_FALSE(card->model()->isRecording) << int(engine);
        EXPECT_FALSE(mic->isRecording()) << int(engine);
        // Comparing the whole list also proves that the error is announced once and not repeated
        // while the recording shuts down.
        EXPECT_EQ(alerts, QStringList{QStringLiteral("Recording stopped: Speech recognition failed, so the "
                                                     "recording stopped. Record again, or type your answer.")})
            << int(engine);
        EXPECT_TRUE(popups.isEmpty());
    }
}

TEST_F(OralAnswerCardTest, EmptyOrUnreadableCorrectionKeepsTheSpokenText) {
    tencent.setBytesPerSentence(6400);
    // Two different ways for a correction to be useless: a well-formed reply whose corrected text
    // is empty, and a reply that cannot be parsed at all. Neither may wipe out what was said.
    for (const QString& reply : {test::correctionReply(QString()), QStringLiteral("not json at all")}) {
        deepseek.setReplyContent(reply);
        auto card = makeCard();
        auto recording = card->toggleRecording();
        ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
        speak(200);
        ASSERT_TRUE(waitUntil([&] { return card->model()->answerText == QStringLiteral("你好"); }));
        QCoro::waitFor(card->toggleRecording());
        ASSERT_TRUE(waitUntil([&] { return recording.isReady(); }));
        EXPECT_EQ(card->answerField()->toPlainText(), QStringLiteral("你好")) << reply.toStdString();
        EXPECT_EQ(answerReports.last(), QStringLiteral("你好"));
    }
}

TEST_F(OralAnswerCardTest, FailedSigningIsReportedAndTheToggleGoesBackToIdle) {
    // One refused sign-in: the engine in use, the callable made to fail, and the one alert
    // expected.
    struct Case {
        std::optional<STTEngine> engine;
        QString failing;
        QString alert;
    };
    const QString recognition = QStringLiteral(
        "Failed: Speech recognition could not start: the speech service refused the sign-in. Try again later.");
    const QString scoring = QStringLiteral(
        "Failed: Pronunciation scoring could not start: the scoring service refused the sign-in. Try again later.");
    // iFly appears twice because it needs two signatures, one for recognition and one for scoring.
    // Either refusal stops the start, and each has its own message.
    const QList<Case> cases{
        {STTEngine::Tencent, QStringLiteral("signTencentRequest"), recognition},
        {STTEngine::AliCloud, QStringLiteral("generateAliToken"), recognition},
        {STTEngine::iFly, QStringLiteral("signiFlyTekRequest"), recognition},
        {STTEngine::iFly, QStringLiteral("iflytekEvaluate"), scoring},
    };
    for (const Case& c : cases) {
        LWAppState::instance().setTtsEngine(c.engine);
        // Replaces the whole set, so the callable that failed in the previous pass works again.
        failingCallables = {c.failing};
        alerts.clear();
        auto card = makeCard();
        // The first toggle can be waited for directly here, because a failed start ends the call
        // without any recording to stop.
        QCoro::waitFor(card->toggleRecording());
        EXPECT_EQ(alerts, QStringList{c.alert}) << c.failing.toStdString();
        EXPECT_FALSE(card->model()->isRecording);
        EXPECT_FALSE(mic->isRecording());
    }
}

TEST_F(OralAnswerCardTest, EveryOtherStartFailureIsReportedAndTheToggleGoesBackToIdle) {
    // `arrange` breaks one thing in the fixture before the card is made; the loop undoes it at the
    // end of the pass.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString alert;
    };
    const QList<Case> cases{
        {"unreachable", [&] { tencentAddress = QStringLiteral("ws://127.0.0.1:1/asr"); },
         QStringLiteral("Failed: Could not reach the speech recognition service. Check the internet connection and "
                        "try again.")},
        {"microphone", [&] { mic->setPermission(false); },
         QStringLiteral("Failed: The microphone could not be used. Check that one is connected and that Quillon may "
                        "use it.")},
        {"not set up", [&] { settings.set(QStringLiteral("callablesHost"), QString()); },
         QStringLiteral("Failed: ") + config::notSetUpText(config::OnlineService::SpeechRecognition).english},
    };
    for (const Case& c : cases) {
        c.arrange();
        alerts.clear();
        auto card = makeCard();
        QCoro::waitFor(card->toggleRecording());
        EXPECT_FALSE(card->model()->isRecording) << c.name;
        // The button keeps its own recording flag, so it is checked apart from the model: a button
        // left in the recording look would contradict an idle card.
        EXPECT_FALSE(card->microphoneButton()->property("recording").toBool()) << c.name;
        EXPECT_EQ(alerts, QStringList{c.alert}) << c.name;
        EXPECT_FALSE(mic->isRecording());
        // All three arrangements are undone after every pass, whichever one was made, so that each
        // case fails only for its own reason.
        tencentAddress.clear();
        mic->setPermission(true);
        settings.set(QStringLiteral("callablesHost"), callables.baseUrl());
    }
}

TEST_F(OralAnswerCardTest, TheSentenceSaidJustBeforeStopReachesTheAnswer) {
    for (const STTEngine engine : {STTEngine::Tencent, STTEngine::AliCloud, STTEngine::iFly}) {
        LWAppState::instance().setTtsEngine(engine);
        tencent.setSentences({QStringLiteral("你好老师")});
        ali.setSentences({QStringLiteral("你好老师")});
        iflytek.setSentences({QStringLiteral("你好老师")});
        deepseek.setReplyContent(QStringLiteral("not json"));  // the correction keeps the text
        auto card = makeCard();
        auto recording = card->toggleRecording();
        ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
        speak(300);  // less than the sentence
        // Waits for a partial text, which proves that the audio reached the recogniser before the
        // stop and that the sentence is still open.
        ASSERT_TRUE(waitUntil([&] { return !card->answerField()->toPlainText().isEmpty(); }));
        // The final sentence arrives only after the stop, so the card has to keep listening until
        // the recogniser has finished. Ending at once would leave the committed answer without
        // this sentence.
        QCoro::waitFor(card->toggleRecording());
        ASSERT_TRUE(waitUntil([&] { return recording.isReady(); }));
        EXPECT_EQ(card->model()->answerText, QStringLiteral("你好老师")) << int(engine);
        EXPECT_EQ(answerReports.last(), QStringLiteral("你好老师"));
    }
}

TEST_F(OralAnswerCardTest, RefusedMicrophoneMakesThePressDoNothing) {
    auto permissions = std::make_shared<test::RefusingPermissions>();
    test::PermissionsScope scope(permissions);
    auto card = makeCard();
    QCoro::waitFor(card->toggleRecording());
    // The permission is asked for once and not again after the refusal.
    EXPECT_EQ(permissions->requests, 1);
    EXPECT_FALSE(card->model()->isRecording);
    EXPECT_FALSE(card->microphoneButton()->property("recording").toBool());
    // The microphone permission comes before the consent question, and both come before any
    // request to the callables, so a refusal here leaves nothing else started.
    EXPECT_EQ(consentAsked, 0);
    EXPECT_EQ(callables.requestCount(), 0);
    EXPECT_FALSE(mic->isRecording());
}

TEST_F(OralAnswerCardTest, RefusedConsentSendsNothing) {
    consentGiven = false;
    auto card = makeCard();
    QCoro::waitFor(card->toggleRecording());
    EXPECT_FALSE(card->model()->isRecording);
    // Consent is settled before signing, so not even the sign-in request goes out.
    EXPECT_EQ(callables.requestCount(), 0);

    // A file is ready to be picked, so it is the missing consent and not a cancelled picker that
    // stops the upload.
    nextPick = QList<SelectedFile>{{QStringLiteral("/tmp/up/1.mp3"), QByteArray("ID3audio"), QStringLiteral("a.mp3")}};
    QCoro::waitFor(card->uploadFile());
    // Neither the transcription nor the correction service may be contacted.
    EXPECT_EQ(gemini.requestCount(), 0);
    EXPECT_EQ(deepseek.requestCount(), 0);
}

TEST_F(OralAnswerCardTest, UploadedMp3IsTranscribedCorrectedAndReported) {
    auto card = makeCard(QStringLiteral("Q"), QStringLiteral("old answer"));
    // Cancelled picker: nothing happens.
    QCoro::waitFor(card->uploadFile());
    // The picker was opened, so the absence of a request comes from the cancelled choice and not
    // from an upload that never began.
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(gemini.requestCount(), 0);

    gemini.setReplyText(QStringLiteral("我喜欢猫"));
    deepseek.setReplyContent(test::correctionReply(QStringLiteral("我喜欢猫。")));
    nextPick =
        QList<SelectedFile>{{QStringLiteral("/tmp/up/1700.mp3"), QByteArray("ID3audio"), QStringLiteral("cat.mp3")}};
    QCoro::waitFor(card->uploadFile());
    // The model takes the last part of the stored path as the file's name, not the `cat.mp3` the
    // file was picked under.
    EXPECT_EQ(card->model()->uploadedLocalFile.name.value_or(QString()), QStringLiteral("1700.mp3"));
    // The transcript is kept as it was heard, without the full stop that the correction adds to
    // the answer.
    EXPECT_EQ(card->model()->uploadedFileText.value_or(QString()), QStringLiteral("我喜欢猫"));
    // An upload replaces the answer, unlike a recording, which appends to it: "old answer" is
    // gone.
    EXPECT_EQ(card->answerField()->toPlainText(), QStringLiteral("我喜欢猫。"));
    EXPECT_EQ(answerReports, QStringList{QStringLiteral("我喜欢猫。")});
    EXPECT_TRUE(notices.contains(QStringLiteral("Success!")));

    // A file without speech keeps the answer the card had.
    gemini.setReplyText(QString());
    QCoro::waitFor(card->uploadFile());
    EXPECT_EQ(card->model()->answerText, QStringLiteral("我喜欢猫。"));
    EXPECT_EQ(card->answerField()->toPlainText(), QStringLiteral("我喜欢猫。"));
    // The count stays at one, so an upload that leaves the answer unchanged does not report it
    // again.
    EXPECT_EQ(answerReports.size(), 1);
}

TEST_F(OralAnswerCardTest, TypedEditsAreReportedPerCardTwoSecondsAfterTheLastEdit) {
    auto first = makeCard(QStringLiteral("one"));
    auto second = makeCard(QStringLiteral("two"));
    first->setExpanded(true);
    QTest::keyClicks(first->questionField(), QStringLiteral("A"));
    clock->advance(1000);
    QTest::keyClicks(second->questionField(), QStringLiteral("B"));
    clock->advance(1000);
    // "A" was typed at 0 ms and "B" at 1000 ms. At 2000 ms only the first card is due; with one
    // delay shared by both cards, typing "B" would have pushed the first report back or dropped
    // it.
    EXPECT_EQ(questionReports, QStringList{QStringLiteral("oneA")});
    clock->advance(1000);
    // At 3000 ms the second card is due, two seconds after its own edit, and the first is not
    // reported again.
    EXPECT_EQ(questionReports, (QStringList{QStringLiteral("oneA"), QStringLiteral("twoB")}));

    first->answerField()->setFocus();
    QTest::keyClicks(first->answerField(), QStringLiteral("ab"));
    // One millisecond short of the delay, to pin its exact length: the next single step completes
    // the 2000 ms and the report appears.
    clock->advance(1999);
    EXPECT_TRUE(answerReports.isEmpty());
    clock->advance(1);
    // Two keystrokes give one report with the complete text, not "a" followed by "ab".
    EXPECT_EQ(answerReports, QStringList{QStringLiteral("ab")});
    // Typing reaches only the field, not the spoken answer.
    EXPECT_TRUE(first->model()->answerText.isEmpty());
}
