/*
 * Runs an oral assessment screen: it records or reads in an answer, has a chat model correct the
 * text, scores it, and plays, saves or clears the outcome. Recognition, uploads and corrections
 * all write one answer record, which is mirrored into the view's field; evaluation reads that
 * record, fills the result and appends it to the app state's list, from which the report is built.
 * The flows are coroutines sharing a recording flag and a busy flag, which turn away steps that
 * must not overlap. After a wait they have to check that the screen still exists before touching
 * members.
 */
#include "app/custom_code/assessment/oral_control_flows/oral_control_flows.h"

#include "app/app_state/app_enums.h"
#include "app/app_state/lw_app_state.h"
#include "app/custom_code/actions/ai/assessment_reply.h"
#include "app/custom_code/actions/ai/convert_audio_path_action.h"
#include "app/custom_code/actions/excel/create_excel_report.h"
#include "app/loomwork/custom_functions/prompts/assessment_prompts.h"

#include <algorithm>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>

namespace quillon::oral {

using namespace Qt::StringLiterals;

namespace {

// The name a picked file is shown and reported by: the name it had when
// picked, not the upload's time-stamped name.
QString pickedName(const LWUploadedFile& file) {
    // Can still be empty when the file carries neither name; uploadFiles then shows a general word
    // for it.
    return file.originalFilename.isEmpty() ? file.name.value_or(QString()) : file.originalFilename;
}

// Recognition callbacks reach a screen through this table, keyed by a number
// given to each screen. The callbacks handed to the speech session then hold
// nothing but that number: however often the session copies or drops them,
// no screen memory is touched, and a text arriving after the screen has gone
// finds no entry.
QHash<quint64, QPointer<OralControlFlows>>& recognitionTargets() {
    // Being local to the function, the table is built on first use. The entries are QPointers, so
    // they turn null by themselves when their object is destroyed.
    static QHash<quint64, QPointer<OralControlFlows>> targets;
    return targets;
}

// Gives null for an unknown number as well as for a destroyed screen, so callers test the result
// before using it.
OralControlFlows* recognitionTarget(quint64 id) { return recognitionTargets().value(id).data(); }

}  // namespace

// The services are shared because a suspended coroutine may need them after this object is gone.
// The app state and the view come in by reference and have to outlive it.
OralControlFlows::OralControlFlows(std::shared_ptr<OralServices> services, LWAppState& appState, OralControlView& view,
                                   QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      appState_(appState),
      view_(view),
      _speechData(SpeechDataStruct({.textInput = QString(), .listeningText = QString()})),
      alive_(std::make_shared<bool>(true)) {
    // Numbers count up from 1 and are not handed out again, so a late callback meant for a closed
    // screen cannot land in one opened afterwards.
    static quint64 nextId = 0;
    recognitionId_ = ++nextId;
    recognitionTargets().insert(recognitionId_, this);
}

// Coroutines may still be suspended when this runs. They notice the end through their QPointer or
// the shared alive flag, and the entry leaves the table before the session is stopped, so texts
// that arrive during the stop reach nobody.
OralControlFlows::~OralControlFlows() {
    disposed_ = true;
    *alive_ = false;
    recognitionTargets().remove(recognitionId_);
    // A recording left running would keep the microphone and the socket
    // open; its file, like the one the flows hold, has no owner after this.
    if (_isRecording || services_->isListening()) {
        // The services are passed as a parameter and not captured: the coroutine frame keeps its
        // own copy of a parameter, while captures would die with this temporary lambda at the end
        // of the statement, long before the stop has finished.
        [](std::shared_ptr<OralServices> services) -> QCoro::Task<void> {
            const std::optional<SpeechDataStruct> left = co_await services->stopListening();
            if (left) services->discardRecording(left->audioFilePath());
        }(services_);
    }
    // An empty path releases the held recording file without taking on a new one.
    keepRecordingFile(QString());
    if (_audioPlayer) _audioPlayer->release();
    _resultCache.clear();
    _pronCache.clear();
}

// Only the start of the code is compared, so zh_Hans, which toggleLanguage sets, counts as
// Chinese.
bool OralControlFlows::isChinese() const { return view_.languageCode().startsWith(u"zh"_s); }

// Audio can be present as a file, as bytes in the record or as a bare path; downloadCurrentAudio
// tries the same three in this order.
bool OralControlFlows::hasAudio() const {
    return _audioFile || !_speechData.audioBinaryData().isEmpty() || !_speechData.audioFilePath().isEmpty();
}

bool OralControlFlows::hasExportableResults() const { return !appState_.studentResultList().isEmpty(); }

// Falls back to Primary3 while no level is chosen. The enum's number then serves as the index for
// rubric, prompt and cache key.
int OralControlFlows::gradeIndex() const { return int(appState_.student().value_or(StudentLevel::Primary3)); }

// The index counts from 0 and the label from 1, so index 2 reads "Primary 3".
QString OralControlFlows::levelFullLabel(int index) const {
    return t(u"Primary %1"_s.arg(index + 1), u"小学 %1 年级"_s.arg(index + 1));
}

QString OralControlFlows::cacheKey(const QString& text, int gradeIndex) {
    // A digest rather than a short hash, so two different answers never share a result.
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex();
    // The level is part of the key because the same text is scored by another rubric at another
    // level. An index outside 0 to 5 is clamped, so 7 gives the same key as 5.
    return QString::fromLatin1(digest) + u"_"_s + enumText(StudentLevel(std::clamp(gradeIndex, 0, 5)));
}

// Example: the title ".Unit 3: My pets?" loses the colon and question mark to spaces, becomes
// ".Unit_3_My_pets" and then, without its leading dot, "Unit_3_My_pets". With an audio name ending
// in ".MP3" the result is that base, "_", the local date and ".mp3".
QString OralControlFlows::buildAudioFilename(const QString& title, const QString& audioName, qint64 epochMs) {
    // Characters no file system takes, and control characters, become spaces;
    // runs of spaces one "_".
    QString base;
    for (const QChar c : title.trimmed()) {
        const bool unfit = c.category() == QChar::Other_Control || QStringView(u"/\\:*?\"<>|").contains(c);
        base += unfit || c.isSpace() ? QChar(u' ') : c;
    }
    base = base.simplified().replace(u' ', u'_');
    // No hidden file and no name of dots alone.
    const auto trimmable = [](QChar c) { return c == u'.' || c == u'_'; };
    while (!base.isEmpty() && trimmable(base.front())) base.remove(0, 1);
    // The cut comes before the trimming of the end, since cutting at 60 can itself leave a "_" or
    // a dot in last place.
    if (base.size() > 60) base.truncate(60);
    while (!base.isEmpty() && trimmable(base.back())) base.chop(1);
    if (base.isEmpty()) base = u"recording"_s;
    const QString date = QDateTime::fromMSecsSinceEpoch(epochMs).toString(u"yyyy-MM-dd"_s);
    // Any name that does not end in ".mp3", an empty one included, is given the wav extension.
    const QString ext = audioName.toLower().endsWith(u".mp3"_s) ? u"mp3"_s : u"wav"_s;
    return base + u"_"_s + date + u"."_s + ext;
}

// Stores the line shown under the answer and its kind, then announces the change. During
// destruction it does nothing, so no signal leaves a half-destroyed object.
void OralControlFlows::setStatus(const QString& text, NoticeKind kind) {
    if (disposed_) return;
    _statusMessage = text;
    statusKind_ = kind;
    emit changed();
}

// Also takes the screen out of recording, so it suits failures that end or prevent a recording;
// other failures go through setStatus or showNotice.
void OralControlFlows::showError(const QString& message) {
    if (disposed_) return;
    services_->showNotice(message, NoticeKind::failure);
    _isRecording = false;
    emit changed();
}

// The field shows settled and provisional text joined without a separator. Changes to the record
// that the user should see go through here, or the field and the record drift apart.
void OralControlFlows::setSpeechData(SpeechDataStruct data) {
    _speechData = std::move(data);
    view_.setAnswerText(_speechData.textInput() + _speechData.listeningText());
}

// Takes over the given recording file and discards the one held before. Passing the path already
// held discards nothing, so repeating a call does not delete the current file.
void OralControlFlows::keepRecordingFile(const QString& audioFilePath) {
    if (!recordingFile_.isEmpty() && recordingFile_ != audioFilePath) services_->discardRecording(recordingFile_);
    recordingFile_ = audioFilePath;
}

// Provisional text replaces the previous provisional text and leaves the settled part alone. With
// "我喜欢" settled, a partial "猫" shows "我喜欢猫", and a following partial "猫和狗" shows "我喜欢猫和狗", not
// both.
void OralControlFlows::onPartialText(const QString& text) {
    if (disposed_) return;
    setSpeechData(SpeechDataStruct(
        {.audioFilePath = _speechData.hasAudioFilePath() ? std::optional(_speechData.audioFilePath()) : std::nullopt,
         .textInput = _speechData.textInput(),
         .listeningText = text}));
}

// Settled text is appended and the provisional part emptied, because the final wording covers what
// the partials had shown. Keeping both would show the last phrase twice.
void OralControlFlows::onFinalText(const QString& text) {
    if (disposed_) return;
    setSpeechData(SpeechDataStruct(
        {.audioFilePath = _speechData.hasAudioFilePath() ? std::optional(_speechData.audioFilePath()) : std::nullopt,
         .textInput = _speechData.textInput() + text,
         .listeningText = QString()}));
}

// One entry for both directions: the recording flag decides whether this call starts or stops. The
// stop half is also used when the recogniser ends by itself, so what was said is handled in the
// same way.
QCoro::Task<void> OralControlFlows::toggleRecording() {
    // The pattern of all flows here: a QPointer tells after each wait whether the screen still
    // exists, and the local copy of the shared pointer keeps the services usable even when it does
    // not.
    QPointer<OralControlFlows> self(this);
    auto services = services_;
    if (!_isRecording) {
        if (_isProcessing) co_return;
        if (!co_await services->ensureAiConsent() || !self) co_return;
        const bool granted = co_await services->microphoneGranted();
        if (!self) co_return;
        if (!granted) {
            showError(t(u"Microphone permission is required for recording. Please enable it in Settings."_s,
                        u"需要麦克风权限才能录音。请在设置中开启。"_s));
            co_return;
        }
        // Set before the start is awaited, because the handlers' stillWanted test and the check
        // after the start both read it.
        _isRecording = true;
        emit changed();
        co_await startRecording();
        co_return;
    }

    // Cleared before the wait for the stop. startRecording, which may resume meanwhile, sees the
    // flag down and leaves without a second stop or a notice.
    _isRecording = false;
    emit changed();
    const std::optional<SpeechDataStruct> recording = co_await services->stopListening();
    if (!self) co_return;
    // Read only after the stop, so texts delivered while the session was closing are included. A
    // last phrase that never became final still counts through listeningText.
    const QString text = _speechData.textInput() + _speechData.listeningText();
    if (text.isEmpty()) {
        // The recording is not kept, nor is its file.
        if (recording) services->discardRecording(recording->audioFilePath());
        setStatus(t(u"No speech detected. Try again."_s, u"未检测到语音。请重试。"_s), NoticeKind::request);
        co_return;
    }
    // The provisional part is folded into the settled text here; the correction and the evaluation
    // read textInput alone.
    SpeechDataStruct::Fields fields{.textInput = text, .listeningText = QString()};
    if (recording) {
        fields.audioFilePath = recording->audioFilePath();
        fields.audioBinaryData = recording->audioBinaryData();
    }
    setSpeechData(SpeechDataStruct(fields));
    // Takes ownership only now that there is text to go with it; the file of an earlier recording
    // is discarded at this point.
    if (recording) keepRecordingFile(recording->audioFilePath());
    // Bytes already in memory are used directly; with a path alone, the file is loaded from it.
    if (recording && !recording->audioBinaryData().isEmpty()) {
        LWUploadedFile file;
        file.name = recording->audioFilePath().toLower().endsWith(u".mp3"_s) ? u"recording.mp3"_s : u"recording.wav"_s;
        file.bytes = recording->audioBinaryData();
        _audioFile = file;
        _isAudio = true;
    } else if (recording) {
        _isAudio = true;
        _audioFile = co_await convertAudioPathToUploadedLocalFile(recording->audioFilePath());
        if (!self) co_return;
    }
    // The correction holds the busy flag so Evaluate cannot score the text
    // while it is being replaced.
    _isProcessing = true;
    setStatus(t(u"Improving text..."_s, u"正在优化文本..."_s));
    try {
        co_await improveText();
    } catch (const std::exception& e) {
        // The recognised text stays as it was; the screen must not stay busy.
        qWarning().noquote() << u"Oral text correction failed: "_s + QString::fromUtf8(e.what());
    }
    if (!self) co_return;
    _isProcessing = false;
    view_.setAnswerText(_speechData.textInput());
    setStatus(t(u"Recording complete. Tap Evaluate to assess."_s, u"录音完成。点击评估按钮开始评估。"_s),
              NoticeKind::success);
}

// Stays suspended until the services report an outcome, then decides whether this start still
// matters. A normal stop has already been dealt with by toggleRecording, so the rest of this
// method serves failed starts and recordings that ended by themselves.
QCoro::Task<void> OralControlFlows::startRecording() {
    QPointer<OralControlFlows> self(this);
    auto services = services_;
    const quint64 id = recognitionId_;
    // Tells this start from later ones. If start 1 is stopped and start 2 begins before the first
    // returns, the recording flag is up again, but 1 no longer equals the counter, so the first
    // leaves the second alone.
    const quint64 attempt = ++recordingAttempt_;
    // Alibaba Cloud when the app state picks it, Tencent for any other value.
    const speech::Recogniser recogniser =
        appState_.ttsEngine() == STTEngine::AliCloud ? speech::Recogniser::AliCloud : speech::Recogniser::Tencent;
    speech::RecordingHandlers handlers;
    // The handlers capture numbers only, never this, and look the screen up at each call.
    handlers.onFinal = [id](const QString& t) {
        if (auto* c = recognitionTarget(id)) c->onFinalText(t);
    };
    handlers.onPartial = [id](const QString& t) {
        if (auto* c = recognitionTarget(id)) c->onPartialText(t);
    };
    if (recogniser == speech::Recogniser::AliCloud) {
        // The recogniser failing while it runs: said, and the recording ends
        // as a stop ends it, keeping what was said.
        handlers.onError = [id, attempt](const QString& e) {
            auto* c = recognitionTarget(id);
            if (!c) return;
            c->services_->showNotice(e, NoticeKind::failure);
            // The notice is shown in any case, but the recording is ended only if it is the one
            // that failed. The flag is up at this point, so toggleRecording takes its stop half.
            if (c->_isRecording && c->recordingAttempt_ == attempt) c->toggleRecording();
        };
    }
    // A stop pressed while the callable was answering: nothing is started.
    handlers.stillWanted = [id, attempt] {
        auto* c = recognitionTarget(id);
        return c && c->_isRecording && c->recordingAttempt_ == attempt;
    };
    speech::RecordingOutcome outcome;
    try {
        QCoro::Task<speech::RecordingOutcome> recording = services->startRecording(recogniser, std::move(handlers));
        outcome = co_await std::move(recording);
    } catch (const std::exception& e) {
        // An exception is turned into a failed outcome, so that one path below tells the user and
        // resets the flag.
        outcome.failure = speech::RecordingFailure::SigningRefused;
        outcome.detail = QString::fromUtf8(e.what());
    }
    if (!self || !_isRecording || recordingAttempt_ != attempt) co_return;
    // The recording ended although nobody pressed stop: say why, and go idle.
    if (outcome.failed()) services->showNotice(outcome.message(isChinese()), NoticeKind::failure);
    // The recording flag is still up here, so toggleRecording stops the session, keeps the text
    // and starts the correction. Lowering the flag first would make it start a new recording
    // instead.
    if (outcome.started) {
        // It recorded for a while: what was said is kept, as a stop keeps it.
        co_await toggleRecording();
        co_return;
    }
    _isRecording = false;
    emit changed();
}

// Handles the picked files one after another: read, correct, score. The files share one answer
// record, so the screen ends with the last file that could be read, while each newly scored one is
// added to the app state's list.
QCoro::Task<void> OralControlFlows::uploadFiles() {
    QPointer<OralControlFlows> self(this);
    auto services = services_;
    if (_isProcessing || _isRecording) co_return;
    if (!co_await services->ensureAiConsent() || !self) co_return;
    const QList<LWUploadedFile> files = co_await services->pickFiles();
    if (!self || files.isEmpty()) co_return;
    // A typed or recorded answer is only replaced when the user says so.
    if (!view_.answerText().trimmed().isEmpty() || hasAudio()) {
        const DiscardQuestion question =
            replaceQuestion(isChinese(), u"Replace your answer?"_s, u"要替换当前答案吗？"_s,
                            u"The text read from the uploaded file will replace the text in Recorded Text and the "
                            u"recording you have now."_s,
                            u"上传文件中读出的文字将替换“录音文本”中的文字和现有录音。"_s);
        const bool replace = co_await services->confirmDiscard(question);
        if (!self || !replace) co_return;
    }
    // Raised only after the consent, the picker and the question, so cancelling any of them leaves
    // nothing to reset. From here every way out of the loop, apart from the screen's end, passes
    // the line that lowers it.
    _isProcessing = true;
    emit changed();
    bool anyScored = false;
    for (const LWUploadedFile& file : files) {
        // Remembered as a member because processUploadFile takes its input from here, and
        // evaluateAll uses it to report the file by its picked name.
        _currentUpload = file;
        const QString name = pickedName(file).isEmpty() ? t(u"file"_s, u"文件"_s) : pickedName(file);
        setStatus(t(u"Processing: "_s, u"正在处理: "_s) + name + u"..."_s);
        try {
            const AiActionResult<QString> read = co_await processUploadFile();
            if (!self) co_return;
            if (!read.ok() || read.value->trimmed().isEmpty()) {
                // Nothing was read: the answer on the screen stays as it was.
                const QString why = read.ok() ? t(u"No text was found."_s, u"没有识别到文字。"_s)
                                              : messageOf(read, isChinese());
                setStatus(t(u"Could not read %1. "_s, u"无法读取 %1。"_s).arg(name) + why, NoticeKind::failure);
                // A service that is not set up fails every later file the same way.
                if (read.failure == AiActionFailure::NotConfigured) break;
                // The other files still get their turn after one that could not be read.
                continue;
            }
            view_.setAnswerText(_speechData.textInput());
            setStatus(t(u"Improving text..."_s, u"正在优化文本..."_s));
            co_await improveText();
            if (!self) co_return;
            view_.setAnswerText(_speechData.textInput());
            setStatus(t(u"Evaluating..."_s, u"正在评估..."_s));
            const AiActionResult<StudentResultStruct> scored = co_await evaluateAll();
            if (!self) co_return;
            if (scored.failure == AiActionFailure::NotConfigured) {
                setStatus(messageOf(scored, isChinese()), NoticeKind::failure);
                break;
            }
            // One scored file is enough to turn to the results, even if later ones fail.
            anyScored = anyScored || scored.ok();
            if (scored.ok())
                setStatus(t(u"Completed: "_s, u"完成: "_s) + name, NoticeKind::success);
            else
                setStatus(t(u"Evaluation failed: "_s, u"评估失败: "_s) + name, NoticeKind::failure);
        } catch (const std::exception& e) {
            // A screen that closed while the exception was on its way has no status to set.
            if (!self) co_return;
            qWarning().noquote() << u"Oral upload failed: "_s + QString::fromUtf8(e.what());
            setStatus(t(u"Evaluation failed: "_s, u"评估失败: "_s) + name, NoticeKind::failure);
        }
    }
    _isProcessing = false;
    emit changed();
    // The results side is only worth turning to when something was scored;
    // otherwise the status under the answer says what failed.
    if (anyScored) view_.showResultsSide();
}

// Reads the current upload and makes it the answer only if some text came back. The reading is
// returned in either case, so uploadFiles can say why nothing changed.
QCoro::Task<AiActionResult<QString>> OralControlFlows::processUploadFile() {
    QPointer<OralControlFlows> self(this);
    auto services = services_;
    if (!_currentUpload) co_return AiActionResult<QString>();
    // A copy, so the name and bytes stay valid through the wait whatever happens to the member.
    const LWUploadedFile file = *_currentUpload;
    const QString name = file.name.value_or(QString());
    const QString lower = name.toLower();
    // Only the last three letters are compared, after lowering the case: "Talk.MP3" is treated as
    // audio.
    if (lower.endsWith(u"mp3"_s) || lower.endsWith(u"wav"_s)) {
        const AiActionResult<QString> read = co_await services->readFileText(name, file.bytes);
        if (!self) co_return read;
        // The upload replaces the answer only once its text is read: a failed
        // transcription leaves the typed text and the recording as they were.
        if (read.ok() && !read.value->trimmed().isEmpty()) {
            _audioFile = file;
            _isAudio = true;
            // The record's path is now the upload's name, not a file the flows recorded. The
            // earlier recording is released and the name is not taken over, so it is never passed
            // to discardRecording.
            keepRecordingFile(QString());
            setSpeechData(SpeechDataStruct({.audioFilePath = name,
                                            .audioBinaryData = file.bytes,
                                            .textInput = *read.value,
                                            .listeningText = QString()}));
        }
        co_return read;
    }
    // Images go to OCR as they are; a PDF is rendered and read page by page.
    const AiActionResult<QString> read = co_await services->readFileText(name, file.bytes);
    if (!self) co_return read;
    // The answer becomes what the service read, once it read some text.
    if (read.ok() && !read.value->trimmed().isEmpty()) {
        // The picture itself is kept in the record for an image; for a PDF the field stays empty.
        const QString image = lower.endsWith(u"pdf"_s) ? QString() : QString::fromLatin1(file.bytes.toBase64());
        // The former audio goes together with the audio mark below. If it stayed, playback and
        // download would offer a recording that does not belong to the new text.
        _audioFile.reset();
        keepRecordingFile(QString());
        setSpeechData(SpeechDataStruct({.base64EncodedFile = image, .textInput = *read.value, .listeningText = QString()}));
        _isAudio = false;
    }
    co_return read;
}

// Replaces the settled text by the model's correction. Refused consent, empty text, a failed call
// or an empty correction each leave the record untouched, so callers may go on with what they had.
// They hold the busy flag meanwhile.
QCoro::Task<void> OralControlFlows::improveText() {
    QPointer<OralControlFlows> self(this);
    auto services = services_;
    if (!co_await services->ensureAiConsent() || !self) co_return;
    if (_speechData.textInput().isEmpty()) co_return;
    const ApiCallResponse response =
        co_await callDeepSeekWithRetry(buildSTTTextPrompt(_speechData.textInput(), _isAudio));
    if (!self) co_return;
    const AiActionResult<QString> corrected = readCorrectionReply(response);
    if (!corrected.ok() || corrected.value->isEmpty()) co_return;
    // The record is rebuilt rather than edited, so the audio path and bytes have to be carried
    // over by hand; otherwise the pronunciation scoring would find no sound after a correction.
    SpeechDataStruct::Fields fields{.textInput = *corrected.value, .listeningText = QString(), .isAudio = _isAudio};
    if (_speechData.hasAudioFilePath()) fields.audioFilePath = _speechData.audioFilePath();
    if (_speechData.hasAudioBinaryData()) fields.audioBinaryData = _speechData.audioBinaryData();
    setSpeechData(SpeechDataStruct(fields));
}

// Makes up to three calls with a pause after the first and the second, so at worst three calls and
// two pauses. Exceptions become an error response, and the last response is returned when none
// succeeded. The prompt is taken by value because the coroutine outlives the caller's expression.
QCoro::Task<ApiCallResponse> OralControlFlows::callDeepSeekWithRetry(QString prompt) {
    auto services = services_;
    // The flag is shared and so can be read after the object's end, when reading a member could
    // not. The loop then stops instead of sending more requests for a closed screen.
    const auto alive = alive_;
    ApiCallResponse last;
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            last = co_await services->chatCompletion(prompt);
            if (last.succeeded()) co_return last;
            // Nothing was sent: trying again cannot help.
            if (last.status == ApiCallStatus::NotConfigured) co_return last;
        } catch (const std::exception& e) {
            // Starts from a fresh response, so nothing of an earlier attempt is mixed with this
            // error.
            last = ApiCallResponse();
            last.error = QString::fromUtf8(e.what());
            qWarning().noquote() << u"DeepSeek attempt %1 failed: "_s.arg(attempt) + last.error;
        }
        if (!*alive) co_return last;
        if (attempt < 2) co_await services->retryPause(1000);
        if (!*alive) co_return last;
    }
    co_return last;
}

