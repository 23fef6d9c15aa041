/*
 * Assembles the DailyContext that the daily screens work with. The setters store the deck builder
 * and lesson functions in program-wide slots; dailyContextWith copies them as they are at that
 * moment, so a later change does not reach a context already built. openRouteAndWait turns a
 * pushed page into something to await by watching the navigator's stack.
 */
#include "app/custom_code/widgets/daily_challenge_control/daily_context.h"

#include "app/custom_code/widgets/daily_challenge_control/daily_flip_deck_stand_in.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/loomwork/nav/lw_router.h"

#include <QCoro/QCoroSignal>
#include <QDebug>
#include <QPointer>

#include <exception>

namespace quillon {

namespace {

bool onStack(const LWNavigator& nav, int id) {
    for (const LWRouteInfo& r : nav.routes())
        if (r.id == id) return true;
    return false;
}

DailyDeckBuilder& programDeck() {
    static DailyDeckBuilder builder;
    return builder;
}

DailyLessonChoice& programLessonChoice() {
    static DailyLessonChoice choice;
    return choice;
}

}  // namespace

void setDailyFlipDeck(DailyDeckBuilder builder) { programDeck() = std::move(builder); }

void setDailyLessonChoice(DailyLessonChoice choice) { programLessonChoice() = std::move(choice); }

DailyContext dailyContextWith(const GameContext& game) {
    DailyContext c;
    c.game = game;
    c.openRoute = [](const QWidget* from, QString routeName) { return openRouteAndWait(from, std::move(routeName)); };
    c.flipDeck = programDeck();
    c.chooseLesson = programLessonChoice().choose;
    c.lessonName = programLessonChoice().lessonName;
    // Keeps flipDeck callable when no builder has been set.
    if (!c.flipDeck)
        c.flipDeck = [](QWidget* parent, const GameContext& g, DailyDeckArgs args) -> QWidget* {
            return new DailyFlipDeckStandIn(g, std::move(args), parent);
        };
    return c;
}

DailyContext appDailyContext() { return dailyContextWith(appGameContext()); }

QCoro::Task<void> openRouteAndWait(const QWidget* from, QString routeName) {
    QPointer<LWNavigator> nav;
    int id = 0;
    try {
        LWRouter* router = LWRouter::of(from);
        nav = router->navigator();
        router->pushNamed(routeName);
        if (!nav || !nav->top()) co_return;
        // Waiting goes by id, not by top(), so further pages opened over this one do not end it. A
        // stackChanged signal just causes another look at the stack, and a destroyed navigator
        // ends the wait through the QPointer.
        id = nav->top()->id;
    } catch (const std::exception& e) {
        qWarning().noquote() << "[Daily] cannot open" << routeName << ":" << e.what();
        co_return;
    }
    while (nav && onStack(*nav, id)) co_await qCoro(nav.data(), &LWNavigator::stackChanged);
}

}  // namespace quillon
