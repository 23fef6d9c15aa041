/*
 * Drives the oral screen against scripted services and checks what it shows and what it asks of
 * them. A test loads recognised text, replies or failures into the fake, runs a flow to its end on
 * the event loop, then reads the control's state and the calls the fake has logged. Recording
 * takes two presses: the task of the first stays pending until the second, or a failure, ends it.
 * The control works on the shared LWAppState, which is why the fixture resets it. The last two
 * tests check the tile layout and score scale without a screen.
 */
#include "app/app_state/lw_app_state.h"
#include "app/custom_code/widgets/oral_control/oral_control.h"
#include "app/custom_code/widgets/oral_control/oral_action_wrap.h"
#include "app/custom_code/widgets/oral_control/oral_score_scale.h"
#include "app/backend/config/online_service_text.h"
#include "app/custom_code/actions/ai/moe_standard.h"
#include "app/custom_code/actions/speech/coroutine_event.h"
#include "app/loomwork/custom_functions/prompts/assessment_prompts.h"
#include "app/loomwork/controls/flip_card.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "tests/support/scripted_oral_services.h"
#include "tests/support/xlsx_reader.h"
#include "tests/support/test_helpers.h"

#include <QCoro/QCoroTask>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QCoroTimer>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QDateTime>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace quillon {
namespace {

using test::chatReply;
using test::failed;
using test::notConfigured;
using test::outcome;
using test::scoreReply;
using test::ScriptedPlayer;
using FakeOralServices = test::ScriptedOralServices;

// Blocks until the task has finished while events keep running. The first press of an ordinary
// recording must not go through here, because its task ends only when something else stops it;
// startRecording is for that.
void run(QCoro::Task<void> task) { QCoro::waitFor(std::move(task)); }

class OralControlTest : public ::testing::Test {
protected:
    // The state is shared by the whole process, so results, level and engine left by an earlier
    // test are reset. Primary4 is the level with index 3, which the prompt and cache key checks
    // below rely on.
    void SetUp() override {
        LWAppState::instance().studentResultList().clear();
        LWAppState::instance().setStudent(StudentLevel::Primary4);
        LWAppState::instance().setTtsEngine(STTEngine::Tencent);
    }
    // The control shares the fixture's services, so a test can go on scripting replies after the
    // control is made. It is shown at its size because several checks depend on visibility and
    // layout.
    std::unique_ptr<OralControl> make(int w = 1000, int h = 800) {
        auto c = std::make_unique<OralControl>(w, h, nullptr, services, LWAppState::instance());
        c->resize(w, h);
        c->show();
        return c;
    }
    // Presses record; the task runs until the recording ends.
    QCoro::Task<void> startRecording(OralControl& c) {
        // This is a plain function and not a coroutine: it returns the pending task itself once
        // control and fake both report a running recording. The caller keeps the task and can ask
        // isReady() after the stop.
        QCoro::Task<void> recording = c.toggleRecording();
        EXPECT_TRUE(test::waitUntil([&] { return c.isRecording() && services->isListening(); }));
        return recording;
    }
    std::shared_ptr<FakeOralServices> services = std::make_shared<FakeOralServices>();
};

TEST_F(OralControlTest, RecordingShowsPartialThenFinalThenCorrectedTextAndEvaluatesWithPronunciation) {
    services->partials = {u"你"_s};
    services->finals = {u"你好吗"_s};
    services->recording = SpeechDataStruct({.audioFilePath = u"/tmp/recording.wav"_s, .audioBinaryData = "RIFFdata"});
    // Replies are used up in order: the first answers the correction that follows the recording,
    // the second the scoring started by Evaluate.
    services->chatReplies = {chatReply("{\"corrected_text\": \"你好吗？\"}"), scoreReply(17)};
    services->pron = NBestStruct({.accuracyScore = 90.0, .pronScore = 80.0});
    auto c = make();
    auto recording = startRecording(*c);
    EXPECT_TRUE(c->isRecording());
    EXPECT_EQ(c->inputField()->toPlainText(), u"你好吗"_s);
    // The second press stops the recording and returns after the correction, so the text is
    // already the corrected one below.
    run(c->toggleRecording());
    EXPECT_FALSE(c->isRecording());
    EXPECT_TRUE(test::waitUntil([&] { return recording.isReady(); }));
    EXPECT_EQ(c->inputField()->toPlainText(), u"你好吗？"_s);
    EXPECT_TRUE(c->isAudio());
    EXPECT_EQ(c->statusMessage(), u"Recording complete. Tap Evaluate to assess."_s);

    run(c->evaluateManual());
    EXPECT_EQ(c->statusMessage(), u"Evaluation complete!"_s);
    EXPECT_EQ(c->result().scoreOverall(), 17.0);
    EXPECT_EQ(c->result().fileName(), u"/tmp/recording.wav"_s);
    ASSERT_TRUE(c->pronResult());
    // The pronunciation is assessed because the screen holds a recording. Typed text gets no such
    // call, as a later test checks.
    EXPECT_EQ(services->pronunciationCalls, 1);
    ASSERT_EQ(LWAppState::instance().studentResultList().size(), 1);

    run(c->downloadReport());
    ASSERT_EQ(services->saved.size(), 1);
    EXPECT_EQ(services->saved[0].first, u"Student_Report_1700000000000.xlsx"_s);
    const auto sheet = quillon::test::readXlsx(services->saved[0].second.bytes);
    EXPECT_EQ(sheet.sheetNames, QStringList{u"Report"_s});
    ASSERT_EQ(sheet.rows.size(), 2);
    EXPECT_EQ(sheet.rows[0].value(0), u"FileName"_s);
    // The overall score is the one in the reply and not a sum: 8 + 7 + 6 would give 21, but the
    // report says 17.0. The text is the corrected one.
    EXPECT_EQ(sheet.rows[1].mid(0, 6),
              (QStringList{u"/tmp/recording.wav"_s, u"你好吗？"_s, u"8.0"_s, u"7.0"_s, u"6.0"_s, u"17.0"_s}));
}

TEST_F(OralControlTest, AFailingCorrectionKeepsTheRecognisedTextAndLeavesTheScreenFree) {
    services->finals = {u"你好"_s};
    // The first consent call belongs to the record press. The second one throws inside the
    // correction, and that must not escape or leave the screen marked as busy.
    services->consentThrowsOnCall = 2;  // the correction's own consent check
    auto c = make();
    auto recording = startRecording(*c);
    run(c->toggleRecording());
    EXPECT_FALSE(c->isProcessing());
    EXPECT_TRUE(c->evaluateButton()->isEnabled());
    EXPECT_EQ(c->inputField()->toPlainText(), u"你好"_s);
    EXPECT_EQ(c->statusMessage(), u"Recording complete. Tap Evaluate to assess."_s);
}

// The scripted final text is the Tencent one, so the other text can only come from the fake's Ali
// Cloud path. iFly is in the list to show that it falls back to Tencent.
TEST_F(OralControlTest, AliCloudEngineRecordsThroughAliCloudAndAnyOtherThroughTencent) {
    services->finals = {u"腾讯"_s};
    const std::pair<STTEngine, QString> cases[] = {
        {STTEngine::AliCloud, u"阿里"_s}, {STTEngine::Tencent, u"腾讯"_s}, {STTEngine::iFly, u"腾讯"_s}};
    for (const auto& [engine, text] : cases) {
        LWAppState::instance().setTtsEngine(engine);
        auto c = make();
        auto recording = startRecording(*c);
        EXPECT_EQ(c->inputField()->toPlainText(), text) << enumText(engine).toStdString();
        run(c->toggleRecording());
    }
    // The services are shared by the three rounds, so the log holds one recogniser per case in the
    // order of the cases.
    EXPECT_EQ(services->recognisers,
              (QList<speech::Recogniser>{speech::Recogniser::AliCloud, speech::Recogniser::Tencent,
                                         speech::Recogniser::Tencent}));
}

TEST_F(OralControlTest, UploadedAudioIsTranscribedCorrectedAndEvaluated) {
    LWUploadedFile f;
    f.name = u"ANSWER.WAV"_s;
    f.bytes = "RIFF";
    services->picked = {f};
    services->transcript = u"我喜欢猫"_s;
    // Unlike a recording, an upload goes on to scoring by itself, so one call uses up both
    // replies.
    services->chatReplies = {chatReply("{\"corrected_text\": \"我喜欢猫。\"}"), scoreReply(15)};
    auto c = make();
    run(c->uploadFiles());
    EXPECT_FALSE(c->isProcessing());
    EXPECT_TRUE(c->isAudio());
    // The stored result holds the corrected text with its full stop, which shows that the
    // correction ran before the scoring.
    EXPECT_EQ(c->result().inputText(), u"我喜欢猫。"_s);
    EXPECT_EQ(c->statusMessage(), u"Completed: ANSWER.WAV"_s);
}

// One control goes through all the cases, and spoken and other files alternate. Each upload
// therefore has to undo what the last one set: after "LOUD.MP3" the text file must turn isAudio()
// off and hide the save button again.
TEST_F(OralControlTest, OnlyUploadsWhoseNameEndsInMp3OrWavAreSpokenAnswers) {
    auto c = make();
    services->transcript = u"文字"_s;
    const std::pair<QString, bool> cases[] = {
        {u"talk.m4a"_s, false}, {u"LOUD.MP3"_s, true}, {u"notes.txt"_s, false}, {u"quiet.wav"_s, true}};
    for (const auto& [name, audio] : cases) {
        LWUploadedFile f;
        f.name = name;
        f.bytes = "data";
        services->picked = {f};
        run(c->uploadFiles());
        EXPECT_EQ(c->isAudio(), audio) << name.toStdString();
        EXPECT_EQ(c->saveAudioButton()->isHidden(), !audio) << name.toStdString();
        EXPECT_EQ(services->read.last(), name);
        EXPECT_FALSE(c->isProcessing());
    }
}

TEST_F(OralControlTest, AnUploadRunSaysOnceWhenAServiceIsNotSetUp) {
    QList<LWUploadedFile> files;
    // Both files carry the same stored name and differ in originalFilename alone, so the status
    // line can only name page1.png if it uses the original name.
    for (const QString& name : {u"page1.png"_s, u"page2.png"_s}) {
        LWUploadedFile f;
        f.name = u"1700000000000000_0.png"_s;
        f.originalFilename = name;
        f.bytes = "png";
        files.append(f);
    }
    services->picked = files;
    services->readResult = AiActionResult<QString>::failed(AiActionFailure::NotConfigured,
                                                           u"Reading text is not set up here."_s, u"未设置"_s);
    auto c = make(400, 800);
    run(c->uploadFiles());
    // A service that is not set up would refuse each further file in the same way, so the run
    // stops at the first refusal.
    EXPECT_EQ(services->read.size(), 1);  // the second file is not tried
    // Said once, on the status line, which stays in view on the input side.
    EXPECT_TRUE(services->notices.isEmpty());
    EXPECT_EQ(c->statusMessage(), u"Could not read page1.png. Reading text is not set up here."_s);
    // In this narrow window the status line is on the input side, so a turn to the results would
    // take the message out of view.
    EXPECT_FALSE(c->showingResults());
    EXPECT_TRUE(services->prompts.isEmpty());
    EXPECT_FALSE(c->isProcessing());
}

// A failure on the status line is drawn in red on both themes, a success in
// green; on the dark theme the line is dark, not pale.
TEST_F(OralControlTest, TheStatusLineIsColouredByWhatItReports) {
    // The colour is taken from one pixel of the drawn line, in the middle of its width and in row
    // 2. Pending events run first so that the latest state has been painted.
    const auto colourOf = [](QWidget* line) {
        QApplication::processEvents();
        return line->grab().toImage().pixelColor(line->width() / 2, 2);
    };
    for (const bool dark : {false, true}) {
        auto c = make();
        LoomworkTheme::markBrightness(c.get(), dark);
        c->inputField()->setPlainText(u"我家有一只狗"_s);
        services->chatReplies = {};  // the scorer does not answer
        run(c->evaluateManual());
        ASSERT_EQ(c->flows().statusKind(), oral::NoticeKind::failure);
        const QColor failure = colourOf(c->statusLine()).toHsl();
        c->grab().save(test::picturePath(dark ? u"oral_status_failure_dark.png"_s : u"oral_status_failure_light.png"_s));
        // Red: a hue within 20 degrees of 0, clearly coloured.
        EXPECT_TRUE(failure.hslHue() >= 340 || failure.hslHue() <= 20) << failure.hslHue() << " " << dark;
        // A grey has no hue and QColor reports -1 for it, which would pass the test for 20 or
        // less. The saturation check closes that gap.
        EXPECT_GT(failure.hslSaturation(), 60) << dark;
        // Lightness runs from 0 to 255. Comparing with the flag checks both directions at once:
        // below 128 on the dark theme and not below it on the light one.
        EXPECT_EQ(failure.lightness() < 128, dark);

        services->chatReplies = {scoreReply(15)};
        c->inputField()->setPlainText(u"我家有两只狗"_s);
        run(c->evaluateManual());
        ASSERT_EQ(c->flows().statusKind(), oral::NoticeKind::success);
        const QColor success = colourOf(c->statusLine()).toHsl();
        // Green: a hue around 120 degrees.
        EXPECT_TRUE(success.hslHue() >= 90 && success.hslHue() <= 150) << success.hslHue() << " " << dark;
        EXPECT_EQ(success.lightness() < 128, dark);
    }
}

// The answer card's heading stands out from the card on both themes.
TEST_F(OralControlTest, TheAnswerHeadingIsReadableOnBothThemes) {
    for (const bool dark : {false, true}) {
        auto c = make();
        LoomworkTheme::markBrightness(c.get(), dark);
        c->resize(560, 900);
        QApplication::processEvents();
        QLabel* heading = c->answerHeading();
        // The control as drawn, cut to the heading: the card shows through the label.
        const QImage picture = c->grab(QRect(heading->mapTo(c.get(), QPoint(0, 0)), heading->size())).toImage();
        // The heading's darkest pixel on light, its lightest on dark, against the card under it.
        int ink = dark ? 0 : 255;
        // The start value is the worst one for the theme, so the first pixel that is better
        // replaces it. The scan keeps the extreme over the whole label, since smoothed letter
        // edges lie between ink and card.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const int l = picture.pixelColor(x, y).lightness();
                ink = dark ? std::max(ink, l) : std::min(ink, l);
            }
        // The card is sampled at the right edge of the heading, at half its height, and so from
        // the same picture as the ink.
        const int card = picture.pixelColor(picture.width() - 1, picture.height() / 2).lightness();
        // A gap of more than 120 out of 255 is required: ink 30 on card 250 passes with 220, while
        // ink 140 on the same card fails with 110.
        EXPECT_GT(std::abs(ink - card), 120) << "ink " << ink << " card " << card << " dark " << dark;
    }
}

