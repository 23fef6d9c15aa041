#pragma once
// A pack state store that keeps every state it is given, in order, so tests
// see each notification (the progress of a download among them).

#include "app/backend/content/grade_state_store.h"

#include <QList>
#include <QMap>

#include <utility>

namespace quillon::test {

class RecordingGradeStore : public GradeStateStore {
public:
    std::optional<GradeDownloadState> gradeState(const QString& key) const override {
        if (!states.contains(key)) return std::nullopt;
        return states.value(key);
    }
    void setGradeState(const QString& key, const GradeDownloadState& state) override {
        states.insert(key, state);
        history.append({key, state});
    }
    // The statuses stored for one key, in order.
    QList<GradeDownloadState> historyOf(const QString& key) const {
        QList<GradeDownloadState> list;
        for (const auto& [k, state] : history)
            if (k == key) list.append(state);
        return list;
    }
    GradeDownloadStatus statusOf(const QString& key) const { return states.value(key).status; }

    QMap<QString, GradeDownloadState> states;
    QList<std::pair<QString, GradeDownloadState>> history;
};

}  // namespace quillon::test
