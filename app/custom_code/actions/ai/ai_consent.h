#pragma once
// The gate screens pass before they send a pupil's recording, text, image or
// video to an outside AI or speech service. It answers at once once the user
// has agreed; otherwise it shows the data notice and stores the agreement
// under "ai_data_consent_accepted_v3". A refusal is not stored, so the
// notice comes back at the next attempt; a refused gate sends nothing.

#include "app/custom_code/actions/ai/ai_consent_prompt.h"
#include "app/loomwork/prefs/preferences.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace quillon {

inline constexpr char kAiConsentKey[] = "ai_data_consent_accepted_v3";

struct AiConsentEnvironment {
    // The store of the flag; empty: the app's preferences.
    std::shared_ptr<Preferences> preferences;
    // Who asks the user; empty: the notice dialog.
    AiConsentPrompt* prompt = nullptr;
    // The language code of the locale the caller's screens show ("zh",
    // "en"); empty: the app's localisation scope around the caller.
    std::function<QString(const QWidget* context)> languageCode;
};

// The stored flag; false when absent or when the store cannot be read.
QCoro::Task<bool> aiConsentAlreadyAccepted(AiConsentEnvironment env = {});
// Stores true under the key; false when the store could not be written.
QCoro::Task<bool> setAiConsentAccepted(AiConsentEnvironment env = {});

// True when the user has agreed, before or now. A caller whose view is gone
// (a null context) gets false without a notice. The notice is Chinese when
// the locale's language code begins with "zh", English otherwise.
QCoro::Task<bool> ensureAiConsent(QWidget* context, AiConsentEnvironment env = {});

}  // namespace quillon