// Scores what stands in the field, whether it was typed, recognised or edited after recognition.
// It is the step that brings the user's own edits into the record.
QCoro::Task<void> OralControlFlows::evaluateManual() {
    QPointer<OralControlFlows> self(this);
    auto services = services_;
    if (_isProcessing) co_return;
    if (!co_await services->ensureAiConsent() || !self) co_return;
    const QString typed = view_.answerText();
    if (typed.trimmed().isEmpty()) {
        services->showNotice(t(u"Please record, upload, or type text first."_s, u"请先录音、上传或输入文本。"_s),
                             NoticeKind::request);
        co_return;
    }
    _isProcessing = true;
    emit changed();
    // Written to the record directly, since the field already shows this text. Path, bytes and
    // audio mark are carried over, so an edited transcript is still scored together with its
    // sound.
    _speechData = SpeechDataStruct({.audioFilePath = _speechData.audioFilePath(),
                                    .audioBinaryData = _speechData.audioBinaryData(),
                                    .textInput = typed,
                                    .listeningText = QString(),
                                    .isAudio = _isAudio});
    AiActionResult<StudentResultStruct> scored;
    try {
        scored = co_await evaluateAll();
    } catch (const std::exception& e) {
        if (!self) co_return;
        qWarning().noquote() << u"Oral evaluation failed: "_s + QString::fromUtf8(e.what());
        scored = AiActionResult<StudentResultStruct>::failed(AiActionFailure::ServiceError, QString(), QString());
    }
    if (!self) co_return;
    _isProcessing = false;
    // Neither a result nor a failure means that consent was refused inside evaluateAll; no error
    // is shown for the user's own choice.
    if (!scored.ok() && scored.failure == AiActionFailure::None) {
        emit changed();
        co_return;
    }
    if (!scored.ok()) {
        // A service that is not set up is said as such: a retry cannot help.
        setStatus(scored.failure == AiActionFailure::NotConfigured
                      ? messageOf(scored, isChinese())
                      : t(u"Evaluation failed. Please try again."_s, u"评估失败，请重试。"_s),
                  NoticeKind::failure);
        co_return;
    }
    setStatus(t(u"Evaluation complete!"_s, u"评估完成！"_s), NoticeKind::success);
    view_.showResultsSide();
}

