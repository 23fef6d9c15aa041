#include "app/pages/quill/oral2/oral2_widget.h"

#include "app/app_state/lw_app_state.h"
#include "app/components/level_language/level_language_component_widget.h"
#include "app/components/oral_answer/oral_recognition.h"
#include "app/custom_code/actions/excel/create_excel_report.h"
#include "app/custom_code/actions/speech/speech_recording.h"
#include "app/custom_code/actions/speech/speech_to_text_stop_listening.h"
#include "app/loomwork/controls/lw_button_widget.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/custom_functions/parsers/score_texts.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/models/loomwork_model_scope.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/upload/uploaded_files.h"
#include "app/loomwork/util/download_file.h"

#include <QBoxLayout>
#include <QDebug>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QSaveFile>
#include <QScrollArea>
#include <QStandardPaths>
#include <QToolButton>

namespace quillon {

namespace {

constexpr int kWideSide = 600;

constexpr int kToggleIconSide = 48;

LWButtonOptions buttonLook(const LoomworkTheme& theme) {
    LWButtonOptions o;
    o.textStyle = theme.titleSmall();
    o.textStyle.color = QColor(Qt::white);
    o.height = 40;
    o.color = theme.primary();
    o.contentPadding = QMarginsF(16, 0, 16, 0);
    o.iconPadding = QMarginsF(0, 0, 6, 0);
    o.borderRadius = LWCornerRadii::all(8);
    o.elevation = 2;
    return o;
}

QString pronunciationText(const NBestStruct& scores) {
    auto n = [](double v) { return QString::number(v, 'f', 1); };
    return QStringLiteral("Accuracy: %1  Fluency: %2  Prosody: %3  Completeness: %4  Pronunciation: %5")
        .arg(n(scores.accuracyScore()), n(scores.fluencyScore()), n(scores.prosodyScore()),
             n(scores.completenessScore()), n(scores.pronScore()));
}

}  // namespace

QWidget* buildOral2Widget(QWidget* parent) { return new Oral2Widget({}, parent); }

Oral2Widget::Oral2Widget(Oral2Environment env, QWidget* parent) : PageFrame(parent), env_(std::move(env)) {
    setObjectName(QStringLiteral("Oral2Widget"));
    _model = createModel<Oral2Model>(this);
    _model->env = env_.oral;

    const LoomworkTheme theme = LoomworkTheme::of(this);
    const LWLocalizations texts = localizationsFor(parent);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    // App bar: the level-and-language selector.
    auto* appBar = new QFrame(this);
    appBar->setObjectName(QStringLiteral("appBar"));
    appBar->setAutoFillBackground(true);
    QPalette barPalette = appBar->palette();
    barPalette.setColor(QPalette::Window, theme.primary());
    appBar->setPalette(barPalette);
    auto* barRow = new QHBoxLayout(appBar);
    barRow->setContentsMargins(16, 8, 16, 8);
    QWidget* selectorScope = wrapWithModel(
        _model->levelLanguageComponentModel,
        [this](QWidget* scope) {
            selector_ = new LevelLanguageComponentWidget(
                QStringLiteral("Oral"), []() -> QCoro::Task<void> { co_return; }, scope);
            return selector_;
        },
        [this] { refresh(); }, true, appBar);
    barRow->addWidget(selectorScope);
    barRow->addStretch(1);
    page->addWidget(appBar);

    auto* bodyHost = new QWidget(this);
    body_ = new QBoxLayout(QBoxLayout::TopToBottom, bodyHost);
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(0);
    page->addWidget(bodyHost, 1);

    // Input part: the audio card, the tinted panel with the three controls, the answer field.
    auto* inputPart = new QWidget;
    auto* input = new QVBoxLayout(inputPart);
    input->setContentsMargins(16, 16, 16, 16);
    playerSlot_ = new QVBoxLayout;
    playerSlot_->setContentsMargins(0, 0, 0, 0);
    input->addLayout(playerSlot_);
    auto* panel = new QFrame(inputPart);
    panel->setObjectName(QStringLiteral("audioPanel"));
    panel->setAutoFillBackground(true);
    QPalette panelPalette = panel->palette();
    panelPalette.setColor(QPalette::Window, theme.secondaryBackground());
    panel->setPalette(panelPalette);
    auto* panelColumn = new QVBoxLayout(panel);
    auto* caption = new QLabel(texts.getText(QStringLiteral("h6pgl538")), panel);
    caption->setTextFormat(Qt::PlainText);
    panelColumn->addWidget(caption);
    auto* controls = new QHBoxLayout;
    recordButton_ = new QToolButton(panel);
    recordButton_->setObjectName(QStringLiteral("recordToggle"));
    recordButton_->setAutoRaise(true);
    uploadButton_ = new LWButtonWidget(
        texts.getText(QStringLiteral("n2af3owf")), MaterialIcons::icon(QStringLiteral("upload"), Qt::white, 20),
        [this] { return uploadFiles(); }, buttonLook(theme), panel);
    clearButton_ = new QToolButton(panel);
    clearButton_->setObjectName(QStringLiteral("clear"));
    clearButton_->setAutoRaise(true);
    clearButton_->setIcon(MaterialIcons::qicon(QStringLiteral("delete"), QColor(0xE5, 0x39, 0x35), kToggleIconSide));
    clearButton_->setIconSize(QSize(kToggleIconSide, kToggleIconSide));
    clearButton_->setToolTip(QStringLiteral("Clear"));
    controls->addWidget(recordButton_);
    controls->addWidget(uploadButton_);
    controls->addWidget(clearButton_);
    controls->addStretch(1);
    panelColumn->addLayout(controls);
    input->addWidget(panel);
    auto* answerLabel = new QLabel(texts.getText(QStringLiteral("4hg0n9oh")), inputPart);
    answerLabel->setTextFormat(Qt::PlainText);
    input->addWidget(answerLabel);
    answerField_ = new QPlainTextEdit(inputPart);
    answerField_->setObjectName(QStringLiteral("answerField"));
    answerField_->setPlaceholderText(texts.getText(QStringLiteral("uiy5hp56")));
    const int line = answerField_->fontMetrics().lineSpacing();
    answerField_->setMinimumHeight(line * 5 + 12);
    answerField_->setMaximumHeight(line * 10 + 12);
    input->addWidget(answerField_);
    input->addStretch(1);
    inputScroll_ = new QScrollArea(bodyHost);
    inputScroll_->setWidgetResizable(true);
    inputScroll_->setFrameShape(QFrame::NoFrame);
    inputScroll_->setWidget(inputPart);

    divider_ = new QFrame(bodyHost);
    divider_->setFrameShape(QFrame::VLine);
    divider_->setFixedWidth(1);

    // Result part: Evaluate and Report, then the result box filling the rest.
    resultPart_ = new QWidget(bodyHost);
    auto* result = new QVBoxLayout(resultPart_);
    result->setContentsMargins(16, 16, 16, 16);
    auto* actions = new QHBoxLayout;
    evaluateButton_ = new LWButtonWidget(
        texts.getText(QStringLiteral("vedyyath")), MaterialIcons::icon(QStringLiteral("spellcheck"), Qt::white, 20),
        [this] { return evaluate(); }, buttonLook(theme), resultPart_);
    reportButton_ = new LWButtonWidget(
        texts.getText(QStringLiteral("m9fxm21a")), MaterialIcons::icon(QStringLiteral("download"), Qt::white, 20),
        [this] { return report(); }, buttonLook(theme), resultPart_);
    actions->addWidget(evaluateButton_);
    actions->addWidget(reportButton_);
    actions->addStretch(1);
    result->addLayout(actions);
    auto* resultLabel = new QLabel(texts.getText(QStringLiteral("yk7uokav")), resultPart_);
    resultLabel->setTextFormat(Qt::PlainText);
    result->addWidget(resultLabel);
    resultBox_ = new QPlainTextEdit(resultPart_);
    resultBox_->setObjectName(QStringLiteral("resultBox"));
    resultBox_->setReadOnly(true);
    resultBox_->setPlaceholderText(texts.getText(QStringLiteral("y47ymlsr")));
    resultBox_->setMinimumHeight(line * 5 + 12);
    resultBox_->setMaximumHeight(line * 40 + 12);
    result->addWidget(resultBox_, 1);

    body_->addWidget(inputScroll_);
    body_->addWidget(divider_);
    body_->addWidget(resultPart_, 1);

    connect(recordButton_, &QToolButton::clicked, this, [this] { toggleRecording(); });
    connect(clearButton_, &QToolButton::clicked, this, [this] { clear(); });

    watchAppState(this, [this] { refresh(); });
    afterFirstFrame(this, [this] {
        if (!_model->speechData)
            _model->speechData = SpeechDataStruct({.textInput = QString(), .listeningText = QString()});
        if (!_model->studentResult) _model->studentResult = StudentResultStruct();
        refresh();
    });
    applyLayout();
    refresh();
}

Oral2Widget::~Oral2Widget() {
    // A recording this page started does not outlive it, nor does its file.
    if (_model->isRecording) {
        _model->isRecording = false;
        speech::stopAndDiscardRecording();
    }
    delete player_.data();
    keepRecordingFile(QString());
    // The selector goes before the model it reports to.
    delete selector_;
    selector_ = nullptr;
    _model->maybeDispose();
}

void Oral2Widget::resizeEvent(QResizeEvent* event) {
    PageFrame::resizeEvent(event);
    applyLayout();
}

void Oral2Widget::applyLayout() {
    const bool wide = qMin(width(), height()) >= kWideSide;
    if (layoutMade_ && wide == wide_) return;
    layoutMade_ = true;
    wide_ = wide;
    divider_->setVisible(wide);
    if (wide) {
        // Two equal halves beside the divider. Their contents set no minimum
        // width, so the page can still be narrowed into one column.
        body_->setDirection(QBoxLayout::LeftToRight);
        inputScroll_->setMinimumHeight(0);
        inputScroll_->setMaximumHeight(QWIDGETSIZE_MAX);
        inputScroll_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
        resultPart_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        body_->setStretchFactor(inputScroll_, 1);
        body_->setStretchFactor(resultPart_, 1);
        inputScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    } else {
        // One column that does not scroll: the input part at its own height,
        // the result box taking what remains.
        body_->setDirection(QBoxLayout::TopToBottom);
        inputScroll_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        resultPart_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        body_->setStretchFactor(inputScroll_, 0);
        body_->setStretchFactor(resultPart_, 1);
        inputScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        const int h = inputScroll_->widget()->sizeHint().height();
        inputScroll_->setFixedHeight(h);
    }
}

void Oral2Widget::refresh() {
    ++updates_;
    const bool recording = _model->isRecording;
    recordButton_->setIcon(MaterialIcons::qicon(recording ? QStringLiteral("mic") : QStringLiteral("mic_off"),
                                                recording ? QColor(0xE5, 0x39, 0x35) : QColor(0x75, 0x75, 0x75),
                                                kToggleIconSide));
    recordButton_->setIconSize(QSize(kToggleIconSide, kToggleIconSide));
    recordButton_->setToolTip(recording ? QStringLiteral("Stop recording") : QStringLiteral("Record"));
    recordButton_->setProperty("recording", recording);
    refreshPlayer();
}

QString Oral2Widget::playbackCopyOf(const SpeechDataStruct& record) {
    // A recording plays from its own file; uploaded audio is only a name with
    // its bytes, so it plays from a copy under a fixed name of this page.
    const QString path = record.audioFilePath();
    if (path.startsWith(QStringLiteral("file://"))) return path;
    const QByteArray bytes = record.audioBinaryData();
    if (bytes.isEmpty()) return {};
    if (bytes == playbackBytes_ && !playbackPath_.isEmpty()) return playbackPath_;
    const QString folder = env_.playbackFolder.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::TempLocation)
                               : env_.playbackFolder;
    const QString extension =
        path.endsWith(QStringLiteral("wav"), Qt::CaseInsensitive) ? QStringLiteral("wav") : QStringLiteral("mp3");
    const QString file = QDir(folder).filePath(QStringLiteral("oral2_playback.") + extension);
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        qDebug().noquote() << QStringLiteral("[Oral2] the uploaded audio could not be copied for playback");
        return {};
    }
    playbackBytes_ = bytes;
    playbackPath_ = QStringLiteral("file://") + file;
    return playbackPath_;
}

