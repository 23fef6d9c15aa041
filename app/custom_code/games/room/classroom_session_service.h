#pragma once
// The room client: the one owner of the device's connection to the classroom
// relay. The rest of the app observes it through value notifiers, which
// notify synchronously and only on a change of value:
//   classroomInfo   the local member's role and room code, none outside a room
//   syncMode        the room's sync mode (passive at start)
//   gameStartEvent  a room game the pupil should be pulled into, or none
//   serverActive    whether the room-game server answered its status poll
//
// The status poll asks the game-status host (the deployment setting
// "gameStatusHost") for "/marnik-game/status" at once and then every 5 seconds;
// a 200 reply holding a JSON object sets serverActive to whether its "active"
// is true. Anything else (another status, a time-out after 4 seconds, a
// network error, a body that is not an object, no host configured) leaves the
// value as it was.

#include "app/custom_code/games/room/classroom_types.h"
#include "app/loomwork/notify/change_notifier.h"

#include <QPointer>

#include <optional>

class QNetworkAccessManager;
class QTimer;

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

    // Starts the status poll when none runs; a second call changes nothing.
    void startStatusPolling();
    // Cancels the poll; nothing happens when none runs.
    void stopStatusPolling();
    bool isStatusPolling() const;
    // How many checks have ended, answered or not (for tests and diagnostics).
    int finishedStatusChecks() const { return finishedStatusChecks_; }

    static constexpr int kStatusPeriodMs = 5000;
    static constexpr int kStatusTimeoutMs = 4000;

    // Tests: back to no room, passive, no game start, no poll.
    void resetForTests();

private:
    ClassroomSessionService() = default;
    void checkStatus();

    // Owned by the application object, so they go with it and never outlive it.
    QPointer<QTimer> statusTimer_;
    QPointer<QNetworkAccessManager> network_;
    int finishedStatusChecks_ = 0;
};

}  // namespace quillon
