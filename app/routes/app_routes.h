#pragma once
// The app's twenty-four named routes and the router built from them.

#include "app/app_state/app_state_notifier.h"
#include "app/loomwork/nav/lw_route.h"
#include "app/loomwork/nav/lw_router.h"

#include <functional>
#include <memory>
#include <vector>

namespace quillon {

// The route table, in order.
const std::vector<LWRoute>& appRoutes();

struct RouterOptions {
    // The platform's default route ("/" on this platform).
    QString platformDefaultRoute = QStringLiteral("/");
    // Wraps every routed page (the presentation host frame).
    std::function<QWidget*(QWidget* page)> pageWrapper;
};

// The router of the app root: the table, the root navigator key, the route
// observer, refresh on the notifier, the privacy page for unknown locations,
// the initial location "/privacyPage", and diagnostic logging.
std::unique_ptr<LWRouter> createRouter(AppStateNotifier& appStateNotifier, RouterOptions options = {});

}  // namespace quillon
