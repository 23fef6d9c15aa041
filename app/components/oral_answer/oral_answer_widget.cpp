/*
 * Runs one question card whose answer is typed, recorded or read from an MP3 file. Typed edits
 * reach the owner after a delay, while recorded and uploaded text is corrected first and then
 * reported directly. The model holds the state and refresh() paints the controls from it, so code
 * that changes a flag calls refresh() afterwards. Recording and upload are coroutines that can
 * outlast the card: they keep copies of the model, the environment and the owner's callback, and
 * check a QPointer after a wait before they touch a widget.
 */
#include "app/components/oral_answer/oral_answer_widget.h"

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/assessment/oral2_flows/oral_recognition.h"
#include "app/custom_code/actions/ai/improve_text_action.h"
#include "app/custom_code/actions/ai/process_file_action.h"
#include "app/custom_code/actions/speech/speech_recording.h"
#include "app/custom_code/actions/speech/speech_to_text_stop_listening.h"
#include "app/loomwork/controls/delayed_calls.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/controls/turning_circle_indicator.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/upload/uploaded_files.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <atomic>

namespace quillon {

namespace {

// Gives each card a number of its own, counted up from 1, which goes into its report keys. A
// rebuilt card gets a new number and so cannot meet a report of the card it replaces.
std::atomic<quint64> nextCardId{1};


}  // namespace

OralAnswerWidget::OralAnswerWidget(QString question, TextChanged onQuestionChanged, TextChanged onAnswerChanged,
                                   QString answer, OralAnswerEnvironment env, QWidget* parent)
    : QFrame(parent),
      env_(std::move(env)),
      onQuestionChanged_(std::move(onQuestionChanged)),
      onAnswerChanged_(std::move(onAnswerChanged)),
      cardId_(nextCardId++) {
    _model = createModel<OralAnswerModel>(this);
    // The two texts start equal but serve different ends: answerText is what recognised pieces are
    // added to, and inputText follows what the field shows.
    _model->answerText = answer;
    _model->inputText = answer;
    _model->questionText = question;

    setObjectName(QStringLiteral("OralAnswerCard"));
    setFrameShape(QFrame::StyledPanel);
    // A filled card, so the shadow falls around the card and not around each control.
    const LoomworkTheme theme = LoomworkTheme::of(this);
    // Styled by a property: the owner names each card by its row's key.
    setProperty("oralAnswerCard", true);
    setStyleSheet(
        QStringLiteral("[oralAnswerCard=\"true\"] { background-color: %1; border-radius: 8px; border: 1px solid %2; }")
            .arg(theme.secondaryBackground().name(), theme.alternate().name()));
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 50));
    setGraphicsEffect(shadow);
    const LWLocalizations texts = localizationsFor(parent);

    auto* column = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    // The question field with its label above it (the label's Chinese entry is empty).
    auto* questionColumn = new QVBoxLayout;
    questionColumn->setSpacing(2);
    questionLabel_ = new QLabel(texts.getText(QStringLiteral("d32clczx")), this);
    questionLabel_->setObjectName(QStringLiteral("questionLabel"));
    questionLabel_->setTextFormat(Qt::PlainText);
    // An empty label is hidden so that it takes no room above the field.
    questionLabel_->setVisible(!questionLabel_->text().isEmpty());
    questionField_ = new QLineEdit(question, this);
    questionField_->setFixedWidth(200);
    questionField_->setPlaceholderText(texts.getText(QStringLiteral("4dwnwuxj")));
    questionColumn->addWidget(questionLabel_);
    questionColumn->addWidget(questionField_);
    arrow_ = new QToolButton(this);
    arrow_->setAutoRaise(true);
    header->addLayout(questionColumn);
    header->addStretch(1);
    header->addWidget(arrow_);
    column->addLayout(header);

    closedAnswer_ = new QLabel(this);
    closedAnswer_->setTextFormat(Qt::PlainText);
    closedAnswer_->setWordWrap(true);
    column->addWidget(closedAnswer_);

    openBody_ = new QWidget(this);
    auto* body = new QVBoxLayout(openBody_);
    body->setContentsMargins(0, 0, 0, 0);
    auto* controls = new QHBoxLayout;
    micButton_ = new QToolButton(openBody_);
    micButton_->setObjectName(QStringLiteral("microphone"));
    micButton_->setAutoRaise(true);
    micButton_->setIconSize(QSize(24, 24));
    uploadButton_ = new QToolButton(openBody_);
    uploadButton_->setObjectName(QStringLiteral("upload"));
    uploadButton_->setAutoRaise(true);
    uploadButton_->setIcon(MaterialIcons::qicon(QStringLiteral("upload_file"), QColor(0x57, 0x63, 0x6c), 24));
    uploadButton_->setIconSize(QSize(24, 24));
    uploadButton_->setToolTip(QStringLiteral("Upload MP3"));
    spinner_ = new TurningCircleIndicator(QColor(0x4b, 0x39, 0xef), 23, 1200, 0, openBody_);
    controls->addWidget(micButton_);
    controls->addWidget(uploadButton_);
    controls->addStretch(1);
    controls->addWidget(spinner_);
    body->addLayout(controls);
    auto* fieldLabel = new QLabel(texts.getText(QStringLiteral("9k2ea69v")), openBody_);
    body->addWidget(fieldLabel);
    answerField_ = new QPlainTextEdit(answer, openBody_);
    answerField_->setPlaceholderText(texts.getText(QStringLiteral("x92k4jxi")));
    // The field is kept between five and ten text lines high, plus 12 pixels. With a line spacing
    // of 16 that gives 92 to 172 pixels.
    const int line = answerField_->fontMetrics().lineSpacing();
    answerField_->setMinimumHeight(line * 5 + 12);
    answerField_->setMaximumHeight(line * 10 + 12);
    body->addWidget(answerField_);
    column->addWidget(openBody_);

    // The recording and upload lambdas drop the returned task; the coroutine goes on without it,
    // since QCoro starts a task when it is called.
    connect(arrow_, &QToolButton::clicked, this, [this] { setExpanded(!isExpanded()); });
    connect(micButton_, &QToolButton::clicked, this, [this] { toggleRecording(); });
    connect(uploadButton_, &QToolButton::clicked, this, [this] { uploadFile(); });

    // Each card waits under its own names, so an edit here never replaces
    // another card's pending report.
    connect(questionField_, &QLineEdit::textEdited, this, [this](const QString& text) {
        _model->questionText = text;
        QPointer<OralAnswerWidget> self(this);
        // A new edit under the same key replaces the waiting one: typing "a" and then "ab" within
        // two seconds reports "ab" once. The QPointer covers a card that goes away before the
        // delay ends.
        env_.delayed().debounce(questionReportKey(), kReportDelayMs, [self, text] {
            if (self && self->onQuestionChanged_) self->onQuestionChanged_(text);
        });
    });
    connect(answerField_, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged also fires when the program sets the text. Without this check, each
        // recognised piece would be queued as if it had been typed.
        if (settingAnswer_) return;
        const QString text = answerField_->toPlainText();
        _model->inputText = text;
        closedAnswer_->setText(text);
        QPointer<OralAnswerWidget> self(this);
        env_.delayed().debounce(answerReportKey(), kReportDelayMs, [self, text] {
            if (self && self->onAnswerChanged_) self->onAnswerChanged_(text);
        });
    });

    // The listener captures the bare this pointer, so the destructor has to remove it.
    stateListener_ = env_.state().addListener([this] { refresh(); });
    refresh();
}

