#pragma once
// What the oral assessment flows need of the screen that shows them: the two
// text fields, the flip between the input and the results side, and the
// language the screen speaks. The screen implements it; tests give a stub.

#include <QString>

namespace quillon::oral {

class OralControlView {
public:
    virtual ~OralControlView() = default;

    // The answer field as the user left it, and the text the flows put in it.
    virtual QString answerText() const = 0;
    virtual void setAnswerText(const QString& text) = 0;
    // The title or topic field.
    virtual QString titleText() const = 0;
    // Empties both fields.
    virtual void clearFields() = 0;

    // Turns to the results side, or back to the input side; nothing where
    // both sides stand side by side.
    virtual void showResultsSide() = 0;
    virtual void showInputSide() = 0;

    // The locale's code ("en", "zh_Hans") and the switch of the app's language.
    virtual QString languageCode() const = 0;
    virtual void setAppLanguage(const QString& code) = 0;
};

}  // namespace quillon::oral
