#pragma once
// What the game hub works with, made by start-up's wiring or by a test with
// fakes: the app state (lesson,
// books, cards), the game layer's context (progress, delays, frame clock),
// the room client and the mascot (either may be absent: no room banner or
// badges, no mascot corner), the lesson card rebuild, the preferences store
// of the one-time hint, the tap sound and the haptic pulses.

#include "app/custom_code/games/frame/game_context.h"

#include <QCoro/QCoroTask>

#include <functional>

class QWidget;
#include <memory>

namespace quillon {

class HubMascot;
class HubRoom;
class LWAppState;
class Preferences;
class TimerSource;

enum class HubHaptic { light, medium };

struct GameHubServices {
    LWAppState* appState = nullptr;
    GameContext game;
    HubRoom* room = nullptr;
    HubMascot* mascot = nullptr;
    // The room game page's countdown timers; none: real ones.
    TimerSource* roomTimers = nullptr;
    // Rebuilds the selected lesson's cards and words; may fail by throwing.
    std::function<QCoro::Task<void>()> rebuildLesson;
    // The store of the one-time hint; may throw PreferencesError.
    std::function<std::shared_ptr<Preferences>()> preferences;
    // Starts the tap sound; never fails.
    std::function<void()> tapSound;
    std::function<void(HubHaptic)> haptic;
    // The lead's room dashboard that the room-code banner opens; unset: one over the room's client alone.
    std::function<QWidget*()> makeRoomDashboard;
};

}  // namespace quillon