OralAnswerWidget::~OralAnswerWidget() {
    // Removed before the callbacks below run, so a state change they cause cannot call refresh()
    // on a card that is being destroyed.
    env_.state().removeListener(stateListener_);
    // A report that is still waiting is the user's last edit: deliver it now
    // rather than drop it with the card.
    DelayedCalls& delayed = env_.delayed();
    if (delayed.isPending(questionReportKey()) && onQuestionChanged_) {
        delayed.cancel(questionReportKey());
        onQuestionChanged_(_model->questionText);
    }
    if (delayed.isPending(answerReportKey()) && onAnswerChanged_) {
        delayed.cancel(answerReportKey());
        onAnswerChanged_(_model->inputText);
    }
    // A recording this card started does not outlive it (the owner rebuilds
    // its cards when one is added or removed); what was said so far is kept.
    if (_model->isRecording) {
        // Cleared before the stop, because a QPointer to this card is still set while the
        // destructor body runs. The flag is what makes stillWanted and onError turn away a call
        // that arrives during the stop.
        _model->isRecording = false;
        speech::stopAndDiscardRecording(env_.speechSession());
        // No correction is made here: the owner gets the final pieces as they were recognised, and
        // a partial piece is left out.
        if (onAnswerChanged_) onAnswerChanged_(_model->answerText);
    }
    // This is the file kept from an earlier, finished recording, which has no other owner once the
    // card is gone.
    if (_model->recordedSpeech) speech::discardRecording(env_.speechSession(), _model->recordedSpeech->audioFilePath());
    _model->maybeDispose();
}

