/*
 * Builds a page where a composition is typed or uploaded, evaluated and reported on. The model
 * owns one text document per field and the fields only show them, so text written to a document
 * appears without copying. Button presses go to the page's actions, while the flows, the app state
 * and the selector all answer through refresh(), which re-reads labels, button texts and the busy
 * sign. Documents must exist before the fields are built, and the fields must go before the model
 * frees the documents.
 */
#include "app/pages/quill/composition2/composition2_widget.h"
#include "app/loomwork/controls/material_icons.h"

#include "app/app_state/lw_app_state.h"
#include "app/components/level_language/level_language_component_widget.h"
#include "app/loomwork/controls/dots_circle_indicator.h"
#include "app/loomwork/controls/loomwork_icon_button.h"
#include "app/loomwork/controls/lw_button_widget.h"
#include "app/loomwork/custom_functions/parsers/score_texts.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/models/loomwork_model_scope.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/upload_widgets/upload_message.h"
#include "app/loomwork/util/debug_log.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <functional>

namespace quillon {

namespace {

const QColor kIndigo(75, 57, 239);

// Keeps a one-line field on one line: Return and Enter do not break it.
class SingleLineFilter : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true swallows the key press before the editor sees it; other events go on to the
    // base filter, which lets them through.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Re-reads a field's label whenever it gains or loses the focus.
class FocusWatcher : public QObject {
public:
    FocusWatcher(QObject* parent, std::function<void()> changed) : QObject(parent), changed_(std::move(changed)) {}

protected:
    // Qt switches the focus widget before it sends either event, so hasFocus() already gives the
    // new answer when changed_ runs. The event itself is passed on, as the field still needs it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) changed_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> changed_;
};

// A field's label stands above the text once the field has content or the
// focus; before that the label shows inside the empty field in place of the
// hint. The label keeps its room meanwhile, so the fields do not move.
void applyFloatingLabel(QLabel* label, QPlainTextEdit* field, const QString& labelText, const QString& hint) {
    // An empty field with the focus counts as raised: label above, hint inside. Once it holds text
    // it stays raised after the focus leaves; emptied and left, it drops back to showing the label
    // as its placeholder.
    const bool raised = field->hasFocus() || !field->document()->isEmpty();
    label->setText(labelText);
    QSizePolicy policy = label->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    label->setSizePolicy(policy);
    label->setVisible(raised);
    field->setPlaceholderText(raised ? hint : labelText);
}

// Does nothing when the model already holds a document, so its text is kept and `text` is used for
// a new one only.
void makeController(std::unique_ptr<QTextDocument>& controller, const QString& text) {
    if (controller) return;
    controller = std::make_unique<QTextDocument>();
    // QPlainTextEdit accepts only a document laid out by QPlainTextDocumentLayout, so this has to
    // be set before makeField() attaches the document. The document owns the layout.
    controller->setDocumentLayout(new QPlainTextDocumentLayout(controller.get()));
    controller->setPlainText(text);
}

// A dense, filled field showing a document of the model, between minLines and maxLines lines high.
QPlainTextEdit* makeField(QTextDocument* document, int minLines, int maxLines, const LoomworkTheme& theme,
                          QWidget* parent) {
    auto* field = new QPlainTextEdit(parent);
    // The field does not take ownership: the document stays with the model's unique_ptr and must
    // outlive the field.
    field->setDocument(document);
    QPalette pal = field->palette();
    pal.setColor(QPalette::Base, theme.secondaryBackground());
    pal.setColor(QPalette::Text, theme.primaryText());
    field->setPalette(pal);
    field->setFont(theme.bodyMedium().toFont(field->font()));
    const int line = field->fontMetrics().lineSpacing();
    // Room for the frame on both sides plus 8 pixels of padding. With a line spacing of 17 and a
    // frame width of 1 this is 10, so a field of 2 to 5 lines may be 44 to 95 pixels high.
    const int frame = 2 * field->frameWidth() + 8;
    field->setMinimumHeight(minLines * line + frame);
    field->setMaximumHeight(maxLines * line + frame);
    // A one-line field scrolls sideways with the cursor instead of wrapping, and Tab moves to the
    // next field instead of inserting a tab. The filter is a child of the field and goes with it.
    if (maxLines == 1) {
        field->setLineWrapMode(QPlainTextEdit::NoWrap);
        field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        field->setTabChangesFocus(true);
        field->installEventFilter(new SingleLineFilter(field));
    }
    return field;
}

QLabel* makeLabel(const LoomworkTheme& theme, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Plain text keeps a label containing angle brackets from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(theme.labelMedium().toFont(label->font()));
    return label;
}

QScrollArea* makeScroll(QWidget* content, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    // Lets the content follow the width of the view, so the fields widen with the page;
    // setWidget() below also makes the scroll area the content's owner.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    return scroll;
}

}  // namespace

// The steps depend on each other: the documents are made before buildUi() attaches fields to them,
// and the listener is added only when the widgets that refresh() touches exist.
Composition2Widget::Composition2Widget(CompControlServices services, QWidget* parent)
    : PageFrame(parent), services_(services.withDefaults()) {
    setObjectName(QStringLiteral("Composition2Widget"));
    _model = createModel<Composition2Model>(this);
    Composition2Model& m = *_model;
    const QString language = services_.appState->language();
    makeController(m.titleTextController, m.speechDataComposition ? m.speechDataComposition->title() : QString());
    makeController(m.keyContentTextController,
                   m.speechDataComposition ? m.speechDataComposition->keyContent() : QString());
    makeController(m.compositionTextController,
                   m.speechDataComposition ? m.speechDataComposition->textInput() : QString());
    makeController(m.scoreTextController, getScoreTextFunction(m.studentResult, language));
    makeController(m.remarkTextController, getRemarkTextFunction(m.studentResult, language));
    // The flows share the model but hold the page itself only as a view, which is why the
    // destructor drops them while the page is still whole.
    flows_ = std::make_unique<Composition2Flows>(_model, services_.forFlows(), static_cast<Composition2View&>(*this));
    connect(flows_.get(), &Composition2Flows::changed, this, &Composition2Widget::refresh);
    // Must be set before buildUi(), which picks the layout from it: a short side of 600 gives two
    // columns, 599 a single one.
    wide_ = services_.screenShortSide() >= 600;
    buildUi();
    for (QPlainTextEdit* field : {titleField_, keyContentField_, compositionField_, scoreField_, remarkField_}) {
        field->installEventFilter(new FocusWatcher(field, [this] { refreshLabels(); }));
        // Watching the document as well as the focus means that text set by code, not only typed
        // text, raises the label.
        connect(field->document(), &QTextDocument::contentsChanged, this, &Composition2Widget::refreshLabels);
    }

    QPointer<Composition2Widget> self(this);
    // The returned handle is kept because the destructor needs it to take the listener off again.
    appStateListener_ = services_.appState->addListener([self] {
        if (self) self->refresh();
    });
    // The page may be gone before its first frame, hence the check. Empty records are put in only
    // where the model has none, so a composition or result already there is kept; the documents
    // are not touched.
    afterFirstFrame(this, [self] {
        if (!self) return;
        std::shared_ptr<Composition2Model> model = self->_model;
        if (!model->speechDataComposition)
            model->speechDataComposition = SpeechDataStruct({.textInput = QString(), .listeningText = QString()});
        if (!model->studentResult) model->studentResult = StudentResultStruct({.fileName = QString()});
        self->refresh();
    });
    // The labels are made without text and the busy sign without a set visibility; this first call
    // supplies both.
    refresh();
}

// Takes the page apart in order: first whatever could call back into it, then the views, then the
// model's documents.
Composition2Widget::~Composition2Widget() {
    services_.appState->removeListener(appStateListener_);
    // The flows go first: a chain still running reaches the page no more.
    flows_.reset();
    // A field losing the focus as it goes must not re-read the others.
    tearingDown_ = true;
    // The fields show the model's documents and the selector reports to its
    // model: the views go before the model releases them.
    const auto children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // Only direct children are listed, because each deletes its own descendants; a recursive list
    // would delete those twice. The filters go with their fields here.
    qDeleteAll(children);
    _model->dispose();
}

// Looks the key up in the current language at each call, with nothing cached, so running refresh()
// is enough to show a new language.
QString Composition2Widget::text(const char* key) const {
    return LWLocalizations(createLocale(services_.languageCode())).getText(QString::fromLatin1(key));
}

QCoro::Task<bool> Composition2Widget::askConsent() { return services_.consent(this); }

void Composition2Widget::notify(const QString& message, const QColor& background) {
    services_.notify(this, message, background);
}

void Composition2Widget::showUploadMessage(const QString& text, bool loading) {
    // The namespace is needed: inside the class the plain name finds this method, which hides the
    // free function. The same holds for hideUploadMessage().
    quillon::showUploadMessage(this, text, loading);
}

void Composition2Widget::hideUploadMessage() { quillon::hideUploadMessage(this); }

// Runs once from the constructor and needs the model's documents, the selector's model and wide_
// to be set already.
void Composition2Widget::buildUi() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    appBar_ = new QFrame(this);
    appBar_->setObjectName(QStringLiteral("composition2AppBar"));
    appBar_->setAutoFillBackground(true);
    QPalette barPalette = appBar_->palette();
    barPalette.setColor(QPalette::Window, kIndigo);
    appBar_->setPalette(barPalette);
    appBar_->setFixedHeight(64);
    auto* bar = new QHBoxLayout(appBar_);
    bar->setContentsMargins(16, 8, 16, 8);
    QPointer<Composition2Widget> self(this);
    // The selector is made inside the scope handed to the builder, and selector_ keeps a pointer
    // to it. A language change goes to onLanguageChanged(), an update of the selector's model to
    // refresh(); both check first that the page is still there.
    QWidget* selectorHost = wrapWithModel(
        _model->levelLanguageComponentModel,
        [this, self](QWidget* scope) {
            selector_ = new LevelLanguageComponentWidget(
                QStringLiteral("Comp"),
                [self]() -> QCoro::Task<void> {
                    if (self) co_await self->onLanguageChanged();
                },
                *services_.appState, scope);
            return selector_;
        },
        [self] {
            if (self) self->refresh();
        },
        true, appBar_);
    bar->addWidget(selectorHost);
    bar->addStretch(1);
    column->addWidget(appBar_);

