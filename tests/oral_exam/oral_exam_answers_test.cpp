// Question generation, answering by typing and by voice, recordings and the
// assessment over fake services.

#include "tests/oral_exam/oral_exam_fixture.h"

#include "app/backend/config/online_service_text.h"

#include <QFile>

namespace quillon::test {
namespace {

using namespace oral_exam;

// Drives the flows with no screen. An answer lives in two places: answerFields holds what the
// field shows, and the question list holds what is submitted. The tests compare the two to show
// when a text passes from one to the other.
class OralExamAnswersTest : public OralExamFixture {
protected:
    // An exam on a plain address with these questions.
    void examWith(const QStringList& questions) {
        started();
        flows->setCustomUrl(u"https://elsewhere.test/v.mp4"_s);
        run(flows->loadCustomUrl());
        // Questions are applied once the load has ended, which leaves the exam in its answering
        // phase. Calling this again starts over, and the table tests use that for each case.
        flows->applyQuestions(questions);
    }
    // Reads the submitted text, not the field. The index is not checked, so it has to be below the
    // number of questions.
    QString answer(int i) const { return state().videoQuestionList()[i].answer(); }
};

TEST_F(OralExamAnswersTest, GenerationAsksTheCacheAndServiceAfterConsentAndAppliesTheSet) {
    started();
    flows->setCustomUrl(u"https://elsewhere.test/v.mp4"_s);
    run(flows->loadCustomUrl());
    // Without consent the run ends before the service is asked, so no call is recorded.
    services.consent = false;
    run(flows->generateQuestionsWithAI());
    EXPECT_TRUE(services.generationCalls.isEmpty());

    services.consent = true;
    // No student level is set, so the call has to show the level used in its place.
    state().setStudent(std::nullopt);
    services.generated = FakeOralExamServices::result({u"A?"_s, u"B?"_s, u"C?"_s});
    run(flows->generateQuestionsWithAI());
    ASSERT_EQ(services.generationCalls.size(), 1);
    EXPECT_EQ(services.generationCalls[0].level, 2);  // no level counts as Primary 3
    EXPECT_EQ(services.generationCalls[0].url, u"https://elsewhere.test/v.mp4"_s);
    EXPECT_EQ(questionTexts(), (QStringList{u"A?"_s, u"B?"_s, u"C?"_s}));
    EXPECT_EQ(s().phase, VideoPhase::answering);
    EXPECT_FALSE(s().isGeneratingQuestions);

    // No result this time. The questions from the earlier run stay, since they are replaced only
    // when a new set arrives.
    services.generated.reset();
    run(flows->generateQuestionsWithAI());
    EXPECT_EQ(services.lastNotice(), u"The questions could not be made. Please try again later."_s);
    EXPECT_EQ(questionTexts(), (QStringList{u"A?"_s, u"B?"_s, u"C?"_s}));
    // An AI that is not set up is said as such, in the UI's language.
    services.questionAiConfigured = false;
    for (const bool chinese : {false, true}) {
        // The language is looked up when the notice is made, so changing it between two runs on
        // the same flows is enough.
        view.code = chinese ? u"zh"_s : u"en"_s;
        run(flows->generateQuestionsWithAI());
        EXPECT_EQ(services.lastNotice(), config::notSetUpText(config::OnlineService::QuestionWriting).pick(chinese));
        EXPECT_FALSE(s().isGeneratingQuestions);
    }

    // A generation that fails is said without the service's own text.
    services.questionAiConfigured = true;
    view.code = u"en"_s;
    // The service throws instead of returning nothing. The flows have to catch it, give the same
    // notice and clear the busy flag, or the button would stay busy.
    services.generationThrows = true;
    run(flows->generateQuestionsWithAI());
    EXPECT_EQ(services.lastNotice(), u"The questions could not be made. Please try again later."_s);
    EXPECT_FALSE(s().isGeneratingQuestions);
}

TEST_F(OralExamAnswersTest, PresetQuestionsShortCutOnlyWhenTheEntryHasThem) {
    started();
    run(flows->pickTopic(u"family"_s));
    run(flows->generateQuestionsWithAI());
    EXPECT_TRUE(services.generationCalls.isEmpty());
    // The kind is checked along with the text, since loading ready-made questions is reported as a
    // success and not as a failure of the AI.
    EXPECT_EQ(services.notices.back().kind, NoticeKind::success);
    EXPECT_EQ(services.lastNotice(), u"Loaded pre-generated questions from the topic list."_s);

    // The school topic has no presets: the AI is asked, with the entry's context kept.
    run(flows->pickTopic(u"school"_s));
    services.generated = FakeOralExamServices::result({u"Q?"_s});
    run(flows->generateQuestionsWithAI());
    // One call in total, so the family topic before it caused none.
    ASSERT_EQ(services.generationCalls.size(), 1);
    EXPECT_EQ(questionTexts(), QStringList{u"Q?"_s});
    EXPECT_EQ(s().videoContextText.value_or(QString()), u"A school day"_s);
}

// Two runs overlap. Loading another video makes the first one stale, and it must end without
// touching the questions or the flag that now belong to the second.
TEST_F(OralExamAnswersTest, AStaleRunNeitherAppliesNorClearsTheNewerRunsBusyFlag) {
    started();
    flows->setCustomUrl(u"https://one.test/v.mp4"_s);
    run(flows->loadCustomUrl());
    // The fake now waits at a gate inside each generation, which keeps both runs open until the
    // test lets them go.
    services.holdGeneration = true;
    services.generated = FakeOralExamServices::result({u"old?"_s});
    // A QCoro task starts running at once and goes on to its first wait. The busy flag is
    // therefore set before this line returns, and the task object is kept to be awaited later.
    QCoro::Task<void> first = flows->generateQuestionsWithAI();
    ASSERT_TRUE(s().isGeneratingQuestions);
    // Another video, and a new run for it.
    flows->setCustomUrl(u"https://two.test/v.mp4"_s);
    run(flows->loadCustomUrl());
    QCoro::Task<void> second = flows->generateQuestionsWithAI();
    ASSERT_TRUE(s().isGeneratingQuestions);
    ASSERT_EQ(services.generationCalls.size(), 2);
    // The service gets a callback that tells whether its result is still wanted. It turns false
    // for the first run as soon as the second video has taken over.
    EXPECT_FALSE(services.generationCalls[0].stillWanted());
    // The old run ends first: the newer one is still busy.
    services.holdGeneration = false;
    services.generationGate->notify();
    QCoro::waitFor(std::move(first));
    QCoro::waitFor(std::move(second));
    // The flag is cleared by the run that owns it, after both tasks have ended.
    EXPECT_FALSE(s().isGeneratingQuestions);
    EXPECT_EQ(questionTexts(), QStringList{u"old?"_s});  // the second run's own result
    EXPECT_EQ(s().videoUrl, u"https://two.test/v.mp4"_s);
}

TEST_F(OralExamAnswersTest, TypedAnswersAndEditedQuestionsReachTheList) {
    examWith({u"Q1"_s, u"Q2"_s});
    flows->editQuestion(0, u"Who is in the video?"_s);
    EXPECT_EQ(state().videoQuestionList()[0].question(), u"Who is in the video?"_s);
    flows->updateVideoAnswer(0, u"A family"_s);
    EXPECT_EQ(answer(0), u"A family"_s);
    EXPECT_TRUE(flows->isQuestionAnswered(0));
    EXPECT_FALSE(flows->allQuestionsAnswered());
    // Blanks alone do not count as an answer, although a text has been stored.
    flows->updateVideoAnswer(1, u"  "_s);
    EXPECT_FALSE(flows->isQuestionAnswered(1));
    // Index 5 is past the two questions. The text is dropped, and the list does not grow to make
    // room for it.
    flows->updateVideoAnswer(5, u"ignored"_s);
    EXPECT_EQ(state().videoQuestionList().size(), 2);
}

// The question's number before a finished answer is dropped: a recognised
// answer shows the next question, a typed one keeps its question when the
// pupil leaves the field. Another question's number, or a digit that runs
// into the answer, stays.
TEST_F(OralExamAnswersTest, TheQuestionsNumberBeforeAFinishedAnswerIsDropped) {
    // The question is a zero-based index, so its own number is one more: index 1 answers to "2".
    // For speech, dropped also says whether the exam moves on.
    struct Case {
        int question;
        QString text;
        QString stored;
        bool dropped;
    };
    // The number goes only as a list mark of its own question. "3、" under question 2 belongs to
    // another. "2个人" has no mark after the digit, "2.5" goes on with a digit, "1" alone is the
    // whole answer, and "12只" merely begins with a 1.
    const Case cases[] = {
        {1, u"2、我喜欢"_s, u"我喜欢"_s, true},
        {2, u"3. 最后"_s, u"最后"_s, true},  // spoken: from the last question to the first
        {1, u"3、不对"_s, u"3、不对"_s, false},
        {1, u" 2) 两只狗"_s, u"两只狗"_s, true},
        {1, u"2个人在跑步"_s, u"2个人在跑步"_s, false},
        {1, u"2.5米"_s, u"2.5米"_s, false},
        {0, u"1"_s, u"1"_s, false},
        {0, u"12只"_s, u"12只"_s, false},
    };
    for (const bool spoken : {false, true}) {
        for (const Case& c : cases) {
            // A fresh exam for each case, so no text or position from the case before can affect
            // it.
            examWith({u"Q1"_s, u"Q2"_s, u"Q3"_s});
            flows->goToQuestion(c.question);
            const std::string trace = (spoken ? "said " : "typed ") + c.text.toStdString();
            if (spoken) {
                // Recognised speech arrives finished, so the number is dropped in this one call,
                // without a separate finishing step.
                flows->onVideoFinalText(c.question, c.text);
            } else {
                // Key by key: every keystroke is kept as typed and the question stays.
                for (qsizetype k = 1; k <= c.text.size(); ++k) {
                    // For "2、我喜欢" the stored text grows as "2", "2、", "2、我" and so on. Dropping
                    // the number during typing would already fail at the second or third step.
                    flows->updateVideoAnswer(c.question, c.text.left(k));
                    ASSERT_EQ(answer(c.question), c.text.left(k)) << trace;
                    ASSERT_EQ(s().currentQuestionIndex, c.question) << trace;
                }
                // Stands for the pupil leaving the field, the moment at which a typed answer is
                // cleaned.
                flows->finishVideoAnswer(c.question);
            }
            EXPECT_EQ(answer(c.question), c.stored) << trace;
            // The field and the list have to agree, or the pupil would see a text other than the
            // one submitted.
            EXPECT_EQ(s().answerFields.value(c.question), c.stored) << trace;
            // Only a spoken answer whose number was dropped moves on, wrapping at the end: from
            // index 2 it goes to (2 + 1) % 3 = 0.
            const int next = spoken && c.dropped ? (c.question + 1) % 3 : c.question;
            EXPECT_EQ(s().currentQuestionIndex, next) << trace;
        }
    }
}

// The pupil can submit without leaving the last field, so the submission itself has to finish the
// answers. Both still carry their numbers when it starts.
TEST_F(OralExamAnswersTest, SubmitFinishesTheAnswersFirst) {
    examWith({u"Q1"_s, u"Q2"_s});
    flows->updateVideoAnswer(0, u"1、一家人"_s);
    flows->updateVideoAnswer(1, u"2. 公园"_s);
    QCoro::waitFor(flows->submitVideoAssessment());
    EXPECT_EQ(answer(0), u"一家人"_s);
    EXPECT_EQ(answer(1), u"公园"_s);
}

// Recognition sends growing guesses and then a final text. Each one is joined to the answer that
// was there before, never to the guess it replaces.
TEST_F(OralExamAnswersTest, PartialTextsReplaceEachOtherAndAFinalTextStays) {
    examWith({u"Q1"_s});
    flows->updateVideoAnswer(0, u"我"_s);
    flows->onVideoPartialText(0, u"喜"_s);
    flows->onVideoPartialText(0, u"喜欢"_s);
    // "我" with the latest guess "喜欢". Had the guesses been added up, the field would read "我喜喜欢".
    EXPECT_EQ(s().answerFields.value(0), u"我喜欢"_s);
    EXPECT_EQ(answer(0), u"我"_s);  // partials do not reach the list
    // The final text takes the place of the last guess and is the first one to be written to the
    // question list.
    flows->onVideoFinalText(0, u"喜欢猫。"_s);
    EXPECT_EQ(s().answerFields.value(0), u"我喜欢猫。"_s);
    EXPECT_EQ(answer(0), u"我喜欢猫。"_s);
}

TEST_F(OralExamAnswersTest, AVoiceAnswerIsCleanedUpAndItsRecordingKept) {
    examWith({u"Q1"_s, u"Q2"_s});
    // The fake delivers these texts as soon as listening starts, so the field already has them
    // before the recording is stopped.
    services.finals = {u"我喜欢猫"_s};
    services.recording = FakeOralExamServices::recorded("RIFF-one");
    services.improveReply = u"我喜欢猫。"_s;
    // This task lasts as long as the recording. The same call for the same question, made while it
    // runs, is what stops it.
    QCoro::Task<void> recording = flows->toggleVideoRecording(0);
    ASSERT_TRUE(s().isVideoRecording);
    EXPECT_EQ(services.recognisers, QList<speech::Recogniser>{speech::Recogniser::Tencent});
    EXPECT_EQ(s().answerFields.value(0), u"我喜欢猫"_s);
    run(flows->toggleVideoRecording(0));
    // The first task finishes after the stop, so both are awaited before the cleaned text and the
    // bytes are read.
    QCoro::waitFor(std::move(recording));
    EXPECT_EQ(services.improved, QStringList{u"我喜欢猫"_s});
    EXPECT_EQ(answer(0), u"我喜欢猫。"_s);
    EXPECT_EQ(s().videoRecordingBytes.value(0), QByteArray("RIFF-one"));
    // A value of -1 means that no question is recording. It has to be back before another
    // recording is judged.
    EXPECT_EQ(s().videoRecordingIndex, -1);
    EXPECT_FALSE(s().improvingAnswers.value(0));
    // The bytes are kept, so the recording's file in the temporary folder goes.
    EXPECT_EQ(services.discardedFiles, QStringList{u"file:///tmp/recording.wav"_s});
    EXPECT_TRUE(flows->isQuestionAnswered(0));

    // A second question's recording keeps the first one's bytes; an empty clean-up keeps the text.
    state().setTtsEngine(STTEngine::iFly);
    services.finals = {u"狗"_s};
    services.recording = FakeOralExamServices::recorded("RIFF-two");
    // An empty reply counts as no improvement. Storing it would wipe out the words just spoken.
    services.improveReply = QString();
    QCoro::Task<void> second = flows->toggleVideoRecording(1);
    run(flows->toggleVideoRecording(1));
    QCoro::waitFor(std::move(second));
    EXPECT_EQ(services.recognisers.back(), speech::Recogniser::Tencent);
    EXPECT_EQ(answer(1), u"狗"_s);
    EXPECT_EQ(s().videoRecordingBytes.value(0), QByteArray("RIFF-one"));
    EXPECT_EQ(s().videoRecordingBytes.value(1), QByteArray("RIFF-two"));

    // A failed clean-up keeps the text too.
    services.improveReply.reset();
    // Question 1 already holds "狗", so a further recording adds to it and gives "狗鱼".
    services.finals = {u"鱼"_s};
    QCoro::Task<void> third = flows->toggleVideoRecording(1);
    run(flows->toggleVideoRecording(1));
    QCoro::waitFor(std::move(third));
    EXPECT_EQ(answer(1), u"狗鱼"_s);
    // The recordings up to here were stopped in the ordinary way, so none was discarded. The count
    // below therefore comes from the flows' destruction alone.
    EXPECT_EQ(services.discards, 0);

    // A recording still running when the flows go is stopped and thrown away.
    QCoro::Task<void> left = flows->toggleVideoRecording(0);
    ASSERT_TRUE(s().isVideoRecording);
    // Destroys the flows while their recording task is still suspended. The task may not use them
    // when it resumes.
    flows.reset();
    EXPECT_EQ(services.discards, 1);
    // The fake's recording ends; the flows' part of it sees they are gone.
    QCoro::waitFor(services.stopListening());
    QCoro::waitFor(std::move(left));
}

// The screen put aside for another entry while a question records: the
// recording ends as its stop ends it and the question keeps it.
TEST_F(OralExamAnswersTest, PuttingTheScreenAsideEndsARecordingAndKeepsIt) {
    examWith({u"Q1"_s, u"Q2"_s});
    services.finals = {u"我喜欢猫"_s};
    services.recording = FakeOralExamServices::recorded("RIFF-aside");
    services.improveReply = u"我喜欢猫。"_s;
    QCoro::Task<void> recording = flows->toggleVideoRecording(1);
    ASSERT_TRUE(s().isVideoRecording);
    // Unlike destroying the flows, this stops the recording in the usual way: text and bytes are
    // kept and nothing is discarded.
    flows->putAside();
    QCoro::waitFor(std::move(recording));
    // The clean-up can outlast the recording, so its flag is waited for before the improved text
    // is checked.
    ASSERT_TRUE(waitUntil([&] { return !s().improvingAnswers.value(1); }));
    EXPECT_FALSE(s().isVideoRecording);
    EXPECT_FALSE(services.listening);
    EXPECT_EQ(s().videoRecordingIndex, -1);
    EXPECT_EQ(answer(1), u"我喜欢猫。"_s);
    EXPECT_EQ(s().videoRecordingBytes.value(1), QByteArray("RIFF-aside"));
    EXPECT_EQ(services.discards, 0);
}

// An error from the recogniser has to end the recording without a second tap, give back the
// microphone and keep what was recorded so far.
TEST_F(OralExamAnswersTest, ARecogniserErrorIsSaidAndStopsTheSession) {
    examWith({u"Q1"_s});
    state().setTtsEngine(STTEngine::AliCloud);
    services.recording = FakeOralExamServices::recorded("RIFF");
    QCoro::Task<void> recording = flows->toggleVideoRecording(0);
    // The error handler is set when listening starts, so this has to hold before the test may call
    // it.
    ASSERT_TRUE(services.listening);
    EXPECT_EQ(services.recognisers.back(), speech::Recogniser::AliCloud);
    services.handlers.onError(u"recogniser closed the socket"_s);
    QCoro::waitFor(std::move(recording));
    EXPECT_FALSE(services.listening);
    // Stopping more than once is allowed; what counts is that the session was stopped.
    EXPECT_GE(services.stops, 1);
    EXPECT_FALSE(s().isVideoRecording);
    EXPECT_EQ(s().videoRecordingIndex, -1);
    // Said in the pupil's words, with what to do; the recogniser's own text goes to the log.
    EXPECT_EQ(services.lastNotice(), u"Speech recognition stopped. Record again, or type your answer."_s);
    EXPECT_EQ(services.notices.back().kind, NoticeKind::failure);
    EXPECT_EQ(s().videoRecordingBytes.value(0), QByteArray("RIFF"));
}

TEST_F(OralExamAnswersTest, AFailedStartOrARefusedMicrophoneIsSaid) {
    examWith({u"Q1"_s});
    // The microphone is asked for before a recogniser is chosen, so a refusal leaves the list of
    // recognisers empty.
    services.microphone = false;
    run(flows->toggleVideoRecording(0));
    EXPECT_EQ(services.lastNotice(), u"Microphone permission is required for recording."_s);
    EXPECT_TRUE(services.recognisers.isEmpty());
    services.microphone = true;
    speech::RecordingOutcome refused;
    // The reason for a failed start selects the notice: a service that is not set up gets its own
    // text, not a general recording error.
    refused.failure = speech::RecordingFailure::NotConfigured;
    services.startFailure = refused;
    run(flows->toggleVideoRecording(0));
    EXPECT_EQ(services.lastNotice(), config::notSetUpText(config::OnlineService::SpeechRecognition).english);
    EXPECT_FALSE(s().isVideoRecording);
}

TEST_F(OralExamAnswersTest, RecordingsPlayFromTheirBytesAndSaveUnderTheQuestionsName) {
    examWith({u"Q1"_s, u"Q2"_s});
    run(flows->playVideoRecording(0));
    EXPECT_EQ(services.lastNotice(), u"No recording for this question yet."_s);
    services.recording = FakeOralExamServices::recorded("RIFF-one");
    QCoro::Task<void> recording = flows->toggleVideoRecording(0);
    run(flows->toggleVideoRecording(0));
    QCoro::waitFor(std::move(recording));

    QCoro::Task<void> playing = flows->playVideoRecording(0);
    // Playing runs as a task of its own, so the index is waited for before the loaded file is
    // examined.
    ASSERT_TRUE(waitUntil([&] { return s().playingQuestionIndex == 0; }));
    ASSERT_EQ(services.audio->loaded.size(), 1);
    // The player takes a file, so the kept bytes are written to one first. Reading it back shows
    // that they are the recording's own. Index 0 appears as "q1" in its name.
    QFile copy(services.audio->loaded[0]);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("RIFF-one"));
    EXPECT_TRUE(services.audio->loaded[0].endsWith(u"video_answer_q1_1700000000000.wav"_s));
    run(flows->playVideoRecording(0));  // a second tap stops it
    // The task ends once the second tap has stopped the sound. After that the index is -1 again
    // and the player is released.
    QCoro::waitFor(std::move(playing));
    EXPECT_EQ(s().playingQuestionIndex, -1);
    EXPECT_TRUE(services.audio->released);