// Scores the record's text for the chosen level, from the cache when possible. A new result goes
// to the screen, the cache and the app state's list; a cached one goes to the screen only, so
// evaluating the same answer twice does not list it twice.
QCoro::Task<AiActionResult<StudentResultStruct>> OralControlFlows::evaluateAll() {
    using Result = AiActionResult<StudentResultStruct>;
    QPointer<OralControlFlows> self(this);
    auto services = services_;
    // Refused consent (or a screen gone) ends it without a result or a reason.
    if (!co_await services->ensureAiConsent() || !self) co_return Result();
    setStatus(t(u"Evaluating..."_s, u"正在评估..."_s));
    // Text, level and key are fixed before the requests go out. A level picked during the wait
    // therefore affects the next evaluation and cannot store this result under the wrong key.
    const QString text = _speechData.textInput();
    const int grade = gradeIndex();
    const QString key = cacheKey(text, grade);
    const QString rubric = services->oralRubric(grade).value_or(QString());
    const RubricScale scale = rubricScale(rubric);
    // Only a score above 0 is reused; an entry with 0 is sent for scoring again.
    if (auto it = _resultCache.constFind(key); it != _resultCache.constEnd() && it->scoreOverall() > 0) {
        _result = *it;
        scale_ = scale;
        setStatus(t(u"Evaluation complete (cached)!"_s, u"评估完成（缓存）！"_s), NoticeKind::success);
        co_return Result::success(_result);
    }

    // Pronunciation and scoring run at the same time; both are awaited.
    QCoro::Task<std::optional<NBestStruct>> pron =
        [](std::shared_ptr<OralServices> s, std::optional<NBestStruct> cached, bool audio,
           SpeechDataStruct data) -> QCoro::Task<std::optional<NBestStruct>> {
        if (cached) co_return cached;
        // Typed, photographed and PDF answers have no sound to judge, so they get no pronunciation
        // scores and make no request.
        if (!audio || data.audioBinaryData().isEmpty()) co_return std::nullopt;
        try {
            // Awaited inside the try on purpose: a failure of the pronunciation service then only
            // means no such scores, and the text is still evaluated.
            co_return co_await s->pronunciation(data.audioFilePath(), data.audioBinaryData(), data.textInput());
        } catch (const std::exception&) {
            co_return std::nullopt;
        }
    }(services, _pronCache.contains(key) ? std::optional(_pronCache.value(key)) : std::nullopt, _isAudio, _speechData);
    // The spoken answer is always scored with the oral prompt and rubric.
    const QString prompt = buildEvaluationPrompt(text, true, view_.titleText(), QString(), rubric, grade);
    // A QCoro task begins running when it is created, so this request is under way before the
    // pronunciation is awaited on the next line; the two waits overlap instead of adding up.
    QCoro::Task<ApiCallResponse> scoring = callDeepSeekWithRetry(prompt);
    const std::optional<NBestStruct> pronOutcome = co_await pron;
    const ApiCallResponse response = co_await scoring;
    if (!self) co_return Result();

    _pronResult = pronOutcome;
    // Kept even if the scoring below fails, so another try at the same text and level reuses these
    // scores and asks only for the missing part.
    if (pronOutcome) _pronCache.insert(key, *pronOutcome);
    // An uploaded file is reported by the name it was picked by.
    const QString fileName = _currentUpload &&
                                     _speechData.audioFilePath() == _currentUpload->name.value_or(QString()) &&
                                     !_currentUpload->originalFilename.isEmpty()
                                 ? _currentUpload->originalFilename
                                 : _speechData.audioFilePath();
    const Result scored = readAssessmentReply(response, fileName, text);
    // A failure reaches neither the cache nor the list, so the next try sends the request again
    // and the report holds scored answers only.
    if (!scored.ok()) {
        // A failed scoring clears the old result instead of showing it as new.
        _result = StudentResultStruct();
        emit changed();
        co_return scored;
    }
    _result = *scored.value;
    // Set together with the result, because the scores are to be read against the scale of the
    // rubric that produced them.
    scale_ = scale;
    _resultCache.insert(key, _result);
    appState_.studentResultList().append(_result);
    emit changed();
    co_return scored;
}

