/*
 * Fills the services from the app's singletons and game context; the fields it does not set keep
 * their null defaults.
 */
#include "app/custom_code/widgets/classroom_quiz/quiz_screen_services.h"

#include "app/app_state/lw_app_state.h"
#include "app/backend/timers/real_timer_source.h"
#include "app/custom_code/actions/classroom_game/classroom_game_service.h"
#include "app/custom_code/games/data/game_data_provider.h"
#include "app/custom_code/games/frame/game_context.h"

namespace quillon {

QuizScreenServices appQuizScreenServices() {
    // Static, because the screens keep the pointer after this function has returned.
    static RealTimerSource timers;
    const GameContext& games = appGameContext();
    QuizScreenServices s;
    s.quiz = &ClassroomGameService::instance();
    s.timers = &timers;
    s.frames = games.frames;
    s.random = games.random;
    LWAppState* state = games.appState;
    // The lesson is read at each call, not here, so a later call sees the characters of that
    // moment.
    s.characters = [state] {
        return GameDataProvider::getCurrentCharacters(state ? *state : LWAppState::instance(), true);
    };
    return s;
}

}  // namespace quillon
