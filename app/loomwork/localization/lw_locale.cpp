/*
 * Turns locale text into an LWLocale and back, and maps an LWLocale to a QLocale. What
 * createLocale splits, toString joins again, and isSupportedLocale looks that joined text up in
 * the list kept by LWLocalizations.
 */
#include "app/loomwork/localization/lw_locale.h"

#include "app/loomwork/localization/lw_localizations.h"

#include <QStringList>

namespace quillon {

QString LWLocale::toString() const {
    QString s = languageCode;
    if (scriptCode) s += QLatin1Char('_') + *scriptCode;
    if (countryCode) s += QLatin1Char('_') + *countryCode;
    return s;
}

QLocale LWLocale::toQLocale() const {
    // Script and country codes are ignored: "zh" and "zh_Hans" both give Simplified Chinese for
    // China.
    if (languageCode == QLatin1String("zh"))
        return QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    if (languageCode == QLatin1String("en")) return QLocale(QLocale::English, QLocale::UnitedStates);
    return QLocale(languageCode);
}

LWLocale createLocale(const QString& language) {
    if (language.contains(QLatin1Char('_'))) {
        const QStringList parts = language.split(QLatin1Char('_'));
        return LWLocale{parts.first(), parts.last(), std::nullopt};
    }
    return LWLocale{language, std::nullopt, std::nullopt};
}

bool isSupportedLocale(const LWLocale& locale) {
    QString s = locale.toString();
    // "en_" parses to an empty script, comes back from toString as "en_" and passes as "en"; plain
    // "zh" is left as it is and refused.
    if (s.endsWith(QLatin1Char('_'))) s.chop(1);
    return LWLocalizations::languages().contains(s);
}

LWLocale platformLocale() {
    const QLocale sys = QLocale::system();
    if (sys.language() == QLocale::Chinese) return createLocale(QStringLiteral("zh_Hans"));
    return createLocale(QStringLiteral("en"));
}

}  // namespace quillon
