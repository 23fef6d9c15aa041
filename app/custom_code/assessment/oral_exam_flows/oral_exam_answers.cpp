// The exam's questions: generation for the loaded video, the answer fields,
// voice answers with their recordings, and the assessment.

#include "app/custom_code/assessment/oral_exam_flows/oral_exam_flows.h"

#include "app/backend/api_requests/deepseek_evaluate_audio_call.h"
#include "app/backend/config/online_service_text.h"
#include "app/loomwork/custom_functions/parsers/video_reply_parsers.h"
#include "app/loomwork/custom_functions/prompts/assessment_prompts.h"

#include <QDebug>
#include <QScopeGuard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <stdexcept>

namespace quillon::oral_exam {

using namespace Qt::StringLiterals;

// ---- Generation -------------------------------------------------------------

bool OralExamFlows::applyCuratedContext(const QString& address) {
    // False does not mean that nothing changed. An unknown address leaves the state alone, while
    // an entry without questions is selected and its context stored before false is returned, so
    // the caller goes on to generate questions with that context in place.
    const std::optional<VideoEntry> entry = findVideoEntryByUrl(s_.videoConfig, address);
    if (!entry) return false;
    if (!entry->questions.isEmpty()) return tryApplyCuratedEntryForUrl(address);
    s_.selectedEntryId = entry->id;
    s_.videoContextText = entryContextText(*entry).trimmed();
    return false;
}

QCoro::Task<void> OralExamFlows::generateQuestionsWithAI() {
    // The flows can be destroyed while a coroutine waits. The QPointer then turns null, so it is
    // tested after each wait before a member is touched; the other coroutines below follow the
    // same pattern.
    QPointer<OralExamFlows> self(this);
    if (!co_await services_.ensureAiConsent()) co_return;
    if (!self) co_return;
    const QString address = s_.videoUrl.trimmed();
    if (address.isEmpty()) co_return;
    // The id is only read here, after the consent question. When it differs later, another run or
    // a newly loaded video has taken over, and this run must leave the shared state alone.
    const int runId = s_.generationRequestId;
    const auto stale = [this, runId] { return s_.generationRequestId != runId; };

    // Preset questions of the topic list first; an entry without questions
    // gives its context and goes on to the cache and the AI.
    if (applyCuratedContext(address)) {
        // This path ends before the busy flag is raised, so there is nothing to lower.
        services_.showNotice(
            t(u"Loaded pre-generated questions from the topic list."_s, u"已从题目列表加载预设题目。"_s),
            NoticeKind::success, 2000);
        co_return;
    }

    s_.isGeneratingQuestions = true;
    rebuild();
    QString error;
    std::optional<VideoQuestionGenerationResult> result;
    bool wentStale = false;
    try {
        const int level = levelIndexOf(appState_.student());
        QPointer<OralExamFlows> guard(this);
        // The callback is handed to the service and may be called when the flows are gone, so it
        // carries its own QPointer. The stale lambda above holds a plain this and may be used only
        // after self has been tested.
        std::function<bool()> wanted = [guard, runId] { return guard && guard->s_.generationRequestId == runId; };
        QCoro::Task<CachedVideoQuestions::Outcome> asking = services_.questionsFor(level, address, wanted);
        CachedVideoQuestions::Outcome outcome = co_await std::move(asking);
        if (!self) co_return;
        wentStale = outcome.stale || stale();
        result = std::move(outcome.result);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        if (error.isEmpty()) error = u"unknown error"_s;
    }
    // Tested again because an exception jumps over the test inside the try block.
    if (!self) co_return;
    // A stale run leaves the busy flag to the run (or the loader) that owns the current id.
    if (wentStale || stale()) co_return;
    // An exception, a missing result and a result with an empty question list all count as
    // failure, and the questions already on the screen are not replaced by an empty list.
    if (!error.isEmpty() || !result || result->questions.isEmpty()) {
        if (!error.isEmpty()) qDebug().noquote() << u"Question generation failed: "_s + screenSafe(error);
        // An AI that is not set up is said as such: trying again cannot help,
        // and the pupil is given blank questions to type in.
        const bool notSetUp = !services_.questionServiceConfigured();
        showError(notSetUp ? config::notSetUpText(config::OnlineService::QuestionWriting).pick(isChinese())
                           : t(u"The questions could not be made. Please try again later."_s,
                               u"AI 出题失败，请稍后重试。"_s));
        s_.isGeneratingQuestions = false;
        if (notSetUp && questions().isEmpty()) applyQuestions({QString(), QString(), QString()});
        rebuild();
        co_return;
    }
    // The context text is built in a fixed order: a description replaces the old text, the context
    // goes in front, the hints go last. Description "D", context "C" and hints "a" and "b" give
    // "C", a blank line, "D", a blank line, the hints heading, then "• a" and "• b" on lines of
    // their own. Without a description the text already there, such as that of a curated entry,
    // stays as the middle part.
    if (!result->description.isEmpty()) s_.videoContextText = result->description;
    if (!result->context.isEmpty())
        s_.videoContextText = (result->context + u"\n\n"_s + s_.videoContextText.value_or(QString())).trimmed();
    if (!result->hints.isEmpty()) {
        QStringList lines;
        for (const QString& h : result->hints) lines.append(u"• "_s + h);
        s_.videoContextText = s_.videoContextText.value_or(QString()) + u"\n\n作答提示：\n"_s + lines.join(u'\n');
    }
    applyQuestions(result->questions);
}

// ---- Answering --------------------------------------------------------------

void OralExamFlows::editQuestion(int index, const QString& text) {
    const int n = int(questions().size());
    if (index < 0 || index >= n) return;
    s_.questionFields[index] = text;
    // The list is what the assessment reads: an edited question goes there too.
    appState_.updateVideoQuestionListAtIndex(index, [&](VideoQuestionStruct q) {
        q.setQuestion(text);
        return q;
    });
}

void OralExamFlows::setAnswerField(int index, const QString& text) {
    // Changes only what the box shows and tells the screen to refresh it. The answer that the
    // checks and the assessment read lives in the app state's question list and is written by
    // storeAnswer, so a caller that wants both must do both.
    s_.answerFields[index] = text;
    emit fieldChanged(index);
}

QString OralExamFlows::leadingQuestionNumber(const QString& text, int number) {
    // One digit and a run of delimiters after it ("2、", "2. ", "2)"): the
    // question's number said or typed before the answer. A digit that runs
    // straight into the answer ("2个人", "2.5米") is part of it.
    static const QRegularExpression pattern(uR"(^\s*([1-9])([\.、\)\:：\s-]*))"_s);
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch() || m.captured(1) != QString::number(number)) return {};
    const QString delimiters = m.captured(2);
    if (delimiters.isEmpty()) return {};
    const qsizetype end = m.capturedEnd(0);
    // Only a lone full stop directly before a digit is read as a decimal point. In "2. 5 people"
    // the delimiters are a stop and a space, so "2. " is still taken as the number and "5 people"
    // remains.
    if (delimiters == u"."_s && end < text.size() && text.at(end).isDigit()) return {};
    return m.captured(0);
}

