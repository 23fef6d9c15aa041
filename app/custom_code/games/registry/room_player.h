#pragma once
// A player of a room game as the room lists it.

#include <QString>

namespace quillon {

struct RoomPlayer {
    QString nickname;
    QString packId;
    QString avatarJson;
    int score = 0;
    bool operator==(const RoomPlayer&) const = default;
};

}  // namespace quillon
