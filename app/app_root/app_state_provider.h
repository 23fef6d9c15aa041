#pragma once
// Provides the global app state to the view tree: the shell holds it, and a
// screen watching it is repainted (or runs its rebuild) on every notification
// until the screen goes.

#include "app/app_state/lw_app_state.h"

#include <functional>

class QWidget;

namespace quillon {

class AppStateProvider {
public:
    // Marks the shell as the provider of the state.
    static void provide(QWidget* shell, LWAppState* state);
    // The state provided above the widget; throws std::logic_error when there is none.
    static LWAppState& of(const QWidget* context);
    // Calls rebuild (default: repaint) on each notification while the widget lives.
    static void watch(QWidget* widget, std::function<void()> rebuild = {});
};

}  // namespace quillon