// Cuts the number from answer in place and corrects the field if it differs, but leaves storing to
// the caller. It refuses when oldAnswer already began with the same number, so a number that was
// stored before is not taken for a newly spoken one. The index counts from 0 and the spoken number
// from 1, hence the + 1.
bool OralExamFlows::dropQuestionNumber(int index, const QString& oldAnswer, QString& answer) {
    const QString prefix = leadingQuestionNumber(answer, index + 1);
    if (prefix.isEmpty() || !leadingQuestionNumber(oldAnswer, index + 1).isEmpty()) return false;
    static const QRegularExpression leadingSpace(uR"(^\s+)"_s);
    answer = answer.mid(prefix.size()).remove(leadingSpace);
    if (s_.answerFields.value(index) != answer) setAnswerField(index, answer);
    return true;
}

void OralExamFlows::storeAnswer(int index, const QString& answer) {
    appState_.updateVideoQuestionListAtIndex(index, [&](VideoQuestionStruct q) {
        q.setAnswer(answer);
        return q;
    });
}

void OralExamFlows::updateVideoAnswer(int index, const QString& text, bool fromSpeech) {
    const int n = int(questions().size());
    if (index < 0 || index >= n) return;
    // Read before storeAnswer overwrites it: both the number check and the comparison at the end
    // need the previous answer.
    const QString oldAnswer = questions()[index].answer();
    QString newAnswer = text;
    // Typed text came from the box itself, so the field is set without fieldChanged; sending the
    // text back to the box is not needed.
    if (!fromSpeech) s_.answerFields[index] = text;
    // A recognised answer is a finished one: the question's number said
    // before it ("第二题…" comes as "2、…") is dropped and the next question
    // shown. Typing stores every keystroke as it is; the number goes when
    // the pupil leaves the box (finishVideoAnswer).
    const bool advance = fromSpeech && dropQuestionNumber(index, oldAnswer, newAnswer);
    storeAnswer(index, newAnswer);
    if (advance) {
        // Wraps round: with three questions, index 2 leads back to 0, and a single question stays
        // on itself.
        s_.currentQuestionIndex = (index + 1) % n;
        rebuild();
    } else if (oldAnswer.trimmed().isEmpty() != newAnswer.trimmed().isEmpty()) {
        // While typing, the screen is rebuilt only when the answer turns from blank to filled or
        // back, which is what isQuestionAnswered depends on, and not on every keystroke.
        rebuild();
    }
}