// Typing, then uploading a recording: the text is only replaced when the
// user agrees and the recording's text was read; a transcription that is
// not set up leaves it as it was.
TEST_F(OralControlTest, AnUploadNeverThrowsAwayTypedText) {
    LWUploadedFile wav;
    wav.name = u"1797411518687003_0.wav"_s;
    wav.originalFilename = u"answer.wav"_s;
    wav.bytes = "RIFF";
    auto c = make();
    c->inputField()->setPlainText(u"我自己打的字"_s);

    // The question comes before the reading. With Keep the file is not even transcribed, so the
    // read log stays empty.
    services->discardAnswer = false;  // Keep
    services->picked = {wav};  // each pick hands its files over
    run(c->uploadFiles());
    EXPECT_EQ(services->discardQuestions.size(), 1);
    EXPECT_TRUE(services->read.isEmpty());
    EXPECT_EQ(c->inputField()->toPlainText(), u"我自己打的字"_s);

    services->discardAnswer = true;  // Replace, but the transcription is not set up
    // Agreeing to the replacement is not enough. The old text goes only once the new one has been
    // read, so a failed transcription must leave both the text and the audio flag alone.
    services->readResult = AiActionResult<QString>::failed(
        AiActionFailure::NotConfigured, config::notSetUpText(config::OnlineService::Transcription).english, u""_s);
    services->picked = {wav};  // each pick hands its files over
    run(c->uploadFiles());
    EXPECT_EQ(services->read.size(), 1);
    EXPECT_EQ(c->inputField()->toPlainText(), u"我自己打的字"_s);
    EXPECT_FALSE(c->isAudio());
    EXPECT_EQ(c->flows().statusKind(), oral::NoticeKind::failure);
    EXPECT_TRUE(c->statusMessage().startsWith(u"Could not read answer.wav. "_s));

    // Dropping the scripted failure lets the fake answer with the transcript. discardAnswer is
    // still true from the step before.
    services->readResult.reset();
    services->transcript = u"录音里的话"_s;
    services->picked = {wav};  // each pick hands its files over
    run(c->uploadFiles());
    EXPECT_EQ(c->inputField()->toPlainText(), u"录音里的话"_s);
    EXPECT_TRUE(c->isAudio());

    // With nothing typed or recorded there is nothing to ask.
    c->clearAll();
    // The log is emptied because it holds the questions of the earlier uploads; only then does an
    // empty list prove that this upload asked nothing.
    services->discardQuestions.clear();
    services->picked = {wav};  // each pick hands its files over
    run(c->uploadFiles());
    EXPECT_TRUE(services->discardQuestions.isEmpty());
}

