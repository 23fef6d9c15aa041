/*
 * Turns the text of parameters that have a loader into values. completeFutures() starts the
 * loaders, awaits them in turn and files the results in futureParamValues, while the router state
 * keeps the original text.
 */
#include "app/loomwork/nav/lw_parameters.h"

#include <vector>

namespace quillon {

// Only text is loaded: a value of another type, such as an object from the extra map, counts as
// ready even when its name has a loader.
bool LWParameters::isAsyncParam(const QString& name, const QVariant& value) const {
    return asyncParams.contains(name) && value.typeId() == QMetaType::QString;
}

bool LWParameters::hasFutures() const {
    const QVariantMap all = state.allParams();
    for (auto it = all.begin(); it != all.end(); ++it)
        if (isAsyncParam(it.key(), it.value())) return true;
    return false;
}

QCoro::Task<bool> LWParameters::completeFutures() {
    const QVariantMap all = state.allParams();
    std::vector<std::pair<QString, QCoro::Task<std::optional<QVariant>>>> running;
    bool ok = true;
    // Tasks start when made, so all loaders run together before the first await.
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (!isAsyncParam(it.key(), it.value())) continue;
        try {
            running.emplace_back(it.key(), asyncParams.value(it.key())(it.value().toString()));
        } catch (...) {
            ok = false;
        }
    }
    // A failure only clears ok and the loop goes on, so with three loaders and one failing, the
    // other two values are still stored.
    for (auto& [name, task] : running) {
        try {
            std::optional<QVariant> v = co_await task;
            if (v)
                futureParamValues.insert(name, *v);
            else
                ok = false;
        } catch (...) {
            ok = false;
        }
    }
    co_return ok;
}

}  // namespace quillon
