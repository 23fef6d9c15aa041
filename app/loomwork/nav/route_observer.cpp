/*
 * Keeps subscribers by route id and turns the navigator's pushes and pops into calls on them. For
 * a push the route below is told it is covered; for a pop the popped route is told first, then the
 * one uncovered.
 */
#include "app/loomwork/nav/route_observer.h"

#include <algorithm>

namespace quillon {

void RouteObserver::subscribe(RouteAware* aware, LWNavigator* navigator, const QWidget* widgetInRoute) {
    if (!aware || !navigator) return;
    const LWRouteInfo* route = navigator->routeOf(widgetInRoute);
    if (!route) return;
    auto& list = subscribers_[route->id];
    // Subscribing again to the same route adds nothing and brings no second didPush().
    if (std::find(list.begin(), list.end(), aware) != list.end()) return;
    list.push_back(aware);
    aware->didPush();
}

void RouteObserver::unsubscribe(RouteAware* aware) {
    for (auto it = subscribers_.begin(); it != subscribers_.end();) {
        auto& list = it->second;
        list.erase(std::remove(list.begin(), list.end(), aware), list.end());
        // Empty lists are dropped; erase() gives the next valid iterator.
        it = list.empty() ? subscribers_.erase(it) : std::next(it);
    }
}

// An object subscribed to two routes counts twice.
int RouteObserver::subscriberCount() const {
    int n = 0;
    for (const auto& [id, list] : subscribers_) n += static_cast<int>(list.size());
    return n;
}

void RouteObserver::didPush(const LWRouteInfo&, const LWRouteInfo* previous) {
    if (!previous) return;
    auto it = subscribers_.find(previous->id);
    if (it == subscribers_.end()) return;
    // Iterates over a copy, as a callback may subscribe or unsubscribe and change the list.
    for (RouteAware* a : std::vector<RouteAware*>(it->second)) a->didPushNext();
}

void RouteObserver::didPop(const LWRouteInfo& route, const LWRouteInfo* previous) {
    if (auto it = subscribers_.find(route.id); it != subscribers_.end()) {
        const auto list = it->second;
        // Removed before the callbacks run, so an unsubscribe() inside didPop() cannot disturb the
        // iteration.
        subscribers_.erase(it);
        for (RouteAware* a : list) a->didPop();
    }
    if (!previous) return;
    if (auto it = subscribers_.find(previous->id); it != subscribers_.end())
        for (RouteAware* a : std::vector<RouteAware*>(it->second)) a->didPopNext();
}

}  // namespace quillon