TEST_F(OralControlTest, TheHeaderRefreshAsksBeforeClearingWorkAndNotOtherwise) {
    auto c = make();
    // On an empty screen the press must go through without a question.
    c->clearAllButton()->click();
    EXPECT_TRUE(services->discardQuestions.isEmpty());

    c->titleField()->setText(u"我的家"_s);
    c->inputField()->setPlainText(u"我家有四口人"_s);
    services->discardAnswer = false;
    c->clearAllButton()->click();
    // A click only starts the flow and does not return its task, so the effect is waited for
    // instead of checked straight away.
    ASSERT_TRUE(test::waitUntil([&] { return services->discardQuestions.size() == 1; }));
    EXPECT_EQ(services->discardQuestions[0].discardLabel, u"Clear"_s);
    EXPECT_EQ(c->inputField()->toPlainText(), u"我家有四口人"_s);
    EXPECT_EQ(c->titleField()->text(), u"我的家"_s);

    services->discardAnswer = true;
    c->clearAllButton()->click();
    // The input text is the sign that the clearing has run; the title has to be gone with it.
    ASSERT_TRUE(test::waitUntil([&] { return c->inputField()->toPlainText().isEmpty(); }));
    EXPECT_TRUE(c->titleField()->text().isEmpty());
}

TEST_F(OralControlTest, ASavedRecordingIsProposedUnderTheTitleOrRecordingAndTheDate) {
    const qint64 now = 1700000000000;
    // The date is worked out in local time from the same instant, so the expected names hold in
    // any time zone.
    const QString date = QDateTime::fromMSecsSinceEpoch(now).toString(u"yyyy-MM-dd"_s);
    // Spaces and characters that do not belong in a file name collapse to one underscore, and the
    // ends are trimmed: "  My  pet/dog: Wangwang?  " becomes "My_pet_dog_Wangwang". A title such
    // as "../.." leaves nothing and falls back to "recording". The extension is put in lower case,
    // and "m4a" or a missing one becomes "wav".
    const struct {
        QString title, audio, proposed;
    } names[] = {
        {QString(), u"1797411518687003_0.wav"_s, u"recording_"_s + date + u".wav"_s},
        {u"  My  pet/dog: Wangwang?  "_s, u"song.MP3"_s, u"My_pet_dog_Wangwang_"_s + date + u".mp3"_s},
        {u"我的家"_s, u"clip.m4a"_s, u"我的家_"_s + date + u".wav"_s},
        {u"../.."_s, QString(), u"recording_"_s + date + u".wav"_s},
    };
    for (const auto& n : names)
        EXPECT_EQ(oral::OralControlFlows::buildAudioFilename(n.title, n.audio, now), n.proposed)
            << n.title.toStdString();

    auto c = make();
    // With no audio held the press gives a notice and saves nothing, so the size check further
    // down counts just the real save.
    run(c->downloadCurrentAudio());
    EXPECT_EQ(services->notices, QStringList{u"No recording available yet."_s});
    LWUploadedFile f;
    f.name = u"1797411518687003_0.wav"_s;
    f.bytes = "RIFF";
    services->picked = {f};
    services->transcript = u"文字"_s;
    run(c->uploadFiles());
    // Clearing removes the notice of the first press, so the list compared below holds the save
    // message alone.
    services->notices.clear();
    run(c->downloadCurrentAudio());
    ASSERT_EQ(services->saved.size(), 1);
    // No title was entered, and the stored name with its long number is not proposed to the user.
    EXPECT_EQ(services->saved[0].first, u"recording_"_s + date + u".wav"_s);
    EXPECT_EQ(services->saved[0].second.bytes, QByteArray("RIFF"));
    EXPECT_EQ(services->notices, QStringList{u"Recording saved: recording_"_s + date + u".wav"_s});
}