void Oral2Widget::refreshPlayer() {
    const bool hasAudio = _model->speechData && !_model->speechData->audioFilePath().isEmpty();
    const QString source = hasAudio ? playbackCopyOf(*_model->speechData) : QString();
    if (source.isEmpty()) {
        delete player_.data();
        return;
    }
    const LWLocalizations texts = localizationsFor(this);
    LoomworkAudioPlayerOptions options;
    options.audio.path = source;
    options.audio.kind = AudioSourceKind::network;
    options.audio.title = texts.languageIndex() == 1 ? QStringLiteral("录音") : QStringLiteral("Audio Record");
    const LoomworkTheme theme = LoomworkTheme::of(this);
    options.titleTextStyle = theme.titleSmall();
    options.playbackDurationTextStyle = theme.bodyMedium();
    options.fillColor = theme.secondaryBackground();
    options.playbackButtonColor = theme.primary();
    options.activeTrackColor = theme.primary();
    if (player_) {
        if (!player_->options().audio.sameMedia(options.audio) || player_->options().audio.title != options.audio.title)
            player_->setOptions(options);
        return;
    }
    player_ = new LoomworkAudioPlayer(options, env_.audioPlayer);
    player_->setObjectName(QStringLiteral("audioRecord"));
    playerSlot_->addWidget(player_);
}

