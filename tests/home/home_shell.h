/*
 * Tests build a FreshStore first, which points the default preferences at a temporary folder and
 * then resets and loads the app state, theme and localization. A HomeShell built after it marks
 * itself with an English locale and light brightness, and turns the given routes into a router
 * whose navigator fills its layout. Later locale and theme changes mark the shell, block until the
 * value is stored, and then schedule a repaint of the whole widget tree.
 */
#pragma once
// A small app root for the home tests: it marks its locale and brightness,
// implements the root control (locale and theme mode are stored as the real
// root stores them) and hosts a router whose table holds the home's pages.

#include "app/app_state/lw_app_state.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/nav/lw_router.h"
#include "app/loomwork/nav/nav_helpers.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/widget_util/app_root_control.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

namespace quillon::test {

class HomeShell : public QWidget, public AppRootControl {
public:
    using Builder = std::function<QWidget*(QWidget*)>;

    explicit HomeShell(std::map<QString, std::pair<QString, Builder>> routes = {},
                       QString initial = QStringLiteral("/privacyPage")) {
        LWLocalizations::markScope(this, createLocale(QStringLiteral("en")));
        LoomworkTheme::markBrightness(this, false);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // Without routes no router is made: router stays null and topPage() returns null.
        if (routes.empty()) return;
        LWRouterConfig config;
        for (const auto& [name, entry] : routes) {
            LWRouterRoute r;
            r.name = name;
            r.path = entry.first;
            // The route's builder can run after this constructor has returned and routes is gone,
            // so it holds its own copies of the builder and the name.
            const Builder b = entry.second;
            const QString routeName = name;
            r.pageBuilder = [b, routeName](QWidget* parent, const LWRouterState&) {
                return LWPage{routeName, routeName, b(parent)};
            };
            config.routes.push_back(r);
        }
        // A route named PrivacyPage also serves as the error page; when it is absent, errorBuilder
        // stays unset.
        const auto errorIt = routes.find(QStringLiteral("PrivacyPage"));
        if (errorIt != routes.end()) {
            const Builder b = errorIt->second.second;
            config.errorBuilder = [b](QWidget* parent, const LWRouterState&) { return b(parent); };
        }
        config.navigatorKey = &appNavigatorKey();
        config.initialLocation = initial;
        router = std::make_unique<LWRouter>(std::move(config));
        layout->addWidget(router->navigator(this));
    }

    void setLocale(const QString& language) override {
        LWLocalizations::markScope(this, createLocale(language));
        QCoro::waitFor(LWLocalizations::storeLocale(language));
        ++localeChanges;
        repaintAll();
    }
    void setThemeMode(ThemeMode mode) override {
        LoomworkTheme::markBrightness(this, mode == ThemeMode::dark);
        QCoro::waitFor(LoomworkTheme::saveThemeMode(mode));
        repaintAll();
    }
    void repaintAll() {
        update();
        for (QWidget* w : findChildren<QWidget*>()) w->update();
    }

    QWidget* topPage() const {
        if (!router || !router->navigator()->top()) return nullptr;
        return router->navigator()->top()->page;
    }

    std::unique_ptr<LWRouter> router;
    int localeChanges = 0;
};

// A fresh preferences folder and app state for each test (a first start).
class FreshStore {
public:
    FreshStore() {
        // The folder is switched before anything is loaded, so the three initialize calls read the
        // empty temporary folder.
        Preferences::resetDefaultInstance();
        Preferences::setDefaultFolder(dir.path());
        LWAppState::resetForTests();
        LoomworkTheme::resetForTests();
        LWLocalizations::resetForTests();
        QCoro::waitFor(LWAppState::instance().initializePersistedState());
        QCoro::waitFor(LoomworkTheme::initialize());
        QCoro::waitFor(LWLocalizations::initialize());
    }
    // The body runs before dir is destroyed, so the default folder has been cleared by the time
    // the temporary one is removed.
    ~FreshStore() {
        LWAppState::resetForTests();
        Preferences::resetDefaultInstance();
        Preferences::setDefaultFolder({});
    }
    // A later start: the same folder read again.
    void restart() {
        // Only the preferences and the app state are reset here; the theme and localization are
        // not.
        Preferences::resetDefaultInstance();
        LWAppState::resetForTests();
        QCoro::waitFor(LWAppState::instance().initializePersistedState());
    }
    std::shared_ptr<Preferences> store() const { return Preferences::openDefault(); }
    QTemporaryDir dir;
};

}  // namespace quillon::test
