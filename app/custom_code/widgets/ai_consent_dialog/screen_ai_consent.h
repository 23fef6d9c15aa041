#pragma once
// The AI-consent gate as screens pass it: the question is the notice dialog
// over the asking screen, in the language of the localisation scope around
// it. A screen whose view is gone (a null context) gets false without a
// notice, unless the user agreed before.

#include "app/custom_code/actions/ai/ai_consent.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace quillon {

struct AiConsentEnvironment {
    // The store of the flag; empty: the app's preferences.
    std::shared_ptr<Preferences> preferences;
    // Who asks the user; empty: the notice dialog over the caller's view.
    AiConsentPrompt* prompt = nullptr;
    // The language code of the locale the caller's screens show ("zh",
    // "en"); empty: the app's localisation scope around the caller.
    std::function<QString(const QWidget* context)> languageCode;
};

// True when the user has agreed, before or now (passAiConsentGate).
QCoro::Task<bool> ensureAiConsent(QWidget* context, AiConsentEnvironment env = {});

}  // namespace quillon
