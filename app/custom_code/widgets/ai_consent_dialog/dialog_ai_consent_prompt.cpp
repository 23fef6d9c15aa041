#include "app/custom_code/widgets/ai_consent_dialog/dialog_ai_consent_prompt.h"

#include "app/custom_code/widgets/ai_consent_dialog/ai_consent_dialog.h"

#include <QPointer>
#include <QTimer>

#include <coroutine>
#include <memory>

namespace quillon {

namespace {

// Waits for a dialog's answer: the result it finished with, or none when it
// was destroyed first. The awaiting coroutine is resumed from the event loop.
class DialogOutcome {
public:
    explicit DialogOutcome(QDialog* dialog) : dialog_(dialog) {}
    bool await_ready() const noexcept { return dialog_.isNull(); }
    void await_suspend(std::coroutine_handle<> handle) {
        auto state = state_;
        state->handle = handle;
        const auto settle = [state](std::optional<int> result) {
            if (state->settled) return;
            state->settled = true;
            state->result = result;
            QObject::disconnect(state->finished);
            QObject::disconnect(state->destroyed);
            QTimer::singleShot(0, [state] { state->handle.resume(); });
        };
        state->finished = QObject::connect(dialog_.data(), &QDialog::finished, [settle](int r) { settle(r); });
        state->destroyed = QObject::connect(dialog_.data(), &QObject::destroyed, [settle] { settle(std::nullopt); });
    }
    std::optional<int> await_resume() const { return state_->result; }

private:
    struct State {
        std::coroutine_handle<> handle;
        bool settled = false;
        std::optional<int> result;
        QMetaObject::Connection finished;
        QMetaObject::Connection destroyed;
    };
    QPointer<QDialog> dialog_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace

QCoro::Task<std::optional<bool>> DialogAiConsentPrompt::ask(bool chinese) {
    if (hadParent_ && parent_.isNull()) co_return std::nullopt;
    QPointer<AiConsentDialog> dialog = new AiConsentDialog(chinese, parent_.data());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    const std::optional<int> result = co_await DialogOutcome(dialog);
    // Over a window the notice is not a window of its own, so closing does not delete it.
    // (The answer arrives from the event loop, after the dialog has finished.)
    delete dialog.data();
    if (!result) co_return std::nullopt;
    co_return *result == QDialog::Accepted;
}

}  // namespace quillon
