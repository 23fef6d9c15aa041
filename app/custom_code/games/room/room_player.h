#pragma once
// A player of a room game as the room lists it.

#include <QString>

namespace quillon {

struct RoomPlayer {
    QString nickname;
    QString packId;
    QString avatarJson;  // null when the room holds none
    qint64 score = 0;
    bool isLead = false;  // the room's lead, when the lead plays
    bool operator==(const RoomPlayer&) const = default;
};

}  // namespace quillon