TEST_F(OralControlTest, EveryStartFailureIsShownAndTheScreenGoesBackToIdle) {
    using speech::RecordingFailure;
    const speech::RecordingOutcome failures[] = {
        outcome(RecordingFailure::NotConfigured),
        outcome(RecordingFailure::SigningRefused, u"signTencentRequest failed: down"_s),
        outcome(RecordingFailure::SocketUnreachable),
        outcome(RecordingFailure::MicrophoneRefused),
    };
    for (const speech::RecordingOutcome& failure : failures) {
        // The services outlive each round while the control is new. The notices are emptied so
        // that a failure is compared with its own message, but the recogniser log is left to grow
        // to four.
        services->notices.clear();
        services->startFailure = failure;
        auto c = make();
        run(c->toggleRecording());
        EXPECT_FALSE(c->isRecording()) << int(failure.failure);
        // The argument false selects the English text, as the comparison with .english at the end
        // of the test shows.
        EXPECT_EQ(services->notices, QStringList{failure.message(false)});
        // The property and the enabled state are both checked: the button must not look as if it
        // were recording, and it must accept another try.
        EXPECT_FALSE(c->recordButton()->property("recording").toBool());
        EXPECT_TRUE(c->recordButton()->isEnabled());
    }
    // The last one asked for, and the texts themselves come from the road.
    EXPECT_EQ(services->recognisers.size(), 4);
    EXPECT_EQ(outcome(RecordingFailure::NotConfigured).message(false),
              config::notSetUpText(config::OnlineService::SpeechRecognition).english);
}

