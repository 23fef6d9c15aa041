// The program's game hub services: the process's room client, mascot,
// preferences and sounds, and the lesson rebuild start-up installs.

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/actions/playback/playback_actions.h"
#include "app/custom_code/actions/playback/playback_service.h"
#include "app/custom_code/games/room/classroom_session_service.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/pages/card/game/game_hub/game_hub_services.h"
#include "app/pages/card/game/game_hub/hub_mascot.h"
#include "app/pages/card/game/game_hub/hub_room.h"

namespace quillon {

namespace {

std::function<QCoro::Task<void>()>& appRebuild() {
    static std::function<QCoro::Task<void>()> rebuild;
    return rebuild;
}

QCoro::Task<void> playTap() {
    try {
        co_await playEffect(PlaybackService::instance(), QStringLiteral("assets/audios/flip.mp3"), 0.3);
    } catch (...) {
        // A missing or failing sound is silent.
    }
}

}  // namespace

void setAppLessonRebuild(std::function<QCoro::Task<void>()> rebuild) { appRebuild() = std::move(rebuild); }

GameHubServices appGameHubServices(LWAppState& appState, const GameContext& game) {
    static SessionHubRoom room(ClassroomSessionService::instance());
    static ServiceHubMascot mascot(MascotBuddyService::instance());
    GameHubServices s;
    s.appState = &appState;
    s.game = game;
    s.room = &room;
    s.mascot = &mascot;
    s.rebuildLesson = appRebuild();
    s.preferences = [] { return Preferences::openDefault(); };
    s.tapSound = [] { playTap(); };
    s.haptic = [](HubHaptic) {};  // no haptic engine on this platform
    return s;
}

}  // namespace quillon
