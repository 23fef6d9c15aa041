/*
 * Hands the app state to the view tree through a dynamic property on the shell, which lookups find
 * by climbing the parent chain. A widget must therefore already sit under a provided shell when it
 * asks for the state or starts watching it.
 */
#include "app/app_root/app_state_provider.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <stdexcept>

namespace quillon {

namespace {
constexpr auto kProperty = "quillonAppState";
}

void AppStateProvider::provide(QWidget* shell, LWAppState* state) {
    if (shell) shell->setProperty(kProperty, QVariant::fromValue(static_cast<void*>(state)));
}

LWAppState& AppStateProvider::of(const QWidget* context) {
    for (const QWidget* w = context; w; w = w->parentWidget()) {
        const QVariant v = w->property(kProperty);
        if (v.isValid() && v.value<void*>()) return *static_cast<LWAppState*>(v.value<void*>());
    }
    throw std::logic_error("no app state above this widget");
}

void AppStateProvider::watch(QWidget* widget, std::function<void()> rebuild) {
    if (!widget) return;
    LWAppState& state = of(widget);
    QPointer<QWidget> guard(widget);
    const auto id = state.addListener([guard, rebuild] {
        if (!guard) return;
        if (rebuild)
            rebuild();
        else
            guard->update();
    });
    // Ends the subscription with the widget. The state is captured by reference, so it has to
    // outlive the widgets watching it.
    QObject::connect(widget, &QObject::destroyed, [&state, id] { state.removeListener(id); });
}

}  // namespace quillon
