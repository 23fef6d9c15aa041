/*
 * Builds the oral answer page and serves as the view its flows talk to. The buttons start flows,
 * the flows work on the shared model and signal a change, and refresh() then brings the record
 * button and the audio player in line with the model. The answer field and the result box stay
 * outside refresh(): the flows read and write them through the view methods at the end. The flows
 * hold a reference to the page, so the destructor drops them first, while the widgets still exist.
 */
#include "app/pages/quill/oral2/oral2_widget.h"

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/actions/playback/media_clip_players.h"
#include "app/components/level_language/level_language_component_widget.h"
#include "app/loomwork/controls/discard_question_box.h"
#include "app/loomwork/controls/lw_button_widget.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/custom_functions/parsers/score_texts.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/models/loomwork_model_scope.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/widget_util/download_file.h"

#include <QBoxLayout>
#include <QDebug>
#include <QDir>
#include <QFile>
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

// Compared with the shorter side of the page, not its width: 1024 by 768 gives two halves, 900 by
// 500 gives one column.
constexpr int kWideSide = 600;

constexpr int kToggleIconSide = 48;

// Shared by the upload, evaluate and report buttons, so that a change here alters the three alike.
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

// Each score is shown with one decimal, so 92 reads "92.0". The five texts go into a single arg()
// call, which fills the places in one pass.
QString pronunciationText(const NBestStruct& scores) {
    auto n = [](double v) { return QString::number(v, 'f', 1); };
    return QStringLiteral("Accuracy: %1  Fluency: %2  Prosody: %3  Completeness: %4  Pronunciation: %5")
        .arg(n(scores.accuracyScore()), n(scores.fluencyScore()), n(scores.prosodyScore()),
             n(scores.completenessScore()), n(scores.pronScore()));
}

}  // namespace