// The extension is placed twice, as arg fills both %1 marks at once: "talk.mp3" and the time 5000
// give "oral_preview_mp3.5000.mp3".
QString OralControlFlows::previewFilename(const QString& audioFilePath, qint64 epochMs) {
    const QString ext = audioFilePath.toLower().endsWith(u".mp3"_s) ? u"mp3"_s : u"wav"_s;
    return u"oral_preview_%1.%2.%1"_s.arg(ext).arg(epochMs);
}

// Plays the answer's audio, or stops it when it is already playing. The run that started the
// playback stays suspended until the end and then tidies up, unless a stop has done so.
QCoro::Task<void> OralControlFlows::playCurrentAudio() {
    QPointer<OralControlFlows> self(this);
    auto services = services_;
    if (_isProcessing) co_return;
    if (_isPlaying) {
        if (_audioPlayer) _audioPlayer->release();
        // Resetting the member is the sign to the run still waiting in playback: it finds another
        // player than its own and leaves, and its guard removes the copy.
        _audioPlayer.reset();
        _isPlaying = false;
        emit changed();
        co_return;
    }
    QString path;
    // The playback copy lives as long as this playback: it is removed when
    // the playback ends, is stopped or fails.
    QString copy;
    const auto removeCopy = qScopeGuard([&copy] {
        if (!copy.isEmpty()) QFile::remove(copy);
    });
    const QString audioPath = _speechData.audioFilePath();
    if (_audioFile && !_audioFile->bytes.isEmpty()) {
        path = QDir(services->temporaryFolder()).filePath(previewFilename(audioPath, services->nowMs()));
        // Noted before the file is opened, so a copy that was only partly written is removed too.
        copy = path;
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(_audioFile->bytes) != _audioFile->bytes.size() ||
            !out.flush()) {
            qWarning().noquote() << u"Writing the playback copy failed: "_s + out.errorString();
            services->showNotice(t(u"The recording could not be played."_s, u"录音无法播放。"_s),
                                 NoticeKind::failure);
            co_return;
        }
        // Closed before the player opens the same path, so that all bytes are on hand and no write
        // handle is left.
        out.close();
    } else if (audioPath.isEmpty()) {
        services->showNotice(t(u"No recording available to play."_s, u"暂无可播放录音。"_s), NoticeKind::request);
        co_return;
    } else {
        // An address goes to the player as an address, any other path as a local file.
        const bool remote = audioPath.startsWith(u"http://"_s) || audioPath.startsWith(u"https://"_s) ||
                            audioPath.startsWith(u"data:"_s) || audioPath.startsWith(u"blob:"_s);
        path = !remote && audioPath.startsWith(u"file://"_s) ? audioPath.mid(7) : audioPath;
    }
    std::shared_ptr<AudioPlayer> player = services->createPlayer();
    // The member also marks whose turn it is. As long as it equals the local pointer, this run
    // owns the playback; the comparison is repeated after each wait because a stop or the screen's
    // end can change it.
    _audioPlayer = player;
    try {
        co_await player->load(path);
        if (!self || _audioPlayer != player) co_return;
        co_await player->play();
        if (!self || _audioPlayer != player) co_return;
        _isPlaying = true;
        emit changed();
        co_await player->waitUntilCompleted();
    } catch (const std::exception& e) {
        if (self && _audioPlayer == player) {
            qWarning().noquote() << u"Oral playback failed: "_s + QString::fromUtf8(e.what());
            services->showNotice(t(u"The recording could not be played."_s, u"录音无法播放。"_s),
                                 NoticeKind::failure);
        }
    }
    // Reached after a normal end and after an exception alike, so both release the player and
    // lower the playing flag.
    if (!self || _audioPlayer != player) co_return;
    player->release();
    _audioPlayer.reset();
    _isPlaying = false;
    emit changed();
}

