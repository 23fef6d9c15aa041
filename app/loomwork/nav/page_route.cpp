/*
 * Finds a widget's navigator through its parents and pops only if the widget's own route is on
 * top.
 */
#include "app/loomwork/nav/page_route.h"

#include "app/loomwork/nav/lw_navigator.h"

#include <QWidget>

namespace quillon {

LWNavigator* navigatorOf(const QWidget* widget) {
    // The search starts at the parent, so a navigator passed in is not its own answer.
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* nav = qobject_cast<LWNavigator*>(w)) return nav;
    return nullptr;
}

bool canPopRouteOf(const QWidget* widget) {
    LWNavigator* nav = navigatorOf(widget);
    if (!nav || !nav->canPop()) return false;
    const LWRouteInfo* route = nav->routeOf(widget);
    // Ids identify the entry, even when two pages share a name.
    return route && nav->top() && route->id == nav->top()->id;
}

bool popRouteOf(const QWidget* widget) {
    if (!canPopRouteOf(widget)) return false;
    return navigatorOf(widget)->pop();
}

}  // namespace quillon