void OralExamFlows::finishVideoAnswer(int index) {
    if (index < 0 || index >= questions().size()) return;
    // A recording still writes into the field: its answer is not finished.
    if (s_.isVideoRecording && s_.videoRecordingIndex == index) return;
    QString answer = questions()[index].answer();
    // An empty old answer switches off the check against the previous text, since here the stored
    // answer is itself the one to be cleaned. Calling this again on an answer without a number
    // changes nothing.
    if (!dropQuestionNumber(index, QString(), answer)) return;
    storeAnswer(index, answer);
    rebuild();
}

void OralExamFlows::goToQuestion(int index) {
    const int n = int(questions().size());
    // Needed before the clamp: with no questions the upper bound would be -1, below the lower one,
    // and std::clamp is undefined for such a range.
    if (n == 0) return;
    s_.currentQuestionIndex = std::clamp(index, 0, n - 1);
    rebuild();
}

void OralExamFlows::rotateToNextQuestionFrom(int index) {
    const int n = int(questions().size());
    if (n < 2) return;
    s_.currentQuestionIndex = (index + 1) % n;
    rebuild();
}

bool OralExamFlows::isQuestionAnswered(int index) const {
    if (index < 0 || index >= questions().size()) return false;
    return !questions()[index].answer().trimmed().isEmpty();
}

bool OralExamFlows::allQuestionsAnswered() const {
    const int n = int(questions().size());
    // Without this an empty list would pass the loop and count as fully answered.
    if (n == 0) return false;
    for (int i = 0; i < n; ++i)
        if (!isQuestionAnswered(i)) return false;
    return true;
}

QString OralExamFlows::feedbackFor(int index) const {
    if (index < 0 || index >= questions().size()) return {};
    QString text = questions()[index].feedback();
    // The assessment result holds the feedback in both languages, so it follows a later change of
    // language. The text stored with the question was fixed in one language at submission and
    // serves only when the result has no entry for this index.
    if (const auto& result = appState_.videoAssessmentResult()) {
        for (const VideoQuestionFeedbackStruct& f : result->questionFeedbacks()) {
            if (f.questionIndex() == index) {
                text = isChinese() ? f.feedbackChinese() : f.feedback();
                break;
            }
        }
    }
    return text;
}

// ---- Voice answers ----------------------------------------------------------

QCoro::Task<void> OralExamFlows::toggleVideoRecording(int index) {
    if (s_.isVideoRecording) {
        // While one question records, a press on another question is ignored; just the recording
        // question's own button stops it.
        if (s_.videoRecordingIndex == index) co_await stopVideoRecording(index);
        co_return;
    }
    co_await startVideoRecording(index);
}

