#pragma once
// A locale as the app names it: a language code, optionally a script code
// and a country code. Its text form joins the present parts with "_"
// ("en", "zh_Hans"); an empty script that is present still adds its "_".

#include <QLocale>
#include <QString>

#include <optional>

namespace quillon {

struct LWLocale {
    QString languageCode;
    std::optional<QString> scriptCode;
    std::optional<QString> countryCode;

    QString toString() const;
    QLocale toQLocale() const;
    bool operator==(const LWLocale&) const = default;
};

// "zh_Hans" gives language "zh" and script "Hans"; a text with several "_"
// gives its first piece as language and its last as script; a text without
// "_" is the language alone.
LWLocale createLocale(const QString& language);

// Whether the locale's text form, less one trailing "_", is "en" or "zh_Hans".
bool isSupportedLocale(const LWLocale& locale);

// The platform's locale resolved among the two supported ones.
LWLocale platformLocale();

}  // namespace quillon