// Card 3 waits under "oral_answer/3/question". The key depends only on the card's number, so the
// destructor finds the same entry that the edit made.
QString OralAnswerWidget::questionReportKey() const { return QStringLiteral("oral_answer/%1/question").arg(cardId_); }

QString OralAnswerWidget::answerReportKey() const { return QStringLiteral("oral_answer/%1/answer").arg(cardId_); }

void OralAnswerWidget::setExpanded(bool expanded) {
    _model->expanded = expanded;
    refresh();
}

void OralAnswerWidget::mousePressEvent(QMouseEvent* event) {
    // The header row (above the body) opens and closes the card; the body does not.
    const int bodyTop = closedAnswer_->isVisible() ? closedAnswer_->geometry().top() : openBody_->geometry().top();
    if (event->position().y() < bodyTop) setExpanded(!isExpanded());
    QFrame::mousePressEvent(event);
}

// Paints the card from the model and can be called at any time, also by the app state's listener.
// The closed text is copied from the answer field, so unsaved typing shows there too.
void OralAnswerWidget::refresh() {
    const bool open = _model->expanded;
    arrow_->setArrowType(open ? Qt::UpArrow : Qt::DownArrow);
    closedAnswer_->setVisible(!open);
    openBody_->setVisible(open);
    closedAnswer_->setText(answerField_->toPlainText());
    micButton_->setIcon(MaterialIcons::qicon(_model->isRecording ? QStringLiteral("mic") : QStringLiteral("mic_off"),
                                             _model->isRecording ? QColor(Qt::red) : QColor(Qt::gray), 24));
    micButton_->setToolTip(_model->isRecording ? QStringLiteral("Stop recording") : QStringLiteral("Record"));
    micButton_->setProperty("recording", _model->isRecording);
    spinner_->setVisible(_model->isProcessing);
}

void OralAnswerWidget::setAnswerField(const QString& text) {
    // setPlainText() emits textChanged before it returns, so a plain flag around the call is
    // enough to keep the edit handler out. The handler's other work, updating inputText and the
    // closed text, is done below instead.
    settingAnswer_ = true;
    answerField_->setPlainText(text);
    settingAnswer_ = false;
    _model->inputText = text;
    closedAnswer_->setText(text);
}

void OralAnswerWidget::onFinalText(const QString& text) {
    _model->answerText += text;
    _model->partialText = QString();
    setAnswerField(_model->answerText + _model->partialText.value_or(QString()));
}

// A partial piece replaces the one before it and is shown after answerText without being added to
// it, since the recogniser may still change it.
void OralAnswerWidget::onPartialText(const QString& text) {
    _model->partialText = text;
    setAnswerField(_model->answerText + text);
}

QCoro::Task<void> OralAnswerWidget::toggleRecording() {
    // The start task is still waiting while a recording runs, so the second press runs the stop
    // beside it. The two meet through isRecording and recordingSession in the model.
    if (_model->isRecording) {
        co_await stopRecording();
    } else {
        co_await startRecording();
    }
}

