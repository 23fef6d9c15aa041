#include "app/custom_code/widgets/oral_control/oral_control.h"

#include "app/app_state/app_enums.h"
#include "app/app_state/lw_app_state.h"
#include "app/backend/api_requests/deepseek_evaluate_audio_call.h"
#include "app/custom_code/actions/ai/convert_audio_path_action.h"
#include "app/custom_code/actions/excel/create_excel_report.h"
#include "app/custom_code/widgets/oral_control/oral_network_services.h"
#include "app/custom_code/widgets/oral_control/oral_score_scale.h"
#include "app/loomwork/custom_functions/parsers/gpt_reply_parser.h"
#include "app/loomwork/custom_functions/parsers/reply_json_cleaner.h"
#include "app/loomwork/custom_functions/prompts/assessment_prompts.h"
#include "app/loomwork/localization/lw_localizations.h"

#include <algorithm>

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QLineEdit>

namespace quillon {

using namespace Qt::StringLiterals;

namespace {

// The corrected text or the scored reply of a chat answer; none when unusable.
std::optional<GptEvaluateResultStruct> decodeReply(const std::optional<ApiCallResponse>& response) {
    if (!response || !response->succeeded()) return std::nullopt;
    const auto content = DeepseekEvaluateAudioCall::evaluateResult(response->jsonBody);
    return parseGPTReply(clearJsonMarkString(content.value_or(QString())));
}

// Recognition callbacks reach a screen through this table, keyed by a number
// given to each screen. The callbacks handed to the speech session then hold
// nothing but that number: however often the session copies or drops them,
// no screen memory is touched, and a text arriving after the screen has gone
// finds no entry.
QHash<quint64, QPointer<OralControl>>& recognitionTargets() {
    static QHash<quint64, QPointer<OralControl>> targets;
    return targets;
}

OralControl* recognitionTarget(quint64 id) { return recognitionTargets().value(id).data(); }

}  // namespace

OralControl::OralControl(double width, double height, std::function<void()> onHome,
                         std::shared_ptr<oral::OralServices> services, QWidget* parent)
    : QWidget(parent),
      services_(services ? std::move(services) : std::make_shared<oral::OralNetworkServices>(this)),
      width_(width),
      height_(height),
      onHome_(std::move(onHome)),
      _speechData(SpeechDataStruct({.textInput = QString(), .listeningText = QString()})),
      alive_(std::make_shared<bool>(true)) {
    static quint64 nextId = 0;
    recognitionId_ = ++nextId;
    recognitionTargets().insert(recognitionId_, this);
    resize(int(width), int(height));
    buildScreens();
    // Removed in the destructor, so the listener never outlives the screen.
    listenerId_ = LWAppState::instance().addListener([this] { refresh(); });
    refresh();
}

OralControl::~OralControl() {
    disposed_ = true;
    *alive_ = false;
    recognitionTargets().remove(recognitionId_);
    LWAppState::instance().removeListener(listenerId_);
    // A recording left running would keep the microphone and the socket open.
    if (_isRecording || services_->isListening()) [[maybe_unused]]
        auto stop = services_->stopListening();
    if (_audioPlayer) _audioPlayer->release();
    _resultCache.clear();
    _pronCache.clear();
}

bool OralControl::isChinese() const { return LWLocalizations::current().languageCode().startsWith(u"zh"_s); }

int OralControl::gradeIndex() const { return int(LWAppState::instance().student().value_or(StudentLevel::Primary3)); }

QString OralControl::levelFullLabel(int index) const {
    return t(u"Primary %1"_s.arg(index + 1), u"小学 %1 年级"_s.arg(index + 1));
}

QString OralControl::cacheKey(const QString& text, int gradeIndex) {
    // A digest rather than a short hash, so two different answers never share a result.
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QString::fromLatin1(digest) + u"_"_s + enumText(StudentLevel(std::clamp(gradeIndex, 0, 5)));
}

QString OralControl::buildAudioFilename(const QString& name, qint64 epochMs) {
    const QString lower = name.toLower();
    if (lower.endsWith(u".mp3"_s) || lower.endsWith(u".wav"_s)) return name;
    return u"oral_recording_%1.%2"_s.arg(epochMs).arg(lower.endsWith(u".mp3"_s) ? u"mp3"_s : u"wav"_s);
}

void OralControl::setStatus(const QString& text) {
    if (disposed_) return;
    _statusMessage = text;
    refresh();
}

void OralControl::showError(const QString& message) {
    if (disposed_) return;
    services_->showNotice(message, oral::NoticeKind::failure);
    _isRecording = false;
    refresh();
}

void OralControl::setSpeechData(SpeechDataStruct data) {
    _speechData = std::move(data);
    inputField_->setPlainText(_speechData.textInput() + _speechData.listeningText());
}

void OralControl::onPartialText(const QString& text) {
    if (disposed_) return;
    setSpeechData(SpeechDataStruct(
        {.audioFilePath = _speechData.hasAudioFilePath() ? std::optional(_speechData.audioFilePath()) : std::nullopt,
         .textInput = _speechData.textInput(),
         .listeningText = text}));
}

void OralControl::onFinalText(const QString& text) {
    if (disposed_) return;
    setSpeechData(SpeechDataStruct(
        {.audioFilePath = _speechData.hasAudioFilePath() ? std::optional(_speechData.audioFilePath()) : std::nullopt,
         .textInput = _speechData.textInput() + text,
         .listeningText = QString()}));
}

QCoro::Task<void> OralControl::toggleRecording() {
    QPointer<OralControl> self(this);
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
        _isRecording = true;
        refresh();
        if (LWAppState::instance().ttsEngine() == STTEngine::AliCloud)
            co_await startAliCloudSTT();
        else
            co_await startTencentSTT();
        co_return;
    }

