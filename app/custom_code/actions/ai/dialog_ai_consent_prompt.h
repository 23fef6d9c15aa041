#pragma once
// The AI-consent prompt of the running app: shows AiConsentDialog over the
// caller's view and waits for its answer without blocking the event loop.

#include "app/custom_code/actions/ai/ai_consent_prompt.h"

namespace quillon {

class DialogAiConsentPrompt : public AiConsentPrompt {
public:
    QCoro::Task<std::optional<bool>> ask(QWidget* parent, bool chinese) override;
};

}  // namespace quillon
