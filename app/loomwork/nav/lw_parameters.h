#pragma once
// The parameters handed to a page builder: the router state, the route's
// asynchronous parameter loaders and the values they produced.

#include "app/loomwork/nav/lw_router_state.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quillon {

// Loads one parameter's value from its text; none (or an error) is a failure.
using LWAsyncParam = std::function<QCoro::Task<std::optional<QVariant>>(QString)>;
using LWAsyncParams = QMap<QString, LWAsyncParam>;

class LWParameters {
public:
    LWParameters(LWRouterState state, LWAsyncParams asyncParams = {})
        : state(std::move(state)), asyncParams(std::move(asyncParams)) {}

    LWRouterState state;
    LWAsyncParams asyncParams;
    QVariantMap futureParamValues;

    bool isAsyncParam(const QString& name, const QVariant& value) const;
    bool hasFutures() const;
    // Runs every loader together; true when all of them produced a value.
    QCoro::Task<bool> completeFutures();
};

}  // namespace quillon