TEST_F(OralControlTest, ARecordingThatEndsByItselfIsSaidAndKeptAsAStopKeepsIt) {
    services->finals = {u"你好"_s};
    services->endFailure = outcome(speech::RecordingFailure::CaptureFailed, u"unplugged"_s, true);
    services->recording = SpeechDataStruct({.audioFilePath = u"/tmp/recording.wav"_s, .audioBinaryData = "RIFFdata"});
    services->chatReplies = {chatReply("{\"corrected_text\": \"你好。\"}")};
    auto c = make();
    // The scripted failure ends the recording from the service's side, so the first press finishes
    // without a second one and can be waited for directly.
    run(c->toggleRecording());
    EXPECT_FALSE(c->isRecording());
    ASSERT_FALSE(services->notices.isEmpty());
    EXPECT_TRUE(services->notices.first().contains(u"unplugged"_s));
    // The correction still ran on what had been heard: "你好" has gained its full stop.
    EXPECT_EQ(c->inputField()->toPlainText(), u"你好。"_s);
    EXPECT_EQ(c->statusMessage(), u"Recording complete. Tap Evaluate to assess."_s);
}

// The home shows another entry while a recording runs: the recording ends as
// a stop ends it and what was said is kept.
TEST_F(OralControlTest, PuttingTheScreenAsideEndsARecordingAndKeepsWhatWasSaid) {
    services->finals = {u"你好"_s};
    services->recording = SpeechDataStruct({.audioFilePath = u"/tmp/recording.wav"_s, .audioBinaryData = "RIFFdata"});
    services->chatReplies = {chatReply("{\"corrected_text\": \"你好。\"}")};
    auto c = make();
    auto recording = startRecording(*c);
    c->hide();
    // Two things must end: the task of the record press and the correction after it. Waiting for
    // the first alone could find the text still uncorrected.
    EXPECT_TRUE(test::waitUntil([&] { return recording.isReady() && !c->isProcessing(); }));
    EXPECT_FALSE(c->isRecording());
    EXPECT_FALSE(services->isListening());
    EXPECT_EQ(c->inputField()->toPlainText(), u"你好。"_s);
    EXPECT_TRUE(c->isAudio());
}

