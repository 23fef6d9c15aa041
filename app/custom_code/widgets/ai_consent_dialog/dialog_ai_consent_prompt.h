#pragma once
// The AI-consent prompt of the running app: shows AiConsentDialog over the
// asking screen and waits for its answer without blocking the event loop. A
// screen that went away before the question gets no notice.

#include "app/custom_code/actions/ai/ai_consent_prompt.h"

#include <QPointer>
#include <QWidget>

namespace quillon {

class DialogAiConsentPrompt : public AiConsentPrompt {
public:
    // The notice covers `parent`'s window; without a parent it is a window of its own.
    explicit DialogAiConsentPrompt(QWidget* parent = nullptr) : parent_(parent), hadParent_(parent != nullptr) {}
    QCoro::Task<std::optional<bool>> ask(bool chinese) override;

private:
    QPointer<QWidget> parent_;
    bool hadParent_;
};

}  // namespace quillon
