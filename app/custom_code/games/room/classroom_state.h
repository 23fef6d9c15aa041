#pragma once
// One parsed "classroom_state" push: an immutable value that replaces the
// previous one on every push (see room_frame_reader.h for how it is read).

#include "app/custom_code/games/room/classroom_lead.h"
#include "app/custom_code/games/room/classroom_student.h"
#include "app/custom_code/games/room/classroom_types.h"
#include "app/custom_code/games/room/current_game.h"
#include "app/custom_code/games/room/presentation_state.h"
#include "app/custom_code/games/room/room_player.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillon {

struct ClassroomState {
    QString classroomCode;
    QList<ClassroomStudent> students;
    std::optional<ClassroomLead> lead;
    bool leadIsPlayer = false;
    CurrentGame currentGame;
    SyncMode syncMode = SyncMode::passive;
    std::optional<qint64> maxSeats;
    bool displayBound = false;
    std::optional<PresentationState> presentation;
    bool isPptSession = false;
    // Whether a lead's socket is in the room ("lead_connected"; a relay that
    // does not say counts as yes).
    bool leadConnected = true;

    // The players of a room game: the lead first when it plays and is known,
    // then every student in the relay's order.
    QList<RoomPlayer> gamePlayers() const;
    bool operator==(const ClassroomState&) const = default;
};

}  // namespace quillon