// Recording, upload and evaluation are tried in turn, and each must stop at its own consent
// question. The empty logs of recognisers, files and prompts prove that nothing was sent.
TEST_F(OralControlTest, ConsentRefusedAnywhereEndsTheFlowAndSendsNothing) {
    services->consentGiven = false;
    LWUploadedFile f;
    f.name = u"answer.wav"_s;
    f.bytes = "RIFF";
    services->picked = {f};
    services->chatReplies = {scoreReply(15)};
    auto c = make();
    run(c->toggleRecording());
    EXPECT_FALSE(c->isRecording());
    EXPECT_TRUE(services->recognisers.isEmpty());
    run(c->uploadFiles());
    EXPECT_TRUE(services->read.isEmpty());
    c->inputField()->setPlainText(u"我的回答"_s);
    run(c->evaluateManual());
    EXPECT_TRUE(services->prompts.isEmpty());
    EXPECT_EQ(services->pronunciationCalls, 0);
    // A refusal is the user's own choice, so it is met with neither a notice nor a status text.
    EXPECT_TRUE(services->notices.isEmpty());
    EXPECT_TRUE(c->statusMessage().isEmpty());
    EXPECT_FALSE(c->isProcessing());
    EXPECT_TRUE(LWAppState::instance().studentResultList().isEmpty());
    // One question per flow makes three. A refusal is not remembered, so the next press asks
    // again.
    EXPECT_EQ(services->consentCalls, 3);
    // Agreeing later lets the same press through.
    services->consentGiven = true;
    // The text typed earlier is still there, so this evaluation reaches the scorer without new
    // input.
    run(c->evaluateManual());
    EXPECT_EQ(services->prompts.size(), 1);
}

TEST_F(OralControlTest, ANewRecordingOrClearAllRemovesTheRecordingFileTheScreenHeld) {
    services->finals = {u"一"_s};
    services->recording =
        SpeechDataStruct({.audioFilePath = u"file:///tmp/recording_1.wav"_s, .audioBinaryData = "RIFF1"});
    auto c = make();
    auto first = startRecording(*c);
    run(c->toggleRecording());
    // The screen still holds the first recording for playback and saving, so its file must not be
    // removed yet.
    EXPECT_TRUE(services->discarded.isEmpty());
    services->recording =
        SpeechDataStruct({.audioFilePath = u"file:///tmp/recording_2.wav"_s, .audioBinaryData = "RIFF2"});
    auto second = startRecording(*c);
    run(c->toggleRecording());
    // Taking over the second recording releases the first. The log keeps growing, so the check
    // after clearAll() lists both files in the order in which they were given up.
    EXPECT_EQ(services->discarded, QStringList{u"file:///tmp/recording_1.wav"_s});
    c->clearAll();
    EXPECT_EQ(services->discarded, (QStringList{u"file:///tmp/recording_1.wav"_s, u"file:///tmp/recording_2.wav"_s}));
}

TEST_F(OralControlTest, TypedTextAfterClearAllIsScoredWithTheOralPrompt) {
    services->chatReplies = {scoreReply(15)};
    auto c = make();
    c->clearAll();
    c->inputField()->setPlainText(u"我家有一只狗"_s);
    run(c->evaluateManual());
    ASSERT_EQ(services->prompts.size(), 1);
    // The whole prompt is compared, so the oral form, the empty title fields, the standard and the
    // level index 3 must all be passed on unchanged.
    EXPECT_EQ(services->prompts[0],
              buildEvaluationPrompt(u"我家有一只狗"_s, true, QString(), QString(), *moeStandardFor(true, 3), 3));
    // Clearing has left no recording, so there is nothing to assess the pronunciation of, although
    // the oral prompt is still used.
    EXPECT_EQ(services->pronunciationCalls, 0);
}

TEST_F(OralControlTest, FailingScorerTriesThreeTimesAndLeavesNoStaleResult) {
    // The first run has to succeed, so that there is an old result which the failing run could
    // wrongly leave on show.
    services->chatReplies = {scoreReply(15)};
    auto c = make();
    c->inputField()->setPlainText(u"第一次"_s);
    run(c->evaluateManual());
    EXPECT_EQ(c->result().scoreOverall(), 15.0);
    services->prompts.clear();
    services->chatReplies = {failed(), failed(), failed()};
    c->inputField()->setPlainText(u"第二次"_s);
    run(c->evaluateManual());
    EXPECT_EQ(services->prompts.size(), 3);
    // The pauses lie between the tries: three tries have two gaps, and there is no pause after the
    // last one.
    EXPECT_EQ(services->pauses, 2);
    EXPECT_EQ(c->result().scoreOverall(), 0.0);
    EXPECT_EQ(c->statusMessage(), u"Evaluation failed. Please try again."_s);
    EXPECT_FALSE(c->isProcessing());
    // The failed run adds no row; the one left belongs to the first evaluation.
    EXPECT_EQ(LWAppState::instance().studentResultList().size(), 1);
}

TEST_F(OralControlTest, AReplyWithoutItsScoresIsAFailedEvaluation) {
    // The three replies carry no scores at all, two item scores without the overall one, and plain
    // text that is not JSON.
    const char* replies[] = {R"({"remarks": "Nice", "remarks-Chinese": "好"})",
                             R"({"score-content": 8, "score-expression": 7, "remarks": "no overall"})",
                             "I cannot score this."};
    for (const char* reply : replies) {
        services->chatReplies = {chatReply(reply)};
        services->prompts.clear();
        auto c = make();
        c->inputField()->setPlainText(QString::fromUtf8(reply));
        run(c->evaluateManual());
        // The service did answer, so this is not treated like a failed call, which is tried three
        // times.
        EXPECT_EQ(services->prompts.size(), 1) << reply;  // a readable-or-not answer is not asked again
        EXPECT_EQ(c->statusMessage(), u"Evaluation failed. Please try again."_s) << reply;
        EXPECT_EQ(c->result().scoreOverall(), 0.0);
        EXPECT_TRUE(LWAppState::instance().studentResultList().isEmpty()) << reply;
    }
}