void Oral2Widget::setAnswerField(const QString& text) { answerField_->setPlainText(text); }

void Oral2Widget::keepRecordingFile(const QString& audioFilePath) {
    if (!recordingFile_.isEmpty() && recordingFile_ != audioFilePath) speech::discardRecording(recordingFile_);
    recordingFile_ = audioFilePath;
}

void Oral2Widget::showAnswerWhileRecording() {
    const SpeechDataStruct& s = *_model->speechData;
    setAnswerField(s.textInput() + s.listeningText());
}

void Oral2Widget::notify(const QString& text) const { env_.oral.showNotice(const_cast<Oral2Widget*>(this), text); }

void Oral2Widget::notSetUp(const QString& text) {
    // In the page's "Failed" dialog, like a recording that cannot start: the
    // one-line upload message would cut the text short.
    env_.oral.showAlert(this, QStringLiteral("Failed"), text);
}

bool Oral2Widget::isChinese() const { return localizationsFor(this).languageIndex() == 1; }

QString Oral2Widget::failureText(const QString& english, const QString& chinese) const {
    return isChinese() && !chinese.isEmpty() ? chinese : english;
}

QCoro::Task<bool> Oral2Widget::askConsent() {
    QPointer<Oral2Widget> self(this);
    const OralAnswerEnvironment env = env_.oral;
    const bool agreed = co_await env.askConsent(this);
    co_return agreed&& self;
}