// Looks for the audio in order of effort: the file at hand, then the bytes in the record, and only
// then a load from the path.
QCoro::Task<void> OralControlFlows::downloadCurrentAudio() {
    QPointer<OralControlFlows> self(this);
    auto services = services_;
    if (_isProcessing) co_return;
    std::optional<LWUploadedFile> file = _audioFile;
    if (!file && !_speechData.audioBinaryData().isEmpty()) {
        LWUploadedFile f;
        f.name = u"recording.wav"_s;
        f.bytes = _speechData.audioBinaryData();
        file = f;
    }
    if (!file && !_speechData.audioFilePath().isEmpty()) {
        file = co_await convertAudioPathToUploadedLocalFile(_speechData.audioFilePath());
        if (!self) co_return;
    }
    if (!file) {
        services->showNotice(t(u"No recording available yet."_s, u"暂无可下载录音。"_s), NoticeKind::request);
        co_return;
    }
    // This name only decides the extension; the base of the proposed name comes from the title.
    const QString audioName = file->name.value_or(QString()).isEmpty() ? _speechData.audioFilePath() : *file->name;
    const QString proposed = buildAudioFilename(view_.titleText(), audioName, services->nowMs());
    QString written;
    try {
        written = co_await services->saveFile(proposed, *file);
    } catch (const std::exception& e) {
        if (!self) co_return;
        qWarning().noquote() << u"Saving the recording failed: "_s + QString::fromUtf8(e.what());
        services->showNotice(t(u"The recording could not be saved there. Choose another folder or name."_s,
                               u"录音无法保存到该位置。请换一个文件夹或文件名。"_s),
                             NoticeKind::failure);
        co_return;
    }
    // An empty path means that no file was written, so there is nothing to announce.
    if (!self || written.isEmpty()) co_return;
    services->showNotice(t(u"Recording saved: "_s, u"录音已保存: "_s) + QFileInfo(written).fileName(),
                         NoticeKind::success);
}

