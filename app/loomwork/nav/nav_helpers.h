#pragma once
// Navigation helpers reachable from anywhere: the root navigator's key, the
// route observer, going home, a safe pop, and parameter helpers.

#include "app/loomwork/nav/lw_navigator.h"
#include "app/loomwork/nav/route_observer.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class QWidget;

namespace quillon {

NavigatorKey& appNavigatorKey();
RouteObserver& routeObserver();

// Replaces the stack with the route named "Dashboard".
QCoro::Task<void> goHomePage(const QWidget* context);
// Pops when the router can pop; otherwise goes to "/".
void safePop(const QWidget* context);

struct NavParamExtensions {
    // The entries with a value, in their order.
    static QList<QPair<QString, QString>> withoutNulls(const QList<QPair<QString, std::optional<QString>>>& map);
};

// A text parameter as read back: the text itself, none for none; never throws.
std::optional<QString> deserializeParam(const std::optional<QString>& param);

}  // namespace quillon