// ---- Recording ------------------------------------------------------------

QCoro::Task<void> Oral2Widget::toggleRecording() {
    _model->isRecording = !_model->isRecording;
    refresh();
    if (_model->isRecording)
        co_await startRecording();
    else
        co_await stopRecording();
}

void Oral2Widget::onPartialText(const QString& text) {
    _model->updateSpeechDataStruct([&](SpeechDataStruct& s) { s.setListeningText(text); });
    refresh();
    showAnswerWhileRecording();
}

void Oral2Widget::onFinalText(speech::Recogniser engine, const QString& text) {
    _model->updateSpeechDataStruct([&](SpeechDataStruct& s) {
        // iFlytek's pending partial is a replacement of what came before: it
        // stays in the answer when the next final text arrives.
        const QString pending = engine == speech::Recogniser::Iflytek ? s.listeningText() : QString();
        s.setTextInput(s.textInput() + pending + text);
        s.setListeningText(QString());
    });
    refresh();
    showAnswerWhileRecording();
}

QCoro::Task<void> Oral2Widget::startRecording() {
    QPointer<Oral2Widget> self(this);
    const std::shared_ptr<Oral2Model> model = _model;
    const OralAnswerEnvironment env = env_.oral;
    const quint64 session = ++model->recordingSession;
    // The permission is asked for, and the page goes on whatever the answer:
    // the recorder itself tells when the microphone cannot be opened.
    QCoro::Task<bool> asking = env.askMicrophonePermission();
    co_await std::move(asking);
    if (!self) co_return;
    // The pupil's voice goes to an outside recogniser: ask first.
    if (!co_await askConsent()) {
        if (self && model->recordingSession == session && model->isRecording) {
            model->isRecording = false;
            refresh();
        }
        co_return;
    }
    if (model->recordingSession != session || !model->isRecording) co_return;

    const speech::Recogniser recogniser = oralEngineFor(env.state().ttsEngine());
    speech::RecordingHandlers handlers;
    handlers.onFinal = [self, recogniser](const QString& text) {
        if (self) self->onFinalText(recogniser, text);
    };
    handlers.onPartial = [self](const QString& text) {
        if (self) self->onPartialText(text);
    };
    handlers.onError = [self, env, recogniser](const QString& error) {
        if (!self || recogniser == speech::Recogniser::Tencent) return;
        env.showCopyable(self, recogniser == speech::Recogniser::AliCloud ? error : QString());
    };
    handlers.onResponses = [model](const speech::RecordingResponses& r) { keepResponses(*model, r); };
    handlers.onAliToken = [env](const AliCloudTokenStruct& token) { env.state().setAliCloudToken(token); };
    handlers.beforeStart = [self, model] {
        if (!self) return;
        model->updateSpeechDataStruct([](SpeechDataStruct& s) { s.setListeningText(QString()); });
        self->refresh();
    };
    // A stop pressed while the callable was answering: nothing is started.
    handlers.stillWanted = [self, model, session] {
        return self && model->isRecording && model->recordingSession == session;
    };

    QCoro::Task<speech::RecordingOutcome> running = speech::recordSpeech(recogniser, handlers, env.service);
    const speech::RecordingOutcome run = co_await std::move(running);
    if (!self) co_return;
    if (model->recordingSession == session && model->isRecording) {
        // The recording ended although nobody pressed stop: say why, and go idle.
        model->isRecording = false;
        refresh();
        if (run.failed()) env.showAlert(this, QStringLiteral("Failed"), recordingFailureText(run, isChinese()));
        if (run.started) {
            // It recorded for a while: what was said is kept, as a stop keeps it.
            QCoro::Task<std::optional<SpeechDataStruct>> stopping = speech::speechToTextStopListening();
            std::optional<SpeechDataStruct> recording = co_await std::move(stopping);
            if (!self) {
                if (recording) speech::discardRecording(recording->audioFilePath());
                co_return;
            }
            co_await finishRecording(std::move(recording));
        }
        co_return;
    }
    refresh();
}

