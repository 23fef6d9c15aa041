#pragma once
// Where the content packs keep each pack's state: the app state's map of
// pack key to GradeDownloadState. Setting a state notifies whoever listens
// (the reader's download overlay, waiting callers poll it).

#include "app/backend/content/grade_download_state.h"

#include <QString>

#include <optional>

namespace quillon {

class GradeStateStore {
public:
    virtual ~GradeStateStore() = default;

    // The stored state of a pack key; none when the key has no state yet.
    virtual std::optional<GradeDownloadState> gradeState(const QString& key) const = 0;
    // Stores the state under the key, replacing any earlier one, and notifies.
    virtual void setGradeState(const QString& key, const GradeDownloadState& state) = 0;
};

}  // namespace quillon
