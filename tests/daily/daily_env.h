#pragma once
// What the daily screens' tests share: the game environment of the game
// tests and a daily context whose route opener records the names it is
// asked for (and, for the daily pages, pushes the real page onto the
// window's navigator and waits until it has been popped).

#include "app/custom_code/widgets/daily_challenge_control/daily_context.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/pages/card/game/daily_challenge/daily_challenge_widget.h"
#include "app/pages/card/game/daily_learning_task/daily_learning_task_widget.h"
#include "tests/games/game_env.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QStringList>

namespace quillon::test {

struct DailyEnv {
    DailyEnv() {
        context = dailyContextWith(env.context);
        context.openRoute = [this](const QWidget*, QString name) -> QCoro::Task<void> {
            opened << name;
            QPointer<LWNavigator> nav = navigator;
            if (!nav) co_return;
            QWidget* page = nullptr;
            if (name == QLatin1String("DailyChallenge")) page = new DailyChallengeWidget(context);
            if (name == QLatin1String("DailyLearningTask")) page = new DailyLearningTaskWidget(context);
            if (!page) co_return;
            const int id = nav->push(name, page);
            const auto onStack = [&] {
                for (const LWRouteInfo& r : nav->routes())
                    if (r.id == id) return true;
                return false;
            };
            while (nav && onStack()) co_await qCoro(nav.data(), &LWNavigator::stackChanged);
        };
    }
    GameEnv env;
    DailyContext context;
    QStringList opened;
    QPointer<LWNavigator> navigator;  // where the daily pages open; none: they are only recorded
};

}  // namespace quillon::test
