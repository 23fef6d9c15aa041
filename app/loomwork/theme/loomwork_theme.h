#pragma once
// The app's palette vocabulary: fourteen named colours and eleven text
// styles, in a light and a dark palette (LightModeTheme, DarkModeTheme), and
// the stored theme-mode choice ("__theme_mode__": true dark, false light,
// absent = follow the operating system).
//
// A palette is a small value made fresh on every lookup; of() picks the one
// matching the brightness the app shell shows at a widget (the shell marks
// itself with the brightness it shows; outside a shell the system palette
// decides).

#include "app/loomwork/theme/text_style.h"
#include "app/loomwork/theme/theme_mode.h"
#include "app/loomwork/theme/theme_typography.h"

#include <QCoro/QCoroTask>
#include <QColor>

class QWidget;

namespace quillon {

class LoomworkTheme {
public:
    virtual ~LoomworkTheme() = default;

    // The palette for the brightness shown at the widget.
    static LoomworkTheme of(const QWidget* context);
    // Whether the brightness shown at the widget is dark.
    static bool isDarkAt(const QWidget* context);
    // Marks a widget (the app shell) with the brightness its subtree shows.
    static void markBrightness(QWidget* shell, bool dark);

    // Opens the preferences store for the theme mode; throws when it cannot be opened.
    static QCoro::Task<void> initialize();
    static ThemeMode themeMode();
    static QCoro::Task<void> saveThemeMode(ThemeMode mode);
    // Forgets the store handle (tests: a restart, or a store that failed to open).
    static void resetForTests();
    static constexpr const char* kThemeModeKey = "__theme_mode__";

    // Lets "Inter Tight" resolve to the installed tight-spaced Inter cut.
    static void installFontSubstitutions();

    bool isDark() const { return dark_; }

    QColor primary() const { return c_[0]; }
    QColor secondary() const { return c_[1]; }
    QColor tertiary() const { return c_[2]; }
    QColor alternate() const { return c_[3]; }
    QColor primaryText() const { return c_[4]; }
    QColor secondaryText() const { return c_[5]; }
    QColor primaryBackground() const { return c_[6]; }
    QColor secondaryBackground() const { return c_[7]; }
    QColor accent1() const { return c_[8]; }
    QColor accent4() const { return c_[9]; }
    QColor success() const { return c_[10]; }
    QColor warning() const { return c_[11]; }
    QColor error() const { return c_[12]; }
    QColor info() const { return c_[13]; }

    ThemeTypography typography() const { return ThemeTypography(primaryText(), secondaryText()); }
    TextStyle headlineLarge() const { return typography().headlineLarge(); }
    TextStyle headlineMedium() const { return typography().headlineMedium(); }
    TextStyle headlineSmall() const { return typography().headlineSmall(); }
    TextStyle titleLarge() const { return typography().titleLarge(); }
    TextStyle titleMedium() const { return typography().titleMedium(); }
    TextStyle titleSmall() const { return typography().titleSmall(); }
    TextStyle labelMedium() const { return typography().labelMedium(); }
    TextStyle labelSmall() const { return typography().labelSmall(); }
    TextStyle bodyLarge() const { return typography().bodyLarge(); }
    TextStyle bodyMedium() const { return typography().bodyMedium(); }
    TextStyle bodySmall() const { return typography().bodySmall(); }

protected:
    // The fourteen colours in their fixed order, as 32-bit ARGB.
    LoomworkTheme(bool dark, std::initializer_list<QRgb> colours);

private:
    bool dark_;
    QColor c_[14];
};

class LightModeTheme : public LoomworkTheme {
public:
    LightModeTheme();
};

class DarkModeTheme : public LoomworkTheme {
public:
    DarkModeTheme();
};

}  // namespace quillon
