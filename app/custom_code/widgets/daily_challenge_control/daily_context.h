#pragma once
// What the daily screens (the missions sheet, the daily challenge dashboard
// and the two daily pages) take from the rest of the app: the game services
// (progress, delays, the random source of the learning task), a way to open
// a page by route name and wait until it has closed, and the builder of the
// flash-card deck in daily-challenge mode. appDailyContext() gives the
// program's; tests build their own with fakes.

#include "app/custom_code/games/frame/game_context.h"

#include <QCoro/QCoroTask>
#include <QSize>
#include <QString>

#include <functional>

class QWidget;

namespace quillon {

// The flash-card deck's arguments in daily-challenge mode.
struct DailyDeckArgs {
    QSize size;
    bool hideSettings = false;
    bool hideHeader = false;
    // Awaited once the deck's quiz has passed and the mission is recorded; may be empty.
    std::function<QCoro::Task<void>()> onDailyComplete;
};

using DailyDeckBuilder = std::function<QWidget*(QWidget* parent, const GameContext& game, DailyDeckArgs args)>;

struct DailyContext {
    GameContext game;
    // Opens the page of routeName above the page that holds `from`;
    // completes when that page has closed (at once when it cannot be opened).
    std::function<QCoro::Task<void>(const QWidget* from, QString routeName)> openRoute;
    // Builds the flash-card deck in daily-challenge mode.
    DailyDeckBuilder flipDeck;
    // Opens the lesson picker; empty: the dashboard offers no lesson choice.
    std::function<QCoro::Task<void>(QWidget* from)> chooseLesson;
    // The selected lesson's name as the dashboard shows it; empty: none shown.
    std::function<QString()> lessonName;
};

// The program's flash-card deck for dailyContextWith (start-up's wiring sets
// the real deck); until one is set, the daily stand-in deck.
void setDailyFlipDeck(DailyDeckBuilder builder);

// The program's lesson picker and lesson name for dailyContextWith (start-up's
// wiring sets them); until they are set, the dashboard offers no lesson.
struct DailyLessonChoice {
    std::function<QCoro::Task<void>(QWidget* from)> choose;
    std::function<QString()> lessonName;
};
void setDailyLessonChoice(DailyLessonChoice choice);

// The program's: the app's game context, the router, and the deck set by
// setDailyFlipDeck.
DailyContext appDailyContext();
// The same with the given game services.
DailyContext dailyContextWith(const GameContext& game);

// Pushes the named route on the router above `from` and waits until that
// page has been popped. A widget with no router above it, or a name the
// router does not know, is logged and completes at once.
QCoro::Task<void> openRouteAndWait(const QWidget* from, QString routeName);

}  // namespace quillon