// Builds one workbook from the whole result list of the app state, not just from the result on the
// screen.
QCoro::Task<void> OralControlFlows::downloadReport() {
    QPointer<OralControlFlows> self(this);
    auto services = services_;
    if (_isProcessing) co_return;
    const QList<StudentResultStruct> results = appState_.studentResultList();
    if (results.isEmpty()) {
        services->showNotice(t(u"No results to export yet."_s, u"暂无结果可导出。"_s), NoticeKind::request);
        co_return;
    }
    try {
        const auto file = createExcelReport(results, services->nowMs());
        if (!file) co_return;
        const QString name = file->name.value_or(QString()).isEmpty() ? u"oral_results.xlsx"_s : *file->name;
        co_await services->saveFile(name, *file);
    } catch (const std::exception& e) {
        qWarning().noquote() << u"Saving the oral report failed: "_s + QString::fromUtf8(e.what());
        // The warning is logged in any case, but the notice needs the screen for its language.
        if (self)
            services->showNotice(t(u"The report could not be saved there. Choose another folder or name."_s,
                                   u"报告无法保存到该位置。请换一个文件夹或文件名。"_s),
                                 NoticeKind::failure);
    }
}

// Goes beyond the answer itself: a title, a result or listed results from earlier answers are
// enough to make askToClearAll ask first.
bool OralControlFlows::hasWorkToLose() const {
    return !view_.answerText().trimmed().isEmpty() || !view_.titleText().trimmed().isEmpty() || hasAudio() ||
           _result.scoreOverall() > 0 || _pronResult.has_value() || !appState_.studentResultList().isEmpty();
}

