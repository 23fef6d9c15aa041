#pragma once
// What the exam flows need of the screen that shows them: its language and
// the switch of the app's language. The screen implements it; tests a stub.

#include <QString>

namespace quillon::oral_exam {

class OralExamView {
public:
    virtual ~OralExamView() = default;
    // The current locale's language code ("en", "zh").
    virtual QString languageCode() const = 0;
    // Makes the app speak the locale ("en", "zh_Hans").
    virtual void setAppLanguage(const QString& code) = 0;
};

}  // namespace quillon::oral_exam
