/*
 * Builds a new player list from one room state on each call, turning a missing avatar into an
 * empty text and flagging only the lead's entry true.
 */
#include "app/custom_code/games/room/classroom_state.h"

namespace quillon {

QList<RoomPlayer> ClassroomState::gamePlayers() const {
    QList<RoomPlayer> players;
    if (leadIsPlayer && lead) {
        players.append(
            RoomPlayer{lead->nickname, lead->packId, lead->avatarJson.value_or(QString()), lead->score, true});
    }
    for (const ClassroomStudent& s : students) {
        players.append(RoomPlayer{s.name, s.packId, s.avatarJson.value_or(QString()), s.score, false});
    }
    return players;
}

}  // namespace quillon
