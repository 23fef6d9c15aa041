/*
 * Decides whether a request may go ahead by looking for a stored agreement first and asking the
 * prompt only when there is none. The gate reads the flag, asks, then writes the flag, in that
 * order. Both flag functions get their store from storeOf(), and a store that cannot be opened
 * reads as no agreement.
 */
#include "app/custom_code/actions/ai/ai_consent.h"

#include <QDebug>

namespace quillon {

namespace {

const QString kKey = QString::fromLatin1(kAiConsentKey);

std::shared_ptr<Preferences> storeOf(std::shared_ptr<Preferences> given) {
    if (given) return given;
    try {
        return Preferences::openDefault();
    } catch (const PreferencesError& error) {
        // Opening failed, so the null store makes both the read and the write below come out false
        // instead of throwing.
        qWarning().noquote() << QStringLiteral("[AI_CONSENT] preferences unavailable: ") +
                                    QString::fromStdString(error.what());
        return nullptr;
    }
}

QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace

QCoro::Task<bool> aiConsentAlreadyAccepted(std::shared_ptr<Preferences> preferences) {
    const std::shared_ptr<Preferences> store = storeOf(std::move(preferences));
    co_return store && store->getBool(kKey).value_or(false);
}

QCoro::Task<bool> setAiConsentAccepted(std::shared_ptr<Preferences> preferences) {
    const std::shared_ptr<Preferences> store = storeOf(std::move(preferences));
    co_return store && store->setBool(kKey, true);
}

QCoro::Task<bool> passAiConsentGate(AiConsentPrompt& prompt, std::function<QString()> languageCode,
                                    std::shared_ptr<Preferences> preferences) {
    // Passed as a copy, because the same store is needed again for the write after the question.
    const bool accepted = co_await aiConsentAlreadyAccepted(preferences);
    qDebug().noquote() << QStringLiteral("[AI_CONSENT] ensureAiConsent called. alreadyAccepted=") + boolText(accepted);
    if (accepted) co_return true;

    const QString language = languageCode ? languageCode() : QString();
    const std::optional<bool> agreed = co_await prompt.ask(language.startsWith(QLatin1String("zh")));
    // A question closed without an answer counts as a refusal here.
    if (!agreed.value_or(false)) co_return false;
    // A failed write is only logged: the user did agree, so this pass still succeeds.
    if (!co_await setAiConsentAccepted(std::move(preferences)))
        qWarning().noquote() << QStringLiteral("[AI_CONSENT] the agreement could not be stored");
    co_return true;
}

}  // namespace quillon
