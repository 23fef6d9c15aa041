/*
 * Adapts an app route to the page builder the router calls. Without parameters to load, the page
 * is built and returned directly; otherwise an empty holder goes on the stack and buildWhenReady()
 * fills it later.
 */
#include "app/loomwork/nav/lw_route.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace quillon {

namespace {

// Waits for the parameters, then puts the page built with them inside itself.
QCoro::Task<void> buildWhenReady(QPointer<QWidget> holder, std::shared_ptr<LWParameters> params,
                                 std::function<QWidget*(QWidget*, const LWParameters&)> builder) {
    try {
        co_await params->completeFutures();
    } catch (...) {}
    // The holder may have been popped and deleted during the wait; the QPointer is then null and
    // no page is built.
    if (!holder) co_return;
    QWidget* page = builder(holder, *params);
    if (page) holder->layout()->addWidget(page);
}

}  // namespace

LWRouterRoute LWRoute::toRoute() const {
    LWRouterRoute r;
    r.path = path;
    r.name = name;
    // Copies, so the lambda does not depend on this LWRoute staying alive.
    const auto build = builder;
    const auto loaders = asyncParams;
    r.pageBuilder = [build, loaders](QWidget* parent, const LWRouterState& state) {
        // Shared with the waiting coroutine, which needs it after this call has returned.
        auto params = std::make_shared<LWParameters>(state, loaders);
        QWidget* child = nullptr;
        if (params->hasFutures()) {
            auto* holder = new QWidget(parent);
            auto* layout = new QVBoxLayout(holder);
            layout->setContentsMargins(0, 0, 0, 0);
            child = holder;
            buildWhenReady(holder, params, build);
        } else if (build) {
            child = build(parent, *params);
        }
        return LWPage{state.pageKey, state.name, child};
    };
    return r;
}

}  // namespace quillon