QCoro::Task<void> Oral2Widget::stopRecording() {
    QPointer<Oral2Widget> self(this);
    QCoro::Task<std::optional<SpeechDataStruct>> stopping = speech::speechToTextStopListening();
    std::optional<SpeechDataStruct> recording = co_await std::move(stopping);
    if (!self) {
        // Nobody holds the file of a page that is gone.
        if (recording) speech::discardRecording(recording->audioFilePath());
        co_return;
    }
    co_await finishRecording(std::move(recording));
}

QCoro::Task<void> Oral2Widget::finishRecording(std::optional<SpeechDataStruct> recording) {
    QPointer<Oral2Widget> self(this);
    const std::shared_ptr<Oral2Model> model = _model;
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
    model->isAudioInput = true;
    refresh();
    // The page holds one recording file: the new one, once the player has moved to it.
    if (recording) keepRecordingFile(recording->audioFilePath());
    QCoro::Task<bool> correcting = model->improveText();
    co_await std::move(correcting);
    if (!self) co_return;
    refresh();
    setAnswerField(model->answerText());
}

// ---- Upload, evaluation, report, clear ---------------------------------------

void Oral2Widget::addResult(const StudentResultStruct& result) {
    LWAppState::instance().studentResultList().append(result);
    showResult();
}

