/*
 * Drives BatchOralRunController without any widgets, from picked files to scored students. A
 * student passes through transcription, correction and scoring, and the outcome is read back from
 * the controller's list, its counters and its status message. The fixture shapes a run beforehand
 * through transcripts, queued HTTP statuses and scoring replies, and its beforeTranscribe and
 * beforeChat hooks let a test act in the middle of one. Tests about waiting switch off the clock's
 * automatic advance, keep the run as a task and wait for a pending sleep before they move time,
 * since an advance made earlier would find no sleep to end.
 */
#include "app/backend/config/online_service_text.h"
// The batch run against fake Gemini and DeepSeek servers: adding recordings,
// selection, the order and statuses of a run, pause, resume and stop at the
// points between students, the retry loops, per-student failures, the grade
// that picks the rubric, and what the run never logs.

#include "app/backend/gemini/gemini_calls.h"
#include "app/backend/gemini/gemini_request.h"
#include "app/loomwork/custom_functions/prompts/assessment_prompts.h"
#include "tests/batch_oral/batch_test_fixture.h"
#include "tests/support/test_helpers.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <QCoroTask>

using namespace Qt::StringLiterals;

namespace quillon::batch_oral {
namespace {

using batch_test::BatchFixture;

// Lists the statuses in list order, so one comparison covers the whole class and also catches a
// student that changed when it should not have.
QList<StudentStatus> statuses(const BatchOralRunController& c) {
    QList<StudentStatus> out;
    for (const BatchStudent& s : c.students()) out.append(s.status);
    return out;
}

TEST(BatchStudentTest, DisplayNameCutsOnlyTheLastExtension) {
    const std::pair<QString, QString> cases[] = {
        {u"pupil01.mp3"_s, u"pupil01"_s},   {u"a.b.wav"_s, u"a.b"_s}, {u".mp3"_s, u".mp3"_s},
        {u"class.3A.wav"_s, u"class.3A"_s}, {u"notes"_s, u"notes"_s}, {u"end."_s, u"end."_s},
    };
    for (const auto& [name, display] : cases) EXPECT_EQ(displayNameOf(name), display) << name.toStdString();
}

TEST(BatchAddTest, KeepsAudioFilesAndSaysHowManyWereSkipped) {
    BatchFixture f;
    // The extension is compared without regard to case, so a.MP3 counts as audio and keeps its
    // spelling.
    f.addStudents({u"a.MP3"_s, u"b.wav"_s, u"c.txt"_s});
    // A reference to the controller's own list, so it shows later additions and removals too.
    const auto& students = f.controller->students();
    ASSERT_EQ(students.size(), 2);
    EXPECT_EQ(students[0].fileName, u"a.MP3"_s);
    EXPECT_EQ(students[1].fileName, u"b.wav"_s);
    // An id is made of the clock's milliseconds and a running number. Files added in one go share
    // the time, so the number has to tell them apart.
    EXPECT_EQ(students[0].id, u"student_%1_0"_s.arg(f.clock.epochMs()));
    EXPECT_EQ(students[1].id, u"student_%1_1"_s.arg(f.clock.epochMs()));
    EXPECT_TRUE(students[0].isSelected);
    EXPECT_EQ(students[0].status, StudentStatus::pending);
    ASSERT_EQ(f.services->notices.size(), 1);
    EXPECT_EQ(f.services->notices[0].message, u"Added 2 audio file(s). 1 non-audio file(s) skipped."_s);
    EXPECT_EQ(f.services->notices[0].kind, NoticeKind::information);

    f.services->notices.clear();
    // With no audio file at all the list stays as it is, and the notice is a request to choose
    // others and not a count of what was skipped.
    f.addStudents({u"c.txt"_s});
    EXPECT_EQ(f.controller->students().size(), 2);
    ASSERT_EQ(f.services->notices.size(), 1);
    EXPECT_EQ(f.services->notices[0].message, u"Please select audio files (.mp3 / .wav)"_s);
    EXPECT_EQ(f.services->notices[0].kind, NoticeKind::request);

    // The same file twice gives two students with distinct ids, even after a removal.
    f.controller->removeStudent(students[0].id);
    // The clock has not moved, so the time part of the new id is the same as before. After the
    // removal only the student ending in _1 is left; a number taken from the list's length would
    // be 1 again and give a second student the same id.
    f.addStudents({u"b.wav"_s});
    QSet<QString> ids;
    for (const BatchStudent& s : f.controller->students()) ids.insert(s.id);
    EXPECT_EQ(ids.size(), 2);
}

TEST(BatchAddTest, NamesAFileWithoutOriginalNameAfterItsUploadPath) {
    BatchFixture f;
    // The third field, the name the user's file had, is null here. The name then comes from the
    // part of the path after the last slash and is also written into the file itself, so both
    // places agree.
    f.controller->addPickedFiles({{u"uploads/17000_0.wav"_s, "RIFF", QString()}});
    ASSERT_EQ(f.controller->students().size(), 1);
    EXPECT_EQ(f.controller->students()[0].fileName, u"17000_0.wav"_s);
    EXPECT_EQ(f.controller->students()[0].file.name, u"17000_0.wav"_s);
}

TEST(BatchSelectionTest, SelectAllTouchesOnlyPendingAndFailedStudents) {
    BatchFixture f;
    // The switch also decides how students added later start out, not just the ones already
    // listed.
    f.controller->toggleSelectAll();  // off: new students start unselected
    f.addStudents({u"s1.wav"_s, u"s2.wav"_s, u"s3.wav"_s});
    for (const BatchStudent& s : f.controller->students()) EXPECT_FALSE(s.isSelected);

    f.controller->toggleStudentSelection(f.controller->students()[0].id);
    // Just the first student is selected, so this run completes one and leaves two pending.
    f.runToEnd();
    ASSERT_EQ(statuses(*f.controller),
              (QList{StudentStatus::completed, StudentStatus::pending, StudentStatus::pending}));

    f.controller->toggleSelectAll();  // on again
    // Nobody is added or removed from here on, so this reference keeps showing the current
    // selection after each toggle.
    const auto& s = f.controller->students();
    EXPECT_TRUE(s[0].isSelected);  // the completed student keeps its selection
    EXPECT_TRUE(s[1].isSelected && s[2].isSelected);
    // Switching off clears the two pending students. The completed one is left alone in both
    // directions, so its selection survives.
    f.controller->toggleSelectAll();
    EXPECT_TRUE(s[0].isSelected);
    EXPECT_FALSE(s[1].isSelected || s[2].isSelected);
    f.controller->toggleStudentSelection(s[0].id);  // completed: ignored
    EXPECT_TRUE(s[0].isSelected);
}

TEST(BatchRunTest, AssessesOnlyPendingAndFailedSelectedStudentsInOrder) {
    BatchFixture f;
    f.addStudents({u"s1.wav"_s, u"s2.mp3"_s, u"s3.wav"_s, u"s4.wav"_s, u"s5.wav"_s});
    // Students 2 and 4 are completed first.
    for (int i : {0, 2, 4}) f.controller->toggleStudentSelection(f.controller->students()[i].id);
    // New students start selected, so the toggles above took out the first, third and fifth, and
    // this run completes the other two.
    f.runToEnd();
    ASSERT_EQ(statuses(*f.controller), (QList{StudentStatus::pending, StudentStatus::completed, StudentStatus::pending,
                                              StudentStatus::completed, StudentStatus::pending}));
    // Selects the three again. The two completed students are still selected as well, so the next
    // run has to pass them over by status and not by selection.
    for (int i : {0, 2, 4}) f.controller->toggleStudentSelection(f.controller->students()[i].id);

    QList<int> indices;
    // The signal comes many times for one student and also outside a run, when the index is -1.
    // Skipping -1 and immediate repeats leaves the order in which the students were taken.
    QObject::connect(f.controller.get(), &BatchOralRunController::changed, [&] {
        const int i = f.controller->currentIndex();
        if (i >= 0 && (indices.isEmpty() || indices.last() != i)) indices.append(i);
    });
    // Drops the two names the first run left behind.
    f.services->transcribedNames.clear();
    f.runToEnd();

    EXPECT_EQ(indices, (QList{0, 2, 4}));
    EXPECT_EQ(f.services->transcribedNames, (QStringList{u"s1.wav"_s, u"s3.wav"_s, u"s5.wav"_s}));
    for (const BatchStudent& s : f.controller->students()) EXPECT_EQ(s.status, StudentStatus::completed);
    EXPECT_FALSE(f.controller->isAssessing());
    EXPECT_EQ(f.controller->currentIndex(), -1);
    EXPECT_TRUE(f.controller->showReport());
    // The message counts the whole list, so the two students from the earlier run are included: 2
    // + 3 = 5.
    EXPECT_EQ(f.controller->statusMessage(), u"Assessment complete. 5 succeeded, 0 failed."_s);

    // One student end to end: the recording went to Gemini, the corrected
    // transcript was scored, and the reply became the result.
    const BatchStudent& s1 = f.controller->students()[0];
    EXPECT_EQ(s1.transcribedText, u"改:转录:s1.wav"_s);
    ASSERT_TRUE(s1.result);
    EXPECT_EQ(s1.result->fileName(), u"s1.wav"_s);
    EXPECT_EQ(s1.result->inputText(), u"改:转录:s1.wav"_s);
    EXPECT_EQ(s1.result->scoreContent(), 8.0);
    EXPECT_EQ(s1.result->scoreExpression(), 7.0);
    EXPECT_EQ(s1.result->scoreFluency(), 6.0);
    EXPECT_EQ(s1.result->scoreOverall(), 15.0);
    EXPECT_EQ(s1.result->remarks(), u"- Good\n- Clear"_s);
    EXPECT_EQ(s1.result->remarksChinese(), u"- 很好"_s);
    EXPECT_FALSE(s1.result->hasStatementScore());
    // This is the last request of the run, the one for s5.wav. The recording is the second part of
    // the message.
    const auto geminiBody = f.gemini.lastBody();
    EXPECT_EQ(geminiBody["contents"][0]["parts"][1]["inlineData"]["mimeType"], "audio/wav");

    // Progress counts just the latest run, so it says 3 where the status message says 5.
    const RunProgress p = f.controller->progress();
    EXPECT_EQ(p.total, 3);
    EXPECT_EQ(p.finished, 3);
    EXPECT_EQ(p.completed, 3);
    EXPECT_FALSE(p.running);
}

TEST(BatchRunTest, TranscriptionSendsExactlyTheSharedGeminiAudioRequest) {
    BatchFixture f;
    // The upper-case extension has to lead to the type audio/wav all the same.
    f.addStudents({u"Pupil.WAV"_s});
    f.setTranscript(u"Pupil.WAV"_s, u"  我喜欢上学。\n"_s);
    f.runToEnd();
    ASSERT_EQ(f.gemini.requestCount(), 1);
    const auto& seen = f.gemini.lastRequest();
    EXPECT_EQ(seen.path, u"/v1beta/models/gemini-2.5-flash:generateContent"_s);
    EXPECT_EQ(seen.header("x-goog-api-key"), QByteArray(batch_test::kGeminiKey));
    EXPECT_EQ(seen.header("Content-Type"), "application/json");
    const QByteArray audio = f.controller->students()[0].file.bytes;
    // The expected body is built by the shared Gemini function from the same prompt and bytes. A
    // batch request that came to differ from it in any byte would fail here.
    EXPECT_EQ(seen.body, gemini::requestBody(audioTranscriptionPrompt(), GeminiInlineData{u"audio/wav"_s, audio}));
    // The reply is trimmed before it is corrected.
    EXPECT_EQ(f.controller->students()[0].transcribedText, u"改:我喜欢上学。"_s);
}

TEST(BatchRunTest, ScreenGradePicksBothRubricAndCalibration) {
    BatchFixture f;
    f.services->appGrade = 0;  // the app state's pupil is in Primary 1
    // The controller reads the app's grade when it is constructed, so the fixture's own
    // controller, made before the change, has to be replaced.
    f.controller = std::make_unique<BatchOralRunController>(*f.services, f.clock);
    EXPECT_EQ(f.controller->selectedGradeIndex(), 0);
    f.controller->setSelectedGradeIndex(4);  // the teacher assesses a Primary 5 class
    f.controller->setTopic(u"我的假期"_s);
    f.addStudents({u"s1.wav"_s});
    f.runToEnd();
    ASSERT_EQ(f.scoringPrompts.size(), 1);
    // Index 4 is Primary 5. It has to reach the prompt twice, in the choice of the rubric and as
    // the grade argument; if either still came from the app's grade 0, the texts would differ.
    EXPECT_EQ(f.scoringPrompts[0],
              buildEvaluationPrompt(u"改:转录:s1.wav"_s, true, u"我的假期"_s, QString(), u"RUBRIC-P5"_s, 4));
    // Choosing a grade for the batch does not write back to the app.
    EXPECT_EQ(f.services->appGrade, 0);
}

TEST(BatchRunTest, UnsetAppLevelStartsAtPrimaryThree) {
    BatchFixture f;
    // An unset grade is not the same as grade 0: it gives index 2, Primary 3.
    f.services->appGrade.reset();
    f.controller = std::make_unique<BatchOralRunController>(*f.services, f.clock);
    EXPECT_EQ(f.controller->selectedGradeIndex(), 2);
}

TEST(BatchRunTest, RetriesOneSecondApart) {
    // The two status lists are the replies the fake server gives first, in order; calls after them
    // succeed. The sleeps are the waits expected between tries. A step gets at most three tries,
    // and no wait follows the last, so three failures give three calls but two sleeps of 1000 ms.
    struct Case {
        const char* name;
        QList<int> correction;
        QList<int> scoring;
        int correctionCalls;
        int scoringCalls;
        QList<int> sleeps;
        StudentStatus status;
        QString transcript;
    };
    // The two steps end differently when all tries fail. A failed correction is survivable: the
    // raw transcript, without the 改: mark, is scored instead. A failed scoring fails the student,
    // who still keeps the corrected transcript.
    const Case cases[] = {
        {"correction 500 then 200", {500}, {}, 2, 1, {1000}, StudentStatus::completed, u"改:转录:s1.wav"_s},
        {"scoring 500 twice then 200",
         {},
         {500, 500},
         1,
         3,
         {1000, 1000},
         StudentStatus::completed,
         u"改:转录:s1.wav"_s},
        {"correction fails three times: the raw transcript is scored",
         {500, 502, 503},
         {},
         3,
         1,
         {1000, 1000},
         StudentStatus::completed,
         u"转录:s1.wav"_s},
        {"scoring fails three times",
         {},
         {500, 500, 500},
         1,
         3,
         {1000, 1000},
         StudentStatus::failed,
         u"改:转录:s1.wav"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case starts the call counts and the recorded sleeps from nothing.
        BatchFixture f;
        f.correctionStatuses = c.correction;
        f.scoringStatuses = c.scoring;
        f.addStudents({u"s1.wav"_s});
        f.runToEnd();
        EXPECT_EQ(f.correctionCalls, c.correctionCalls);
        EXPECT_EQ(f.scoringCalls, c.scoringCalls);
        // The clock advances by itself here, so the waits are recorded without taking real time.
        EXPECT_EQ(f.clock.sleeps(), c.sleeps);
        const BatchStudent& s = f.controller->students()[0];
        EXPECT_EQ(s.status, c.status);
        EXPECT_EQ(s.transcribedText, c.transcript);
        if (c.status == StudentStatus::failed) {
            EXPECT_EQ(s.errorMessage, u"Exception: Evaluation failed"_s);
            EXPECT_EQ(f.controller->statusMessage(), u"Assessment complete. 0 succeeded, 1 failed."_s);
        }
    }
}

TEST(BatchRunTest, RetryWaitsRunOnTheClock) {
    BatchFixture f;
    f.clock.setAutoAdvance(false);
    // One failed scoring call, then success, so there is exactly one wait to look at.
    f.scoringStatuses = {500};
    f.addStudents({u"s1.wav"_s});
    // The run is kept as a task and not awaited yet, because it can finish only after the test has
    // moved the clock.
    auto run = f.controller->assessSelected();
    ASSERT_TRUE(quillon::test::waitUntil([&] { return f.clock.pendingSleeps() == 1; }));
    EXPECT_EQ(f.scoringCalls, 1);
    // 999 ms is one short of the wait. The events are processed so that a retry sent too early
    // would have shown up before the count is read.
    f.clock.advance(999);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.scoringCalls, 1);
    // Completes the 1000 ms, after which the second call goes out and succeeds.
    f.clock.advance(1);
    QCoro::waitFor(std::move(run));
    EXPECT_EQ(f.scoringCalls, 2);
    EXPECT_EQ(f.controller->students()[0].status, StudentStatus::completed);
}

TEST(BatchRunTest, OneStudentsFailureDoesNotStopTheOthers) {
    BatchFixture f;
    f.addStudents({u"empty.wav"_s, u"prose.wav"_s, u"noscores.wav"_s, u"nofluency.wav"_s, u"good.wav"_s});
    f.setTranscript(u"empty.wav"_s, QString());
    // Students are told apart by their file name, which reaches the prompt through the transcript.
    // The replies are prose without JSON, JSON without scores, JSON lacking just the fluency, and
    // a usable one.
    f.scoringContent = [](const QString& prompt) -> QString {
        if (prompt.contains(u"prose.wav"_s)) return u"I am sorry, I cannot grade this."_s;
        if (prompt.contains(u"noscores.wav"_s)) return u"{\"remarks\": \"- ok\"}"_s;
        if (prompt.contains(u"nofluency.wav"_s))
            return u"{\"score-content\": 5, \"score-expression\": 4, \"score-overall\": 9}"_s;
        return u"{\"score-content\": 9, \"score-expression\": 9, \"score-overall\": 18}"_s;
    };
    f.runToEnd();
    const auto& s = f.controller->students();
    EXPECT_EQ(statuses(*f.controller), (QList{StudentStatus::failed, StudentStatus::failed, StudentStatus::failed,
                                              StudentStatus::completed, StudentStatus::completed}));
    EXPECT_EQ(s[0].errorMessage, u"Exception: Transcription returned empty"_s);
    // The text stays unset when the transcription gives nothing, not set to an empty string.
    EXPECT_FALSE(s[0].transcribedText);
    EXPECT_EQ(s[1].errorMessage, u"Exception: Evaluation failed"_s);
    EXPECT_EQ(s[2].errorMessage, u"Exception: Evaluation failed"_s);
    // A reply without scores leaves no result behind, although its JSON could be read and had
    // remarks.
    EXPECT_FALSE(s[2].result);
    EXPECT_EQ(s[3].result->remarks(), QString());
    EXPECT_EQ(s[3].result->scoreFluency(), 0.0);
    // A missing fluency is stored as a score of 0 and so counts as present. The other three scores
    // were all there, and the student completes.
    EXPECT_TRUE(s[3].result->hasScoreFluency());
    EXPECT_EQ(f.controller->statusMessage(), u"Assessment complete. 2 succeeded, 3 failed."_s);
    EXPECT_EQ(f.controller->completedStudents().size(), 2);
    // The failed students are still selected, so another run has something to do.
    EXPECT_TRUE(f.controller->hasAssessable());
}

TEST(BatchRunTest, FailedStudentIsAssessedAgainAndKeepsOldTextsUntilReplaced) {
    BatchFixture f;
    f.addStudents({u"s1.wav"_s});
    // Three failures use up all the tries, so the first attempt ends in a failed student who does
    // have a transcript.
    f.scoringStatuses = {500, 500, 500};
    f.runToEnd();
    ASSERT_EQ(f.controller->students()[0].status, StudentStatus::failed);

    f.setTranscript(u"s1.wav"_s, QString());  // the second attempt's transcription gives nothing
    // Starts unset, so the comparison further down also fails if the hook is never called.
    std::optional<QString> errorDuringTranscription;
    f.services->beforeTranscribe = [&](const QString&) {
        // The old message is still there when the second attempt begins; a new run does not wipe
        // it at the start.
        errorDuringTranscription = f.controller->students()[0].errorMessage;
    };
    f.runToEnd();
    const BatchStudent& s = f.controller->students()[0];
    EXPECT_EQ(errorDuringTranscription, u"Exception: Evaluation failed"_s);
    EXPECT_EQ(s.errorMessage, u"Exception: Transcription returned empty"_s);
    // The transcript is replaced only by a new one. The second attempt got none, so the earlier
    // text stays beside the new error.
    EXPECT_EQ(s.transcribedText, u"改:转录:s1.wav"_s);  // from the first attempt
}

TEST(BatchRunTest, FailureTextsFollowTheLanguageOfTheMoment) {
    BatchFixture f;
    f.services->chinese = true;
    f.addStudents({u"s1.wav"_s});
    f.setTranscript(u"s1.wav"_s, QString());
    f.runToEnd();
    EXPECT_EQ(f.controller->students()[0].errorMessage, u"Exception: 转录结果为空"_s);
    EXPECT_EQ(f.controller->statusMessage(), u"评估完成。0 成功，1 失败。"_s);
    // The message was put into words when the failure happened and is stored as text, so changing
    // the language later does not translate it. Its prefix is the same in both languages.
    f.services->chinese = false;
    EXPECT_EQ(f.controller->students()[0].errorMessage, u"Exception: 转录结果为空"_s);
}

TEST(BatchRunTest, PauseTakesEffectBeforeTheNextStudent) {
    BatchFixture f;
    f.clock.setAutoAdvance(false);
    f.addStudents({u"s1.wav"_s, u"s2.wav"_s});
    // The pause comes while the first student is just starting. That student still goes through
    // transcription, correction and scoring before the run stops to wait.
    f.services->beforeTranscribe = [&](const QString& name) {
        if (name == u"s1.wav"_s) f.controller->pauseAssessment();
    };
    auto run = f.controller->assessSelected();
    // The pending sleep is the first poll of the pause, so the first student's outcome is settled
    // by now.
    ASSERT_TRUE(quillon::test::waitUntil([&] { return f.clock.pendingSleeps() == 1; }));
    EXPECT_EQ(statuses(*f.controller), (QList{StudentStatus::completed, StudentStatus::pending}));
    EXPECT_EQ(f.controller->statusMessage(), u"Assessment paused by teacher."_s);
    EXPECT_TRUE(f.controller->isPaused());
    EXPECT_TRUE(f.controller->isAssessing());

    for (int i = 0; i < 3; ++i) {  // still paused: the wait polls every 300 ms
        f.clock.advance(300);
        // Each advance ends one poll, and the run, still paused, begins another. The new sleep has
        // to be there before time moves again, or the next advance would miss it.
        ASSERT_TRUE(quillon::test::waitUntil([&] { return f.clock.pendingSleeps() == 1; }));
    }
    EXPECT_EQ(f.services->transcribedNames.size(), 1);
    f.controller->resumeAssessment();
    // Resuming does not cut the current poll short; the run goes on when it ends.
    f.clock.advance(300);
    QCoro::waitFor(std::move(run));
    EXPECT_EQ(f.services->transcribedNames, (QStringList{u"s1.wav"_s, u"s2.wav"_s}));
    EXPECT_EQ(statuses(*f.controller), (QList{StudentStatus::completed, StudentStatus::completed}));
    // One poll was pending at first and the loop led to three more, the last of which ended after
    // the resume: four in all.
    EXPECT_EQ(f.clock.sleeps(), (QList{300, 300, 300, 300}));
}

TEST(BatchRunTest, StopLetsTheCurrentStudentFinishAndStartsNoOther) {
    BatchFixture f;
    f.addStudents({u"s1.wav"_s, u"s2.wav"_s, u"s3.wav"_s});
    bool reportShownAtStop = false;
    // The hook sees correction and scoring prompts alike, and both contain the file name. Leaving
    // out the corrections places the stop at the first student's last step.
    f.services->beforeChat = [&](const QString& prompt) {
        if (!batch_test::isCorrectionPrompt(prompt) && prompt.contains(u"s1.wav"_s)) {
            f.controller->stopAssessment();
            // The report appears at the moment of the stop, while the current student is still
            // being scored.
            reportShownAtStop = f.controller->showReport();
        }
    };
    f.runToEnd();
    EXPECT_TRUE(reportShownAtStop);
    // The scoring under way is not thrown away: the first student completes and the others stay
    // pending, not failed.
    EXPECT_EQ(statuses(*f.controller),
              (QList{StudentStatus::completed, StudentStatus::pending, StudentStatus::pending}));
    EXPECT_EQ(f.services->transcribedNames, QStringList{u"s1.wav"_s});
    EXPECT_EQ(f.controller->statusMessage(), u"Assessment complete. 1 succeeded, 0 failed."_s);
    EXPECT_FALSE(f.controller->isAssessing());
    EXPECT_TRUE(f.controller->showReport());
}

TEST(BatchRunTest, StopDuringPauseEndsTheWaitWithinOnePoll) {
    BatchFixture f;
    f.clock.setAutoAdvance(false);
    f.addStudents({u"s1.wav"_s, u"s2.wav"_s});
    f.services->beforeTranscribe = [&](const QString&) { f.controller->pauseAssessment(); };
    auto run = f.controller->assessSelected();
    ASSERT_TRUE(quillon::test::waitUntil([&] { return f.clock.pendingSleeps() == 1; }));
    // Stopping lifts the pause at once, but the run is asleep in its poll and ends only when those
    // 300 ms are over.
    f.controller->stopAssessment();
    EXPECT_FALSE(f.controller->isPaused());
    f.clock.advance(300);
    QCoro::waitFor(std::move(run));
    EXPECT_FALSE(f.controller->isAssessing());
    // Leaving the pause by a stop must not let the second student slip through.
    EXPECT_EQ(statuses(*f.controller), (QList{StudentStatus::completed, StudentStatus::pending}));
}

TEST(BatchRunTest, ConsentGatesTheRunAndEachStudent) {
    BatchFixture f;
    f.addStudents({u"s1.wav"_s, u"s2.wav"_s});
    f.services->consent = false;
    // A refusal at the start leaves everything as it was: no student fails, no request goes out
    // and no report opens.
    f.runToEnd();
    EXPECT_EQ(statuses(*f.controller), (QList{StudentStatus::pending, StudentStatus::pending}));
    EXPECT_FALSE(f.controller->showReport());
    EXPECT_EQ(f.gemini.requestCount(), 0);

    // Granted for the run and the first student, refused for the second.
    f.services->consentAnswers = {true, true, false};
    f.runToEnd();
    // The answers are used one per question: the first for the run, the second for s1 and the
    // third for s2. A refusal for one student fails that student alone, before the recording is
    // sent, so the request count ends at 1.
    EXPECT_EQ(statuses(*f.controller), (QList{StudentStatus::completed, StudentStatus::failed}));
    EXPECT_EQ(f.controller->students()[1].errorMessage, u"AI consent not granted"_s);
    EXPECT_EQ(f.gemini.requestCount(), 1);
}

TEST(BatchRunTest, NothingToAssessOrServicesNotConfiguredSayWhy) {
    // setUp takes away one condition for a run after a student has been added. The notice and its
    // kind are what the teacher should then be told.
    struct Case {
        const char* name;
        // Works on a fixture that already holds one selected student, so whatever it changes is
        // the sole reason the run cannot start.
        std::function<void(BatchFixture&)> setUp;
        QString notice;
        NoticeKind kind;
    };
    const Case cases[] = {
        {"no student selected", [](BatchFixture& f) { f.controller->toggleSelectAll(); },
         u"No pending students selected to assess."_s, NoticeKind::request},
        {"no Gemini address", [](BatchFixture& f) { f.settings.set(u"geminiHost"_s, QString()); },
         config::notSetUpText(config::OnlineService::Transcription, false).english, NoticeKind::failure},
        {"no Gemini key", [](BatchFixture& f) { f.config.remove(u"GeminiAPIKey"_s); },
         config::notSetUpText(config::OnlineService::Transcription, false).english, NoticeKind::failure},
        {"no DeepSeek key", [](BatchFixture& f) { f.config.remove(u"DeepSeekAPIKEY"_s); },
         config::notSetUpText(config::OnlineService::AiScoring).english, NoticeKind::failure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BatchFixture f;
        f.addStudents({u"s1.wav"_s});
        c.setUp(f);
        f.runToEnd();
        ASSERT_EQ(f.services->notices.size(), 1);
        EXPECT_EQ(f.services->notices[0].message, c.notice);
        // Nothing can be typed on this screen, so no notice suggests it.
        EXPECT_FALSE(f.services->notices[0].message.contains(u"type"_s));
        EXPECT_EQ(f.services->notices[0].kind, c.kind);
        // These checks come before the consent question and before any request, so a teacher is
        // not asked to agree to a run that cannot happen.
        EXPECT_EQ(f.services->consentCalls, 0);
        EXPECT_EQ(f.gemini.requestCount() + f.deepseek.requestCount(), 0);
        EXPECT_EQ(f.controller->students()[0].status, StudentStatus::pending);
    }

    // The Vision key stands in for a missing Gemini key.
    BatchFixture f;
    // take removes the Gemini entry and returns its value, which is stored under the other name.
    // The fake server therefore sees the same key as before, and the run succeeds.
    f.config.insert(u"GCVisionAPIKey"_s, f.config.take(u"GeminiAPIKey"_s));
    f.addStudents({u"s1.wav"_s});
    f.runToEnd();
    EXPECT_EQ(f.controller->students()[0].status, StudentStatus::completed);
}

TEST(BatchRunTest, ListDoesNotChangeDuringARunExceptSelection) {
    BatchFixture f;
    f.addStudents({u"s1.wav"_s, u"s2.wav"_s});
    int duringRun = -1;
    // Tries the changes to the list while the first student is being assessed. Removing and
    // clearing have no effect then, which is why students()[1] can still be read afterwards.
    f.services->beforeTranscribe = [&](const QString& name) {
        if (name != u"s1.wav"_s) return;
        f.controller->removeStudent(f.controller->students()[1].id);
        f.controller->clearAll();
        f.controller->toggleStudentSelection(f.controller->students()[1].id);  // allowed, not read by the run
        QCoro::waitFor(f.controller->assessSelected());                        // a second run does not start
        duringRun = int(f.controller->students().size());
    };
    f.runToEnd();
    // Both students are still in the list after the attempted removal and clearing.
    EXPECT_EQ(duringRun, 2);
    EXPECT_EQ(statuses(*f.controller), (QList{StudentStatus::completed, StudentStatus::completed}));
    // The students of a run are settled when it starts, so the second one is assessed although
    // just unselected. A second run started from the hook would have added more names.
    EXPECT_EQ(f.services->transcribedNames.size(), 2);

    // Once the run is over the same call works, and it takes the report and the status message
    // away with the list.
    f.controller->clearAll();
    EXPECT_TRUE(f.controller->students().isEmpty());
    EXPECT_FALSE(f.controller->showReport());
    EXPECT_TRUE(f.controller->statusMessage().isEmpty());
}

// The header's refresh asks before the teacher's list goes, and clears an
// empty list without asking.
TEST(BatchRunTest, TheRefreshAsksBeforeClearingTheList) {
    BatchFixture f;
    // Also shows that the call returns without an answer being needed when there is nothing to
    // lose.
    QCoro::waitFor(f.controller->askToClearAll());
    EXPECT_TRUE(f.services->discardQuestions.isEmpty());

    f.addStudents({u"s1.wav"_s, u"s2.wav"_s});
    // With the answer no, the question is asked once and the list stays.
    f.services->discardAnswer = false;
    QCoro::waitFor(f.controller->askToClearAll());
    ASSERT_EQ(f.services->discardQuestions.size(), 1);
    EXPECT_EQ(f.services->discardQuestions[0].text,
              u"The list with its 2 pupils and their results will be cleared and cannot be brought back."_s);
    EXPECT_EQ(f.controller->students().size(), 2);

    f.services->discardAnswer = true;
    QCoro::waitFor(f.controller->askToClearAll());
    EXPECT_TRUE(f.controller->students().isEmpty());
}

TEST(BatchRunTest, ControllerGoneMidRequestEndsTheRunQuietly) {
    BatchFixture f;
    f.addStudents({u"s1.wav"_s, u"s2.wav"_s});
    f.gemini.setHandler([](const quillon::test::RecordedRequest&) { return quillon::test::FakeReply::hang(); });
    // The task belongs to the test and not to the controller, so it can be awaited after the
    // controller is gone. The services and the clock stay alive in the fixture.
    auto run = f.controller->assessSelected();
    ASSERT_TRUE(quillon::test::waitUntil([&] { return f.gemini.requestCount() == 1; }));
    // Destroyed while the run is suspended in its first request.
    f.controller.reset();
    f.gemini.answerHung(503, R"({"error":{"message":"late"}})");
    QCoro::waitFor(std::move(run));  // the request fails late; nothing is touched after
    // The late 503 leads neither to another try for s1 nor to a request for s2.
    EXPECT_EQ(f.gemini.requestCount(), 1);
}

TEST(BatchRunTest, KeysNeverReachTheLog) {
    // Created before the fixture, so anything logged while that is set up is searched as well.
    quillon::test::LogCapture logs;
    BatchFixture f;
    f.addStudents({u"s1.wav"_s, u"s2.wav"_s});
    f.setTranscript(u"s1.wav"_s, QString());
    f.scoringStatuses = {500, 401, 500};
    // The run still sends the fixture's own key, which no longer matches, so both students fail at
    // the transcription.
    f.gemini.setExpectedKey(u"another-key"_s);  // every transcription is refused
    f.runToEnd();
    EXPECT_EQ(f.controller->failedCount(), 2);
    // The loop below would pass without checking anything if no line had been captured.
    EXPECT_FALSE(logs.lines().isEmpty());
    for (const QString& line : logs.lines()) {
        EXPECT_FALSE(line.contains(QLatin1String(batch_test::kGeminiKey))) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String(batch_test::kDeepSeekKey))) << line.toStdString();
    }
    for (const BatchStudent& s : f.controller->students()) {
        // These messages are shown on the cards, so the key has to stay out of them too.
        EXPECT_FALSE(s.errorMessage->contains(QLatin1String(batch_test::kGeminiKey)));
    }
    // A refused request reaches the run as an empty transcription, and the log line names the
    // student and that error.
    EXPECT_TRUE(logs.lines().join(u'\n').contains(
        u"BatchOral: student s1.wav error: Exception: Transcription returned empty"_s));
}

}  // namespace
}  // namespace quillon::batch_oral