QCoro::Task<void> OralExamFlows::startVideoRecording(int index) {
    QPointer<OralExamFlows> self(this);
    if (!co_await services_.ensureAiConsent()) co_return;
    if (!self) co_return;
    const bool granted = co_await services_.microphoneGranted();
    if (!self) co_return;
    if (!granted) {
        services_.showNotice(u"Microphone permission is required for recording."_s, NoticeKind::failure);
        co_return;
    }
    // Another start came first while the gates were asked.
    if (s_.isVideoRecording) co_return;
    // Each start gets a new number, and the callbacks below carry it, so late texts from an
    // earlier recording cannot land in this one's answer.
    const quint64 session = ++recordingSession_;
    s_.isVideoRecording = true;
    s_.videoRecordingIndex = index;
    s_.lastVideoPartialText.clear();
    rebuild();
    // Holds a plain this, so self must be tested before it is called. It turns false as soon as
    // the recording is stopped or another start takes over.
    const auto mine = [this, session] { return recordingSession_ == session && s_.isVideoRecording; };

    const speech::Recogniser recogniser =
        appState_.ttsEngine() == STTEngine::AliCloud ? speech::Recogniser::AliCloud : speech::Recogniser::Tencent;
    speech::RecordingHandlers handlers;
    // Texts are checked against the session alone and not against the recording flag, so the last
    // words that arrive after stop was pressed still reach the field.
    handlers.onFinal = [self, index, session](const QString& text) {
        if (self && self->recordingSession_ == session) self->onVideoFinalText(index, text);
    };
    handlers.onPartial = [self, index, session](const QString& text) {
        if (self && self->recordingSession_ == session) self->onVideoPartialText(index, text);
    };
    // A recogniser error ends the recording: it is said, and the microphone
    // and the socket are stopped; what was recorded so far is kept.
    handlers.onError = [self, index, mine](const QString& error) {
        if (!self || !mine()) return;
        // The recogniser's own text is for the log; the pupil is told what to do.
        qDebug().noquote() << u"Speech recognition failed: "_s + screenSafe(error);
        self->showError(self->t(u"Speech recognition stopped. Record again, or type your answer."_s,
                                u"语音识别已停止。请重新录音，或直接输入答案。"_s));
        // Not awaited: a QCoro task starts running at the call, up to its first real wait. It
        // lowers the recording flag straight away, so a second error from the same recording is
        // turned away by mine().
        self->stopVideoRecording(index);
    };
    handlers.onAliToken = [self](const AliCloudTokenStruct& token) {
        if (self) self->appState_.setAliCloudToken(token);
    };
    handlers.stillWanted = [self, mine] { return self && mine(); };

    QCoro::Task<speech::RecordingOutcome> recording = services_.startRecording(recogniser, std::move(handlers));
    const speech::RecordingOutcome run = co_await std::move(recording);
    if (!self) co_return;
    // After a pressed stop or an error, stopVideoRecording has already taken over stopping and
    // keeping. Going on here would stop the recogniser a second time, perhaps one that belongs to
    // a newer start.
    if (!mine()) co_return;
    // The recording ended although nobody pressed stop: say why and go idle.
    if (run.failed()) {
        showError(run.message(isChinese()));
    } else {
        s_.isVideoRecording = false;
        s_.videoRecordingIndex = -1;
        rebuild();
    }
    // Depends on whether the recording began and not on how it ended, so audio from a recording
    // that broke off can still be kept.
    if (run.started) {
        QCoro::Task<std::optional<SpeechDataStruct>> stopping = services_.stopListening();
        std::optional<SpeechDataStruct> kept = co_await std::move(stopping);
        if (!self) co_return;
        QCoro::Task<void> keeping = keepRecording(index, std::move(kept));
        co_await std::move(keeping);
    }
}

QCoro::Task<void> OralExamFlows::stopVideoRecording(int index) {
    QPointer<OralExamFlows> self(this);
    // Remembered before the flag is lowered. A call that finds no recording running still keeps
    // any audio it receives but skips the clean-up of the text, so the same answer is not improved
    // twice.
    const bool cleanUp = s_.isVideoRecording;
    s_.isVideoRecording = false;
    rebuild();
    QCoro::Task<std::optional<SpeechDataStruct>> stopping = services_.stopListening();
    std::optional<SpeechDataStruct> recording = co_await std::move(stopping);
    if (!self) co_return;
    QCoro::Task<void> keeping = keepRecording(index, std::move(recording));
    co_await std::move(keeping);
    if (!self || !cleanUp) co_return;

    // Read only after the recogniser has stopped, so that texts delivered during that wait are
    // included.
    const QString text = s_.answerFields.value(index);
    s_.improvingAnswers[index] = true;
    rebuild();
    std::optional<QString> improved;
    if (!text.trimmed().isEmpty()) {
        QCoro::Task<std::optional<QString>> improving = services_.improveTranscript(text);
        improved = co_await std::move(improving);
    }
    if (!self) co_return;
    // A failed or empty clean-up keeps what was recognised.
    const QString answer = improved && !improved->trimmed().isEmpty() ? *improved : text;
    // The field is set first because updateVideoAnswer does not write a spoken text into it,
    // except to remove a question number. That call then stores the answer and may move on to the
    // next question.
    setAnswerField(index, answer);
    updateVideoAnswer(index, answer, true);
    s_.improvingAnswers[index] = false;
    // A new recording may have started while the text was being improved; the index then belongs
    // to it and must stay.
    if (!s_.isVideoRecording) s_.videoRecordingIndex = -1;
    rebuild();
}

