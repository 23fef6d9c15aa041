#pragma once
// The room client: the one owner of the device's connection to the classroom
// relay. The rest of the app observes it through value notifiers, which
// notify synchronously and only on a change of value:
//   classroomInfo   the local member's role and room code, none outside a room
//   syncMode        the room's sync mode (passive at start)
//   gameStartEvent  a room game the pupil should be pulled into, or none
//   serverActive    whether the room-game server answered its status poll

#include "app/custom_code/games/room/classroom_types.h"
#include "app/loomwork/notify/change_notifier.h"

#include <optional>

namespace quillon {

class ClassroomSessionService {
public:
    static ClassroomSessionService& instance();

    ValueNotifier<std::optional<ClassroomInfo>> classroomInfo;
    ValueNotifier<SyncMode> syncMode{SyncMode::passive};
    ValueNotifier<std::optional<GameStartEvent>> gameStartEvent;
    ValueNotifier<bool> serverActive{false};

    // The pupil room screen calls it once it has opened the game.
    void clearGameStartEvent() { gameStartEvent.setValue(std::nullopt); }

    // Tests: back to no room, passive, no game start.
    void resetForTests();

private:
    ClassroomSessionService() = default;
};

}  // namespace quillon
