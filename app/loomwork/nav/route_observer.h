#pragma once
// Tells subscribed controls when their page is covered by a new page or
// uncovered again, so that they can pause and resume (an audio player).

#include "app/loomwork/nav/lw_navigator.h"

#include <map>
#include <vector>

namespace quillon {

class RouteAware {
public:
    virtual ~RouteAware() = default;
    virtual void didPush() {}      // the page was pushed (told at once on subscribing)
    virtual void didPopNext() {}   // the page above was popped: this page shows again
    virtual void didPushNext() {}  // a page was pushed above this one
    virtual void didPop() {}       // this page was popped
};

class RouteObserver : public NavigatorObserver {
public:
    // Subscribes to the route holding `widgetInRoute` on the navigator; nothing when it is on none.
    void subscribe(RouteAware* aware, LWNavigator* navigator, const QWidget* widgetInRoute);
    void unsubscribe(RouteAware* aware);
    int subscriberCount() const;

    void didPush(const LWRouteInfo& route, const LWRouteInfo* previous) override;
    void didPop(const LWRouteInfo& route, const LWRouteInfo* previous) override;

private:
    std::map<int, std::vector<RouteAware*>> subscribers_;  // by route id
};

}  // namespace quillon
