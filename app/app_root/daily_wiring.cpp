// Start-up's wiring of the daily challenge: its flash-card deck is the
// program's flash-card screen in daily-challenge mode, with the flash cards'
// services and the settings opened by route.

#include "app/app_root/daily_wiring.h"

#include "app/app_root/cards_wiring.h"
#include "app/app_root/lesson_wiring.h"
#include "app/app_state/lw_app_state.h"
#include "app/custom_code/widgets/daily_challenge_control/daily_context.h"
#include "app/custom_code/widgets/flip_card_control/flip_card_control.h"

namespace quillon {

void installDailyScreens() {
    setDailyLessonChoice({[](QWidget* from) { return chooseLessonFrom(from); },
                          [] { return LWAppState::instance().selectedLesson(); }});
    setDailyFlipDeck([](QWidget* parent, const GameContext&, DailyDeckArgs args) -> QWidget* {
        FlipCardControlOptions o;
        o.hideSettingsButton = args.hideSettings;
        o.isDailyChallenge = true;
        o.onDailyChallengeComplete = std::move(args.onDailyComplete);
        auto* control = new FlipCardControl(std::move(o), appFlipCardEnvironment(), parent);
        openSettingsByRoute(control);
        if (args.size.isValid()) control->resize(args.size);
        return control;
    });
}

}  // namespace quillon
