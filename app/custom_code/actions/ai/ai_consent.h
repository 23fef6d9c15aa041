#pragma once
// The gate screens pass before they send a pupil's recording, text, image or
// video to an outside AI or speech service. It answers at once once the user
// has agreed; otherwise it asks the user through the prompt it is given and
// stores the agreement under "ai_data_consent_accepted_v3". A refusal is not
// stored, so the question comes back at the next attempt; a refused gate
// sends nothing. Screens pass it through ensureAiConsent (widgets/
// ai_consent_dialog), which asks with the notice dialog over the screen.

#include "app/custom_code/actions/ai/ai_consent_prompt.h"
#include "app/loomwork/prefs/preferences.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace quillon {

inline constexpr char kAiConsentKey[] = "ai_data_consent_accepted_v3";

// The stored flag in `preferences` (empty: the app's preferences); false when
// absent or when the store cannot be read.
QCoro::Task<bool> aiConsentAlreadyAccepted(std::shared_ptr<Preferences> preferences = {});
// Stores true under the key; false when the store could not be written.
QCoro::Task<bool> setAiConsentAccepted(std::shared_ptr<Preferences> preferences = {});

// True when the user has agreed, before or now. Without a stored agreement it
// reads languageCode() (the locale the asking screens show: "zh", "en") and
// asks the prompt, in Chinese when the code begins with "zh". The prompt must
// outlive the returned task.
QCoro::Task<bool> passAiConsentGate(AiConsentPrompt& prompt, std::function<QString()> languageCode,
                                    std::shared_ptr<Preferences> preferences = {});

}  // namespace quillon