    _isRecording = false;
    refresh();
    const std::optional<SpeechDataStruct> recording = co_await services->stopListening();
    if (!self) co_return;
    const QString text = _speechData.textInput() + _speechData.listeningText();
    if (text.isEmpty()) {
        setStatus(t(u"No speech detected. Try again."_s, u"未检测到语音。请重试。"_s));
        co_return;
    }
    SpeechDataStruct::Fields fields{.textInput = text, .listeningText = QString()};
    if (recording) {
        fields.audioFilePath = recording->audioFilePath();
        fields.audioBinaryData = recording->audioBinaryData();
    }
    setSpeechData(SpeechDataStruct(fields));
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
    inputField_->setPlainText(_speechData.textInput());
    setStatus(t(u"Recording complete. Tap Evaluate to assess."_s, u"录音完成。点击评估按钮开始评估。"_s));
}

QCoro::Task<void> OralControl::startTencentSTT() {
    QPointer<OralControl> self(this);
    auto services = services_;
    const quint64 id = recognitionId_;
    try {
        oral::TextCallback onFinal = [id](const QString& t) {
            if (auto* c = recognitionTarget(id)) c->onFinalText(t);
        };
        oral::TextCallback onPartial = [id](const QString& t) {
            if (auto* c = recognitionTarget(id)) c->onPartialText(t);
        };
        oral::TextCallback onError = [](const QString&) {};
        QCoro::Task<void> listening = services->startTencent(onFinal, onPartial, onError);
        co_await listening;
    } catch (const std::exception& e) {
        if (self) showError(t(u"STT error: "_s, u"语音识别错误: "_s) + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> OralControl::startAliCloudSTT() {
    QPointer<OralControl> self(this);
    auto services = services_;
    const quint64 id = recognitionId_;
    try {
        oral::TextCallback onFinal = [id](const QString& t) {
            if (auto* c = recognitionTarget(id)) c->onFinalText(t);
        };
        oral::TextCallback onPartial = [id](const QString& t) {
            if (auto* c = recognitionTarget(id)) c->onPartialText(t);
        };
        oral::TextCallback onError = [id](const QString& e) {
            if (auto* c = recognitionTarget(id)) c->showError(e);
        };
        QCoro::Task<void> listening = services->startAliCloud(onFinal, onPartial, onError);
        co_await listening;
    } catch (const std::exception& e) {
        if (self) showError(t(u"STT error: "_s, u"语音识别错误: "_s) + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> OralControl::uploadFiles() {
    QPointer<OralControl> self(this);
    auto services = services_;
    if (_isProcessing || _isRecording) co_return;
    if (!co_await services->ensureAiConsent() || !self) co_return;
    const QList<LWUploadedFile> files = co_await services->pickFiles();
    if (!self || files.isEmpty()) co_return;
    _isProcessing = true;
    refresh();
    for (const LWUploadedFile& file : files) {
        _audioFile.reset();
        setSpeechData(
            SpeechDataStruct({.audioFilePath = QString(), .textInput = QString(), .listeningText = QString()}));
        _currentUpload = file;
        const QString name = file.name.value_or(QString()).isEmpty() ? t(u"file"_s, u"文件"_s) : *file.name;
        setStatus(t(u"Processing: "_s, u"正在处理: "_s) + name + u"..."_s);
        try {
            co_await processUploadFile();
            if (!self) co_return;
            inputField_->setPlainText(_speechData.textInput());
            setStatus(t(u"Improving text..."_s, u"正在优化文本..."_s));
            co_await improveText();
            if (!self) co_return;
            inputField_->setPlainText(_speechData.textInput());
            setStatus(t(u"Evaluating..."_s, u"正在评估..."_s));
            const bool scored = co_await evaluateAll();
            if (!self) co_return;
            setStatus(scored ? t(u"Completed: "_s, u"完成: "_s) + name
                             : t(u"Evaluation failed: "_s, u"评估失败: "_s) + name);
        } catch (const std::exception& e) {
            if (!self) co_return;
            qWarning().noquote() << u"Oral upload failed: "_s + QString::fromUtf8(e.what());
            setStatus(t(u"Evaluation failed: "_s, u"评估失败: "_s) + name);
        }
    }
    _isProcessing = false;
    refresh();
    flipToResults();
}

QCoro::Task<void> OralControl::processUploadFile() {
    QPointer<OralControl> self(this);
    auto services = services_;
    if (!_currentUpload) co_return;
    const LWUploadedFile file = *_currentUpload;
    const QString lower = file.name.value_or(QString()).toLower();
    if (lower.endsWith(u"mp3"_s) || lower.endsWith(u"wav"_s)) {
        _audioFile = file;
        setSpeechData(SpeechDataStruct({.audioFilePath = file.name.value_or(QString()),
                                        .audioBinaryData = file.bytes,
                                        .textInput = QString(),
                                        .listeningText = QString()}));
        _isAudio = true;
        const QString name = file.name.value_or(QString()).isEmpty() ? u"audio.m4a"_s : *file.name;
        const std::optional<QString> text = co_await services->audioToText(file.bytes, name);
        if (!self) co_return;
        if (text && !text->isEmpty())
            setSpeechData(SpeechDataStruct({.audioFilePath = file.name.value_or(QString()),
                                            .audioBinaryData = file.bytes,
                                            .textInput = *text,
                                            .listeningText = QString()}));
        co_return;
    }
    const auto read = co_await services->imageToText(file, lower.endsWith(u"pdf"_s));
    if (!self || !read) co_return;
    setSpeechData(
        SpeechDataStruct({.base64EncodedFile = read->first, .textInput = read->second, .listeningText = QString()}));
    _isAudio = false;
}

QCoro::Task<void> OralControl::improveText() {
    QPointer<OralControl> self(this);
    auto services = services_;
    if (!co_await services->ensureAiConsent() || !self) co_return;
    if (_speechData.textInput().isEmpty()) co_return;
    const auto response = co_await callDeepSeekWithRetry(buildSTTTextPrompt(_speechData.textInput(), _isAudio));
    if (!self) co_return;
    const auto reply = decodeReply(response);
    if (!reply || reply->correctedText().isEmpty()) co_return;
    SpeechDataStruct::Fields fields{
        .textInput = reply->correctedText(), .listeningText = QString(), .isAudio = _isAudio};
    if (_speechData.hasAudioFilePath()) fields.audioFilePath = _speechData.audioFilePath();
    if (_speechData.hasAudioBinaryData()) fields.audioBinaryData = _speechData.audioBinaryData();
    setSpeechData(SpeechDataStruct(fields));
}

QCoro::Task<std::optional<ApiCallResponse>> OralControl::callDeepSeekWithRetry(QString prompt) {
    auto services = services_;
    const auto alive = alive_;
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            ApiCallResponse response = co_await services->chatCompletion(prompt);
            if (response.succeeded()) co_return response;
        } catch (const std::exception& e) {
            qWarning().noquote() << u"DeepSeek attempt %1 failed: "_s.arg(attempt) + QString::fromUtf8(e.what());
        }
        if (!*alive) co_return std::nullopt;
        if (attempt < 2) co_await services->retryPause(1000);
        if (!*alive) co_return std::nullopt;
    }
    co_return std::nullopt;
}

QCoro::Task<void> OralControl::evaluateManual() {
    QPointer<OralControl> self(this);
    auto services = services_;
    if (_isProcessing) co_return;
    if (!co_await services->ensureAiConsent() || !self) co_return;
    const QString typed = inputField_->toPlainText();
    if (typed.trimmed().isEmpty()) {
        services->showNotice(t(u"Please record, upload, or type text first."_s, u"请先录音、上传或输入文本。"_s),
                             oral::NoticeKind::request);
        co_return;
    }
    _isProcessing = true;
    refresh();
    _speechData = SpeechDataStruct({.audioFilePath = _speechData.audioFilePath(),
                                    .audioBinaryData = _speechData.audioBinaryData(),
                                    .textInput = typed,
                                    .listeningText = QString(),
                                    .isAudio = _isAudio});
    bool scored = false;
    try {
        scored = co_await evaluateAll();
    } catch (const std::exception& e) {
        if (!self) co_return;
        qWarning().noquote() << u"Oral evaluation failed: "_s + QString::fromUtf8(e.what());
    }
    if (!self) co_return;
    _isProcessing = false;
    if (!scored) {
        setStatus(t(u"Evaluation failed. Please try again."_s, u"评估失败，请重试。"_s));
        services->showNotice(_statusMessage, oral::NoticeKind::failure);
        co_return;
    }
    setStatus(t(u"Evaluation complete!"_s, u"评估完成！"_s));
    flipToResults();
}

QCoro::Task<bool> OralControl::evaluateAll() {
    QPointer<OralControl> self(this);
    auto services = services_;
    if (!co_await services->ensureAiConsent() || !self) co_return false;
    setStatus(t(u"Evaluating..."_s, u"正在评估..."_s));
    const QString text = _speechData.textInput();
    const int grade = gradeIndex();
    const QString key = cacheKey(text, grade);
    const QString rubric = services->oralRubric(grade).value_or(QString());
    const oral::RubricScale scale = oral::rubricScale(rubric);
    if (auto it = _resultCache.constFind(key); it != _resultCache.constEnd() && it->scoreOverall() > 0) {
        _result = *it;
        itemMaximum_ = scale.itemMaximum;
        overallMaximum_ = scale.overallMaximum;
        setStatus(t(u"Evaluation complete (cached)!"_s, u"评估完成（缓存）！"_s));
        co_return true;
    }

    // Pronunciation and scoring run at the same time; both are awaited.
    QCoro::Task<std::optional<NBestStruct>> pron =
        [](std::shared_ptr<oral::OralServices> s, std::optional<NBestStruct> cached, bool audio,
           SpeechDataStruct data) -> QCoro::Task<std::optional<NBestStruct>> {
        if (cached) co_return cached;
        if (!audio || data.audioBinaryData().isEmpty()) co_return std::nullopt;
        try {
            co_return co_await s->pronunciation(data.audioFilePath(), data.audioBinaryData(), data.textInput());
        } catch (const std::exception&) {
            co_return std::nullopt;
        }
    }(services, _pronCache.contains(key) ? std::optional(_pronCache.value(key)) : std::nullopt, _isAudio, _speechData);
    // The spoken answer is always scored with the oral prompt and rubric.
    const QString prompt = buildEvaluationPrompt(text, true, titleField_->text(), QString(), rubric, grade);
    QCoro::Task<std::optional<ApiCallResponse>> scoring = callDeepSeekWithRetry(prompt);
    const std::optional<NBestStruct> pronOutcome = co_await pron;
    const std::optional<ApiCallResponse> response = co_await scoring;
    if (!self) co_return false;

    _pronResult = pronOutcome;
    if (pronOutcome) _pronCache.insert(key, *pronOutcome);
    const auto reply = decodeReply(response);
    if (!reply) {
        // A failed scoring clears the old result instead of showing it as new.
        _result = StudentResultStruct();
        refresh();
        co_return false;
    }
    _result = StudentResultStruct({.fileName = _speechData.audioFilePath(),
                                   .inputText = text,
                                   .scoreContent = reply->scoreContent(),
                                   .scoreExpression = reply->scoreExpression(),
                                   .scoreFluency = reply->scoreFluency(),
                                   .scoreOverall = reply->scoreOverall(),
                                   .remarks = reply->remarks(),
                                   .remarksChinese = reply->remarksChinese()});
    itemMaximum_ = scale.itemMaximum;
    overallMaximum_ = scale.overallMaximum;
    _resultCache.insert(key, _result);
    LWAppState::instance().studentResultList().append(_result);
    refresh();
    co_return true;
}

QString OralControl::previewFilename(const QString& audioFilePath, qint64 epochMs) {
    const QString ext = audioFilePath.toLower().endsWith(u".mp3"_s) ? u"mp3"_s : u"wav"_s;
    return u"oral_preview_%1.%2.%1"_s.arg(ext).arg(epochMs);
}

QCoro::Task<void> OralControl::playCurrentAudio() {
    QPointer<OralControl> self(this);
    auto services = services_;
    if (_isProcessing) co_return;
    if (_isPlaying) {
        if (_audioPlayer) _audioPlayer->release();
        _audioPlayer.reset();
        _isPlaying = false;
        refresh();
        co_return;
    }
    QString path;
    const QString audioPath = _speechData.audioFilePath();
    if (_audioFile && !_audioFile->bytes.isEmpty()) {
        path = QDir(services->temporaryFolder()).filePath(previewFilename(audioPath, services->nowMs()));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(_audioFile->bytes) != _audioFile->bytes.size() ||
            !out.flush()) {
            services->showNotice(t(u"Playback failed: "_s, u"播放失败: "_s) + out.errorString(),
                                 oral::NoticeKind::failure);
            co_return;
        }
    } else if (audioPath.isEmpty()) {
        services->showNotice(t(u"No recording available to play."_s, u"暂无可播放录音。"_s), oral::NoticeKind::request);
        co_return;
    } else {
        // An address goes to the player as an address, any other path as a local file.
        const bool remote = audioPath.startsWith(u"http://"_s) || audioPath.startsWith(u"https://"_s) ||
                            audioPath.startsWith(u"data:"_s) || audioPath.startsWith(u"blob:"_s);
        path = !remote && audioPath.startsWith(u"file://"_s) ? audioPath.mid(7) : audioPath;
    }
    std::shared_ptr<AudioPlayer> player = services->createPlayer();
    _audioPlayer = player;
    try {
        co_await player->load(path);
        if (!self || _audioPlayer != player) co_return;
        co_await player->play();
        if (!self || _audioPlayer != player) co_return;
        _isPlaying = true;
        refresh();
        co_await player->waitUntilCompleted();
    } catch (const std::exception& e) {
        if (self && _audioPlayer == player) {
            services->showNotice(t(u"Playback failed: "_s, u"播放失败: "_s) + QString::fromUtf8(e.what()),
                                 oral::NoticeKind::failure);
        }
    }
    if (!self || _audioPlayer != player) co_return;
    player->release();
    _audioPlayer.reset();
    _isPlaying = false;
    refresh();
}

QCoro::Task<void> OralControl::downloadCurrentAudio() {
    QPointer<OralControl> self(this);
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
        services->showNotice(t(u"No recording available yet."_s, u"暂无可下载录音。"_s), oral::NoticeKind::request);
        co_return;
    }
    const QString name = file->name.value_or(QString()).isEmpty() ? _speechData.audioFilePath() : *file->name;
    try {
        co_await services->saveFile(buildAudioFilename(name, services->nowMs()), *file);
    } catch (const std::exception& e) {
        if (self) services->showNotice(QString::fromUtf8(e.what()), oral::NoticeKind::failure);
    }
}

QCoro::Task<void> OralControl::downloadReport() {
    QPointer<OralControl> self(this);
    auto services = services_;
    if (_isProcessing) co_return;
    const QList<StudentResultStruct> results = LWAppState::instance().studentResultList();
    if (results.isEmpty()) {
        services->showNotice(t(u"No results to export yet."_s, u"暂无结果可导出。"_s), oral::NoticeKind::request);
        co_return;
    }
    try {
        const auto file = createExcelReport(results, services->nowMs());
        if (!file) co_return;
        const QString name = file->name.value_or(QString()).isEmpty() ? u"oral_results.xlsx"_s : *file->name;
        co_await services->saveFile(name, *file);
    } catch (const std::exception& e) {
        if (self) services->showNotice(QString::fromUtf8(e.what()), oral::NoticeKind::failure);
    }
}

void OralControl::clearAll() {
    LWAppState::instance().studentResultList() = QList<StudentResultStruct>();
    flipToInput();
    _speechData = SpeechDataStruct({.textInput = QString(), .listeningText = QString()});
    _result = StudentResultStruct();
    _pronResult.reset();
    _isAudio = false;
    _audioFile.reset();
    inputField_->clear();
    titleField_->clear();
    _statusMessage.clear();
    refresh();
}

void OralControl::pickLevel(int index) {
    LWAppState& state = LWAppState::instance();
    state.setStudent(StudentLevel(std::clamp(index, 0, 5)));
    state.update();
    refresh();
}

void OralControl::toggleLanguage() {
    LWAppState& state = LWAppState::instance();
    if (isChinese()) {
        setAppLanguage(this, u"en"_s);
        state.setLanguage(u"English"_s);
    } else {
        setAppLanguage(this, u"zh_Hans"_s);
        state.setLanguage(u"中文"_s);
    }
    state.update();
}

}  // namespace quillon
