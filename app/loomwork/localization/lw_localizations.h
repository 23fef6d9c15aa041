#pragma once
// The two interface languages, English and Simplified Chinese.
//
// An LWLocalizations holds one locale and picks texts for it: a pair of
// texts (getVariableText) or a key of the page table (getText). The app
// shell is the localisation scope: it marks itself with the locale it shows,
// and of() finds that mark above a widget (walking the object parents, which
// for widgets are their parent widgets). The chosen locale is stored under
// "__locale_key__" and restored at the next start. Switching the language is
// the app root's business (setAppLanguage, in the widget helpers).

#include "app/loomwork/localization/lw_locale.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

class QObject;

namespace quillon {

class LWLocalizations {
public:
    explicit LWLocalizations(LWLocale locale) : locale_(std::move(locale)) {}

    // The localisations of the scope above the widget; throws std::logic_error when there is none.
    static LWLocalizations of(const QObject* context);
    // The localisations of the app shell's current locale (English before a shell exists).
    static LWLocalizations current();
    // Marks a widget (the app shell) as the scope showing `locale`.
    static void markScope(QObject* shell, const LWLocale& locale);

    static const QStringList& languages();  // "en", "zh_Hans"

    const LWLocale& locale() const { return locale_; }
    QString languageCode() const { return locale_.toString(); }
    int languageIndex() const;

    QString getVariableText(const std::optional<QString>& enText, const std::optional<QString>& zh_HansText) const;
    QString getText(const QString& key) const;

    // Opens the preferences store; on failure logs "LWLocalizations.init failed: " and keeps no handle.
    static QCoro::Task<void> initialize();
    static QCoro::Task<void> storeLocale(QString language);
    static std::optional<LWLocale> getStoredLocale();
    static void resetForTests();
    static constexpr const char* kLocaleStorageKey = "__locale_key__";

private:
    LWLocale locale_;
};

// The localisation delegate of the app shell: which locales it serves, and the localisations of one.
struct LWLocalizationsDelegate {
    static bool isSupported(const LWLocale& locale) { return isSupportedLocale(locale); }
    static LWLocalizations load(const LWLocale& locale) { return LWLocalizations(locale); }
    static bool shouldReload() { return false; }
};

}  // namespace quillon
