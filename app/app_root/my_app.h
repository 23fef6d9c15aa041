#pragma once
// The app root: owns the router, the current locale and the current theme
// mode; lays the routed pages (each in a presentation host frame) and the
// message area out; provides the global app state to the view tree; and pulls
// a pupil into the room screen when the room starts a game or locks.
//
// Locale and theme mode change only through setLocale and setThemeMode; each
// change restyles the shell at once and is stored for the next start.

#include "app/loomwork/localization/lw_locale.h"
#include "app/loomwork/nav/lw_router.h"
#include "app/loomwork/theme/theme_mode.h"
#include "app/loomwork/widget_util/app_root_control.h"
#include "app/loomwork/notify/watchable.h"

#include <QPalette>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>


namespace quillon {

class FrameAnimation;
class FrameClock;

struct AppContext;
class AppStateNotifier;
class LWAppState;
class MessageBarHost;

class MyApp : public QWidget, public AppRootControl {
    Q_OBJECT
public:
    struct Options {
        QString platformDefaultRoute = QStringLiteral("/");
        int themeAnimationMs = 200;
        // The clock the theme change animates on (it must outlive the app);
        // none: the app's own frame clock. Tests give a manual one and step it.
        FrameClock* themeClock = nullptr;
    };
    explicit MyApp(LWAppState& appState, Options options, QWidget* parent = nullptr);
    explicit MyApp(LWAppState& appState, QWidget* parent = nullptr) : MyApp(appState, Options{}, parent) {}
    ~MyApp() override;

    // The app root above (or at) the widget; throws std::logic_error when there is none.
    static MyApp* of(const QWidget* context);

    void setLocale(const QString& language) override;
    void setThemeMode(ThemeMode mode) override;

    std::optional<LWLocale> locale() const { return _locale; }
    // The locale the shell shows: the forced one, else the platform's among the supported two.
    LWLocale effectiveLocale() const;
    ThemeMode themeMode() const { return _themeMode; }
    bool showsDark() const;
    LWRouter* router() const { return _router.get(); }
    MessageBarHost* messageArea() const { return messages_; }

    static constexpr const char* kTitle = "Quillon";

protected:
    // Escape, Alt+Left and the mouse's back button pop the top page when the
    // navigator can pop, as a system back does; a dialog, a menu or a field
    // that takes the key keeps it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool systemBack();
    void applyLocale();
    void applyTheme(bool animate);
    void onGlobalGameStart();
    void onGlobalSyncModeChange();

    std::optional<LWLocale> _locale;
    ThemeMode _themeMode;
    AppStateNotifier* _appStateNotifier = nullptr;
    // Declared before the router, which builds pages with it.
    std::unique_ptr<AppContext> _context;
    std::unique_ptr<LWRouter> _router;
    MessageBarHost* messages_ = nullptr;
    std::unique_ptr<FrameClock> ownClock_;
    FrameClock* themeClock_ = nullptr;
    std::unique_ptr<FrameAnimation> themeAnimation_;
    int themeAnimationMs_ = 200;
    Watchable::ListenerId gameStartListener_ = 0;
    Watchable::ListenerId syncModeListener_ = 0;
};

// The toolkit's default palettes of each brightness.
QPalette lightShellPalette();
QPalette darkShellPalette();

}  // namespace quillon
