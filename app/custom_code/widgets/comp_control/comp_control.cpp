/*
 * Joins the input fields, the flip card and the flows object that does the work, acting as the
 * view the flows talk to. A change in the flows, in the composition's text or in the app state
 * leads to refresh. Questions, notices and the language switch are passed on to the injected
 * services with this control as their context. Work that waits for an answer holds a QPointer,
 * because the control may be deleted meanwhile.
 */
#include "app/custom_code/widgets/comp_control/comp_control.h"

#include "app/app_state/lw_app_state.h"
#include "app/loomwork/controls/flip_card.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace quillon {

namespace {

// The screen a page lays itself out for is the window it is shown in.
CompControlServices withWindowShortSide(CompControlServices services, QWidget* control) {
    // A measure supplied by the caller wins. Otherwise the window is looked up at each call, since
    // a control under construction may not be in its final window yet; a 1200 by 800 window gives
    // 800, and a deleted control gives 0.
    if (!services.screenShortSide) {
        services.screenShortSide = [control = QPointer<QWidget>(control)] {
            if (!control) return 0;
            const QSize size = control->window()->size();
            return std::min(size.width(), size.height());
        };
    }
    return services;
}

}  // namespace

CompControl::CompControl(double width, double height, std::function<void()> onHome, CompControlServices services,
                         QWidget* parent)
    : QWidget(parent),
      services_(withWindowShortSide(std::move(services), this).withDefaults()),
      onHome_(std::move(onHome)) {
    setFixedSize(static_cast<int>(width), static_cast<int>(height));
    // The flows keep working against this object as their view, so they must not outlive it; the
    // destructor resets them explicitly.
    flows_ = std::make_unique<CompControlFlows>(services_.forFlows(), static_cast<CompControlView&>(*this));
    buildUi();
    connect(flows_.get(), &CompControlFlows::changed, this, [this] { refresh(); });
    connect(_compositionController, &QPlainTextEdit::textChanged, this, [this] {
        // QString counts UTF-16 units, so an emoji outside the basic plane adds 2.
        _charCount = static_cast<int>(_compositionController->toPlainText().size());
        refresh();
    });
    QPointer<CompControl> self(this);
    // The returned handle is kept because the destructor needs it to unregister the listener from
    // the app state.
    appStateListener_ = services_.appState->addListener([self] {
        if (self) self->refresh();
    });
    refresh();
}

CompControl::~CompControl() {
    services_.appState->removeListener(appStateListener_);
    // The flows go first: nothing they still finish reaches a field that is gone.
    flows_.reset();
}

QString CompControl::titleText() const { return _titleController->text(); }

QString CompControl::keyContentText() const { return _keyContentController->toPlainText(); }

QString CompControl::compositionText() const { return _compositionController->toPlainText(); }

void CompControl::setCompositionText(const QString& text) { _compositionController->setPlainText(text); }

void CompControl::clearFields() {
    // With the composition's signals blocked, clearing it does not run the textChanged handler.
    // The count is therefore set to 0 by hand below, and no refresh starts from here.
    const QSignalBlocker blocker(_compositionController);
    _titleController->clear();
    _keyContentController->clear();
    _compositionController->clear();
    _charCount = 0;
}

QCoro::Task<bool> CompControl::askConsent() { return services_.consent(this); }

QCoro::Task<bool> CompControl::confirmDiscard(DiscardQuestion question) {
    return services_.confirmDiscard(this, std::move(question));
}

void CompControl::notify(const QString& message, const QColor& background) {
    services_.notify(this, message, background);
}

void CompControl::setAppLanguage(const QString& code) { services_.setLanguage(this, code); }

QCoro::Task<> CompControl::askToClearAll() {
    QPointer<CompControl> self(this);
    if (flows_->isProcessing()) co_return;
    // Fields holding only spaces or line breaks count as empty, so without results they are
    // cleared without a question.
    const bool work = !titleText().trimmed().isEmpty() || !keyContentText().trimmed().isEmpty() ||
                      !compositionText().trimmed().isEmpty() || hasResults();
    if (work) {
        const DiscardQuestion question =
            discardQuestion(isChinese(), QStringLiteral("The title, the topic, the composition and its results"),
                            QStringLiteral("标题、主题、作文和评估结果"), QStringLiteral("Clear"), QStringLiteral("清除"));
        QCoro::Task<bool> asking = confirmDiscard(question);
        const bool discard = co_await std::move(asking);
        // The control can be deleted while the question is open, so self is tested before any
        // member is used again.
        if (!self || !discard) co_return;
    }
    flows_->clearAll();
}

void CompControl::runFlow(QCoro::Task<> (CompControl::*flow)()) {
    // The task runs on by itself; the control's guard below keeps the
    // flow from touching a control that is gone.
    [](QPointer<CompControl> self, QCoro::Task<> (CompControl::*f)()) -> QCoro::Task<> {
        if (self) co_await (self.data()->*f)();
    }(QPointer<CompControl>(this), flow);
}

void CompControl::flipToResults() {
    // toggleCard flips whichever side is up, so the flag must match the card. A second call in a
    // row returns here instead of turning the card back, and without a card the flag stays
    // unchanged.
    if (_showingResults || !_flipCardKey) return;
    _flipCardKey->toggleCard();
    _showingResults = true;
}

void CompControl::flipToInput() {
    if (!_showingResults || !_flipCardKey) return;
    _flipCardKey->toggleCard();
    _showingResults = false;
}

}  // namespace quillon

#include "moc_comp_control.cpp"
