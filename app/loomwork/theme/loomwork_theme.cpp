/*
 * Chooses the light or dark colour table for a widget and keeps the user's mode in a preferences
 * store. of() asks isDarkAt(), which looks for a mark that markBrightness() left on the widget or
 * an ancestor. The store handle is one static shared by the mode functions; until initialize() has
 * completed, themeMode() answers system and saveThemeMode() does nothing.
 */
#include "app/loomwork/theme/loomwork_theme.h"

#include "app/loomwork/prefs/preferences.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace quillon {

namespace {

constexpr auto kBrightnessProperty = "quillonThemeBrightness";

std::shared_ptr<Preferences>& themePrefs() {
    static std::shared_ptr<Preferences> prefs;
    return prefs;
}

}  // namespace

// List order is the index order the colour accessors rely on. Entries past the fourteenth are
// dropped, and missing ones stay invalid colours. fromRgba keeps the alpha byte, so 0x4C4B39EF has
// alpha 76 of 255.
LoomworkTheme::LoomworkTheme(bool dark, std::initializer_list<QRgb> colours) : dark_(dark) {
    int i = 0;
    for (QRgb c : colours) {
        if (i >= 14) break;
        c_[i++] = QColor::fromRgba(c);
    }
}

LightModeTheme::LightModeTheme()
    : LoomworkTheme(false, {0xFF4B39EF, 0xFF39D2C0, 0xFFEE8B60, 0xFFE0E3E7, 0xFF14181B, 0xFF57636C, 0xFFF1F4F8,
                            0xFFFFFFFF, 0x4C4B39EF, 0xCCFFFFFF, 0xFF249689, 0xFFF9CF58, 0xFFFF5963, 0xFFFFFFFF}) {}

DarkModeTheme::DarkModeTheme()
    : LoomworkTheme(true, {0xFF4B39EF, 0xFF39D2C0, 0xFFEE8B60, 0xFF262D34, 0xFFFFFFFF, 0xFF95A1AC, 0xFF1D2428,
                           0xFF14181B, 0x4C4B39EF, 0xB2262D34, 0xFF249689, 0xFFF9CF58, 0xFFFF5963, 0xFFFFFFFF}) {}

// The nearest mark wins, starting with the widget itself. A null context goes straight to the
// system palette, where a lightness below 128 of 255 counts as dark.
bool LoomworkTheme::isDarkAt(const QWidget* context) {
    for (const QWidget* w = context; w; w = w->parentWidget()) {
        const QVariant v = w->property(kBrightnessProperty);
        if (v.isValid()) return v.toString() == QLatin1String("dark");
    }
    // No shell above: the system palette's window colour decides.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

void LoomworkTheme::markBrightness(QWidget* shell, bool dark) {
    if (shell) shell->setProperty(kBrightnessProperty, dark ? QStringLiteral("dark") : QStringLiteral("light"));
}

// Returning by value cuts the palette down to the base class, which loses nothing as long as the
// derived classes add no fields or overrides.
LoomworkTheme LoomworkTheme::of(const QWidget* context) {
    if (isDarkAt(context)) return DarkModeTheme();
    return LightModeTheme();
}

QCoro::Task<void> LoomworkTheme::initialize() {
    // Done before the await, so the font names resolve even when opening the store throws.
    installFontSubstitutions();
    themePrefs() = co_await Preferences::getInstance();
}

ThemeMode LoomworkTheme::themeMode() {
    const auto& prefs = themePrefs();
    if (!prefs) return ThemeMode::system;
    const auto dark = prefs->getBool(QString::fromLatin1(kThemeModeKey));
    // Tests whether a value is stored, not the value itself: a stored false means light.
    if (!dark) return ThemeMode::system;
    return *dark ? ThemeMode::dark : ThemeMode::light;
}

QCoro::Task<void> LoomworkTheme::saveThemeMode(ThemeMode mode) {
    const auto& prefs = themePrefs();
    if (!prefs) co_return;
    const QString key = QString::fromLatin1(kThemeModeKey);
    switch (mode) {
    // System is stored as the absence of the key, which themeMode() reads back as system.
    case ThemeMode::system: prefs->remove(key); break;
    case ThemeMode::dark: prefs->setBool(key, true); break;
    case ThemeMode::light: prefs->setBool(key, false); break;
    }
    co_return;
}

void LoomworkTheme::resetForTests() { themePrefs().reset(); }

void LoomworkTheme::installFontSubstitutions() {
    // Debian ships Inter 4 whose tight-spaced display cut is "Inter Display";
    // it stands in for "Inter Tight". Fonts are never fetched at run time.
    static bool done = false;
    if (done) return;
    done = true;
    // Substitutes are tried in the order added, so plain Inter serves only where the display cut
    // is not installed.
    QFont::insertSubstitution(QStringLiteral("Inter Tight"), QStringLiteral("Inter Display"));
    QFont::insertSubstitution(QStringLiteral("Inter Tight"), QStringLiteral("Inter"));
}

}  // namespace quillon
