#pragma once
// The app state as the content packs' state store: states live in
// LWAppState::gradeDownloadStates, and every change notifies the app state's
// listeners. It reaches the current app state at each call, so a test that
// makes a new app state does not leave it pointing at the old one.

#include "app/backend/content/grade_state_store.h"

namespace quillon {

class AppStateGradeStore : public GradeStateStore {
public:
    std::optional<GradeDownloadState> gradeState(const QString& key) const override;
    void setGradeState(const QString& key, const GradeDownloadState& state) override;
};

}  // namespace quillon
