#pragma once
// One named route of the app: a name for named navigation, a path, the page
// builder, and (unused by the app's table) asynchronous parameters and child routes.

#include "app/loomwork/nav/lw_parameters.h"

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace quillon {

// A page on the navigator's stack: its key, its route name and its view.
struct LWPage {
    QString key;
    QString name;
    QWidget* child = nullptr;
};

// What the router matches against: a path, a name and the page builder for one navigation.
struct LWRouterRoute {
    QString path;
    QString name;
    std::function<LWPage(QWidget* parent, const LWRouterState& state)> pageBuilder;
};

struct LWRoute {
    QString name;
    QString path;
    LWAsyncParams asyncParams;
    std::function<QWidget*(QWidget* parent, const LWParameters& params)> builder;
    std::vector<LWRoute> routes;

    // The router route: the page is built at once, or once the asynchronous
    // parameters have completed (whatever their outcome) when there are any.
    LWRouterRoute toRoute() const;
};

}  // namespace quillon
