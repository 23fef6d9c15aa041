#pragma once
// The time a solo game runs on: the frame clock and the delay scheduler of
// the context it was given, except that they stand still while the game is
// held (the exit question holds it while it is open). Held, no frame reaches
// a listener, no delayed step falls due and the time reads the same; let go,
// everything goes on from where it stood, so a game's loop, countdowns and
// animations lose nothing and gain nothing under the question.
//
// A time belongs to an owner (the game's page, or its control when the hub
// opens the control itself); holdGameTime() finds the time of the nearest
// owner above a widget. Objects outside the owner (a dialog the game opened,
// a step still pending) may keep using the time after the owner has gone:
// it then runs on the base clocks unheld, and is only given to another game
// once nothing listens to it and nothing is pending on it. Times are kept for
// the process and reused, never freed, so no late caller meets a freed clock.

#include "app/custom_code/games/frame/game_context.h"

#include <QPointer>

class QObject;
class QWidget;

namespace quillon {

class PausableGameTime {
public:
    // A copy of base whose frames and delays are a time of owner's (an empty
    // clock or scheduler stays empty). With no owner, the time waits for
    // own() before anything else may take it.
    static GameContext take(const GameContext& base, QObject* owner = nullptr);
    // Gives the time of a context made by take() its owner.
    static void own(const GameContext& context, QObject* owner);
    // The time of the nearest owner at or above widget; none outside a solo game.
    static PausableGameTime* of(const QWidget* widget);
    // The time behind a context made by take(); none for any other context.
    static PausableGameTime* behind(const GameContext& context);

    // Holds nest: the time goes on when the last hold is let go. A hold
    // ends by itself when the owner goes; letting go of a hold taken under
    // an earlier owner (the generation it was taken in) changes nothing.
    void hold();
    void letGo(int generation);
    bool isHeld() const { return holds_ > 0; }
    int generation() const { return generation_; }

    class Frames;
    class Delays;
    ~PausableGameTime();

private:
    PausableGameTime();
    bool idle() const;
    void aim(const GameContext& base);

    Frames* frames_;
    Delays* delays_;
    QPointer<QObject> owner_;
    bool claimed_ = false;
    int holds_ = 0;
    int generation_ = 0;
};

// Holds the game time above a widget for as long as it lives (nothing when
// the widget is in no solo game).
class GameTimeHold {
public:
    explicit GameTimeHold(const QWidget* widget);
    ~GameTimeHold();
    GameTimeHold(const GameTimeHold&) = delete;
    GameTimeHold& operator=(const GameTimeHold&) = delete;

private:
    PausableGameTime* time_;
    int generation_ = 0;
};

}  // namespace quillon