QCoro::Task<void> OralExamFlows::keepRecording(int index, std::optional<SpeechDataStruct> recording) {
    if (!recording) co_return;
    // The question's earlier recording file goes with the new recording.
    discardRecordingFile(index);
    // The session writes every recording to a file of its own: the bytes are
    // kept, and a file whose bytes are kept is not needed any more.
    if (!recording->audioBinaryData().isEmpty()) {
        s_.videoRecordingBytes[index] = recording->audioBinaryData();
        services_.discardRecording(recording->audioFilePath());
    } else if (!recording->audioFilePath().isEmpty()) {
        // Bytes from an earlier recording must go, because playback and download prefer bytes to a
        // path and would otherwise use the old audio.
        s_.videoRecordingBytes.remove(index);
        s_.videoRecordingPaths[index] = recording->audioFilePath();
    }
    rebuild();
}

void OralExamFlows::discardRecordingFile(int index) {
    // take() also removes the entry, so the same file is not discarded a second time.
    const QString path = s_.videoRecordingPaths.take(index);
    if (!path.isEmpty()) services_.discardRecording(path);
}

void OralExamFlows::discardRecordingFiles() {
    for (const QString& path : std::as_const(s_.videoRecordingPaths))
        if (!path.isEmpty()) services_.discardRecording(path);
    s_.videoRecordingPaths.clear();
}

namespace {
// The field's text without the partial text appended last.
QString withoutPartial(const QString& field, const QString& partial) {
    // The partial is cut only while the field still ends with it. If the pupil has changed the end
    // meanwhile, the whole field is kept and the new text is added after it.
    if (!partial.isEmpty() && field.endsWith(partial)) return field.left(field.size() - partial.size());
    return field;
}
}  // namespace

void OralExamFlows::onVideoPartialText(int index, const QString& text) {
    const QString base = withoutPartial(s_.answerFields.value(index), s_.lastVideoPartialText);
    s_.lastVideoPartialText = text;
    setAnswerField(index, base + text);
    rebuild();
}

void OralExamFlows::onVideoFinalText(int index, const QString& text) {
    const QString result = withoutPartial(s_.answerFields.value(index), s_.lastVideoPartialText) + text;
    // With the partial forgotten, the final text becomes a fixed part of the answer and the next
    // phrase is added after it.
    s_.lastVideoPartialText.clear();
    setAnswerField(index, result);
    updateVideoAnswer(index, result, true);
    rebuild();
}

QString OralExamFlows::videoAudioExt(const QString& pathOrName) {
    return pathOrName.toLower().endsWith(u".mp3"_s) ? u"mp3"_s : u"wav"_s;
}

void OralExamFlows::stopPlayback() {
    // Raising the number tells a playVideoRecording that is still waiting that its playback is
    // over, so it leaves the player and the playing index to whoever came next.
    ++playbackSession_;
    if (audioPlayer_) {
        audioPlayer_->release();
        audioPlayer_.reset();
    }
}