void Oral2Widget::showResult() {
    const QString language = LWAppState::instance().language();
    QStringList parts;
    const QString scores = getScoreTextFunction(_model->studentResult, language);
    if (!scores.trimmed().isEmpty()) parts << scores.trimmed();
    const QString remarks = getRemarkTextFunction(_model->studentResult, language);
    if (!remarks.isEmpty()) parts << remarks;
    if (_model->pronunciationResult) parts << pronunciationText(*_model->pronunciationResult);
    resultBox_->setPlainText(parts.join(QStringLiteral("\n\n")));
}

QCoro::Task<void> Oral2Widget::uploadFiles() {
    QPointer<Oral2Widget> self(this);
    const std::shared_ptr<Oral2Model> model = _model;
    const OralAnswerEnvironment env = env_.oral;
    std::optional<QList<SelectedFile>> picked;
    bool pickFailed = false;
    try {
        QCoro::Task<std::optional<QList<SelectedFile>>> picking = env.pickFiles(std::nullopt, true);
        picked = co_await std::move(picking);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[Oral2] the picked files could not be read: ") +
                                  QString::fromUtf8(e.what());
        pickFailed = true;
    }
    if (!self) co_return;
    if (pickFailed) {
        env.hideNoticeOf(this);
        notify(QStringLiteral("Failed to upload file"));
        co_return;
    }
    if (picked) {
        env.showNotice(this, QStringLiteral("Uploading file..."), true);
        const QList<LWUploadedFile> files = toUploadedFiles(*picked);
        env.hideNoticeOf(this);
        if (files.size() != picked->size()) {
            notify(QStringLiteral("Failed to upload file"));
            co_return;
        }
        model->uploadedLocalFiles = files;
        notify(QStringLiteral("Success!"));
    }
    // A cancelled picker goes over the previous upload's files again.
    const QList<LWUploadedFile> files = model->uploadedLocalFiles;
    if (files.isEmpty()) co_return;
    // The files go to outside transcription, OCR and scoring: ask first.
    if (!co_await askConsent()) co_return;

    for (const LWUploadedFile& file : files) {
        if (!self) co_return;
        // The file as it was picked, not its time-stamped upload name.
        const QString name = file.originalFilename.isEmpty() ? file.name.value_or(QString()) : file.originalFilename;
        model->speechData = SpeechDataStruct({.audioFilePath = QString(), .audioBinaryData = QByteArray()});
        model->currentFile = file;
        model->pronunciationResult.reset();
        refresh();
        keepRecordingFile(QString());
        notify(QStringLiteral("Processing File: ") + name);

        QCoro::Task<AiActionResult<QString>> reading = model->processUploadFile();
        const AiActionResult<QString> read = co_await std::move(reading);
        if (!self) co_return;
        refresh();
        setAnswerField(model->answerText());
        // A service that is not set up is said once: every later file would fail the same way.
        if (read.failure == AiActionFailure::NotConfigured) {
            notSetUp(failureText(read.message, read.messageChinese));
            co_return;
        }
        if (model->answerText().trimmed().isEmpty()) {
            // Nothing to correct or score in this file: say why and go on.
            notify(QStringLiteral("No text from File: ") + name + QStringLiteral(" (") +
                   failureText(read.message, read.messageChinese) + QStringLiteral(")"));
            continue;
        }

        QCoro::Task<bool> correcting = model->improveText();
        co_await std::move(correcting);
        if (!self) co_return;
        refresh();
        setAnswerField(model->answerText());

        QCoro::Task<AiActionResult<StudentResultStruct>> scoring = model->evaluateText();
        const AiActionResult<StudentResultStruct> scored = co_await std::move(scoring);
        if (!self) co_return;
        refresh();
        if (scored.failure == AiActionFailure::NotConfigured) {
            notSetUp(failureText(scored.message, scored.messageChinese));
            co_return;
        }
        if (!scored.ok()) {
            notify(QStringLiteral("Evaluation failed for File: ") + name + QStringLiteral(" (") +
                   failureText(scored.message, scored.messageChinese) + QStringLiteral(")"));
            continue;
        }
        addResult(*scored.value);
        notify(QStringLiteral("Completed for File: ") + name);
        refresh();
    }
}