    inputSection_ = buildInputSection();
    resultSection_ = buildResultSection();
    // Both sections get the same stretch beside a one-pixel divider, so a page 1001 pixels wide
    // gives each about 500. Each side scrolls on its own, so a long result does not move the
    // input.
    if (wide_) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        QScrollArea* left = makeScroll(inputSection_, this);
        QScrollArea* right = makeScroll(resultSection_, this);
        auto* divider = new QFrame(this);
        divider->setObjectName(QStringLiteral("composition2Divider"));
        divider->setFixedWidth(1);
        divider->setAutoFillBackground(true);
        QPalette dividerPalette = divider->palette();
        dividerPalette.setColor(QPalette::Window, theme.alternate());
        divider->setPalette(dividerPalette);
        row->addWidget(left, 1);
        row->addWidget(divider);
        row->addWidget(right, 1);
        scrollAreas_ = {left, right};
        column->addLayout(row, 1);
    } else {
        // On a small screen the two sections share one scroll area, input first. The stretch at
        // the end keeps them at the top when the page is taller than they are.
        auto* body = new QWidget(this);
        auto* stack = new QVBoxLayout(body);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->addWidget(inputSection_);
        stack->addWidget(resultSection_);
        stack->addStretch(1);
        QScrollArea* scroll = makeScroll(body, this);
        scrollAreas_ = {scroll};
        column->addWidget(scroll, 1);
    }
}

