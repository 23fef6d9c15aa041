// Start-up's wiring of the game hub: the program's room client, mascot,
// preferences and sounds, and the lesson rebuild of the word list builder.

#include "app/app_root/game_hub_wiring.h"

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/actions/lessons/lesson_selection_watch.h"
#include "app/custom_code/actions/lessons/lesson_word_list_builder.h"
#include "app/custom_code/actions/playback/playback_actions.h"
#include "app/custom_code/actions/playback/playback_service.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/room/classroom_session_service.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/pages/card/game/game_hub/hub_mascot.h"
#include "app/pages/card/game/game_hub/hub_room.h"

namespace quillon {

namespace {

QCoro::Task<void> rebuildSelectedLesson() {
    QCoro::Task<void> build = LessonSelectionWatch::instance().rebuild();
    co_await std::move(build);
}

QCoro::Task<void> playTap() {
    try {
        co_await playEffect(PlaybackService::instance(), QStringLiteral("assets/audios/flip.mp3"), 0.3);
    } catch (...) {
        // A missing or failing sound is silent.
    }
}

}  // namespace

GameHubServices appGameHubServices(LWAppState& appState, const GameContext& game) {
    static SessionHubRoom room(ClassroomSessionService::instance());
    static ServiceHubMascot mascot(MascotBuddyService::instance(), MascotPictureLoader::instance());
    GameHubServices s;
    s.appState = &appState;
    s.game = game;
    s.room = &room;
    s.mascot = &mascot;
    s.rebuildLesson = rebuildSelectedLesson;
    s.preferences = [] { return Preferences::openDefault(); };
    s.tapSound = [] { playTap(); };
    s.haptic = [](HubHaptic) {};  // no haptic engine on this platform
    return s;
}

void fillAppGameContext() {
    GameContext& c = appGameContext();
    c.appState = &LWAppState::instance();
    c.playback = &PlaybackService::instance();
    c.mascot = &MascotBuddyService::instance();
    if (c.progress) c.calendar = &c.progress->clock();
}

}  // namespace quillon
