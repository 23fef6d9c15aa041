#include "app/custom_code/actions/ai/ai_consent.h"

#include "app/custom_code/actions/ai/dialog_ai_consent_prompt.h"
#include "app/loomwork/localization/lw_localizations.h"

#include <QDebug>
#include <QPointer>
#include <QWidget>

namespace quillon {

namespace {

const QString kKey = QString::fromLatin1(kAiConsentKey);

std::shared_ptr<Preferences> storeOf(const AiConsentEnvironment& env) {
    if (env.preferences) return env.preferences;
    try {
        return Preferences::openDefault();
    } catch (const PreferencesError& error) {
        qWarning().noquote() << QStringLiteral("[AI_CONSENT] preferences unavailable: ") +
                                    QString::fromStdString(error.what());
        return nullptr;
    }
}

QString languageCodeOf(const AiConsentEnvironment& env, const QWidget* context) {
    if (env.languageCode) return env.languageCode(context);
    return LWLocalizations::of(context).locale().languageCode;
}

QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace

QCoro::Task<bool> aiConsentAlreadyAccepted(AiConsentEnvironment env) {
    const std::shared_ptr<Preferences> store = storeOf(env);
    co_return store && store->getBool(kKey).value_or(false);
}

QCoro::Task<bool> setAiConsentAccepted(AiConsentEnvironment env) {
    const std::shared_ptr<Preferences> store = storeOf(env);
    co_return store && store->setBool(kKey, true);
}

QCoro::Task<bool> ensureAiConsent(QWidget* context, AiConsentEnvironment env) {
    const QPointer<QWidget> view(context);
    const bool accepted = co_await aiConsentAlreadyAccepted(env);
    qDebug().noquote() << QStringLiteral("[AI_CONSENT] ensureAiConsent called. alreadyAccepted=") + boolText(accepted);
    if (accepted) co_return true;

    const bool mounted = !view.isNull();
    qDebug().noquote() << QStringLiteral("[AI_CONSENT] context.mounted=") + boolText(mounted);
    if (!mounted) co_return false;

    qDebug().noquote() << QStringLiteral("[AI_CONSENT] Showing dialog...");
    const bool chinese = languageCodeOf(env, view.data()).startsWith(QLatin1String("zh"));
    DialogAiConsentPrompt dialog;
    AiConsentPrompt& prompt = env.prompt ? *env.prompt : dialog;
    const std::optional<bool> agreed = co_await prompt.ask(view.data(), chinese);
    if (agreed.value_or(false)) {
        if (!co_await setAiConsentAccepted(env))
            qWarning().noquote() << QStringLiteral("[AI_CONSENT] the agreement could not be stored");
        co_return true;
    }
    co_return false;
}

}  // namespace quillon
