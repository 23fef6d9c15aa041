#pragma once
// A page's place on its navigator, found from any widget on it: whether the
// page is the navigator's top page and can be popped now, and popping it
// under that condition only (a page that is no longer on top never pops the
// page above it).

class QWidget;

namespace quillon {

class LWNavigator;

// The navigator above widget, if any.
LWNavigator* navigatorOf(const QWidget* widget);
// Whether the page holding widget is the top page of its navigator and can be popped now.
bool canPopRouteOf(const QWidget* widget);
// Pops the page holding widget under the conditions above; answers whether it did.
bool popRouteOf(const QWidget* widget);

}  // namespace quillon
