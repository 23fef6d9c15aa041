#pragma once
// The activities a pupil's device took in from the presentation add-in: the
// reading of an activity event, the de-duplication of repeated events, and
// the per-room history (newest first, at most 8 entries) kept in the
// preferences store under "classroom_presentation_activity_history_" and the
// room code. The histories of the 10 rooms used most recently are kept: when
// a new room's history is first saved, the histories of older rooms go.
// Stored histories are outside input: a text that is not a JSON list leaves
// the history in memory as it is, and so does a list with an unreadable entry.

#include "app/integrations/powerpoint/power_point_activity.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillon {

class Preferences;

// The data of a "presentation_activity" event: "activity" a readable map
// (at most kMaxActivityBytes as JSON), "slideNumber" an integer or absent.
struct PresentationActivityEvent {
    PowerPointActivity activity;
    std::optional<qint64> slideNumber;
};
std::optional<PresentationActivityEvent> readPresentationActivityEvent(const nlohmann::ordered_json& data);

// One history entry.
struct ReceivedPresentationActivity {
    PowerPointActivity activity;
    std::optional<qint64> slideNumber;
    QDateTime receivedAt;  // local time
    QString dedupKey;

    nlohmann::ordered_json toMap() const;
    // None when "activity" is there but unreadable, or "slideNumber" is not an integer.
    static std::optional<ReceivedPresentationActivity> fromMap(const nlohmann::ordered_json& map);
    bool operator==(const ReceivedPresentationActivity&) const = default;
};

class PresentationActivityHistory {
public:
    static constexpr int kMaxEntries = 8;
    static constexpr int kMaxRooms = 10;
    static inline const QString kKeyPrefix = QStringLiteral("classroom_presentation_activity_history_");
    static QString storageKey(const QString& roomCode) { return kKeyPrefix + roomCode.trimmed(); }

    const QList<ReceivedPresentationActivity>& entries() const { return entries_; }
    const std::optional<QString>& lastKey() const { return lastKey_; }
    // The room code whose history was loaded last (trimmed).
    const QString& loadedRoom() const { return loadedRoom_; }

    // Takes an activity event in: false when its key repeats the last one
    // (nothing changes); otherwise it goes to the front, replacing an entry
    // with the same key, and entries past the eighth go.
    bool take(const PresentationActivityEvent& event, const QDateTime& receivedAt);
    // After "presentation_activity_closed": the same activity sent again is taken in again.
    void forgetLastKey() { lastKey_.reset(); }

    enum class Loaded { nothing, emptied, replaced, kept };
    // Loads the room's stored history (see above); a blank code does nothing.
    Loaded load(const Preferences* prefs, const QString& roomCode);
    // Writes the history under the room's key (a blank code writes nothing);
    // false when the write failed (the history in memory stays as it is).
    bool save(Preferences* prefs, const QString& roomCode) const;

private:
    QList<ReceivedPresentationActivity> entries_;
    std::optional<QString> lastKey_;
    QString loadedRoom_;
};

}  // namespace quillon