// Makes the three editable fields on the model's documents and returns the section for buildUi()
// to place; the label texts come later from refreshLabels().
QWidget* Composition2Widget::buildInputSection() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    Composition2Model& m = *_model;
    auto* section = new QWidget(this);
    section->setObjectName(QStringLiteral("composition2InputSection"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto* panel = new QFrame(section);
    panel->setObjectName(QStringLiteral("composition2TitlePanel"));
    panel->setAutoFillBackground(true);
    QPalette panelPalette = panel->palette();
    panelPalette.setColor(QPalette::Window, QColor(223, 132, 132, 112));
    panel->setPalette(panelPalette);
    auto* panelRow = new QHBoxLayout(panel);
    panelRow->setContentsMargins(8, 8, 8, 8);
    auto* fields = new QVBoxLayout;
    titleLabel_ = makeLabel(theme, panel);
    titleField_ = makeField(m.titleTextController.get(), 1, 1, theme, panel);
    keyContentLabel_ = makeLabel(theme, panel);
    keyContentField_ = makeField(m.keyContentTextController.get(), 2, 5, theme, panel);
    fields->addWidget(titleLabel_);
    fields->addWidget(titleField_);
    fields->addWidget(keyContentLabel_);
    fields->addWidget(keyContentField_);
    panelRow->addLayout(fields, 1);
    auto* panelButtons = new QVBoxLayout;
    fileUploadButton_ = new LoomworkIconButton(
        MaterialIcons::icon(QStringLiteral("upload_file"), Qt::white, 24), 8, 40,
        []() -> QCoro::Task<void> {
            debugLog(QStringLiteral("IconButton pressed ..."));
            co_return;
        },
        kIndigo, std::nullopt, std::nullopt, panel);
    fileUploadButton_->setObjectName(QStringLiteral("composition2FileUploadButton"));
    QPointer<Composition2Widget> self(this);
    // A press runs clear() on the page, provided the page still exists at that moment.
    clearButton_ = new LoomworkIconButton(
        MaterialIcons::icon(QStringLiteral("delete"), theme.primaryText(), 48), 0, 48,
        [self]() -> QCoro::Task<void> {
            if (self) self->clear();
            co_return;
        },
        std::nullopt, std::nullopt, std::nullopt, panel);
    clearButton_->setObjectName(QStringLiteral("composition2ClearButton"));
    panelButtons->addWidget(fileUploadButton_);
    panelButtons->addWidget(clearButton_);
    panelButtons->addStretch(1);
    panelRow->addLayout(panelButtons);
    column->addWidget(panel);

    auto* compositionRow = new QHBoxLayout;
    auto* compositionColumn = new QVBoxLayout;
    compositionLabel_ = makeLabel(theme, section);
    // Between 5 and 10 lines high; longer text scrolls inside the field.
    compositionField_ = makeField(m.compositionTextController.get(), 5, 10, theme, section);
    compositionColumn->addWidget(compositionLabel_);
    compositionColumn->addWidget(compositionField_);
    compositionRow->addLayout(compositionColumn, 1);
    auto* uploadColumn = new QVBoxLayout;
    uploadButton_ = new LoomworkIconButton(
        MaterialIcons::icon(QStringLiteral("upload"), Qt::white, 24), 8, 40,
        [self]() -> QCoro::Task<void> {
            if (self) co_await self->uploadFiles();
        },
        kIndigo, std::nullopt, std::nullopt, section);
    uploadButton_->setObjectName(QStringLiteral("composition2UploadButton"));
    // Made once and kept in the layout; refresh() shows it only while the model's isProcessing is
    // set.
    loadingIndicator_ = new LoadingIndicator(section);
    loadingIndicator_->setFixedSize(48, 48);
    uploadColumn->addWidget(uploadButton_);
    uploadColumn->addWidget(loadingIndicator_);
    uploadColumn->addStretch(1);
    compositionRow->addLayout(uploadColumn);
    column->addLayout(compositionRow);
    column->addStretch(1);
    return section;
}

// Makes the evaluate button, the two result fields and the report button. The actions hold a
// guarded pointer to the page, as the input section's do.
QWidget* Composition2Widget::buildResultSection() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    Composition2Model& m = *_model;
    auto* section = new QWidget(this);
    section->setObjectName(QStringLiteral("composition2ResultSection"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    // The theme is captured by reference, so this helper must not be kept beyond the function.
    auto buttonOptions = [&theme](const QColor& color) {
        LWButtonOptions o;
        o.textStyle = theme.titleSmall();
        o.textStyle.color = QColor(Qt::white);
        o.height = 40;
        o.color = color;
        o.borderRadius = LWCornerRadii::all(8);
        return o;
    };
    QPointer<Composition2Widget> self(this);
    evaluateButton_ = new LWButtonWidget(
        text("9gvlmgbb"), MaterialIcons::icon(QStringLiteral("spellcheck"), Qt::white, 15),
        [self]() -> QCoro::Task<void> {
            if (self) co_await self->evaluate();
        },
        buttonOptions(QColor(238, 139, 96)), section);
    evaluateButton_->setObjectName(QStringLiteral("composition2EvaluateButton"));
    // Stretches the button across the section while its height stays fixed; the report button
    // below is treated alike.
    evaluateButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(evaluateButton_);

    scoreLabel_ = makeLabel(theme, section);
    scoreField_ = makeField(m.scoreTextController.get(), 5, 60, theme, section);
    // Read-only stops the user's typing only: a new result written to the document by code still
    // shows, here and in the remark field.
    scoreField_->setReadOnly(true);
    remarkLabel_ = makeLabel(theme, section);
    remarkField_ = makeField(m.remarkTextController.get(), 5, 60, theme, section);
    remarkField_->setReadOnly(true);
    column->addWidget(scoreLabel_);
    column->addWidget(scoreField_);
    column->addWidget(remarkLabel_);
    column->addWidget(remarkField_);

    reportButton_ = new LWButtonWidget(
        text("z8nt5wox"), MaterialIcons::icon(QStringLiteral("download"), Qt::white, 15),
        [self]() -> QCoro::Task<void> {
            if (self) co_await self->downloadReport();
        },
        buttonOptions(QColor(36, 150, 137)), section);
    reportButton_->setObjectName(QStringLiteral("composition2ReportButton"));
    reportButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(reportButton_);
    column->addStretch(1);
    return section;
}

// Runs on each change of focus or text as well as from refresh(), so it must stay cheap and must
// not change the documents, which would call it again.
void Composition2Widget::refreshLabels() {
    // While the destructor deletes the fields one by one, a focus change could otherwise reach a
    // label or field already gone.
    if (tearingDown_) return;
    applyFloatingLabel(titleLabel_, titleField_, text("0ieltvwa"), text("ragaru5f"));
    applyFloatingLabel(keyContentLabel_, keyContentField_, text("o0nh170p"), text("ij1mv05c"));
    applyFloatingLabel(compositionLabel_, compositionField_, text("2drz2th7"), text("fo8h99qg"));
    applyFloatingLabel(scoreLabel_, scoreField_, text("4zi6m8va"), text("rkd8whxn"));
    applyFloatingLabel(remarkLabel_, remarkField_, text("omvhxxt4"), text("8js314o7"));
}

// Brings the page into line with the language and the model, and may be called as often as needed.
// The field texts are not set here, since the fields follow their documents by themselves.
void Composition2Widget::refresh() {
    refreshLabels();
    evaluateButton_->setButtonText(text("9gvlmgbb"));
    reportButton_->setButtonText(text("z8nt5wox"));
    loadingIndicator_->setVisible(_model->isProcessing);
    update();
}

}  // namespace quillon

#include "moc_composition2_widget.cpp"
