/*
 * Makes the app's shared set of game services and picks it for controls that have no room host.
 */
#include "app/custom_code/games/frame/game_context.h"

#include "app/custom_code/games/frame/system_frame_clock.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/registry/room_game_host.h"
#include "app/loomwork/controls/qt_delay_scheduler.h"
#include "app/loomwork/util/random_source.h"

namespace quillon {

GameContext& appGameContext() {
    // Built once, on the first call. Callers get a reference to this one object, so services put
    // in later are seen by all who hold it.
    static GameContext context = [] {
        GameContext c;
        c.progress = &GameProgressService::instance();
        // Alive for the process: never destroyed after the application object.
        c.delays = new QtDelayScheduler;
        c.frames = new SystemFrameClock;
        c.random = new SystemRandomSource;
        return c;
    }();
    return context;
}

const GameContext& gameContextOf(const RoomGameHost* host) { return host ? host->gameContext() : appGameContext(); }

}  // namespace quillon
