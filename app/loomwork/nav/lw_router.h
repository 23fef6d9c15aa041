#pragma once
// The app's router: maps locations and route names to pages on the root
// navigator.
//
// Names match exactly (letter case included); paths match without regard to
// letter case (a trailing "/" is ignored). A location that matches no route
// shows the error page; a name that is not in the table throws
// std::invalid_argument and changes nothing. go() replaces the stack with the
// matched page, push() puts it on top; location() follows pushes too.

#include "app/loomwork/nav/lw_navigator.h"
#include "app/loomwork/nav/lw_route.h"
#include "app/loomwork/notify/watchable.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace quillon {

struct LWRouterConfig {
    std::vector<LWRouterRoute> routes;
    NavigatorKey* navigatorKey = nullptr;
    std::vector<NavigatorObserver*> observers;
    Watchable* refreshListenable = nullptr;
    std::function<QWidget*(QWidget* parent, const LWRouterState& state)> errorBuilder;
    QString initialLocation = QStringLiteral("/");
    // The platform's default route: when it is not "/", it is opened instead of the initial location.
    QString platformDefaultRoute = QStringLiteral("/");
    bool debugLogDiagnostics = false;
    // Answers a new location, or none to stay; applied up to redirectLimit times.
    std::function<std::optional<QString>(const LWRouterState& state)> redirect;
    int redirectLimit = 5;
    std::function<QWidget*(QWidget* page)> pageWrapper;
};

class LWRouter : public QObject {
    Q_OBJECT
public:
    explicit LWRouter(LWRouterConfig config, QObject* parent = nullptr);
    ~LWRouter() override;

    // The router whose navigator holds the widget; throws std::logic_error when there is none.
    static LWRouter* of(const QWidget* context);

    // The navigator widget (made on first call, with the initial page on it).
    LWNavigator* navigator(QWidget* parent = nullptr);

    void go(const QString& location, const QVariant& extra = {});
    void goNamed(const QString& name, const QMap<QString, QString>& queryParameters = {}, const QVariant& extra = {});
    void push(const QString& location, const QVariant& extra = {});
    void pushNamed(const QString& name, const QMap<QString, QString>& queryParameters = {}, const QVariant& extra = {});
    void replace(const QString& location, const QVariant& extra = {});
    bool canPop() const;
    void pop();

    // The location of a named route; throws std::invalid_argument for an unknown name.
    QString namedLocation(const QString& name, const QMap<QString, QString>& queryParameters = {}) const;
    // The location of the top page that the router put there (pushes included).
    QString location() const;
    // The index of the route a location's path matches, -1 when none.
    int matchIndex(const QString& location) const;
    int refreshCount() const { return refreshes_; }

private:
    enum class Mode { go, push, replace };
    void navigate(const QString& location, const QVariant& extra, Mode mode);
    LWRouterState stateFor(const QString& location, const QVariant& extra) const;
    void log(const QString& line) const;
    void refresh();

    LWRouterConfig config_;
    QPointer<LWNavigator> navigator_;
    Watchable::ListenerId refreshId_ = 0;
    int pageCounter_ = 0;
    int refreshes_ = 0;
};

}  // namespace quillon