// Asks for the microphone and then for consent, records until the recogniser ends, and tidies up
// if no stop was pressed. isRecording is set only after both answers are yes, so a refusal leaves
// the toggle idle.
QCoro::Task<void> OralAnswerWidget::startRecording() {
    QPointer<OralAnswerWidget> self(this);
    const std::shared_ptr<OralAnswerModel> model = _model;
    const OralAnswerEnvironment env = env_;
    // Refused: the press does nothing.
    QCoro::Task<bool> asking = env.askMicrophonePermission();
    if (!co_await std::move(asking) || !self) co_return;
    // The pupil's voice goes to an outside recogniser: ask first.
    if (!co_await env.askConsent(this)) co_return;
    if (!self) co_return;
    model->isRecording = true;
    model->partialText = QString();
    // If recording 1 is stopped and recording 2 begins before the first task returns, that task
    // finds 2 where it holds 1 and leaves the new recording alone.
    const quint64 session = ++model->recordingSession;
    refresh();

    speech::RecordingHandlers handlers;
    handlers.onFinal = [self](const QString& text) {
        if (self) self->onFinalText(text);
    };
    handlers.onPartial = [self](const QString& text) {
        if (self) self->onPartialText(text);
    };
    // These two handlers hold the model and the environment rather than the card, so responses and
    // the token are kept even when the card has gone.
    handlers.onResponses = [model](const speech::RecordingResponses& r) { keepResponses(*model, r); };
    handlers.onAliToken = [env](const AliCloudTokenStruct& token) { env.state().setAliCloudToken(token); };
    const speech::Recogniser engine = oralEngineFor(env.state().ttsEngine());
    // A recogniser that fails while it runs ends the recording, whatever the
    // engine: the pupil is told, and what was said is kept as a stop keeps it.
    handlers.onError = [self, env, model, session](const QString& error) {
        // An error counts only for the recording that is still running: not after the card is
        // gone, after a stop, or once a newer start has taken over.
        if (!self || !model->isRecording || model->recordingSession != session) return;
        qWarning().noquote() << QStringLiteral("Oral answer: the recogniser failed: ") + error;
        const bool chinese = localizationsFor(self).languageIndex() == 1;
        env.showAlert(self, chinese ? QStringLiteral("录音已停止") : QStringLiteral("Recording stopped"),
                      chinese ? QStringLiteral("语音识别出错，录音已停止。请重新录音，或直接输入答案。")
                              : QStringLiteral("Speech recognition failed, so the recording stopped. Record again, "
                                               "or type your answer."));
        // stopRecording() clears isRecording before it first waits. A second error, or the return
        // of recordSpeech(), then finds the recording ended and shows no further alert.
        [](QPointer<OralAnswerWidget> card) -> QCoro::Task<void> {
            if (!card) co_return;
            QCoro::Task<void> stopping = card->stopRecording();
            co_await std::move(stopping);
        }(self);
    };
    handlers.beforeStart = [self] {
        if (self) self->refresh();
    };
    // A stop pressed while the callable was answering: nothing is started.
    handlers.stillWanted = [self, model, session] {
        return self && model->isRecording && model->recordingSession == session;
    };

    // Tasks are made in a statement of their own: temporaries must not live
    // across a suspension.
    speech::RecordingOutcome run;
    if (speech::SpeechToTextService* const voiceSession = env.speechSession()) {
        QCoro::Task<speech::RecordingOutcome> running =
            speech::recordSpeech(*voiceSession, engine, handlers, env.service);
        run = co_await std::move(running);
    } else {
        // Nothing to record on: said as a recogniser that is not set up.
        run.failure = speech::RecordingFailure::NotConfigured;
    }
    if (!self) co_return;
    // After a pressed stop the flag is already false, and stopRecording() does the correcting and
    // reporting, so this block is passed over.
    if (model->recordingSession == session && model->isRecording) {
        // The recording ended although nobody pressed stop: say why, and go idle.
        if (run.failed()) {
            const bool chinese = localizationsFor(this).languageIndex() == 1;
            env.showAlert(this, chinese ? QStringLiteral("失败") : QStringLiteral("Failed"),
                          recordingFailureText(run, chinese));
        }
        if (run.started) {
            // It recorded for a while: what was said is kept, as a stop keeps it.
            co_await stopRecording();
            co_return;
        }
        // Nothing was recorded, so there is no text to correct or report and resetting the toggle
        // is enough.
        model->isRecording = false;
    }
    refresh();
}

// Ends the recording, corrects the text and reports it. It is used for a pressed stop, for a
// recogniser error and for a recording that ended by itself.
QCoro::Task<void> OralAnswerWidget::stopRecording() {
    QPointer<OralAnswerWidget> self(this);
    const std::shared_ptr<OralAnswerModel> model = _model;
    const OralAnswerEnvironment env = env_;
    // The owner hears of the answer even when the card is rebuilt meanwhile.
    const TextChanged report = onAnswerChanged_;
    // Both flags change before the first wait, so the recording's handlers see the stop at once
    // and the spinner covers the correction as well.
    model->isRecording = false;
    model->isProcessing = true;
    refresh();
    speech::SpeechToTextService* const session = env.speechSession();
    QCoro::Task<std::optional<SpeechDataStruct>> stopping = speech::speechToTextStopListening(session);
    std::optional<SpeechDataStruct> recording = co_await std::move(stopping);
    // The card keeps one recording file: the one before goes, and a card
    // that is gone keeps none.
    if (model->recordedSpeech) speech::discardRecording(session, model->recordedSpeech->audioFilePath());
    if (!self && recording) speech::discardRecording(session, recording->audioFilePath());
    model->recordedSpeech = std::move(recording);
    // answerText is read after the stop has finished, so a final piece that arrives meanwhile is
    // included. The whole answer is corrected, with any text from before this recording.
    QCoro::Task<std::optional<QString>> correcting = improveTextAction(true, model->answerText, env.ai);
    model->improvedRecordingText = co_await std::move(correcting);
    // An empty or unreadable correction keeps what was said.
    if (model->improvedRecordingText && !model->improvedRecordingText->trimmed().isEmpty())
        model->answerText = *model->improvedRecordingText;
    // The destructor saw isRecording already false and did not report this answer, so it is
    // reported here through the copied callback.
    if (!self) {
        if (report) report(model->answerText);
        co_return;
    }
    refresh();
    setAnswerField(model->answerText);
    // Reported directly, because setAnswerField() keeps the edit handler from queuing a report.
    if (report) report(model->answerText);
    model->isProcessing = false;
    refresh();
}