QCoro::Task<void> OralControlFlows::askToClearAll() {
    QPointer<OralControlFlows> self(this);
    auto services = services_;
    if (_isProcessing || _isRecording) co_return;
    if (hasWorkToLose()) {
        const DiscardQuestion question =
            discardQuestion(isChinese(), u"The recording, its text, the title and the results"_s,
                            u"录音、文本、标题和评估结果"_s, u"Clear"_s, u"清除"_s);
        const bool discard = co_await services->confirmDiscard(question);
        if (!self || !discard) co_return;
    }
    // Reached at once when there is nothing to lose, otherwise only after a yes.
    clearAll();
}

// Clears without asking; askToClearAll is the guarded way in. The listed results go as well, so
// nothing is left for the report afterwards.
void OralControlFlows::clearAll() {
    appState_.studentResultList() = QList<StudentResultStruct>();
    view_.showInputSide();
    _speechData = SpeechDataStruct({.textInput = QString(), .listeningText = QString()});
    _result = StudentResultStruct();
    _pronResult.reset();
    _isAudio = false;
    _audioFile.reset();
    // The record no longer names the recording, so its file is released here too, or it would stay
    // behind without an owner in use.
    keepRecordingFile(QString());
    view_.clearFields();
    _statusMessage.clear();
    statusKind_ = NoticeKind::information;
    emit changed();
}

// An index outside 0 to 5 is brought to the nearest level, so 9 selects the last one. The result
// shown is not scored again; the new level counts from the next evaluation.
void OralControlFlows::pickLevel(int index) {
    LWAppState& state = appState_;
    state.setStudent(StudentLevel(std::clamp(index, 0, 5)));
    state.update();
    emit changed();
}

// The view's language code decides the direction. The view and the app state are changed together,
// each in its own spelling of the language, so that the two agree.
void OralControlFlows::toggleLanguage() {
    LWAppState& state = appState_;
    if (isChinese()) {
        view_.setAppLanguage(u"en"_s);
        state.setLanguage(u"English"_s);
    } else {
        view_.setAppLanguage(u"zh_Hans"_s);
        state.setLanguage(u"中文"_s);
    }
    state.update();
}

}  // namespace quillon::oral

#include "moc_oral_control_flows.cpp"
