/*
 * Holds the shared navigator key and route observer, and small helpers that find the router from a
 * widget. goHomePage() and safePop() therefore need a widget below the router's navigator, or
 * LWRouter::of() throws.
 */
#include "app/loomwork/nav/nav_helpers.h"

#include "app/loomwork/nav/lw_router.h"
#include "app/loomwork/util/debug_log.h"

namespace quillon {

NavigatorKey& appNavigatorKey() {
    // Made on the first call; later calls give the same object.
    static NavigatorKey key;
    return key;
}

RouteObserver& routeObserver() {
    static RouteObserver observer;
    return observer;
}

QCoro::Task<void> goHomePage(const QWidget* context) {
    // Nothing is awaited, so the navigation is done when the call returns; an exception is kept in
    // the task for whoever awaits it.
    LWRouter::of(context)->goNamed(QStringLiteral("Dashboard"));
    co_return;
}

void safePop(const QWidget* context) {
    LWRouter* router = LWRouter::of(context);
    if (router->canPop())
        router->pop();
    else
        router->go(QStringLiteral("/"));
}

QList<QPair<QString, QString>> NavParamExtensions::withoutNulls(
    const QList<QPair<QString, std::optional<QString>>>& map) {
    QList<QPair<QString, QString>> out;
    // Present but empty text is kept.
    for (const auto& [k, v] : map)
        if (v) out.append({k, *v});
    return out;
}

std::optional<QString> deserializeParam(const std::optional<QString>& param) {
    try {
        if (!param) return std::nullopt;
        return *param;
    } catch (const std::exception& e) {
        debugLog(QStringLiteral("Error deserializing parameter: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

}  // namespace quillon
