#pragma once
// Asks the user for the AI data agreement. The rules ask through it and never
// show anything themselves: the widget side gives the notice dialog over the
// asking screen (DialogAiConsentPrompt); tests answer through a fake.

#include <QCoro/QCoroTask>

#include <optional>

namespace quillon {

class AiConsentPrompt {
public:
    virtual ~AiConsentPrompt() = default;
    // True for agree, false for decline, none when the question closed without
    // an answer (the asking screen went away). The notice is Chinese when
    // `chinese`, English otherwise.
    virtual QCoro::Task<std::optional<bool>> ask(bool chinese) = 0;
};

}  // namespace quillon