    run(flows->downloadVideoRecording(0));
    ASSERT_EQ(services.saved.size(), 1);
    // The download has a plain name without the number used for the playback copy, and still
    // counts questions from one.
    EXPECT_EQ(services.saved[0].first, u"video_answer_q1.wav"_s);
    EXPECT_EQ(services.saved[0].second.bytes, QByteArray("RIFF-one"));
    // Question 1 has no bytes, so the pupil gets a notice instead of an empty file.
    run(flows->downloadVideoRecording(1));
    EXPECT_EQ(services.lastNotice(), u"No recording for this question yet."_s);
}

TEST_F(OralExamAnswersTest, SubmitNeedsEveryAnswerAsTextAlsoWithARecording) {
    examWith({u"Q1"_s, u"Q2"_s});
    flows->updateVideoAnswer(0, u"answer"_s);
    services.recording = FakeOralExamServices::recorded("RIFF");
    // No texts are scripted for this recording, so it leaves bytes but no words.
    QCoro::Task<void> recording = flows->toggleVideoRecording(1);
    run(flows->toggleVideoRecording(1));
    QCoro::waitFor(std::move(recording));
    ASSERT_FALSE(s().videoRecordingBytes.value(1).isEmpty());
    // A recording without text: not answered for the badge, the button and the submission alike.
    EXPECT_FALSE(flows->isQuestionAnswered(1));
    EXPECT_FALSE(flows->allQuestionsAnswered());
    run(flows->submitVideoAssessment());
    EXPECT_EQ(services.lastNotice(), u"Please answer all questions before submitting"_s);
    // The submission stops before a prompt is built, so nothing is sent and the phase stays as it
    // was.
    EXPECT_TRUE(services.prompts.isEmpty());
    EXPECT_EQ(s().phase, VideoPhase::answering);
}

// The model's reply is free text and may break the agreed form. Only what fits the questions and
// the score range may reach the state.
TEST_F(OralExamAnswersTest, AnAssessmentIsStoredWithScoresKeptWithinTheirRange) {
    examWith({u"Q1"_s, u"Q2"_s, u"Q3"_s});
    for (int i = 0; i < 3; ++i) flows->updateVideoAnswer(i, u"answer %1"_s.arg(i));
    // The object sits between prose and a code fence, so it has to be picked out first. The
    // overall 140 becomes 100, and -20 becomes 0. Question 1 is left out, and index 5 has no
    // question to go to.
    services.assessReply = chatReply(R"(Here you go: ```json
        {"overallScore": 140, "summary": "Good", "summaryChinese": "好",
         "questionFeedbacks": [{"questionIndex": 0, "score": -20, "feedback": "f0", "feedbackChinese": "反馈0"},
                               {"questionIndex": 2, "score": 85, "feedback": "f2", "feedbackChinese": "反馈2"},
                               {"questionIndex": 5, "score": 50, "feedback": "lost"}]}``` end)");
    run(flows->submitVideoAssessment());
    ASSERT_EQ(services.prompts.size(), 1);
    EXPECT_TRUE(services.prompts[0].contains(u"answer 2"_s));
    EXPECT_EQ(s().phase, VideoPhase::assessed);
    EXPECT_TRUE(s().videoHidden);
    EXPECT_FALSE(s().isAssessing);
    ASSERT_TRUE(state().videoAssessmentResult().has_value());
    EXPECT_EQ(state().videoAssessmentResult()->overallScore(), 100);
    EXPECT_EQ(state().videoQuestionList()[0].score(), 0);
    EXPECT_EQ(state().videoQuestionList()[2].score(), 85);
    EXPECT_EQ(state().videoQuestionList()[0].feedback(), u"f0"_s);
    // A question the reply skipped has no score, which is different from the 0 given to question
    // 0.
    EXPECT_FALSE(state().videoQuestionList()[1].hasScore());
    // Both languages are stored, so changing the language shows the other feedback without a new
    // assessment.
    view.code = u"zh"_s;
    EXPECT_EQ(flows->feedbackFor(2), u"反馈2"_s);

    // New Test keeps the questions and empties the rest.
    flows->resetVideoTest();
    EXPECT_EQ(s().phase, VideoPhase::answering);
    EXPECT_FALSE(state().videoAssessmentResult().has_value());
    EXPECT_EQ(questionTexts(), (QStringList{u"Q1"_s, u"Q2"_s, u"Q3"_s}));
    EXPECT_TRUE(answer(0).isEmpty());
    // The field's text has to go along with the stored answer, or the old words would reappear in
    // an empty test.
    EXPECT_TRUE(s().answerFields.value(0).isEmpty());
    EXPECT_EQ(state().videoQuestionList()[2].score(), 0);
}

TEST_F(OralExamAnswersTest, AFailedOrUnconfiguredAssessmentSaysSoAndKeepsTheAnswers) {
    examWith({u"Q1"_s});
    flows->updateVideoAnswer(0, u"answer"_s);
    struct Case {
        ApiCallResponse reply;
        QString notice;
    };
    ApiCallResponse notSetUp;
    notSetUp.status = ApiCallStatus::NotConfigured;
    ApiCallResponse serverError;
    serverError.statusCode = 500;
    serverError.status = ApiCallStatus::HttpError;
    const Case cases[] = {
        {serverError, u"Assessment failed"_s},
        {chatReply("no json here"), u"Assessment failed"_s},
        {notSetUp, config::notSetUpText(config::OnlineService::AiScoring).english},
    };
    // The cases share one exam: each failure leaves the phase and the answer intact, so the next
    // submission can start from them.
    for (const Case& c : cases) {
        services.assessReply = c.reply;
        run(flows->submitVideoAssessment());
        EXPECT_EQ(services.lastNotice(), c.notice);
        EXPECT_EQ(s().phase, VideoPhase::answering);
        EXPECT_FALSE(s().isAssessing);
        EXPECT_EQ(answer(0), u"answer"_s);
        EXPECT_FALSE(state().videoAssessmentResult().has_value());
    }
}

TEST_F(OralExamAnswersTest, TheActionBarsGenerateGoesBackToSetupAndGeneratesAgain) {
    examWith({u"Q1"_s});
    services.generated = FakeOralExamServices::result({u"N1"_s, u"N2"_s});
    // No answer has been typed, so the new questions replace the old one in a single run.
    run(flows->regenerateFromActionBar());
    EXPECT_EQ(questionTexts(), (QStringList{u"N1"_s, u"N2"_s}));
    EXPECT_EQ(s().phase, VideoPhase::answering);
    EXPECT_EQ(flows->generateButtonLabel(), u"AI Regenerate Questions"_s);
    // An index past the end is held at the last question, so 7 becomes the second of two.
    flows->goToQuestion(7);
    EXPECT_EQ(flows->counterText(), u"Question 2 / 2"_s);
    // Moving on from the last question wraps round to the first.
    flows->rotateToNextQuestionFrom(1);
    EXPECT_EQ(s().currentQuestionIndex, 0);
}

// New questions take the answers with them: the action bar's generate asks
// first once an answer is typed; Keep leaves everything as it was.
TEST_F(OralExamAnswersTest, TheActionBarsGenerateAsksBeforeTypedAnswersGo) {
    examWith({u"Q1"_s, u"Q2"_s});
    flows->updateVideoAnswer(1, u"我喜欢上学"_s);
    services.generated = FakeOralExamServices::result({u"N1"_s});
    // Scripts the reply to the question as "Keep". The generation result is ready, so unchanged
    // questions show that the reply stopped the run.
    services.discardAnswer = false;
    run(flows->regenerateFromActionBar());
    ASSERT_EQ(services.discardQuestions.size(), 1);
    EXPECT_EQ(services.discardQuestions[0].discardLabel, u"Clear"_s);
    EXPECT_EQ(questionTexts(), (QStringList{u"Q1"_s, u"Q2"_s}));
    EXPECT_EQ(answer(1), u"我喜欢上学"_s);
    EXPECT_EQ(s().phase, VideoPhase::answering);
    // The same call with the other reply goes through, so the earlier refusal left nothing
    // blocked.
    services.discardAnswer = true;
    run(flows->regenerateFromActionBar());
    EXPECT_EQ(questionTexts(), QStringList{u"N1"_s});
}

}  // namespace
}  // namespace quillon::test
