#include "app/custom_code/widgets/ai_consent_dialog/screen_ai_consent.h"

#include "app/custom_code/widgets/ai_consent_dialog/dialog_ai_consent_prompt.h"
#include "app/loomwork/localization/lw_localizations.h"

#include <QDebug>
#include <QPointer>
#include <QWidget>

namespace quillon {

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
        DialogAiConsentPrompt dialog(view_.data());
        AiConsentPrompt& prompt = given_ ? *given_ : dialog;
        co_return co_await prompt.ask(chinese);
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
    co_return co_await passAiConsentGate(prompt, languageCode, env.preferences);
}

}  // namespace quillon