// Picks one MP3 file, asks for consent, reads its text, corrects it and puts it in place of the
// card's answer.
QCoro::Task<void> OralAnswerWidget::uploadFile() {
    QPointer<OralAnswerWidget> self(this);
    const std::shared_ptr<OralAnswerModel> model = _model;
    const OralAnswerEnvironment env = env_;
    // The owner hears of the answer even when the card is rebuilt meanwhile.
    const TextChanged report = onAnswerChanged_;
    std::optional<QList<SelectedFile>> picked;
    QStringList extensions;
    extensions << QStringLiteral("mp3");
    try {
        QCoro::Task<std::optional<QList<SelectedFile>>> picking = env.pickFiles(extensions, false);
        picked = co_await std::move(picking);
    } catch (const std::exception&) {
        // An error becomes an empty list, which leads to the failure notice below. No list at all
        // means that nothing was picked and ends the upload quietly.
        picked = QList<SelectedFile>();
    }
    if (!picked || !self) co_return;
    const bool chinese = localizationsFor(this).languageIndex() == 1;
    const auto t = [chinese](const QString& english, const QString& chineseText) {
        return chinese ? chineseText : english;
    };
    env.showNotice(this, t(QStringLiteral("Uploading file..."), QStringLiteral("正在上传文件...")), true);
    const QList<LWUploadedFile> files = toUploadedFiles(*picked);
    env.hideNoticeOf(this);
    // Both tests are needed: after a picker error the sizes are equal, 0 and 0, and only the empty
    // test catches it. The size test catches a picked file that could not be converted.
    if (files.isEmpty() || files.size() != picked->size()) {
        refresh();
        env.showNotice(this, t(QStringLiteral("Failed to upload file"), QStringLiteral("文件上传失败")));
        co_return;
    }
    model->uploadedLocalFile = files.first();
    refresh();
    env.showNotice(this, t(QStringLiteral("Success!"), QStringLiteral("成功！")));
    // The recording goes to outside transcription and correction: ask first.
    if (!co_await env.askConsent(this)) co_return;
    if (!self) co_return;

    const QString previous = model->answerText;
    model->isProcessing = true;
    refresh();
    QCoro::Task<std::optional<QString>> reading = processFileAction(model->uploadedLocalFile, env.ai);
    model->uploadedFileText = co_await std::move(reading);
    const QString fileText = model->uploadedFileText.value_or(QString());
    // A missing result and one of blanks alone both count as no text, and neither is sent on for
    // correction.
    bool gotText = !fileText.trimmed().isEmpty();
    if (gotText) {
        QCoro::Task<std::optional<QString>> correcting = improveTextAction(true, fileText, env.ai);
        model->improvedUploadText = co_await std::move(correcting);
        const QString corrected = model->improvedUploadText.value_or(QString());
        // Unlike a recording, the file's text replaces the old answer instead of being added to
        // it. With "he go home" read, a correction "He goes home." is used, while a blank one
        // leaves "he go home".
        model->answerText = corrected.trimmed().isEmpty() ? fileText : corrected;
    }
    // With the card gone there is no place for a notice, so a file without text ends silently and
    // the owner keeps the answer it had.
    if (!self) {
        if (gotText && report) report(model->answerText);
        co_return;
    }
    model->isProcessing = false;
    refresh();
    if (!gotText) {
        // Keep the answer the card had rather than wipe it for a silent file.
        model->answerText = previous;
        env.showNotice(this, t(QStringLiteral("No text could be read from the file."),
                               QStringLiteral("无法从文件中读出文字。")));
        co_return;
    }
    if (report) report(model->answerText);
    // The owner may rebuild its cards in answer to the report and delete this one, so the card is
    // checked again before its widgets are touched.
    if (!self) co_return;
    setAnswerField(model->answerText);
    refresh();
}

}  // namespace quillon

#include "moc_oral_answer_widget.cpp"
