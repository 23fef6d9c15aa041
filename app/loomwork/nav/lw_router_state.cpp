/*
 * Merges the parameters of one navigation into a single map by inserting them source by source: an
 * id of 1 in the query and 2 in the extra map comes out as 2.
 */
#include "app/loomwork/nav/lw_router_state.h"

namespace quillon {

QVariantMap LWRouterState::allParams() const {
    QVariantMap all;
    for (auto it = pathParameters.begin(); it != pathParameters.end(); ++it) all.insert(it.key(), it.value());
    for (auto it = queryParameters.begin(); it != queryParameters.end(); ++it) all.insert(it.key(), it.value());
    const QVariantMap extras = extraMap();
    for (auto it = extras.begin(); it != extras.end(); ++it) all.insert(it.key(), it.value());
    return all;
}

QVariantMap LWRouterState::extraMap() const {
    // The exact type is tested, so a value merely convertible to a map yields no parameters.
    if (extra.typeId() == QMetaType::QVariantMap) return extra.toMap();
    return {};
}

}  // namespace quillon