QCoro::Task<void> OralExamFlows::playVideoRecording(int index) {
    QPointer<OralExamFlows> self(this);
    if (s_.playingQuestionIndex == index) {
        stopPlayback();
        s_.playingQuestionIndex = -1;
        rebuild();
        co_return;
    }
    const QByteArray bytes = s_.videoRecordingBytes.value(index);
    const QString path = s_.videoRecordingPaths.value(index);
    if (bytes.isEmpty() && path.trimmed().isEmpty()) {
        services_.showNotice(t(u"No recording for this question yet."_s, u"该题目暂无可播放录音。"_s),
                             NoticeKind::request);
        co_return;
    }
    stopPlayback();
    // Taken after stopPlayback, which raises the number; taken earlier, this playback would look
    // outdated from the start.
    const quint64 session = playbackSession_;
    QString error;
    // The playback copy lives as long as this playback.
    QString copy;
    const auto removeCopy = qScopeGuard([&copy] {
        if (!copy.isEmpty()) QFile::remove(copy);
    });
    try {
        QString file;
        if (!bytes.isEmpty()) {
            file = QDir(services_.temporaryFolder())
                       .filePath(
                           u"video_answer_q%1_%2.%3"_s.arg(index + 1).arg(services_.nowMs()).arg(videoAudioExt(path)));
            // Set only for the temporary copy. A recording played from its own path never gets
            // here, so the guard above does not delete it.
            copy = file;
            // QSaveFile puts the file in place only on commit, so the player never opens a
            // half-written copy.
            QSaveFile out(file);
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
                throw std::runtime_error("the playback copy could not be written");
        } else {
            file = path.startsWith(u"file://"_s) ? path.mid(7) : path;
            if (!QFileInfo::exists(file)) file = path;
        }
        audioPlayer_ = services_.createAudioPlayer();
        // A reference of its own keeps the player alive across the waits, as stopPlayback may
        // reset the member meanwhile.
        std::shared_ptr<AudioPlayer> player = audioPlayer_;
        QCoro::Task<> loading = player->load(file);
        co_await std::move(loading);
        if (!self || playbackSession_ != session) co_return;
        co_await player->play();
        if (!self || playbackSession_ != session) co_return;
        // Set only once playback has begun, so the button does not show a recording as playing
        // while it is still loading.
        s_.playingQuestionIndex = index;
        rebuild();
        co_await player->waitUntilCompleted();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        if (error.isEmpty()) error = u"unknown error"_s;
    }
    // A playback that was stopped or replaced ends silently here, and an error it ran into is not
    // shown.
    if (!self || playbackSession_ != session) co_return;
    stopPlayback();
    s_.playingQuestionIndex = -1;
    rebuild();
    if (!error.isEmpty())
        services_.showNotice(t(u"Playback failed: "_s, u"播放失败: "_s) + screenSafe(error), NoticeKind::failure);
}

QCoro::Task<void> OralExamFlows::downloadVideoRecording(int index) {
    QPointer<OralExamFlows> self(this);
    const QByteArray bytes = s_.videoRecordingBytes.value(index);
    const QString path = s_.videoRecordingPaths.value(index);
    if (bytes.isEmpty() && path.trimmed().isEmpty()) {
        services_.showNotice(t(u"No recording for this question yet."_s, u"该题目暂无可下载录音。"_s),
                             NoticeKind::request);
        co_return;
    }
    LWUploadedFile file;
    bool ready = false;
    if (!bytes.isEmpty()) {
        file.name = u"video_answer_q%1.%2"_s.arg(index + 1).arg(videoAudioExt(path));
        file.bytes = bytes;
        ready = true;
    } else {
        QFile f(path.startsWith(u"file://"_s) ? path.mid(7) : path);
        if (f.open(QIODevice::ReadOnly)) {
            file.bytes = f.readAll();
            file.name = QFileInfo(f.fileName()).fileName();
            ready = true;
        }
    }
    if (!ready) {
        services_.showNotice(t(u"Failed to prepare recording file."_s, u"录音文件准备失败。"_s), NoticeKind::failure);
        co_return;
    }
    QString name = file.name.value_or(QString());
    if (name.isEmpty()) name = path.isEmpty() ? u"video_answer_q%1.wav"_s.arg(index + 1) : path;
    // A name without a known audio ending is replaced, not extended: "clip.tmp" for the first
    // question becomes "video_answer_q1_", the time in milliseconds and ".wav". The test ignores
    // case, so "A.MP3" keeps its name.
    const QString lower = name.toLower();
    if (!lower.endsWith(u".mp3"_s) && !lower.endsWith(u".wav"_s))
        name = u"video_answer_q%1_%2.%3"_s.arg(index + 1).arg(services_.nowMs()).arg(videoAudioExt(name));
    try {
        QCoro::Task<QString> saving = services_.saveFile(name, file);
        co_await std::move(saving);
    } catch (const std::exception& e) {
        // The notice needs the flows and is left out when they are gone; the failure is logged in
        // both cases.
        if (self)
            services_.showNotice(t(u"Failed to prepare recording file."_s, u"录音文件准备失败。"_s),
                                 NoticeKind::failure);
        qDebug().noquote() << u"[OralExam] the recording could not be saved: "_s +
                                  screenSafe(QString::fromUtf8(e.what()));
    }
}

