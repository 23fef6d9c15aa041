/*
 * Picks interface texts by locale and keeps the chosen locale in the preferences. markScope
 * records the shell's locale twice: as a property that of() finds from a widget, and as a
 * process-wide value that current() reads. The preferences handle is shared by the static methods:
 * until initialize has opened it, storeLocale drops its value and getStoredLocale reports nothing.
 */
#include "app/loomwork/localization/lw_localizations.h"

#include "app/loomwork/localization/translations_map.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/util/debug_log.h"

#include <QObject>
#include <QVariant>

#include <stdexcept>

namespace quillon {

namespace {

constexpr auto kScopeProperty = "quillonLocale";

std::shared_ptr<Preferences>& localeStore() {
    static std::shared_ptr<Preferences> store;
    return store;
}

LWLocale& currentShellLocale() {
    static LWLocale locale{QStringLiteral("en"), std::nullopt, std::nullopt};
    return locale;
}

}  // namespace

const QStringList& LWLocalizations::languages() {
    static const QStringList list = {QStringLiteral("en"), QStringLiteral("zh_Hans")};
    return list;
}

LWLocalizations LWLocalizations::of(const QObject* context) {
    // The nearest mark wins, starting with the context itself. The mark is text, so "zh_Hans" is
    // split again by createLocale.
    for (const QObject* w = context; w; w = w->parent()) {
        const QVariant v = w->property(kScopeProperty);
        if (v.isValid()) return LWLocalizations(createLocale(v.toString()));
    }
    throw std::logic_error("no localisation scope above this widget");
}

LWLocalizations LWLocalizations::current() { return LWLocalizations(currentShellLocale()); }

void LWLocalizations::markScope(QObject* shell, const LWLocale& locale) {
    currentShellLocale() = locale;
    if (shell) shell->setProperty(kScopeProperty, locale.toString());
}

// The position in languages(): "zh_Hans" gives 1, and a locale outside the list falls back to 0,
// English.
int LWLocalizations::languageIndex() const {
    const int i = static_cast<int>(languages().indexOf(languageCode()));
    return i < 0 ? 0 : i;
}

QString LWLocalizations::getVariableText(const std::optional<QString>& enText,
                                         const std::optional<QString>& zh_HansText) const {
    const auto& chosen = languageIndex() == 1 ? zh_HansText : enText;
    return chosen.value_or(QString());
}

// Has no fallback to English, unlike getVariableText: an unknown key, or a locale string the table
// does not hold, gives an empty string.
QString LWLocalizations::getText(const QString& key) const {
    const auto& map = kTranslationsMap();
    auto it = map.find(key);
    if (it == map.end()) return QString();
    return it->value(languageCode());
}

QCoro::Task<void> LWLocalizations::initialize() {
    try {
        localeStore() = co_await Preferences::getInstance();
    } catch (const std::exception& e) {
        // A failed reopening also drops the handle of an earlier call.
        localeStore().reset();
        debugLog(QStringLiteral("LWLocalizations.init failed: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> LWLocalizations::storeLocale(QString language) {
    if (const auto& store = localeStore()) store->setString(QString::fromLatin1(kLocaleStorageKey), language);
    co_return;
}

std::optional<LWLocale> LWLocalizations::getStoredLocale() {
    const auto& store = localeStore();
    if (!store) return std::nullopt;
    const auto stored = store->getString(QString::fromLatin1(kLocaleStorageKey));
    // An empty stored text counts as no choice, as it would otherwise become a locale without a
    // language.
    if (!stored || stored->isEmpty()) return std::nullopt;
    return createLocale(*stored);
}

void LWLocalizations::resetForTests() {
    localeStore().reset();
    currentShellLocale() = LWLocale{QStringLiteral("en"), std::nullopt, std::nullopt};
}

}  // namespace quillon
