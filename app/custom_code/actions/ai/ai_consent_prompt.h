#pragma once
// Asks the user for the AI data agreement. The app shows AiConsentDialog;
// tests answer through a fake.

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

namespace quillon {

class AiConsentPrompt {
public:
    virtual ~AiConsentPrompt() = default;
    // True for agree, false for decline, none when the notice closed without
    // an answer (its parent went away).
    virtual QCoro::Task<std::optional<bool>> ask(QWidget* parent, bool chinese) = 0;
};

}  // namespace quillon