// ---- Assessment -------------------------------------------------------------

QCoro::Task<void> OralExamFlows::submitVideoAssessment() {
    QPointer<OralExamFlows> self(this);
    if (s_.isAssessing) co_return;
    if (!co_await services_.ensureAiConsent()) co_return;
    if (!self) co_return;
    // What is submitted are finished answers.
    for (int i = 0; i < questions().size(); ++i) finishVideoAnswer(i);
    // Copied after the numbers have been removed, so the blank check and the prompt see the same
    // finished answers, whatever is edited while the reply is awaited.
    const QList<VideoQuestionStruct> list = questions();
    for (const VideoQuestionStruct& q : list) {
        if (q.answer().trimmed().isEmpty()) {
            showError(t(u"Please answer all questions before submitting"_s, u"请回答所有问题后再提交"_s));
            co_return;
        }
    }
    s_.isAssessing = true;
    rebuild();
    // The state reference and the language are held as locals because they are used after the wait
    // before self is tested: a result that arrives after the screen has closed is still stored.
    // This relies on the app state outliving the flows.
    LWAppState& state = appState_;
    const bool chinese = isChinese();
    try {
        QList<QVariantMap> records;
        for (const VideoQuestionStruct& q : list)
            records.append(QVariantMap{{u"question"_s, q.question()}, {u"answer"_s, q.answer()}});
        const QString prompt =
            buildVideoAssessmentPrompt(records, levelIndexOf(state.student()), s_.videoContextText.value_or(QString()));
        QCoro::Task<ApiCallResponse> assessing = services_.assess(prompt);
        const ApiCallResponse reply = co_await std::move(assessing);
        std::optional<VideoAssessmentResultStruct> result;
        if (reply.succeeded())
            result = parseVideoAssessmentReply(DeepseekEvaluateAudioCall::evaluateResult(reply.jsonBody));
        if (!result) {
            if (!self) co_return;
            s_.isAssessing = false;
            showError(reply.status == ApiCallStatus::NotConfigured
                          ? config::notSetUpText(config::OnlineService::AiScoring).pick(chinese)
                          : t(u"Assessment failed"_s, u"评估失败"_s));
            co_return;
        }
        // Scores are out of 100 whatever the model wrote.
        const auto clampScore = [](qint64 v) { return std::clamp<qint64>(v, 0, 100); };
        // A score the reply left out stays unset instead of becoming 0; one that is present is
        // limited, so 135 becomes 100 and -5 becomes 0.
        if (result->hasOverallScore()) result->setOverallScore(clampScore(result->overallScore()));
        QList<VideoQuestionFeedbackStruct> feedbacks = result->questionFeedbacks();
        for (VideoQuestionFeedbackStruct& f : feedbacks)
            if (f.hasScore()) f.setScore(clampScore(f.score()));
        if (result->hasQuestionFeedbacks()) result->setQuestionFeedbacks(feedbacks);
        state.videoAssessmentResult() = *result;
        // Counted anew, since the list may have changed during the wait. The indexes come from the
        // model's reply, so one outside the list is skipped.
        const int n = int(state.videoQuestionList().size());
        for (const VideoQuestionFeedbackStruct& f : feedbacks) {
            const qint64 i = f.questionIndex();
            if (i < 0 || i >= n) continue;
            state.updateVideoQuestionListAtIndex(int(i), [&](VideoQuestionStruct q) {
                q.setScore(f.score());
                q.setFeedback(chinese ? f.feedbackChinese() : f.feedback());
                return q;
            });
        }
        if (!self) co_return;
        s_.phase = VideoPhase::assessed;
        s_.isAssessing = false;
        s_.showOverallFace = false;
        s_.videoHidden = true;
        s_.answerSectionCollapsed = false;
        rebuild();
    } catch (const std::exception& e) {
        if (!self) co_return;
        s_.isAssessing = false;
        showError(t(u"Error: "_s, u"错误: "_s) + QString::fromUtf8(e.what()));
    }
}

void OralExamFlows::setShowOverallFace(bool overall) {
    s_.showOverallFace = overall;
    rebuild();
}

}  // namespace quillon::oral_exam