// Order matters here: the model comes first because the flows and the selector are built on it,
// and applyLayout() and refresh() come last because they use the finished widgets without null
// checks.
Oral2Widget::Oral2Widget(Oral2Environment env, QWidget* parent) : PageFrame(parent), env_(std::move(env)) {
    setObjectName(QStringLiteral("Oral2Widget"));
    _model = createModel<Oral2Model>(this);
    _model->ai = env_.oral.ai;
    {
        // The callbacks below capture this copy instead of the page, so a file picker or
        // permission request still under way does not reach into a deleted widget.
        const OralAnswerEnvironment oral = env_.oral;
        Oral2FlowServices services;
        services.service = oral.service;
        services.microphonePermission = [oral] { return oral.askMicrophonePermission(); };
        services.pickFiles = [oral](std::optional<QStringList> extensions, bool multiple) {
            return oral.pickFiles(std::move(extensions), multiple);
        };
        services.saveFile = [](QString name, LWUploadedFile file) { return downloadFile(name, file); };
        services.appState = &oral.state();
        services.speech = oral.speech;
        flows_ = std::make_unique<Oral2Flows>(_model, std::move(services), static_cast<Oral2View&>(*this));
        // With the page as context object, Qt drops the connection when the page is destroyed.
        connect(flows_.get(), &Oral2Flows::changed, this, [this] { refresh(); });
    }

    const LoomworkTheme theme = LoomworkTheme::of(this);
    // Captions, placeholders and button texts are read once, while the page is built. refresh()
    // asks for the locale again only for the player's title.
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
    // The builder stores the selector in selector_ because the destructor has to delete it ahead
    // of the model.
    QWidget* selectorScope = wrapWithModel(
        _model->levelLanguageComponentModel,
        [this](QWidget* scope) {
            selector_ = new LevelLanguageComponentWidget(
                QStringLiteral("Oral"), []() -> QCoro::Task<void> { co_return; }, env_.oral.state(), scope);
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
    // An empty layout that keeps the place above the panel. refreshPlayer() adds the player here
    // when there is audio to play and deletes it when there is none.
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
    // Plain text keeps a translated caption from being read as rich text if it contains markup
    // characters.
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
    // The heights follow the font: with a line spacing of 16 pixels the field is between 5 * 16 +
    // 12 = 92 and 10 * 16 + 12 = 172 pixels high.
    const int line = answerField_->fontMetrics().lineSpacing();
    answerField_->setMinimumHeight(line * 5 + 12);
    answerField_->setMaximumHeight(line * 10 + 12);
    input->addWidget(answerField_);
    input->addStretch(1);
    inputScroll_ = new QScrollArea(bodyHost);
    inputScroll_->setWidgetResizable(true);
    inputScroll_->setFrameShape(QFrame::NoFrame);
    // The scroll area becomes the owner of the input part, which was created without a parent.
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
    // The same line spacing as for the answer field: at 16 pixels the box may grow to 40 * 16 + 12
    // = 652 pixels.
    resultBox_->setMaximumHeight(line * 40 + 12);
    result->addWidget(resultBox_, 1);

    body_->addWidget(inputScroll_);
    body_->addWidget(divider_);
    body_->addWidget(resultPart_, 1);

    connect(recordButton_, &QToolButton::clicked, this, [this] { toggleRecording(); });
    connect(clearButton_, &QToolButton::clicked, this, [this] { clear(); });

    watchAppState(this, env_.oral.state(), [this] { refresh(); });
    // Runs after the constructor has returned. Records are created only where the model has none,
    // so data that reached the model earlier is kept.
    afterFirstFrame(this, [this] {
        if (!_model->speechData)
            _model->speechData = SpeechDataStruct({.textInput = QString(), .listeningText = QString()});
        if (!_model->studentResult) _model->studentResult = StudentResultStruct();
        refresh();
    });
    // This first call lays the page out whatever its size, because layoutMade_ is still false.
    applyLayout();
    refresh();
}

Oral2Widget::~Oral2Widget() {
    // The flows stop a recording they started and remove their recording
    // file; nothing they still finish reaches the page after this.
    flows_.reset();
    delete player_.data();
    // The playback copy of uploaded audio goes with the page.
    if (!playbackPath_.isEmpty()) QFile::remove(playbackPath_.mid(7));
    // The selector goes before the model it reports to.
    delete selector_;
    selector_ = nullptr;
    _model->maybeDispose();
}

void Oral2Widget::resizeEvent(QResizeEvent* event) {
    PageFrame::resizeEvent(event);
    applyLayout();
}

// Switches between two halves and one column. It runs on each resize but does its work only on the
// first call or when the page crosses kWideSide, so ordinary resizing does not set the policies
// anew.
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
        // Lifts the fixed height that the one-column branch sets. Without these two lines the
        // input half would keep that height after a switch to two halves.
        inputScroll_->setMinimumHeight(0);
        inputScroll_->setMaximumHeight(QWIDGETSIZE_MAX);
        // Ignored drops the width hints of both parts, so the equal stretch factors alone divide
        // the space, whatever the parts contain.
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
        // Fixing the height sets minimum and maximum at once, which leaves the remaining space to
        // the result part and its stretch of 1.
        inputScroll_->setFixedHeight(h);
    }
}

// Called for changes in the flows, the app state and the selector, so it may run often and while
// audio plays. It leaves the answer field and the result box alone, so typed text is not
// overwritten.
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
    // Refreshes repeat with the same audio, and this comparison keeps them from writing the file
    // again while the player may be reading it.
    if (bytes == playbackBytes_ && !playbackPath_.isEmpty()) return playbackPath_;
    const QString folder = env_.playbackFolder.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::TempLocation)
                               : env_.playbackFolder;
    // Only the end of the name counts, in either case: "talk.WAV" gives wav, and a name with any
    // other ending, or none, gives mp3.
    const QString extension =
        path.endsWith(QStringLiteral("wav"), Qt::CaseInsensitive) ? QStringLiteral("wav") : QStringLiteral("mp3");
    const QString file = QDir(folder).filePath(QStringLiteral("oral2_playback.") + extension);
    QSaveFile out(file);
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failure or a
    // short write leaves an earlier copy whole.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        qDebug().noquote() << QStringLiteral("[Oral2] the uploaded audio could not be copied for playback");
        return {};
    }
    // Remembered only after a successful commit, so the cached address never names a copy that
    // failed. After a failure the next refresh tries again.
    playbackBytes_ = bytes;
    playbackPath_ = QStringLiteral("file://") + file;
    return playbackPath_;
}

