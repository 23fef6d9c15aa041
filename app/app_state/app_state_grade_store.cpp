/*
 * Maps grade lookups and writes onto the app state's own download states.
 */
#include "app/app_state/app_state_grade_store.h"

#include "app/app_state/lw_app_state.h"

namespace quillon {

std::optional<GradeDownloadState> AppStateGradeStore::gradeState(const QString& key) const {
    const auto& states = state_().gradeDownloadStates();
    const auto it = states.constFind(key);
    // A grade with no record gives no value, not a default state.
    if (it == states.constEnd()) return std::nullopt;
    return *it;
}

void AppStateGradeStore::setGradeState(const QString& key, const GradeDownloadState& state) {
    state_().setGradeDownloadState(key, state);
}

}  // namespace quillon
