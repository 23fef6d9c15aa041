// Start-up's wiring of the daily challenge: its flash-card deck is the
// program's flash-card screen in daily-challenge mode, with the flash cards'
// services and the settings opened by route.

#include "app/app_root/daily_wiring.h"

#include "app/app_root/cards_wiring.h"
#include "app/app_root/lesson_wiring.h"
#include "app/app_state/lw_app_state.h"
#include "app/custom_code/widgets/daily_challenge_control/daily_context.h"
#include "app/custom_code/widgets/flip_card_control/flip_card_control.h"
#include "app/loomwork/nav/lw_router.h"

#include <QCoro/QCoroSignal>
#include <QPointer>

#include <stdexcept>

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
        QPointer<FlipCardControl> self(control);
        control->setSettingsOpener([self]() -> QCoro::Task<void> {
            if (!self) co_return;
            LWRouter* router = nullptr;
            try {
                router = LWRouter::of(self);
            } catch (const std::logic_error&) {
                co_return;
            }
            router->pushNamed(QStringLiteral("Settings"));
            QPointer<QWidget> page = router->navigator()->currentWidget();
            if (page && page != self->window()) co_await qCoro(page.data(), &QObject::destroyed);
        });
        if (args.size.isValid()) control->resize(args.size);
        return control;
    });
}

}  // namespace quillon
