/*
 * Finds the app root by climbing the parent widgets and passes theme and language changes on to
 * it.
 */
#include "app/loomwork/widget_util/app_root_control.h"

#include <QWidget>

namespace quillon {

AppRootControl* AppRootControl::maybeOf(const QWidget* context) {
    // AppRootControl is not a QWidget, so this cast succeeds only on a widget whose class also
    // derives from it; a null context finds nothing.
    for (const QWidget* w = context; w; w = w->parentWidget())
        if (auto* root = dynamic_cast<AppRootControl*>(const_cast<QWidget*>(w))) return root;
    return nullptr;
}

AppRootControl* AppRootControl::of(const QWidget* context) {
    if (auto* root = maybeOf(context)) return root;
    throw std::logic_error("no app root above this widget");
}

void setDarkModeSetting(const QWidget* context, ThemeMode mode) { AppRootControl::of(context)->setThemeMode(mode); }

void setAppLanguage(const QWidget* context, const QString& language) {
    AppRootControl::of(context)->setLocale(language);
}

}  // namespace quillon