TEST_F(OralControlTest, ScoringThatIsNotSetUpIsSaidOnceWithoutARetry) {
    services->chatReplies = {notConfigured()};
    auto c = make();
    c->inputField()->setPlainText(u"我的回答"_s);
    run(c->evaluateManual());
    // Asking again cannot help while the service is not set up, so there is one prompt and no
    // pause, unlike the three tries after a failed call.
    EXPECT_EQ(services->prompts.size(), 1);
    EXPECT_EQ(services->pauses, 0);
    const QString expected = config::notSetUpText(config::OnlineService::AiScoring).english;
    EXPECT_EQ(c->statusMessage(), expected);
    EXPECT_EQ(c->flows().statusKind(), oral::NoticeKind::failure);
    EXPECT_TRUE(services->notices.isEmpty());  // said once, on the status line
    EXPECT_FALSE(c->isProcessing());
}

TEST_F(OralControlTest, SameTextAndLevelIsAnsweredFromTheCache) {
    services->chatReplies = {scoreReply(15)};
    auto c = make();
    c->inputField()->setPlainText(u"同一句话"_s);
    run(c->evaluateManual());
    // Only one reply is scripted. The second run has to be answered from the cache, and it must
    // not add the same result to the list again.
    run(c->evaluateManual());
    EXPECT_EQ(services->prompts.size(), 1);
    EXPECT_EQ(LWAppState::instance().studentResultList().size(), 1);
    EXPECT_EQ(c->statusMessage(), u"Evaluation complete!"_s);
    // The key holds the text's SHA-256, not the text, and the level's name.
    EXPECT_EQ(oral::OralControlFlows::cacheKey(u"abc"_s, 3),
              u"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad_StudentLevel.Primary4"_s);
    // Text and level both count: another text, or the same text at another level, must give a new
    // key, or a pupil would be shown a score for the wrong standard.
    EXPECT_NE(oral::OralControlFlows::cacheKey(u"a"_s, 3), oral::OralControlFlows::cacheKey(u"b"_s, 3));
    EXPECT_NE(oral::OralControlFlows::cacheKey(u"a"_s, 3), oral::OralControlFlows::cacheKey(u"a"_s, 4));
}

TEST_F(OralControlTest, NarrowWindowFlipsToResultsAndBack) {
    services->chatReplies = {scoreReply(15)};
    auto c = make(500, 700);
    // At 500 pixels the screen is narrow, and the input and the results are the two faces of one
    // card.
    ASSERT_FALSE(c->isWideLayout());
    ASSERT_NE(c->flipCard(), nullptr);
    // Only the input face is on show until the card turns.
    EXPECT_TRUE(c->frontSide()->isVisible());
    EXPECT_FALSE(c->backSide()->isVisible());
    c->inputField()->setPlainText(u"你好"_s);
    run(c->evaluateManual());
    EXPECT_TRUE(c->showingResults());
    EXPECT_FALSE(c->flipCard()->isFront());
    EXPECT_FALSE(c->backToInputButton()->isHidden());
    c->clearAll();
    // The flag changes at once, but the card takes time to turn. That is why the visibility of the
    // faces is checked only after the wait.
    EXPECT_FALSE(c->showingResults());
    EXPECT_TRUE(c->downloadReportButton()->isHidden());
    ASSERT_TRUE(test::waitUntil([&] { return !c->flipCard()->isTurning(); }));
    EXPECT_TRUE(c->frontSide()->isVisible());
    EXPECT_FALSE(c->backSide()->isVisible());
    // A window that grows past 600 and shrinks again starts the card on its front.
    c->resize(1000, 800);
    // In the wide layout both sides are on show together, so both must be made visible again.
    EXPECT_TRUE(c->frontSide()->isVisible() && c->backSide()->isVisible());
    c->resize(500, 700);
    EXPECT_TRUE(c->frontSide()->isVisible());
    EXPECT_FALSE(c->backSide()->isVisible());

    // A control that is wide from the start has no flip card, so code that uses flipCard() has to
    // allow for null.
    auto wide = make(1000, 800);
    EXPECT_TRUE(wide->isWideLayout());
    EXPECT_EQ(wide->flipCard(), nullptr);
    EXPECT_TRUE(wide->backToInputButton()->isHidden());
}

