#pragma once
// The app state as the content packs' state store: states live in
// LWAppState::gradeDownloadStates, and every change notifies the app state's
// listeners. It asks the given function for the app state at each call, so
// start-up can hand it the program's state of the moment (a test that makes
// a new app state does not leave it pointing at the old one).

#include "app/backend/content/grade_state_store.h"

#include <functional>

namespace quillon {

class LWAppState;

class AppStateGradeStore : public GradeStateStore {
public:
    explicit AppStateGradeStore(std::function<LWAppState&()> state) : state_(std::move(state)) {}

    std::optional<GradeDownloadState> gradeState(const QString& key) const override;
    void setGradeState(const QString& key, const GradeDownloadState& state) override;

private:
    std::function<LWAppState&()> state_;
};

}  // namespace quillon