// Ends in one of three ways: no player when there is nothing to play, the present player kept or
// given new options, or a new player in the slot.
void Oral2Widget::refreshPlayer() {
    const bool hasAudio = _model->speechData && !_model->speechData->audioFilePath().isEmpty();
    const QString source = hasAudio ? playbackCopyOf(*_model->speechData) : QString();
    if (source.isEmpty()) {
        // player_ is a QPointer and turns null by itself when the player is deleted, so the test
        // further down stays valid on the next call.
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
        // Options are set again only when the medium or its title differs, for instance after a
        // language change. An unrelated refresh therefore leaves a playing recording undisturbed.
        if (!player_->options().audio.sameMedia(options.audio) || player_->options().audio.title != options.audio.title)
            player_->setOptions(options);
        return;
    }
    // A factory given in the environment takes precedence, and the platform's player is the
    // fallback.
    LoomworkAudioPlayer::PlayerFactory makePlayer = env_.audioPlayer;
    if (!makePlayer) makePlayer = [] { return newPlatformAudioPlayer(); };
    player_ = new LoomworkAudioPlayer(options, std::move(makePlayer));
    player_->setObjectName(QStringLiteral("audioRecord"));
    playerSlot_->addWidget(player_);
}

bool Oral2Widget::isChinese() const { return localizationsFor(this).languageIndex() == 1; }

// Joins up to three blocks with a blank line between them: scores, remarks and pronunciation.
// Empty blocks are left out, so a result with scores and pronunciation but no remarks shows two
// blocks and one blank line. The language comes from the app state, not from the page's locale.
void Oral2Widget::showResult() {
    const QString language = env_.oral.state().language();
    QStringList parts;
    const QString scores = getScoreTextFunction(_model->studentResult, language);
    if (!scores.trimmed().isEmpty()) parts << scores.trimmed();
    const QString remarks = getRemarkTextFunction(_model->studentResult, language);
    if (!remarks.isEmpty()) parts << remarks;
    if (_model->pronunciationResult) parts << pronunciationText(*_model->pronunciationResult);
    resultBox_->setPlainText(parts.join(QStringLiteral("\n\n")));
}

QCoro::Task<bool> Oral2Widget::askConsent() {
    // The page may be deleted while the question is open. The guard and the copied environment
    // live in the coroutine and remain usable after the wait, when the page's members may be gone.
    QPointer<Oral2Widget> self(this);
    const OralAnswerEnvironment env = env_.oral;
    const bool agreed = co_await env.askConsent(this);
    // A yes counts only if the page still exists; otherwise the caller gets false.
    co_return agreed&& self;
}

QCoro::Task<bool> Oral2Widget::confirmDiscard(DiscardQuestion question) {
    // A question supplied by the environment replaces the built-in box. Either task is handed
    // straight to the caller, so nothing here runs after the answer.
    if (env_.confirmDiscard) return env_.confirmDiscard(this, std::move(question));
    return askToDiscard(this, std::move(question));
}

void Oral2Widget::showAlert(const QString& title, const QString& text) { env_.oral.showAlert(this, title, text); }

void Oral2Widget::showCopyable(const QString& text) { env_.oral.showCopyable(this, text); }

void Oral2Widget::showNotice(const QString& text, bool loading) { env_.oral.showNotice(this, text, loading); }

void Oral2Widget::hideNotice() { env_.oral.hideNoticeOf(this); }

QString Oral2Widget::answerFieldText() const { return answerField_->toPlainText(); }

// Replaces the whole text, and with it the field's undo history.
void Oral2Widget::setAnswerField(const QString& text) { answerField_->setPlainText(text); }

// Empties the display only; the results held in the model are not touched here.
void Oral2Widget::clearResult() { resultBox_->clear(); }

}  // namespace quillon

#include "moc_oral2_widget.cpp"
