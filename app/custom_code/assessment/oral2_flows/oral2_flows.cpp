/*
 * Runs recording, upload, evaluation, report and clearing as coroutines over a state shared with
 * the page. Because the flows can be destroyed while a coroutine waits, a QPointer is tested after
 * the waits before members or the view are used, and what must stay valid is copied into locals
 * first. Recorded and uploaded answers both pass through correction; an upload goes on to scoring
 * at once, while a recording waits for evaluate(). Recording starts are numbered, so one that was
 * overtaken during its questions can tell and give up.
 */
#include "app/custom_code/assessment/oral2_flows/oral2_flows.h"

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/assessment/oral2_flows/oral_recognition.h"
#include "app/custom_code/actions/excel/create_excel_report.h"
#include "app/custom_code/actions/speech/speech_to_text_stop_listening.h"
#include "app/loomwork/custom_functions/text_helpers/file_kinds.h"
#include "app/loomwork/upload/uploaded_files.h"

#include <QDebug>
#include <QPointer>

namespace quillon {

// The view is kept by reference and the state is used without a null test, down to the destructor,
// so the view must outlive the flows and the state must not be null.
Oral2Flows::Oral2Flows(std::shared_ptr<Oral2State> state, Oral2FlowServices services, Oral2View& view, QObject* parent)
    : QObject(parent), _model(std::move(state)), services_(std::move(services)), view_(view) {}

Oral2Flows::~Oral2Flows() {
    // A recording these flows started does not outlive them, nor does its file.
    if (_model->isRecording) {
        // QObject clears QPointers in its own destructor, so the handlers of a waiting start still
        // see the flows as alive here. Lowering the flag first makes stillWanted answer no in the
        // meantime.
        _model->isRecording = false;
        speech::stopAndDiscardRecording(speechSession());
    }
    // An empty path differs from any held one, so the held file is discarded and none takes its
    // place.
    keepRecordingFile(QString());
}

// Calling the function may create the session, so call this where one is really needed; an empty
// function gives null.
speech::SpeechToTextService* Oral2Flows::speechSession() const {
    return services_.speech ? &services_.speech() : nullptr;
}

void Oral2Flows::keepRecordingFile(const QString& audioFilePath) {
    // Holding a.wav and being given b.wav discards a.wav; being given a.wav again must leave it
    // alone, hence the comparison. With nothing held, no session is asked for.
    if (!recordingFile_.isEmpty() && recordingFile_ != audioFilePath)
        speech::discardRecording(speechSession(), recordingFile_);
    recordingFile_ = audioFilePath;
}

void Oral2Flows::showAnswerWhileRecording() {
    const SpeechDataStruct& s = *_model->speechData;
    view_.setAnswerField(s.textInput() + s.listeningText());
}

void Oral2Flows::notify(const QString& text) { view_.showNotice(text, false); }

QString Oral2Flows::t(const QString& english, const QString& chinese) const {
    return view_.isChinese() ? chinese : english;
}

void Oral2Flows::notSetUp(const QString& text) {
    // In the page's "Failed" dialog, like a recording that cannot start: the
    // one-line upload message would cut the text short.
    view_.showAlert(t(QStringLiteral("Failed"), QStringLiteral("失败")), text);
}

// Unlike t(), this falls back to the English text on a Chinese page when a service message comes
// without a Chinese form, so the notice does not end up blank.
QString Oral2Flows::failureText(const QString& english, const QString& chinese) const {
    return view_.isChinese() && !chinese.isEmpty() ? chinese : english;
}

// False means refused or that the flows went while the question was open. After true the members
// may be used at once; after false, test the QPointer before touching them.
QCoro::Task<bool> Oral2Flows::askConsent() {
    QPointer<Oral2Flows> self(this);
    const bool agreed = co_await view_.askConsent();
    co_return agreed&& self;
}

// ---- Recording ------------------------------------------------------------

QCoro::Task<void> Oral2Flows::toggleRecording() {
    // The flag flips before anything waits, so a second press during the permission or consent
    // question already takes the stop branch.
    _model->isRecording = !_model->isRecording;
    emit changed();
    if (_model->isRecording)
        co_await startRecording();
    else
        co_await stopRecording();
}

// A partial replaces the previous one instead of adding to it, so textInput holds final text
// alone.
void Oral2Flows::onPartialText(const QString& text) {
    _model->updateSpeechDataStruct([&](SpeechDataStruct& s) { s.setListeningText(text); });
    emit changed();
    showAnswerWhileRecording();
}

void Oral2Flows::onFinalText(speech::Recogniser engine, const QString& text) {
    _model->updateSpeechDataStruct([&](SpeechDataStruct& s) {
        // iFlytek's pending partial is a replacement of what came before: it
        // stays in the answer when the next final text arrives.
        const QString pending = engine == speech::Recogniser::Iflytek ? s.listeningText() : QString();
        // With "A" in textInput, "B" pending and "C" arriving, iFlytek gives "ABC" and the other
        // recognisers "AC". The pending text must be read before the line below empties it.
        s.setTextInput(s.textInput() + pending + text);
        s.setListeningText(QString());
    });
    emit changed();
    showAnswerWhileRecording();
}

// Runs from the questions before a recording to its end. If the run ends by itself, this method
// also collects the recording; if the user stops it, stopRecording does.
QCoro::Task<void> Oral2Flows::startRecording() {
    QPointer<Oral2Flows> self(this);
    // These copies live in the coroutine frame, so the state and the callbacks stay usable after a
    // wait even when the flows are gone.
    const std::shared_ptr<Oral2State> model = _model;
    const Oral2FlowServices services = services_;
    // Start 1 waits for consent, the user stops and presses again: isRecording is true once more,
    // but the state now says 2, so start 1 sees the mismatch and gives up.
    const quint64 session = ++model->recordingSession;
    // The permission is asked for, and the page goes on whatever the answer:
    // the recorder itself tells when the microphone cannot be opened.
    QCoro::Task<bool> asking = services.microphonePermission();
    co_await std::move(asking);
    if (!self) co_return;
    // The pupil's voice goes to an outside recogniser: ask first.
    if (!co_await askConsent()) {
        // The toggle goes back to idle only for the start that is still current; after a stop or a
        // newer start the flag belongs to that press.
        if (self && model->recordingSession == session && model->isRecording) {
            model->isRecording = false;
            emit changed();
        }
        co_return;
    }
    if (model->recordingSession != session || !model->isRecording) co_return;
    // Fetched after the checks above, so a start that was refused or stopped does not ask for a
    // session.
    speech::SpeechToTextService* const voiceSession = speechSession();

    // Fixed for the whole run: the handlers below join texts by this recogniser's rule even if the
    // setting changes while recording.
    const speech::Recogniser recogniser = oralEngineFor(services.appState->ttsEngine());
    speech::RecordingHandlers handlers;
    // The handlers hold the QPointer and not a bare this, since the session may call them after
    // the flows are gone.
    handlers.onFinal = [self, recogniser](const QString& text) {
        if (self) self->onFinalText(recogniser, text);
    };
    handlers.onPartial = [self](const QString& text) {
        if (self) self->onPartialText(text);
    };
    handlers.onError = [self, recogniser](const QString& error) {
        // What is shown depends on the recogniser: errors from Tencent open nothing here, Alibaba
        // Cloud's text is passed on, and for the remaining one showCopyable gets an empty string.
        if (!self || recogniser == speech::Recogniser::Tencent) return;
        self->view_.showCopyable(recogniser == speech::Recogniser::AliCloud ? error : QString());
    };
    // This handler and the next capture no flows: the shared pointer keeps the state alive, and
    // the token goes to the app state, which outlives the page.
    handlers.onResponses = [model](const speech::RecordingResponses& r) { keepResponses(*model, r); };
    handlers.onAliToken = [services](const AliCloudTokenStruct& token) { services.appState->setAliCloudToken(token); };
    handlers.beforeStart = [self, model] {
        if (!self) return;
        // Just the leftover partial goes. textInput stays, so what is said now is appended to the
        // answer already there.
        model->updateSpeechDataStruct([](SpeechDataStruct& s) { s.setListeningText(QString()); });
        emit self->changed();
    };
    // A stop pressed while the callable was answering: nothing is started.
    handlers.stillWanted = [self, model, session] {
        // No for three reasons: the flows are gone, stop was pressed, or a stop was followed by a
        // newer start with a higher number.
        return self && model->isRecording && model->recordingSession == session;
    };

    speech::RecordingOutcome run;
    if (voiceSession) {
        QCoro::Task<speech::RecordingOutcome> running =
            speech::recordSpeech(*voiceSession, recogniser, handlers, services.service);
        run = co_await std::move(running);
    } else {
        // Nothing to record on: said as a recogniser that is not set up.
        run.failure = speech::RecordingFailure::NotConfigured;
    }
    if (!self) co_return;
    // A stop would have lowered the flag, and its stopRecording collects the recording; without
    // this test the same recording would be finished twice.
    if (model->recordingSession == session && model->isRecording) {
        // The recording ended although nobody pressed stop: say why, and go idle.
        model->isRecording = false;
        emit changed();
        if (run.failed())
            view_.showAlert(t(QStringLiteral("Failed"), QStringLiteral("失败")),
                            recordingFailureText(run, view_.isChinese()));
        // A run that failed before it recorded has nothing to collect; one that broke off later
        // does.
        if (run.started) {
            // It recorded for a while: what was said is kept, as a stop keeps it.
            QCoro::Task<std::optional<SpeechDataStruct>> stopping = speech::speechToTextStopListening(voiceSession);
            std::optional<SpeechDataStruct> recording = co_await std::move(stopping);
            if (!self) {
                // The file was handed over but is not yet in recordingFile_, so the destructor
                // could not have removed it.
                if (recording) speech::discardRecording(voiceSession, recording->audioFilePath());
                co_return;
            }
            co_await finishRecording(std::move(recording));
        }
        co_return;
    }
    // Reached when a stop or a newer start ended this run: the recording is not collected here,
    // listeners are just told to refresh.
    emit changed();
}

// toggleRecording has already lowered isRecording, which is how the run still waiting in
// startRecording knows it was stopped by hand.
QCoro::Task<void> Oral2Flows::stopRecording() {
    QPointer<Oral2Flows> self(this);
    speech::SpeechToTextService* const session = speechSession();
    QCoro::Task<std::optional<SpeechDataStruct>> stopping = speech::speechToTextStopListening(session);
    std::optional<SpeechDataStruct> recording = co_await std::move(stopping);
    if (!self) {
        // Nobody holds the file of a page that is gone.
        if (recording) speech::discardRecording(session, recording->audioFilePath());
        co_return;
    }
    co_await finishRecording(std::move(recording));
}

// The common end of a stopped and a broken-off recording. Without a recording the audio fields and
// the held file stay as they are, but the answer text is still corrected and shown.
QCoro::Task<void> Oral2Flows::finishRecording(std::optional<SpeechDataStruct> recording) {
    QPointer<Oral2Flows> self(this);
    const std::shared_ptr<Oral2State> model = _model;
    model->recordedSpeech = recording;
    if (recording) {
        model->updateSpeechDataStruct([&](SpeechDataStruct& s) {
            const QString path = recording->audioFilePath();
            s.setAudioFilePath(path.startsWith(QStringLiteral("file://")) ? path : QStringLiteral("file://") + path);
            s.setTotalDurationSeconds(recording->totalDurationSeconds());
            s.setAudioBinaryData(recording->audioBinaryData());
            s.setListeningText(QString());
        });
    }
    // Must be set before improveText, which builds its prompt from this flag.
    model->isAudioInput = true;
    emit changed();
    // The page holds one recording file: the new one, once the player has moved to it.
    if (recording) keepRecordingFile(recording->audioFilePath());
    QCoro::Task<bool> correcting = model->improveText();
    co_await std::move(correcting);
    if (!self) co_return;
    emit changed();
    // Done whether or not a correction came back: the field may still show the partial text from
    // recording, and this puts the stored answer in its place.
    view_.setAnswerField(model->answerText());
}

// ---- Upload, evaluation, report, clear ---------------------------------------

void Oral2Flows::addResult(const StudentResultStruct& result) {
    // This is the list report() exports, so callers add a result only after ok(). The state's own
    // studentResult was already set by evaluateText.
    services_.appState->studentResultList().append(result);
    view_.showResult();
}

QCoro::Task<void> Oral2Flows::uploadFiles() {
    QPointer<Oral2Flows> self(this);
    const std::shared_ptr<Oral2State> model = _model;
    const Oral2FlowServices services = services_;
    std::optional<QList<SelectedFile>> picked;
    bool pickFailed = false;
    try {
        // The kinds an answer is read from: recordings, pictures and PDF documents.
        const QStringList kinds = audioFileExtensions() + pictureFileExtensions() + pdfFileExtensions();
        QCoro::Task<std::optional<QList<SelectedFile>>> picking = services.pickFiles(kinds, true);
        picked = co_await std::move(picking);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[Oral2] the picked files could not be read: ") +
                                  QString::fromUtf8(e.what());
        // The failure is just noted here, because the view may not be touched until the check
        // below shows that the flows still exist.
        pickFailed = true;
    }
    if (!self) co_return;
    if (pickFailed) {
        view_.hideNotice();
        notify(t(QStringLiteral("Failed to upload file"), QStringLiteral("文件上传失败")));
        co_return;
    }
    if (picked) {
        view_.showNotice(t(QStringLiteral("Uploading file..."), QStringLiteral("正在上传文件...")), true);
        const QList<LWUploadedFile> files = toUploadedFiles(*picked);
        view_.hideNotice();
        // All or nothing: if three files were picked and two could be converted, none is taken and
        // the previous upload stays in the state.
        if (files.size() != picked->size()) {
            notify(t(QStringLiteral("Failed to upload file"), QStringLiteral("文件上传失败")));
            co_return;
        }
        model->uploadedLocalFiles = files;
        notify(t(QStringLiteral("Success!"), QStringLiteral("成功！")));
    }
    // A cancelled picker goes over the previous upload's files again.
    const QList<LWUploadedFile> files = model->uploadedLocalFiles;
    // Empty when the picker was cancelled with no earlier upload to fall back on.
    if (files.isEmpty()) co_return;
    // The files go to outside transcription, OCR and scoring: ask first.
    if (!co_await askConsent()) co_return;
    // What the files are read into replaces the answer there is: only when the user says so.
    if (!view_.answerFieldText().trimmed().isEmpty() || !recordingFile_.isEmpty()) {
        // Asked once for the whole batch: the answers that later files replace come from this same
        // run. It stands before the loop, so a refusal leaves the answer and its recording
        // untouched.
        const DiscardQuestion question = replaceQuestion(
            view_.isChinese(), QStringLiteral("Replace your answer?"), QStringLiteral("要替换当前答案吗？"),
            QStringLiteral("The text read from the uploaded file will replace the answer you have now and its "
                           "recording."),
            QStringLiteral("上传文件中读出的文字将替换现有的答案和录音。"));
        QCoro::Task<bool> asking = view_.confirmDiscard(question);
        const bool replace = co_await std::move(asking);
        if (!self || !replace) co_return;
    }

    // Files go one after another through reading, correction and scoring, since they share the one
    // record in the state. A file that fails is reported and skipped; a service that is not set up
    // ends the batch.
    for (const LWUploadedFile& file : files) {
        if (!self) co_return;
        // The file as it was picked, not its time-stamped upload name.
        const QString name = file.originalFilename.isEmpty() ? file.name.value_or(QString()) : file.originalFilename;
        // A fresh record keeps the previous file's text and audio out of this one. Otherwise a
        // file that gives no text would be scored with the answer of the file before it.
        model->speechData = SpeechDataStruct({.audioFilePath = QString(), .audioBinaryData = QByteArray()});
        model->currentFile = file;
        model->pronunciationResult.reset();
        emit changed();
        // Comes after the signal, so listeners have seen a record without the recording before its
        // file is removed.
        keepRecordingFile(QString());
        notify(t(QStringLiteral("Processing File: "), QStringLiteral("正在处理文件：")) + name);

        QCoro::Task<AiActionResult<QString>> reading = model->processUploadFile();
        const AiActionResult<QString> read = co_await std::move(reading);
        if (!self) co_return;
        emit changed();
        view_.setAnswerField(model->answerText());
        // A service that is not set up is said once: every later file would fail the same way.
        if (read.failure == AiActionFailure::NotConfigured) {
            notSetUp(failureText(read.message, read.messageChinese));
            co_return;
        }
        // Judged by the answer and not by read.ok(), so a reading that succeeded with blank text
        // is skipped as well as a failed one.
        if (model->answerText().trimmed().isEmpty()) {
            // Nothing to correct or score in this file: say why and go on.
            notify(t(QStringLiteral("No text from File: %1 (%2)"), QStringLiteral("文件 %1 中没有读出文字（%2）"))
                       .arg(name, failureText(read.message, read.messageChinese)));
            continue;
        }

        QCoro::Task<bool> correcting = model->improveText();
        // The outcome is not needed: when correction fails, improveText leaves the text as read,
        // and that is scored instead.
        co_await std::move(correcting);
        if (!self) co_return;
        emit changed();
        view_.setAnswerField(model->answerText());

        QCoro::Task<AiActionResult<StudentResultStruct>> scoring = model->evaluateText();
        const AiActionResult<StudentResultStruct> scored = co_await std::move(scoring);
        if (!self) co_return;
        emit changed();
        if (scored.failure == AiActionFailure::NotConfigured) {
            notSetUp(failureText(scored.message, scored.messageChinese));
            co_return;
        }
        if (!scored.ok()) {
            notify(t(QStringLiteral("Evaluation failed for File: %1 (%2)"), QStringLiteral("文件 %1 评估失败（%2）"))
                       .arg(name, failureText(scored.message, scored.messageChinese)));
            continue;
        }
        // The value may be dereferenced because a failed scoring has already moved on to the next
        // file.
        addResult(*scored.value);
        notify(t(QStringLiteral("Completed for File: "), QStringLiteral("已完成文件：")) + name);
        emit changed();
    }
}

QCoro::Task<void> Oral2Flows::evaluate() {
    QPointer<Oral2Flows> self(this);
    const std::shared_ptr<Oral2State> model = _model;
    const QString typed = view_.answerFieldText();
    // The field wins over the record, so edits made by hand are what gets scored. It is written
    // before the empty test, so an emptied field empties the stored answer too.
    model->updateSpeechDataStruct([&](SpeechDataStruct& s) { s.setTextInput(typed); });
    if (typed.trimmed().isEmpty()) {
        notify(t(QStringLiteral("There is no answer to evaluate."), QStringLiteral("没有可以评估的答案。")));
        co_return;
    }
    // The answer (and its recording) goes to outside scoring: ask first.
    if (!co_await askConsent()) co_return;

    // evaluatePronouce returns without writing when the answer is not audio, so a result from an
    // earlier answer would otherwise remain.
    model->pronunciationResult.reset();
    QCoro::Task<std::optional<NBestStruct>> pronouncing = model->evaluatePronouce();
    // The score is kept in the state by the call itself. Having none, as for a typed answer, does
    // not hold up the text scoring below.
    co_await std::move(pronouncing);
    if (!self) co_return;
    emit changed();
    QCoro::Task<AiActionResult<StudentResultStruct>> scoring = model->evaluateText();
    const AiActionResult<StudentResultStruct> scored = co_await std::move(scoring);
    if (!self) co_return;
    emit changed();
    if (!scored.ok()) {
        // Not set up here: said as such, without inviting a retry.
        const QString why = failureText(scored.message, scored.messageChinese);
        if (scored.failure == AiActionFailure::NotConfigured)
            notSetUp(why);
        else
            notify(t(QStringLiteral("Evaluation failed: "), QStringLiteral("评估失败：")) + why);
        co_return;
    }
    addResult(*scored.value);
    notify(t(QStringLiteral("Completed File: "), QStringLiteral("已完成文件：")) +
           (model->speechData ? model->speechData->audioFilePath() : QString()));
}

QCoro::Task<void> Oral2Flows::report() {
    QPointer<Oral2Flows> self(this);
    const std::shared_ptr<Oral2State> model = _model;
    const Oral2FlowServices services = services_;
    const QList<StudentResultStruct> results = services.appState->studentResultList();
    try {
        // If this throws, the assignment does not happen and the state keeps the report made
        // before.
        model->excelReportFile = createExcelReport(results);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[Oral2] the report could not be written: ") + QString::fromUtf8(e.what());
        notify(t(QStringLiteral("The report could not be written."), QStringLiteral("报告无法生成。")));
        co_return;
    }
    if (model->excelReportFile) {
        // A copy for the wait below, during which the shared state may receive another report.
        const LWUploadedFile workbook = *model->excelReportFile;
        const QString name = workbook.name.value_or(QString());
        try {
            QCoro::Task<QString> saving =
                services.saveFile(name.isEmpty() ? QStringLiteral("results.xlsx") : name, workbook);
            // The path written is not used, so a cancelled save, which answers an empty path,
            // passes without a notice.
            co_await std::move(saving);
        } catch (const std::exception& e) {
            qDebug().noquote() << QStringLiteral("[Oral2] the report could not be saved: ") +
                                      QString::fromUtf8(e.what());
            // The save dialog can outlast the page, so the notice needs the test; the log line
            // above does not.
            if (self) notify(t(QStringLiteral("The report could not be saved."), QStringLiteral("报告无法保存。")));
        }
    }
    if (self) emit changed();
}

void Oral2Flows::clear() {
    // Empties the app-wide list too, so a report made after this starts from no results.
    services_.appState->studentResultList().clear();
    emit changed();
    // An empty record takes the old one's place, with neither text nor audio path left in it.
    _model->speechData = SpeechDataStruct({.textInput = QString(), .listeningText = QString()});
    _model->studentResult = StudentResultStruct();
    _model->pronunciationResult.reset();
    // Listeners see the emptied record here, before the recording file it pointed to is removed.
    emit changed();
    keepRecordingFile(QString());
    view_.setAnswerField(QString());
    view_.clearResult();
}

}  // namespace quillon

#include "moc_oral2_flows.cpp"
