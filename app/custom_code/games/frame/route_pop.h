#pragma once
// Closing the page a game control sits on: its route is popped only while
// that route is the navigator's top page and the navigator can pop.

class QWidget;

namespace quillon {

class LWNavigator;

// The navigator above widget, if any.
LWNavigator* navigatorOf(const QWidget* widget);
// Whether the page holding widget is a page of its navigator that can be popped now.
bool canPopRouteOf(const QWidget* widget);
// Pops the page holding widget under the conditions above; answers whether it did.
bool popRouteOf(const QWidget* widget);

}  // namespace quillon
