/*
 * Lets a screen pass the consent gate by giving it a prompt and a language lookup, both tied to
 * the screen's widget. The gate decides whether to ask; the prompt then shows the question,
 * announces a refusal and hands the answer back. The widget can be destroyed while a coroutine
 * waits, so it is held through QPointer and tested before use.
 */
#include "app/custom_code/widgets/ai_consent_dialog/screen_ai_consent.h"

#include "app/custom_code/widgets/ai_consent_dialog/dialog_ai_consent_prompt.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/widget_util/message_bar.h"

#include <QDebug>
#include <QPointer>
#include <QWidget>

namespace quillon {

QString aiConsentDeclinedText(bool chinese) {
    return chinese ? QStringLiteral("你没有同意，AI 功能保持关闭，没有发送任何内容。下次使用 AI 功能时可以再选择同意。")
                   : QStringLiteral("You did not agree, so the AI features stay off and nothing was sent. You can "
                                    "agree the next time you use one.");
}

namespace {

QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// Asks only while the caller's view is still there: the given prompt, or the
// notice dialog over the view.
class ScreenPrompt : public AiConsentPrompt {
public:
    ScreenPrompt(QPointer<QWidget> view, AiConsentPrompt* given) : view_(std::move(view)), given_(given) {}

    QCoro::Task<std::optional<bool>> ask(bool chinese) override {
        const bool mounted = !view_.isNull();
        qDebug().noquote() << QStringLiteral("[AI_CONSENT] context.mounted=") + boolText(mounted);
        if (!mounted) co_return std::nullopt;
        qDebug().noquote() << QStringLiteral("[AI_CONSENT] Showing dialog...");
        // Constructing this shows nothing; the notice appears when its ask runs. It lives in the
        // coroutine's frame, so it lasts through the wait below.
        DialogAiConsentPrompt dialog(view_.data());
        AiConsentPrompt& prompt = given_ ? *given_ : dialog;
        QCoro::Task<std::optional<bool>> asking = prompt.ask(chinese);
        // An empty answer does not compare equal to false, so just a real refusal is announced.
        // The view is tested again because it can vanish during the wait.
        const std::optional<bool> answer = co_await std::move(asking);
        // A decline is said, so the press that asked does not seem to do nothing.
        if (answer == false && view_) {
            if (auto* host = MessageBarHost::maybeOf(view_.data())) {
                host->hideCurrentMessageBar();
                host->showMessageBar(aiConsentDeclinedText(chinese), QColor(97, 97, 97));
            }
        }
        co_return answer;
    }

private:
    QPointer<QWidget> view_;
    AiConsentPrompt* given_;
};

}  // namespace

QCoro::Task<bool> ensureAiConsent(QWidget* context, AiConsentEnvironment env) {
    const QPointer<QWidget> view(context);
    ScreenPrompt prompt(view, env.prompt);
    const auto languageCode = [&env, view]() -> QString {
        if (view.isNull()) return QString();  // nobody is asked
        if (env.languageCode) return env.languageCode(view.data());
        return LWLocalizations::of(view.data()).locale().languageCode;
    };
    // The gate is awaited here rather than its task returned, because prompt, languageCode and env
    // live in this frame and must outlast it.
    co_return co_await passAiConsentGate(prompt, languageCode, env.preferences);
}

}  // namespace quillon
