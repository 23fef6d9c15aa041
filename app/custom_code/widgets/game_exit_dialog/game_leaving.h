#pragma once
// How a painted game control leaves its page, the same in every game: the
// back arrow in a room asks the room game page (its leave check decides, so
// the lead is asked before the game ends for everybody); solo, a running game
// first asks the exit question, and the route is popped only once the player
// confirms. A control also knows whether its page is still shown: a page
// taken off its navigator waits to be deleted, and nothing of its game may
// run on (outside a navigator the control counts as shown).

#include <QColor>
#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

class QWidget;

namespace quillon {

bool isGameOnScreen(const QWidget* control);

// The back arrow. `ask` is the solo exit question (true: leave); it is asked only while the game runs.
QCoro::Task<void> exitGameControl(QWidget* control, bool inRoom, bool over, std::function<QCoro::Task<bool>()> ask);

// The solo exit question of a word game: "Quit Game?", "Your progress will be
// lost.", "Quit" and the game's own stay label, in the language shown at the
// control; true when the player confirms and the control still exists.
QCoro::Task<bool> askWordGameExit(QWidget* control, QColor accent, QString emoji, QString stayLabel);

// A word game's leave check: true at once in a room (its page decides) and
// once the game is over; else the word game's exit question.
QCoro::Task<bool> confirmWordGameLeave(QWidget* control, bool inRoom, bool over, QColor accent, QString emoji,
                                       QString stayLabel);

}  // namespace quillon
