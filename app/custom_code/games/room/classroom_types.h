#pragma once
// The values the room client publishes: the local member's role and room,
// the room's sync mode, and a pending room game start.

#include <QString>

namespace quillon {

enum class ClassroomRole { teacher, student };

struct ClassroomInfo {
    ClassroomRole role = ClassroomRole::student;
    QString classroomCode;
    bool operator==(const ClassroomInfo&) const = default;
};

enum class SyncMode { passive, active, locked };

struct GameStartEvent {
    QString gameType;
    QString sessionCode;
    bool operator==(const GameStartEvent&) const = default;
};

}  // namespace quillon