TEST_F(OralControlTest, FrontSideNamesTheAnswerCardAndShowsRecordingWhenThereIsRoom) {
    // The file tiles are sized by the row as it is laid out on first show.
    auto wide = make(1000, 800);
    // The events let the first layout pass run, so the button states below are those of the
    // finished row.
    QCoreApplication::processEvents();
    EXPECT_FALSE(wide->uploadButton()->isHidden());
    EXPECT_FALSE(wide->playButton()->isHidden());
    EXPECT_TRUE(wide->saveAudioButton()->isHidden());  // no audio yet

    auto c = make(360, 640);
    EXPECT_EQ(c->answerHeading()->text(), u"Recorded Text"_s);
    EXPECT_EQ(c->evaluateButton()->text(), u"Evaluate"_s);
    EXPECT_TRUE(c->recordingLabel()->text().isEmpty());
    auto recording = startRecording(*c);
    ASSERT_TRUE(c->isRecording());
    EXPECT_TRUE(c->recordingLabel()->text().isEmpty());  // no room for the words on a narrow row
    // The width changes while the recording runs, so the label must be worked out again on a
    // resize and not just when the recording starts.
    c->resize(1200, 800);
    QCoreApplication::processEvents();
    EXPECT_TRUE(c->recordingLabel()->isVisible());
    EXPECT_EQ(c->recordingLabel()->text(), u"Recording..."_s);
    run(c->toggleRecording());
    // The words go as soon as the recording ends, even though there is still room for them.
    EXPECT_TRUE(c->recordingLabel()->text().isEmpty());
}

TEST_F(OralControlTest, PlayWritesAPreviewCopyAndASecondPressStops) {
    auto c = make();
    run(c->playCurrentAudio());
    EXPECT_EQ(services->notices, QStringList{u"No recording available to play."_s});

    auto player = std::make_shared<ScriptedPlayer>();
    services->player = player;
    services->recording = SpeechDataStruct({.audioFilePath = u"/tmp/recording.wav"_s, .audioBinaryData = "RIFFdata"});
    services->finals = {u"你好"_s};
    auto recording = startRecording(*c);
    run(c->toggleRecording());
    ASSERT_FALSE(c->saveAudioButton()->isHidden());
    // The task is kept and not passed to run(), because it stays pending as long as the sound
    // plays and the test could not go on to stop it.
    auto playing = c->playCurrentAudio();
    ASSERT_TRUE(test::waitUntil([&] { return c->isPlaying(); }));
    ASSERT_EQ(player->loaded.size(), 1);
    // The name is built from the audio type and the time that the fake services report, so it can
    // be compared exactly.
    EXPECT_EQ(QFileInfo(player->loaded[0]).fileName(), u"oral_preview_wav.1700000000000.wav"_s);
    // The copy is read now, while it is playing, because it is deleted when the playback ends.
    QFile copy(player->loaded[0]);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("RIFFdata"));
    run(c->playCurrentAudio());  // a second press stops
    EXPECT_FALSE(c->isPlaying());
    EXPECT_TRUE(player->released);
    // The first task ends after the stop and removes the copy on its way out, so the file check
    // has to wait for it.
    ASSERT_TRUE(test::waitUntil([&] { return playing.isReady(); }));
    // The playback copy goes with the playback.
    EXPECT_FALSE(QFileInfo::exists(player->loaded[0]));
}

TEST(OralActionWrap, TilesShareTheWidthByColumns) {
    EXPECT_EQ(oral::OralActionWrap::tileRects(1, 800, 44), (QList<QRect>{QRect(0, 0, 800, 44)}));
    // Two columns with a gap of 8 pixels share 500 pixels: (500 - 8) / 2 = 246, and the second
    // tile starts at 246 + 8 = 254.
    EXPECT_EQ(oral::OralActionWrap::tileRects(2, 500, 44),
              (QList<QRect>{QRect(0, 0, 246, 44), QRect(254, 0, 246, 44)}));
    // The number of columns can be larger than the number of tiles: at 600 pixels two tiles still
    // get three columns.
    EXPECT_EQ(oral::OralActionWrap::columnsFor(2, 600), 3);
    EXPECT_EQ(oral::OralActionWrap::columnsFor(7, 900), 5);
    // The third tile starts a new row at 44 + 8 = 52 and keeps the column width of 246 instead of
    // stretching over the row.
    EXPECT_EQ(oral::OralActionWrap::tileRects(3, 500, 44).last(), QRect(0, 52, 246, 44));
}

TEST(OralScoreScale, ScoresSitOnTheirRubricScale) {
    // Level index 0 has an item maximum of 5, so a score can only be judged together with its
    // scale: an overall of 5 fills the whole bar here.
    const oral::RubricScale p1 = oral::rubricScale(*moeStandardFor(true, 0));
    EXPECT_EQ(p1.itemMaximum, 5.0);
    EXPECT_DOUBLE_EQ(oral::barFraction(5.0, p1.overallMaximum), 1.0);
    // resultBand() takes a percentage and barFraction() gives a share, hence the factor 100.
    EXPECT_EQ(oral::resultBand(oral::barFraction(5.0, p1.overallMaximum) * 100).english, u"Excellent!"_s);
    EXPECT_EQ(oral::resultBand(89.9).english, u"Great job!"_s);
    // The value 0.5 means half a percent and not one half, so a share passed without the factor
    // 100 would land in the lowest band.
    EXPECT_EQ(oral::resultBand(0.5).english, u"Your Results"_s);
    // Without a standard the items are taken as scored out of 100.
    EXPECT_EQ(oral::rubricScale(QString()).itemMaximum, 100.0);
}

}  // namespace
}  // namespace quillon