QCoro::Task<void> Oral2Widget::evaluate() {
    QPointer<Oral2Widget> self(this);
    const std::shared_ptr<Oral2Model> model = _model;
    const QString typed = answerField_->toPlainText();
    model->updateSpeechDataStruct([&](SpeechDataStruct& s) { s.setTextInput(typed); });
    if (typed.trimmed().isEmpty()) {
        notify(QStringLiteral("There is no answer to evaluate."));
        co_return;
    }
    // The answer (and its recording) goes to outside scoring: ask first.
    if (!co_await askConsent()) co_return;

    model->pronunciationResult.reset();
    QCoro::Task<std::optional<NBestStruct>> pronouncing = model->evaluatePronouce();
    co_await std::move(pronouncing);
    if (!self) co_return;
    refresh();
    QCoro::Task<AiActionResult<StudentResultStruct>> scoring = model->evaluateText();
    const AiActionResult<StudentResultStruct> scored = co_await std::move(scoring);
    if (!self) co_return;
    refresh();
    if (!scored.ok()) {
        // Not set up here: said as such, without inviting a retry.
        const QString why = failureText(scored.message, scored.messageChinese);
        if (scored.failure == AiActionFailure::NotConfigured)
            notSetUp(why);
        else
            notify(QStringLiteral("Evaluation failed: ") + why);
        co_return;
    }
    addResult(*scored.value);
    notify(QStringLiteral("Completed File: ") + (model->speechData ? model->speechData->audioFilePath() : QString()));
}

QCoro::Task<void> Oral2Widget::report() {
    QPointer<Oral2Widget> self(this);
    const std::shared_ptr<Oral2Model> model = _model;
    const QList<StudentResultStruct> results = LWAppState::instance().studentResultList();
    try {
        model->excelReportFile = createExcelReport(results);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[Oral2] the report could not be written: ") + QString::fromUtf8(e.what());
        notify(QStringLiteral("The report could not be written."));
        co_return;
    }
    if (model->excelReportFile) {
        const LWUploadedFile workbook = *model->excelReportFile;
        const QString name = workbook.name.value_or(QString());
        try {
            QCoro::Task<QString> saving =
                downloadFile(name.isEmpty() ? QStringLiteral("results.xlsx") : name, workbook);
            co_await std::move(saving);
        } catch (const std::exception& e) {
            qDebug().noquote() << QStringLiteral("[Oral2] the report could not be saved: ") +
                                      QString::fromUtf8(e.what());
            if (self) notify(QStringLiteral("The report could not be saved."));
        }
    }
    if (self) refresh();
}

void Oral2Widget::clear() {
    LWAppState::instance().studentResultList().clear();
    refresh();
    _model->speechData = SpeechDataStruct({.textInput = QString(), .listeningText = QString()});
    _model->studentResult = StudentResultStruct();
    _model->pronunciationResult.reset();
    refresh();
    keepRecordingFile(QString());
    setAnswerField(QString());
    resultBox_->clear();
}

}  // namespace quillon
