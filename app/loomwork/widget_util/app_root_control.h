#pragma once
// What screens may ask of the app root: switch the locale or the theme mode.
// The app root implements it; of() finds it above a widget.

#include "app/loomwork/theme/theme_mode.h"

#include <QString>

#include <stdexcept>

class QWidget;

namespace quillon {

class AppRootControl {
public:
    virtual ~AppRootControl() = default;
    // language: a locale string, "en" or "zh_Hans".
    virtual void setLocale(const QString& language) = 0;
    virtual void setThemeMode(ThemeMode mode) = 0;

    // The app root above (or at) the widget; throws std::logic_error when there is none.
    static AppRootControl* of(const QWidget* context);
    static AppRootControl* maybeOf(const QWidget* context);
};

// setThemeMode of the app root above the widget, which rebuilds the shell and stores the mode.
void setDarkModeSetting(const QWidget* context, ThemeMode mode);
// Switches the app to a locale ("en" or "zh_Hans"): the shell rebuilds in it and stores it.
void setAppLanguage(const QWidget* context, const QString& language);

}  // namespace quillon
